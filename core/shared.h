// The small operations every window of the program shares: taking a snapshot of the keys
// and mouse buttons held down, and centring a dialog over the main window or the screen. (Installing a
// file mask, the third shared operation, is files/filemask.h.) Window thread only.
#pragma once

#include "platform/pmdef.h"

// Reads whether Ctrl, Shift, Alt, Space and mouse buttons 1 and 2 are down into the key
// snapshot of the application state (1 down, 0 up).
void TakeKeySnapshot();

// Places the dialog's centre on the main frame's centre, kept inside the screen, and brings
// it to the top, shown. Its size stays.
void CentreDialog(HWND dialog);

// Whether a WM_CHAR is the Esc key going down.
bool IsEscapeDown(MPARAM mp1, MPARAM mp2);

// WM_CHAR of a dialog that Esc ends: Esc going down sends the dialog WM_COMMAND `command`, as
// pressing that button would, and answers 1; every other key goes to the default dialog
// procedure.
MRESULT AnswerEscape(HWND dialog, MPARAM mp1, MPARAM mp2, USHORT command);

// Places the dialog's centre on the screen's centre, shown, for the windows that open before
// the main window exists. Its size stays.
void CentreOnScreen(HWND dialog);
