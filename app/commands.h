// The main window's commands: WM_COMMAND from the menu bar, the accelerator table and the
// other modules, dropped while a scan runs, otherwise routed by id to one handler each. The
// operations, the command language, the list editors and the settings dialogs own their
// commands' work in their folders; the handlers here only route to them. Menu marks are
// menustate.h's.
// Window thread only.
#pragma once

#include "platform/pmdef.h"

// WM_COMMAND of the client window: the command of the low 16 bits of mp1; then the Ctrl and
// Shift flags of the key snapshot are cleared. While a scan runs the command goes to the
// default procedure and nothing else happens.
MRESULT ClientCommand(HWND client, MPARAM mp1, MPARAM mp2);
