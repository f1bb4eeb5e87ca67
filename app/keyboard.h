// The keyboard in the main client window: the cursor keys that move the cursor through the
// entry grid (with Shift to mark as they go) and scroll it, Enter that opens the cursor
// entry, the type-ahead search typed while Space is held, Ctrl+Shift+letter for a drive,
// the keys that start commands (Esc, Ins, Ctrl+Ins, Del) and printable characters that start
// a command line. While a scan runs a key only refreshes the key snapshot.
// Serves WM_CHAR of the client procedure. Window thread only.
#pragma once

#include "platform/pmdef.h"

// WM_CHAR: mp1 low 16 bits the KC_* flags; mp2 low 16 bits the character, high 16 bits the
// virtual key. Answers 1 for the keys it acts on, else what the default procedure answers.
MRESULT OnChar(HWND client, MPARAM mp1, MPARAM mp2);

// The type-ahead search: 1 while the next typed character starts a new text. Set by every
// key message that finds Space up.
ULONG& TypeAheadRestart();
