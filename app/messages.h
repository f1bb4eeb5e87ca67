// The program's own window messages: the start of the one table of message numbers that the
// main window, its dialogs and the worker threads share. Numbers are fixed; a message is
// added here, in number order, when the code that handles it is written.
#pragma once

#include "platform/pmdef.h"

// ---------------------------------------------------------------------------------------
// Messages to the modeless Size Information dialog.

// The directory scan after every scan, the commands and handlers that change the marking:
// recount and show the marked entries. mp1 and mp2 are 0.
constexpr ULONG UM_SIZE_INFO_REFRESH = 476;

// ---------------------------------------------------------------------------------------
// Messages to the main client window (WM_USER-based).

// The directory scan, at the start of every scan but the first: show the wait pointer.
constexpr ULONG UM_SCAN_STARTED = WM_USER + 0x40;  // 4160
static_assert(UM_SCAN_STARTED == 4160);
// The directory scan, at the end of every scan but the first: new title, layout, repaint.
constexpr ULONG UM_SCAN_FINISHED = WM_USER + 0x41;  // 4161
static_assert(UM_SCAN_FINISHED == 4161);

// Any thread: an unrecoverable failure; the client shows the internal-error box and ends the
// program with exit code 99. mp1 and mp2 are 0.
constexpr ULONG UM_INTERNAL_ERROR = WM_USER + 0x42;  // 4162
static_assert(UM_INTERNAL_ERROR == 4162);

// ---------------------------------------------------------------------------------------
// Messages private to a module's own object window.

// The directory scan's report window (files/scan.cpp): show the error box described by the
// record in mp1 (the window takes it over). Lets the scan thread tell the user about a
// directory it cannot read, since boxes belong to the window thread.
constexpr ULONG UM_SCAN_REPORT = WM_USER + 0x60;  // 4192
