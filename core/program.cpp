// The program records and the choice main makes between them.
#include "core/program.h"

#include "resources/dialogids.h"
#include "resources/resourceset.h"

// Keeps the values in which the two programs differ as two constant records, with one pointer to
// the record in force. Program() reads through that pointer, SelectProgramRecord moves it, and the
// help set-up takes its library name by the same route.
const ProgramRecord kOstrel32Program = {
    "OSTREL32",
    "4.5",
    "May 30 1993",
    " : 32-bit",
    "OSTREL32.HLP",
    HelpTableSet::Ostrel32,
    &OstrelResources,
    ProgramFeatures{},
    ProfilePolicy{},
    false,  // pairedSizeValues
    false,  // dosBox
    false,  // logRemoveDirFailure
    true,   // networkDrives
    CopyMoveRadioIds{ID_DEST_COPY, ID_DEST_MOVE, ID_DEST_GROUP},
    CopyMoveRadioIds{ID_DROP_COPY, ID_DROP_MOVE, ID_DROP_GROUP},
    "FONT32",
};

// The values are matched to the fields of ProgramRecord by position, so swapping two neighbouring
// bools would still compile.
const ProgramRecord kOstrelPmProgram = {
    "OSTRELPM",
    "4.1",
    "Oct 27 1992",
    "",
    "OSTRELPM.HLP",
    HelpTableSet::OstrelPm,
    &OstrelPmResources,
    ProgramFeatures{.subDirectorySizes = false},
    ProfilePolicy{
        .startupDialog = false,
        .preferencesDialog = false,
        .stopOnUnfitProfilePath = false,
        .printAndOpenDefaults = true,
    },
    true,  // pairedSizeValues
    true,  // dosBox
    true,  // logRemoveDirFailure
    false, // networkDrives
    CopyMoveRadioIds{ID_DEST_COPY_16, ID_DEST_MOVE_16, ID_DEST_GROUP_16},
    CopyMoveRadioIds{ID_DROP_COPY_16, ID_DROP_MOVE_16, ID_DROP_GROUP_16},
    "FONT",
};

namespace {

// Never null: it starts at a constant address, so Program() has a record to answer before any
// selection.
const ProgramRecord* chosen = &kOstrel32Program;

}  // namespace

const ProgramRecord& Program()
{
    return *chosen;
}

void SelectProgramRecord(const ProgramRecord& program)
{
    // Only the address is kept, so the record must outlive every later Program() call.
    chosen = &program;
}

HELPINIT ProgramHelpInit(USHORT helpTable, const char* windowTitle)
{
    HELPINIT init;
    init.phtHelpTable = HELPTABLE_RESOURCE(helpTable);
    init.pszHelpWindowTitle = windowTitle;
    // Looked up at each call: OSTREL32.HLP by default, OSTRELPM.HLP once kOstrelPmProgram is
    // selected.
    init.pszHelpLibraryName = Program().helpLibrary;
    return init;
}
