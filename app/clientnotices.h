// The main client window's answers to notices that carry no command: focus changes (the
// temporary-file clean-up and a fresh key snapshot ride on them), the key snapshot asked for
// while a scan runs, the help manager's error and keys-help queries, and the question of
// another instance whether this is one of its windows. Window thread only.
#pragma once

#include "platform/pmdef.h"

// WM_FOCUSCHANGE: clean-up without quitting, a key snapshot, a full repaint when the focus
// comes from or goes to a window outside the main frame; then the default procedure.
MRESULT ClientFocusChange(HWND client, MPARAM mp1, MPARAM mp2);
// WM_SETFOCUS: the client takes the keyboard focus when it is offered it.
MRESULT ClientSetFocus(HWND client, MPARAM mp1, MPARAM mp2);
// UM_KEY_SNAPSHOT.
MRESULT ClientKeySnapshot();
// HM_ERROR: the help-file box, then the default procedure.
MRESULT ClientHelpError(HWND client, MPARAM mp1, MPARAM mp2);
// HM_QUERY_KEYS_HELP: the keys-help panel.
MRESULT ClientKeysHelpPanel();
// DD_QUERY_INSTANCE: yes, this is a main window of the program.
MRESULT ClientQueryInstance();
