// The window form of the directory watch: a control-program watch whose reports become one
// posted message at a time. The watcher thread only or-s the changes into the window's record
// and posts when no message of the watch is waiting, so a burst of a hundred thousand host
// events costs the window a handful of messages, however slowly it takes them.
// Serves: WinWatchDirectories, WinQueryWatchChanges, WinStopWatching.
#include "platform/watch.h"
#include "platform/pmwin.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

// One window's watch; the watcher thread reaches it through the report's context.
struct WindowWatch {
    HWND hwnd = 0;
    ULONG msg = 0;                    // the message posted
    HWATCH watch = 0;                 // the control-program watch
    std::atomic<ULONG> changes{0};    // WATCH_* gathered since the window last took them
    std::atomic<bool> posted{false};  // a message is waiting for the window
};

// The watching windows. Never destroyed, as the control program's table: a watcher thread
// may still report into its record while a program that never stopped its watch exits.
using WindowTable = std::map<HWND, std::unique_ptr<WindowWatch>>;
WindowTable& windows = *new WindowTable;
std::mutex tableLock;  // guards the table; the records' atomics need no lock

void Report(void* context, ULONG changes)
{
    auto* record = static_cast<WindowWatch*>(context);
    record->changes.fetch_or(changes);
    if (!record->posted.exchange(true))
        WinPostMsg(record->hwnd, record->msg, MPFROMLONG(changes), 0);
}

// Takes hwnd's record out of the table; null when it had none.
std::unique_ptr<WindowWatch> TakeRecord(HWND hwnd)
{
    std::lock_guard guard(tableLock);
    auto found = windows.find(hwnd);
    if (found == windows.end())
        return nullptr;
    std::unique_ptr<WindowWatch> record = std::move(found->second);
    windows.erase(found);
    return record;
}

}  // namespace

// =======================================================================================
// WinWatchDirectories

APIRET WinWatchDirectories(HWND hwnd, ULONG msg, const std::vector<std::string>& directories, WATCHINFO* info)
{
    if (hwnd == 0 || directories.empty())
        return ERROR_INVALID_PARAMETER;
    {
        // A window watching with the same message keeps its watch and changes its set, so that
        // the directories it goes on watching lose no report meanwhile.
        std::lock_guard guard(tableLock);
        auto found = windows.find(hwnd);
        if (found != windows.end() && found->second->msg == msg)
            return DosWatchDirectories(directories, nullptr, nullptr, &found->second->watch, info);
    }
    WinStopWatching(hwnd);
    auto record = std::make_unique<WindowWatch>();
    record->hwnd = hwnd;
    record->msg = msg;
    const APIRET rc = DosWatchDirectories(directories, Report, record.get(), &record->watch, info);
    if (rc != NO_ERROR)
        return rc;
    std::lock_guard guard(tableLock);
    windows[hwnd] = std::move(record);
    return NO_ERROR;
}

// =======================================================================================
// WinQueryWatchChanges

ULONG WinQueryWatchChanges(HWND hwnd)
{
    std::lock_guard guard(tableLock);
    auto found = windows.find(hwnd);
    if (found == windows.end())
        return 0;
    // Re-armed before the changes are taken: a report in between posts once more, and its
    // changes are in this answer or the next, never lost.
    found->second->posted = false;
    return found->second->changes.exchange(0);
}

// =======================================================================================
// WinStopWatching

BOOL WinStopWatching(HWND hwnd)
{
    std::unique_ptr<WindowWatch> record = TakeRecord(hwnd);
    if (record == nullptr)
        return FALSE;
    // The record goes only after the watcher thread has made its last report.
    DosCloseWatch(record->watch);
    return TRUE;
}
