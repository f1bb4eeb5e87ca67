// The ways out of the main window and the clean-up that goes with them: WM_CLOSE (the
// quick-change list and the command history saved), the Exit command (after its question),
// and message UM_TEMPFILE_CLEANUP, which removes the temporary command files whose sessions
// have ended and then, when asked, ends the message loop. Window thread only.
#pragma once

#include "platform/pmdef.h"

// mp1 of UM_TEMPFILE_CLEANUP that asks for the quit after the clean-up.
constexpr ULONG CLEANUP_AND_QUIT = 0x10001;

// WM_CLOSE: saves QDLIST and CMDLIST, cleans up and quits; the window is not destroyed here.
MRESULT CloseMainWindow(HWND client);
// Command 263: "Do you really want to exit ?"; on Yes, clean up and quit.
void ConfirmExit(HWND client);
// UM_TEMPFILE_CLEANUP: every listed temporary file that can be opened and whose first line
// is no running task's title is deleted and leaves the list; then WM_QUIT is posted to the
// window when the low word of mp1 is not 0.
MRESULT CleanUpTempFiles(HWND client, MPARAM mp1);
