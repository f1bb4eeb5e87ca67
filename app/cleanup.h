// The ways out of the main window and the clean-up that goes with them: WM_CLOSE (the
// quick-change list and the command history saved), the Exit command (after its question),
// and message UM_TEMPFILE_CLEANUP, which removes the temporary command files whose sessions
// have ended and then, when asked, ends the message loop; at start, the command files that
// earlier runs left behind. Window thread only.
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

// At start, once the profile has given the temporary-file prefix: the command files of that
// prefix (its stem, a number, ".CMD" or ".BAT") that an earlier run left (its sessions still
// ran when it ended, or it was killed) are deleted when no running task carries the title of
// their first line and they were written more than a minute ago, so that a file another
// instance has just made for a session about to start is kept.
void RemoveLeftOverCommandFiles();
