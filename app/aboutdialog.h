// The About dialog (357): what the program is, its build date and the profile it uses.
// Owns the dialog's procedure only; the command opens it modally. Window thread only.
#pragma once

#include "platform/pmdef.h"

// OK, Esc and the window's close box end the dialog with ID_ABOUT_OK; other commands are
// ignored.
MRESULT AboutDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
