// Whether the program takes part in the desktop's drag and drop: a drag it starts goes the
// desktop's way when the protocol default and Alt differ, and files dropped from the desktop
// are taken; or, in the 16-bit program, every drag uses the configurable protocol between
// instances and the desktop's drops are refused. Chosen once at start with the program.
#pragma once

#include "platform/pmdef.h"
#include "platform/pmdrag.h"

struct DragProtocol {
    bool (*desktopDrag)();                              // the drag being started goes the desktop's way
    MRESULT (*dragOver)(HWND client, DRAGINFO* info);   // DM_DRAGOVER from the desktop
    MRESULT (*drop)(HWND client, DRAGINFO* info);       // DM_DROP from the desktop
};

// The desktop's drag and drop beside the configurable protocol.
extern const DragProtocol kDesktopDragProtocol;
// The configurable protocol alone.
extern const DragProtocol kOwnDragProtocol;

// The protocol in use: kDesktopDragProtocol until the program chooses.
const DragProtocol& DragProtocolInUse();
// Called once when the program is selected, before any drag.
void UseDragProtocol(const DragProtocol& protocol);
