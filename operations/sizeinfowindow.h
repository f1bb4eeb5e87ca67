// The modeless Size Information window (349) as the main window opens, activates and
// notifies it, and the counts and sizes it shows, refreshed by UM_SIZE_INFO_REFRESH (476).
// Owns `sizeInfoDialog`'s life: set when the window opens, 0 again when it closes. Window
// thread only.
#pragma once

#include "platform/pmdef.h"

#include <string>

// Command 257: activates the open window, or loads it (owner the main frame) and asks it to
// show its counts.
void OpenSizeInformation();
// Posts UM_SIZE_INFO_REFRESH to the window when it is open.
void NotifySizeInformation();
// The window's procedure: centred when it opens; 476 shows the figures; keys other than
// Enter go on to the main window; OK and the close box close it.
MRESULT SizeInfoDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
// A number in decimal with a comma between each group of three digits ("1,234,567").
std::string SizeInfoNumberText(ULONGLONG value);
