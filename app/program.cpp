// The program records and the choice main makes between them.
#include "app/program.h"

#include "resources/resourceset.h"

const ProgramRecord kOstrel32Program = {
    "OSTREL32",
    "4.5",
    "May 30 1993",
    " : 32-bit",
    "OSTREL32.HLP",
    HelpTableSet::Ostrel32,
    &OstrelResources,
    ProgramFeatures{},
    CopyMoveRadioIds{533, 534, 535},
    CopyMoveRadioIds{536, 537, 538},
    "FONT32",
};

const ProgramRecord kOstrelPmProgram = {
    "OSTRELPM",
    "4.1",
    "Oct 27 1992",
    "",
    "OSTRELPM.HLP",
    HelpTableSet::OstrelPm,
    &OstrelPmResources,
    ProgramFeatures{
        .startupDialog = false,
        .subDirectorySizes = false,
        .preferencesDialog = false,
        .workplaceShell = false,
        .driveClassification = false,
        .standardFontDialog = false,
        .pairedSizeValues = true,
        .localeNameOrder = true,
        .dosBox = true,
        .stopOnUnfitProfilePath = false,
        .printAndOpenDefaults = true,
        .logRemoveDirFailure = true,
        .networkDrives = false,
    },
    CopyMoveRadioIds{531, 532, 533},
    CopyMoveRadioIds{534, 535, 536},
    "FONT",
};

namespace {

const ProgramRecord* chosen = &kOstrel32Program;

}  // namespace

const ProgramRecord& Program()
{
    return *chosen;
}

void SelectProgram(const ProgramRecord& program)
{
    chosen = &program;
}

HELPINIT ProgramHelpInit(USHORT helpTable, const char* windowTitle)
{
    HELPINIT init;
    init.phtHelpTable = HELPTABLE_RESOURCE(helpTable);
    init.pszHelpWindowTitle = windowTitle;
    init.pszHelpLibraryName = Program().helpLibrary;
    return init;
}
