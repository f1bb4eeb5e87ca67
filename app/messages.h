// The program's own window messages: the start of the one table of message numbers that the
// main window, its dialogs and the worker threads share. Numbers are fixed; a message is
// added here, in number order, when the code that handles it is written.
#pragma once

#include "platform/pmdef.h"

// ---------------------------------------------------------------------------------------
// Messages to the main client window (WM_USER-based).

// Any thread: an unrecoverable failure; the client shows the internal-error box and ends the
// program with exit code 99. mp1 and mp2 are 0.
constexpr ULONG UM_INTERNAL_ERROR = WM_USER + 0x42;  // 4162
static_assert(UM_INTERNAL_ERROR == 4162);
