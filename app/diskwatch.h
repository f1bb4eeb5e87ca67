// The directory window follows changes on disk. It watches the current directory (in the tree
// view every directory the listing holds, as far as the user's watch limit allows) and, when
// the entries change, asks for a directory rescan as the commands do, paced by RescanPace and
// keeping the cursor, the marks and the top row by name (app/keptselection.h). No rescan is
// asked for while FOLLOWDISK is off, while this program's own copy, move or delete job writes
// (its Refresh at the end shows the result), while a scan runs, or while a dialog or box of
// the window is open, since the command behind it may hold entries of the listing. Where the
// watch cannot be set (the user's inotify watches used up), the listing is rescanned every
// few seconds while the window is seen instead, with one line in the debug log, and the
// watch is tried again when the listing moves to another directory.
// Serves UM_DISK_CHANGED and its WM_TIMER; follows UM_SCAN_STARTED and UM_SCAN_FINISHED.
#pragma once

#include "platform/pmdef.h"

// The timer that paces the rescans.
constexpr USHORT TID_FOLLOW_DISK = 0x1046;

// WM_CREATE, after the first scan: the watch begins (when FOLLOWDISK is on).
void FollowDiskStart(HWND client);
// WM_DESTROY: the watch and its timer end.
void FollowDiskStop(HWND client);
// UM_DISK_CHANGED.
MRESULT FollowDiskChanged(HWND client);
// WM_TIMER: TID_FOLLOW_DISK here, other timers to the default procedure.
MRESULT FollowDiskTimer(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);
// UM_SCAN_STARTED: the changes noticed so far are in the scan that starts.
void FollowDiskScanStarted();
// UM_SCAN_FINISHED, after the new layout: the selection of a rescan this module asked for
// comes back, the watch follows the listing to its directories, pending changes are paced.
void FollowDiskScanFinished(HWND client);

// The rescans asked for since the watch began, and the directories watched now (0 while
// none is): the tests and the benchmark read them.
ULONG FollowDiskRescans();
ULONG FollowDiskWatched();
// Whether the listing is followed by timed rescans, its watch not having been set.
bool FollowDiskPolling();
