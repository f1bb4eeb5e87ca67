// Watching directories for changes of their entries, so that a listing can follow what other
// programs do on disk: the control program's watch (DosWatchDirectories, DosCloseWatch), whose
// reports reach a function on the platform's watcher thread, and the window form on top of it
// (WinWatchDirectories, WinQueryWatchChanges, WinStopWatching), which posts a message. An entry
// changes when it is created, deleted, renamed, written or given new attributes or times;
// reading never counts. Directories are named in drive form. Built on Linux inotify.
#pragma once

#include "platform/os2def.h"
#include "platform/pmdef.h"

#include <string>
#include <vector>

using HWATCH = ULONG;

// What changed, or-ed over the host's reports that one report gathers.
constexpr ULONG WATCH_ENTRIES = 0x0001;   // an entry of a watched directory
constexpr ULONG WATCH_GONE = 0x0002;      // a watched directory itself was deleted, moved or unmounted
constexpr ULONG WATCH_OVERFLOW = 0x0004;  // the host dropped reports: anything may have changed

// What a watch took on.
struct WATCHINFO {
    ULONG requested = 0;  // directories asked for
    ULONG watched = 0;    // directories watched
    ULONG limit = 0;      // the user's watch limit as the platform counts it (0 when unknown)
    BOOL fellBack = 0;    // the set did not fit the limit: only the first directory is watched
};

// A report, on the watcher thread: what changed since the last report. Keep it short (it holds
// up the next report) and never call back into the watch from it.
using PFNWATCH = void (*)(void* context, ULONG changes);

// Starts a watch on the directories (*watch 0 on entry), or gives the watch *watch names this
// set instead of its own (report and context are then ignored): directories in both sets go
// on being watched without a gap. The first is the one that must be watched: when it
// cannot be (it does not exist, it is no directory), the code of that failure is returned and
// no watch is made. The others are watched as far as the user's watch limit allows, leaving
// half of the limit to the user's other programs; when they do not fit, only the first is
// watched and info says so. A directory among the others that vanished meanwhile is left out.
// When the first cannot be watched, a watch that existed keeps its old set.
// OSTREL_WATCH_LIMIT, when set, lowers the limit the platform counts with (tests). Codes:
// ERROR_INVALID_PARAMETER, ERROR_TOO_MANY_OPEN_FILES (no watch instance left), and those of
// the path lookup (2, 3, 15, 123, 206).
APIRET DosWatchDirectories(const std::vector<std::string>& directories, PFNWATCH report, void* context, HWATCH* watch,
                           WATCHINFO* info);
// Ends the watch and waits until its thread has made its last report.
APIRET DosCloseWatch(HWATCH watch);

// The window form, window thread only. Watches the directories for hwnd (a watch it has
// with the same message changes its set, as DosWatchDirectories does); from then on msg is posted to hwnd when they change (mp1 the changes of the
// first report, mp2 0). At most one such message waits: the next is posted only once the
// window has taken the changes with WinQueryWatchChanges. Codes as DosWatchDirectories.
APIRET WinWatchDirectories(HWND hwnd, ULONG msg, const std::vector<std::string>& directories, WATCHINFO* info);
// The changes reported since the last call (WATCH_* or-ed, 0 when none), and lets the next
// change post again.
ULONG WinQueryWatchChanges(HWND hwnd);
// Ends hwnd's watch; FALSE when it had none.
BOOL WinStopWatching(HWND hwnd);
