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
