// The names of window messages for the debug log: the window system's messages the program
// handles and the program's own (messages.h), by number. Any thread.
#pragma once

#include "platform/pmdef.h"

#include <string>

// The message's name ("WM_COMMAND", "UM_SCAN_FINISHED"), or "message N" (decimal) for a
// number the table does not hold.
std::string MessageName(ULONG msg);

// Posts the message; when the post fails to a window that still exists (its queue is full),
// the debug log gets a line that names the message and the window. A window that is gone, as
// at the end of the program, fails the post without a line. Answers what WinPostMsg answered.
BOOL PostOrLog(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
