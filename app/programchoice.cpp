// Each program's strategies beside its record, and the one call that puts them in use.
#include "app/programchoice.h"

#include "config/fontservice.h"
#include "dragdrop/dragprotocol.h"
#include "files/sort.h"
#include "items/driverules.h"

#include <iterator>

namespace {

struct ProgramStrategies {
    const ProgramRecord* program;  // the record these strategies go with
    const DriveRules* drives;      // the drive row's classification and pictures
    const NameOrder* names;        // how the text orders compare names
    const DragProtocol* drag;      // the desktop's drag and drop, or the program's own alone
    const FontService* fonts;      // the font dialog and the key the display font lives in
};

const ProgramStrategies kStrategies[] = {
    {&kOstrel32Program, &kClassifiedDrives, &kUpperCaseNameOrder, &kDesktopDragProtocol, &kStandardFontService},
    {&kOstrelPmProgram, &kLetterOnlyDrives, &kCountryNameOrder, &kOwnDragProtocol, &kNamedFontService},
};

// A record of neither program (a test's own) runs with OSTREL32's strategies.
const ProgramStrategies& StrategiesOf(const ProgramRecord& program)
{
    for (const ProgramStrategies& strategies : kStrategies)
        if (strategies.program == &program)
            return strategies;
    return kStrategies[0];
}

}  // namespace

void SelectProgram(const ProgramRecord& program)
{
    SelectProgramRecord(program);
    const ProgramStrategies& strategies = StrategiesOf(program);
    UseDriveRules(*strategies.drives);
    UseNameOrder(*strategies.names);
    UseDragProtocol(*strategies.drag);
    UseFontService(*strategies.fonts);
}
