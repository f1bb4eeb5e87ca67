// The modeless Size Information window (349) as the main window opens, activates and
// notifies it. Owns `sizeInfoDialog`'s life: set when the window opens, 0 again when it
// closes. The counts and sizes it shows come with the operation dialogs, whose procedure
// then takes the place of the one here. Window thread only.
#pragma once

#include "platform/pmdef.h"

// Command 257: activates the open window, or loads it (owner the main frame) and asks it to
// show its counts.
void OpenSizeInformation();
// Posts UM_SIZE_INFO_REFRESH to the window when it is open.
void NotifySizeInformation();
// The window's procedure: centred when it opens; OK and the close box close it.
MRESULT SizeInfoDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
