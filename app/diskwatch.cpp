// The window side of following changes on disk: which directories are watched, what a notice
// of the platform's watch does, the pacing timer, and the rescans this module asks for. The
// rescan is an ordinary directory rescan: the drive row does not change with a directory's
// entries, and refreshing it would wake every volume on each change.
#include "app/diskwatch.h"

#include "core/diagnostics.h"
#include "app/keptselection.h"
#include "app/layout.h"
#include "resources/messages.h"
#include "app/rescanpace.h"
#include "core/state.h"
#include "files/scan.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/pmwin.h"
#include "platform/watch.h"

#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// How often a held-back rescan looks again whether the scan or the dialog is over.
constexpr ULONG kRetry = 100;
// How often a listing whose watch cannot be set is read again instead, while it is seen.
constexpr ULONG kPollInterval = 3000;

struct Follow {
    std::vector<std::string> watched;  // the set last asked for, current directory first
    ULONG watching = 0;                // directories the platform watches, 0 while none
    std::string missing;               // the last directory found gone when its watch began
    RescanPace pace;                   // when the pending changes are due
    ULONG notices = 0;                 // changes taken from the platform so far
    ULONG noticesAtScanStart = 0;      // ... when the running scan began
    bool scanStarted = false;          // the running scan has said it began (the first never does)
    bool ours = false;                 // the running scan is one this module asked for
    KeptSelection kept;                // the selection from before it
    ULONG rescans = 0;                 // rescans asked for
    bool timerOn = false;              // TID_FOLLOW_DISK runs
    bool polling = false;              // the watch could not be set: rescans on the timer instead
};

Follow& State()
{
    static Follow follow;
    return follow;
}

ULONG Now()
{
    static const auto start = std::chrono::steady_clock::now();
    return ULONG(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

bool JobWriting()
{
    return App().transferActive != 0 || App().deleteActive != 0;
}

// A scan runs, or a procedure below this one waits in a dialog or a box.
bool HeldBack()
{
    return ScanIsBusy() || WinQueryProcedureDepth(App().anchorBlock) > 1;
}

void StartTimer(HWND client, ULONG milliseconds)
{
    WinStartTimer(App().anchorBlock, client, TID_FOLLOW_DISK, milliseconds > 0 ? milliseconds : 1);
    State().timerOn = true;
}

void StopTimer(HWND client)
{
    if (State().timerOn)
        WinStopTimer(App().anchorBlock, client, TID_FOLLOW_DISK);
    State().timerOn = false;
}

// The directory of a full path in drive form ("C:\A\B.C" -> "C:\A\"), "" when it has none.
std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('\\', path.size() > 1 ? path.size() - 2 : 0);
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// True while a directory lies below the top (a full path in drive form, ending with a
// backslash).
bool Below(const std::string& directory, const std::string& top)
{
    return directory.size() > top.size() && directory.compare(0, top.size(), top) == 0;
}

// The tree view lists files only: the directories are those of their paths, down from the top.
void AddTreeDirectories(std::vector<std::string>& wanted)
{
    const ItemList* files = App().fileList;
    const std::string& top = App().currentPath;
    std::unordered_set<std::string> seen{top};
    for (const Item* item = files != nullptr ? files->first : nullptr; item != nullptr; item = item->next) {
        if (item->tag == TAG_EMPTY)
            continue;
        const char* name = ItemPlainName(item);
        std::string directory = DirectoryOf(name != nullptr ? name : "");
        // A directory seen before had its own directories taken with it.
        while (Below(directory, top) && seen.insert(directory).second) {
            wanted.push_back(directory);
            directory = DirectoryOf(directory);
        }
    }
}

std::vector<std::string> WantedDirectories()
{
    AppState& app = App();
    if (!app.followDisk || app.currentPath.empty())
        return {};
    std::vector<std::string> wanted{app.currentPath};
    if (app.treeMode)
        AddTreeDirectories(wanted);
    return wanted;
}

// The platform watches the directories the listing now shows. A set that cannot be watched
// is logged once and not tried again until the listing moves on.
void Watch(HWND client)
{
    Follow& follow = State();
    std::vector<std::string> wanted = WantedDirectories();
    if (wanted == follow.watched)
        return;
    follow.watched = std::move(wanted);
    follow.watching = 0;
    follow.polling = false;
    if (follow.watched.empty()) {
        WinStopWatching(client);
        return;
    }
    WATCHINFO info;
    const APIRET rc = WinWatchDirectories(client, UM_DISK_CHANGED, follow.watched, &info);
    if (rc == ERROR_PATH_NOT_FOUND && follow.missing != follow.watched[0]) {
        // Gone since the scan read it: the next rescan falls back as a failed one does, and
        // the watch is tried again after it (once: a directory the scan can read and the
        // watch cannot find is logged below).
        WinStopWatching(client);
        follow.missing = follow.watched[0];
        follow.watched.clear();
        follow.pace.Changed(Now());
        return;
    }
    if (rc == ERROR_NOT_SUPPORTED) {
        WinStopWatching(client);  // a network volume: nothing to follow, nothing to report
        return;
    }
    if (rc != NO_ERROR) {
        // Most often the user's watches are used up (ERROR_TOO_MANY_OPEN_FILES): the listing
        // is read again every few seconds while it is seen, and the watch is tried again when
        // the listing moves to another directory.
        WinStopWatching(client);
        follow.polling = true;
        LogFormatted("Cannot follow changes on disk in %s (Return Code %lu): rescanning it every %lu s while shown\n",
                     follow.watched[0].c_str(), static_cast<unsigned long>(rc),
                     static_cast<unsigned long>(kPollInterval / 1000));
        return;
    }
    follow.polling = false;
    follow.watching = info.watched;
    follow.missing.clear();
    if (info.fellBack) {
        LogFormatted("Following changes on disk in %s alone: the tree's %lu directories exceed the watch limit %lu\n",
                     follow.watched[0].c_str(), static_cast<unsigned long>(info.requested),
                     static_cast<unsigned long>(info.limit));
    }
}

// The timer goes off when the pending changes are due; with none pending it stops, or waits
// for the next timed rescan of a listing that has no watch.
void Pace(HWND client)
{
    Follow& follow = State();
    if (follow.pace.pending)
        StartTimer(client, follow.pace.Wait(Now()));
    else if (follow.polling)
        StartTimer(client, kPollInterval);
    else
        StopTimer(client);
}

// Whether the user can see the listing: the main window is shown and not minimized.
bool Shown()
{
    const HWND frame = App().frameWindow;
    SWP position{};
    return frame != 0 && WinIsWindowVisible(frame) && WinQueryWindowPos(frame, &position) &&
        (position.fl & SWP_MINIMIZE) == 0;
}

// A timed rescan of a listing without a watch stands for the changes it may have missed.
void Poll(HWND client)
{
    Follow& follow = State();
    if (App().followDisk && !JobWriting() && Shown())
        follow.pace.Changed(Now());
    Pace(client);
}

void Rescan(HWND client)
{
    Follow& follow = State();
    StopTimer(client);
    follow.kept = KeepSelection();
    follow.ours = true;
    follow.pace.Rescanned(Now());
    ++follow.rescans;
    RequestDirectoryScan();
}

void Tick(HWND client)
{
    Follow& follow = State();
    if (!follow.pace.pending) {
        if (follow.polling)
            Poll(client);
        else
            StopTimer(client);
        return;
    }
    if (!App().followDisk || JobWriting()) {
        follow.pace.Covered();
        StopTimer(client);
        return;
    }
    if (HeldBack()) {
        StartTimer(client, kRetry);
        return;
    }
    if (follow.pace.Wait(Now()) > 0) {
        Pace(client);
        return;
    }
    Rescan(client);
}

}  // namespace

void FollowDiskStart(HWND client)
{
    State() = Follow{};
    Watch(client);
    Pace(client);
}

void FollowDiskStop(HWND client)
{
    StopTimer(client);
    WinStopWatching(client);
    State() = Follow{};
}

MRESULT FollowDiskChanged(HWND client)
{
    Follow& follow = State();
    if (WinQueryWatchChanges(client) == 0)
        return 0;
    ++follow.notices;
    // What this program's own job writes is shown by the Refresh that ends the job.
    if (!App().followDisk || JobWriting())
        return 0;
    follow.pace.Changed(Now());
    Pace(client);
    return 0;
}

MRESULT FollowDiskTimer(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (SHORT1FROMMP(mp1) != TID_FOLLOW_DISK)
        return WinDefWindowProc(client, msg, mp1, mp2);
    Tick(client);
    return 0;
}

void FollowDiskScanStarted()
{
    State().noticesAtScanStart = State().notices;
    State().scanStarted = true;
}

void FollowDiskScanFinished(HWND client)
{
    Follow& follow = State();
    // Changes noticed before the scan began happened before it read the directory.
    if (follow.scanStarted && follow.notices == follow.noticesAtScanStart)
        follow.pace.Covered();
    follow.scanStarted = false;
    // A request that came in meanwhile keeps the lists busy for one more scan, which resets
    // the selection as every other scan does.
    if (follow.ours && !ScanIsBusy())
        RestoreSelection(client, follow.kept);
    follow.ours = false;
    follow.kept = KeptSelection{};
    Watch(client);
    Pace(client);
}

ULONG FollowDiskRescans()
{
    return State().rescans;
}

ULONG FollowDiskWatched()
{
    return State().watching;
}

bool FollowDiskPolling()
{
    return State().polling;
}
