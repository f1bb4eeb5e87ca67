// Diagnostics: the debug log, the assertion stop, the return-code check, the internal error
// and the message-box helpers every module reports trouble through.
// The log operations may be called from any thread; the boxes and the internal-error stop
// run on the user-interface thread. The log is for the support contact: normal operation
// writes nothing to it. Serves message UM_INTERNAL_ERROR (resources/messages.h).
#pragma once

#include "platform/doscalls.h"
#include "platform/os2def.h"
#include "platform/pmdef.h"

#include <string>

// ---------------------------------------------------------------------------------------
// What the diagnostics borrow from the application state.

// The profile-path buffer (named in every return-code report), the main client window (the
// receiver of the internal error; its frame owns the error-code box), the log lock (an event
// semaphore created posted) and the anchor block (for the window system's last error). Any of
// them may be absent (null or 0): a report then leaves the profile path empty, an internal
// error with no window ends the program at once, and the log makes a lock of its own on
// first use. Call again whenever one of them changes; each call replaces all four.
void DiagnosticsAttach(const std::string* profilePath, HWND mainClient, HEV logLock, HAB anchorBlock = 0);
// The main client window last attached, 0 when none.
HWND DiagnosticsMainClient();

// ---------------------------------------------------------------------------------------
// The debug log. Each entry is one or more whole lines that begin with the local time, are
// built first and reach the file (string IDS_DEBUG_FILE, "C:\OSTRELPM.DBG") in one write.

// "<time>: Assert Failed in <sourcePath> at line <line>", then the process ends with exit
// code 3 at once: no box, no clean-up, also when the line cannot be written.
[[noreturn]] void AssertFailed(const char* sourcePath, int line);

// "<time>: <text>" as one line.
void LogLine(const std::string& text);

// "<time>: " followed by the caller's format with its arguments; the caller ends the line.
void LogFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 0 when actual equals expected. Otherwise logs "<file>(<line>) Unnexpected Return Code from
// <operation>(): <actual>", then for window, graphics and profile calls (operation names
// beginning "Win", "Gpi", "Prf") the window system's last error, then the profile path, and
// answers 1. The caller decides what the failure means.
int CheckReturnCode(const char* sourcePath, int line, const char* operation, ULONG actual, ULONG expected);

// How many times the debug file could not be opened (16 bits). While it is not 0 the log
// writes nothing, for the rest of the run.
USHORT LogFailureCount();

// Asks the main window to stop the program (UM_INTERNAL_ERROR; box, exit code 99). Safe
// from any thread. With no main window to ask, the program ends with exit code 99 at once,
// since nothing else would ever stop it.
void RaiseInternalError();

#define ASSERT(condition) ((condition) ? (void)0 : AssertFailed(__FILE__, __LINE__))
#define ASSERT_FAILED() AssertFailed(__FILE__, __LINE__)
#define CHECK_RC(operation, actual, expected) CheckReturnCode(__FILE__, __LINE__, (operation), (actual), (expected))

// ---------------------------------------------------------------------------------------
// Message boxes and the internal-error stop (diagnostics_boxes.cpp). User-interface thread.

// The answer to UM_INTERNAL_ERROR: the box "Internal Program Error" naming the debug file,
// owner the desktop, then the process ends with exit code 99 (no profile write, no clean-up).
[[noreturn]] void InternalErrorStop();
// The box of InternalErrorStop alone.
void ShowInternalErrorBox();

// A string of the table (at most 500 bytes) in a box titled "Ostrel/PM"; answers the MBID_*.
ULONG ShowStringMessage(HWND owner, ULONG stringId, ULONG style);

// A box whose title and text are strings of the table (`titleId`, `textId`), with the window
// id and style given; answers the MBID_*.
ULONG ShowStringBox(HWND owner, ULONG titleId, ULONG textId, ULONG windowId, ULONG style);

// The caller's text as the title over "Error Code = <code>", owner the main frame, OK with
// the warning icon.
ULONG ShowErrorCodeBox(const std::string& caption, LONG errorCode);

// "Help File Not Found" / where the help library must be, owner the desktop.
void ShowHelpFileBox();

// The system's reason for a failure with the return code rc, in words, for the second line
// of an error box: "Permission denied", "No space left on the target disk", ...
std::string FailureReason(APIRET rc);

// The same for a failure on the drive of drivePath: ERROR_NOT_READY on a drive whose volume
// can stop answering (a network or FUSE file system) is its server's silence, not a disk
// taken out, and is named so.
std::string FailureReasonOn(APIRET rc, const std::string& drivePath);

// A box's text with its reason as a second line; the text alone when there is no reason.
std::string WithReason(const std::string& text, const std::string& reason);
