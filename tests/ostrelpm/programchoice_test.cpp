// Selecting a program puts in use every strategy that goes with its record, and selecting the
// other one puts back all of its own: a strategy left behind would run the full program with
// a piece of the 16-bit one (or the reverse) without any branch to show it.
#include "core/program.h"
#include "app/programchoice.h"
#include "config/fontservice.h"
#include "dragdrop/dragprotocol.h"
#include "items/driverules.h"

#include <gtest/gtest.h>

namespace {

struct ChoiceCase {
    const char* name;
    const ProgramRecord* program;
    const DriveRules* drives;
    const DragProtocol* drag;
    const FontService* fonts;
};

const ChoiceCase kCases[] = {
    {"OSTRELPM", &kOstrelPmProgram, &kLetterOnlyDrives, &kOwnDragProtocol, &kNamedFontService},
    {"OSTREL32", &kOstrel32Program, &kClassifiedDrives, &kDesktopDragProtocol, &kStandardFontService},
    {"OSTRELPM again", &kOstrelPmProgram, &kLetterOnlyDrives, &kOwnDragProtocol, &kNamedFontService},
    {"OSTREL32 again", &kOstrel32Program, &kClassifiedDrives, &kDesktopDragProtocol, &kStandardFontService},
};

TEST(ProgramChoiceTest, EachSelectionPutsItsProgramsStrategiesInUse)
{
    for (const ChoiceCase& c : kCases) {
        SelectProgram(*c.program);
        EXPECT_EQ(&Program(), c.program) << c.name;
        EXPECT_EQ(&DriveRulesInUse(), c.drives) << c.name;
        EXPECT_EQ(&DragProtocolInUse(), c.drag) << c.name;
        EXPECT_EQ(&FontServiceInUse(), c.fonts) << c.name;
    }
    SelectProgram(kOstrel32Program);
}

}  // namespace
