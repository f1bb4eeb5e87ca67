// The drag start and the drop of the main window. Until the drag protocols are in place a
// move with button 2 held starts nothing, no point takes a drop and a drop does nothing.
#include "dragdrop/drag.h"

MRESULT StartDrag(HWND client)
{
    (void)client;
    return MRESULT(1);
}

ULONG DropTargetAt(HWND client, MPARAM point)
{
    (void)client;
    (void)point;
    return 0;
}

void DropAt(HWND client, MPARAM point)
{
    (void)client;
    (void)point;
}
