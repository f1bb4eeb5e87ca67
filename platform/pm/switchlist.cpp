// The switch list as the program queries it: the registry's entries (instances and sessions of
// every program of ours that the user runs) followed by the desktop's other top-level windows.
// Owns the merge and the query buffer's layout; the registry is switchregistry.cpp's and the
// window enumeration x11windows.cpp's.
// Serves WinQuerySwitchList and WinSwitchToProgram.
#include "platform/pm/switchlist.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <unistd.h>

namespace {

SWENTRY EntryFromRecord(const pm::SwitchRecord& record)
{
    SWENTRY entry;
    entry.hswitch = record.handle;
    entry.swctl.hwnd = record.hwnd;
    entry.swctl.idProcess = record.process;
    entry.swctl.uchVisibility = record.visibility;
    entry.swctl.fbJump = record.jump;
    record.title.copy(entry.swctl.szSwtitle, sizeof entry.swctl.szSwtitle - 1);
    return entry;
}

SWENTRY EntryFromWindow(const pm::DesktopWindow& window)
{
    SWENTRY entry;
    entry.swctl.hwnd = window.hwnd;
    entry.swctl.idProcess = window.process;
    pm::SwitchTitle(window.title).copy(entry.swctl.szSwtitle, sizeof entry.swctl.szSwtitle - 1);
    return entry;
}

// A desktop window that an entry already stands for: a window of a process with an entry (an
// instance's frame and dialogs), of this process, or one titled as an entry (a session's
// terminal, whose process is not the session's). Untitled windows are not tasks.
bool Represented(const pm::DesktopWindow& window, const std::set<PID>& processes, const std::set<std::string>& titles)
{
    if (window.title.empty() || window.process == PID(getpid()))
        return true;
    return processes.count(window.process) != 0 || titles.count(pm::SwitchTitle(window.title)) != 0;
}

std::vector<SWENTRY> CurrentSwitchList()
{
    std::vector<SWENTRY> entries;
    std::set<PID> processes;
    std::set<std::string> titles;
    for (const pm::SwitchRecord& record : pm::ReadSwitchRegistry()) {
        entries.push_back(EntryFromRecord(record));
        processes.insert(record.process);
        titles.insert(record.title);
    }
    for (const pm::DesktopWindow& window : pm::DesktopTopLevelWindows())
        if (!Represented(window, processes, titles))
            entries.push_back(EntryFromWindow(window));
    return entries;
}

}  // namespace

ULONG WinSwitchToProgram(HSWITCH handle)
{
    if (handle == 0)
        return ERROR_INVALID_HANDLE;
    for (const pm::SwitchRecord& record : pm::ReadSwitchRegistry()) {
        if (record.handle != handle)
            continue;
        // The entry's own window when it names one, else the desktop's windows of its process
        // or with its title (a terminal's window belongs to the terminal, not to the program
        // that runs in it). Without a desktop there is nothing to bring forward.
        if (record.hwnd != 0 && pm::RaiseDesktopWindow(record.hwnd))
            return NO_ERROR;
        for (const pm::DesktopWindow& window : pm::DesktopTopLevelWindows()) {
            const bool ofEntry = window.process == record.process || window.title == record.title;
            if (ofEntry && pm::RaiseDesktopWindow(window.hwnd))
                break;
        }
        return NO_ERROR;
    }
    return ERROR_INVALID_HANDLE;
}

ULONG WinQuerySwitchList(HAB /*hab*/, SWBLOCK* buffer, ULONG dataLength)
{
    std::vector<SWENTRY> entries = CurrentSwitchList();
    constexpr ULONG kHeader = offsetof(SWBLOCK, aswentry);
    if (buffer == nullptr || dataLength < kHeader + sizeof(SWENTRY))
        return ULONG(entries.size());
    // The caller sized the buffer from an earlier count; entries added since do not fit.
    const ULONG room = (dataLength - kHeader) / ULONG(sizeof(SWENTRY));
    const ULONG count = std::min<ULONG>(room, ULONG(entries.size()));
    // The entries run on past the one the record declares, into the caller's buffer.
    char* out = reinterpret_cast<char*>(buffer) + kHeader;
    for (ULONG i = 0; i < count; ++i)
        std::memcpy(out + i * sizeof(SWENTRY), &entries[i], sizeof(SWENTRY));
    buffer->cswentry = count;
    return count;
}
