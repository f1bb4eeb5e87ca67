// The two drag protocols and the choice between them.
#include "dragdrop/dragprotocol.h"

#include "core/state.h"
#include "dragdrop/wpsdrag.h"

namespace {

bool DesktopDragByDefaultAndAlt()
{
    const AppState& app = App();
    return (app.dragDropDefault != 0) != (app.altDown != 0);
}

bool NeverDesktopDrag()
{
    return false;
}

const DragProtocol* inUse = &kDesktopDragProtocol;

}  // namespace

const DragProtocol kDesktopDragProtocol = {&DesktopDragByDefaultAndAlt, &TakeDesktopDragOver, &TakeDesktopDrop};
const DragProtocol kOwnDragProtocol = {&NeverDesktopDrag, &RefuseDesktopDragOver, &RefuseDesktopDrop};

const DragProtocol& DragProtocolInUse()
{
    return *inUse;
}

void UseDragProtocol(const DragProtocol& protocol)
{
    inUse = &protocol;
}
