// The start-up dialog (600, "Ostrel/PM Initialization"): shown modeless from the start until
// the main window has its first ordinary size, centred on the screen, with the build date and
// a status line that follows the start-up steps (UM_STARTUP_LOOKING, UM_STARTUP_READING,
// UM_STARTUP_DRIVES).
#pragma once

#include "platform/pmdef.h"
#include "resources/dialogids.h"

MRESULT StartupDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Loads the dialog, owner and parent the desktop; 0 when it cannot be made.
HWND LoadStartupDialog();
