// The state of the mouse in the main window that the mouse handlers and the drag and drop
// code share: how many pointer moves to ignore and what is being dragged. Window thread only.
#pragma once

#include "platform/os2def.h"

struct PointerInput {
    SHORT skipMoves = 0;      // pointer moves still to ignore: one per button press, 30000
                              // while the "No Objects to Drag" box is up
    USHORT dragCount = 0;     // entries of the configurable drag in progress, 0 when none
    ULONG wpsDragActive = 0;  // 1 while a Workplace Shell drag runs
};

// The mouse state of the main window.
PointerInput& Pointer();
