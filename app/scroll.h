// Scrolling the entry grid of the main client window: WM_VSCROLL from the frame's scroll bar
// (and from the keyboard, which sends the line and page commands), and the scroll-bar updates
// UM_SCROLLBAR_RESET and UM_SCROLLBAR_UPDATE that set the bar's range, position and thumb from
// fileList. A line or slider step only records the rows to move; the next paint moves them by
// copying pixels (app/paint.cpp). While a scan runs none of this touches the lists.
#pragma once

#include "platform/pmdef.h"

// WM_VSCROLL: mp2 carries the slider position (low half) and the SB_* command (high half).
MRESULT ScrollClient(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);
// UM_SCROLLBAR_RESET and UM_SCROLLBAR_UPDATE.
MRESULT UpdateScrollBarFromList(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);

// The grid's rows: all of them (fileList's rows of its last layout, at least 0) and the whole
// rows the grid shows at once.
LONG TotalRows();
LONG RowsPerPage();
// The top row the grid shows once the pending rows are applied.
LONG TargetTopRow();
