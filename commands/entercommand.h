// The "Enter Command" dialog (307) as the main window opens it: from Esc without a text, from
// a typed character with that character already in the command field, so that typing in the
// main window starts a command line. Running what is entered, and the history shown below
// the field, come with the command language, which then takes the place of this procedure.
// Window thread only.
#pragma once

#include "platform/pmdef.h"

#include <string>

// Runs the dialog modally (parent the desktop, owner the main frame) with the preset text in
// its command field; answers how it ended: 311 (OK) or 312 (Cancel).
ULONG RunEnterCommand(const std::string& preset);

MRESULT EnterCommandDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
