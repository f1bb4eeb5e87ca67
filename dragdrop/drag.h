// Dragging entries out of the main window with mouse button 2 and dropping them: the start of
// a drag, the drop target under the pointer and the drop itself. The mouse handlers call these
// three; which protocol a drag takes and what a drop does belong here. Window thread only.
#pragma once

#include "platform/pmdef.h"

// A move with button 2 held and no drag running: starts a drag of the marked entries.
// Answers what WM_MOUSEMOVE answers.
MRESULT StartDrag(HWND client);

// The code of the drop target under the point during a configurable drag, 0 when there is
// none.
ULONG DropTargetAt(HWND client, MPARAM point);

// Drops the dragged entries at the point (button 2 released during a configurable drag).
void DropAt(HWND client, MPARAM point);
