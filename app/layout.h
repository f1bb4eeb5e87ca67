// Layout and painting of the main client window: the drive row at the top, the separator line
// and the entry grid below it. Owns the client's size, its regions, the scroll state of the
// grid and the repaint flags, and serves WM_SIZE and WM_PAINT; while a scan runs the lists are
// not laid out and the window shows the busy text instead. Scrolling the grid (WM_VSCROLL and
// the scroll-bar updates) is app/scroll.h; the saved window position is config/winpos.h.
#pragma once

#include "platform/pmdef.h"

struct WindowLayout {
    LONG width = 0;               // client width W from the last WM_SIZE, pels
    LONG height = 0;              // client height H from the last WM_SIZE, pels
    MPARAM previousSize = 0;      // mp1 of the last WM_SIZE, passed back when the window resizes itself
    LONG gridHeight = 0;          // G: height of the entry grid below the separator, pels (may be <= 0)
    LONG topRow = 0;              // the grid's top row once the pending rows are applied (0 = first)
    LONG pendingRows = 0;         // rows still to scroll by copying at the next paint, + towards the end
    USHORT fullRedraw = 1;        // 0: the next paint draws only entries flagged ITEM_REPAINT
    USHORT forceFullRepaint = 0;  // 1: the next paint redraws everything
};

// The layout state of the main client window.
WindowLayout& Layout();

// The client size as WM_SIZE carries it: width in the low, height in the high 16 bits.
MPARAM ClientSizeParam();

// The rows of the drive row (at least 0) and the y of the separator line.
LONG DriveRows();
LONG SeparatorY();

// WM_SIZE (mp1 the previous, mp2 the new size) and WM_PAINT of the client window.
MRESULT SizeClient(HWND client, MPARAM previousSize, MPARAM newSize);
MRESULT PaintClient(HWND client);

// Whether a scan is requested or runs, read under scanMutex.
bool ScanIsBusy();
