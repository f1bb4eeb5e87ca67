// Internal to the window layer: the per-user switch-list registry behind WinAddSwitchEntry
// and WinQuerySwitchList, the entry a started session registers, and the desktop's top-level
// windows (X11) that the list shows beside the registry's entries.
// Only files of platform/pm (and their tests) include it.
#pragma once

#include "platform/pmshl.h"

#include <string>
#include <vector>

namespace pm {

// The per-user directory for the program's rendezvous files: $OSTREL_RUNTIME_DIR when set
// (tests), else $XDG_RUNTIME_DIR/ostrel, else /tmp/ostrel-<uid>; created private (0700) when
// missing and refused when it is not a directory of this user closed to others. "" when no
// usable directory exists.
std::string RuntimeDirectory();

// One entry of the registry as stored: the record the program gave and who it stands for.
struct SwitchRecord {
    HSWITCH handle = 0;              // unique among the user's live entries
    PID process = 0;                 // the process the entry stands for
    unsigned long long started = 0;  // that process's start time (clock ticks since boot),
                                     // so a reused process id does not keep a dead entry alive
    unsigned long long created = 0;  // when the entry was added (ns), the list's order
    HWND hwnd = 0;
    ULONG visibility = SWL_VISIBLE;
    ULONG jump = SWL_JUMPABLE;
    std::string title;  // at most 63 bytes, no control characters
};

// The live entries of every process of the user, oldest first; entries of processes that
// have ended are removed on the way.
std::vector<SwitchRecord> ReadSwitchRegistry();

// Registers a session the program started (its terminal's command process) under the title
// of its terminal window, so that the clean-up of temporary command files sees it running.
// The entry goes away with the process, or with WinRemoveSwitchEntry. 0 on failure.
HSWITCH AddSessionSwitchEntry(PID process, const std::string& title);

// Has DosStartSession tell the switch list of the sessions it starts and of their end, with
// AddSessionSwitchEntry and WinRemoveSwitchEntry. Called once the window system is up.
void WatchSessions();

// A title as an entry holds it: control characters become blanks and the text is cut to the
// 63 bytes of the field without splitting a character.
std::string SwitchTitle(const std::string& title);

// A top-level window of the desktop (another program's, or ours), as the window manager lists
// them, or the mapped children of the root when no window manager runs.
struct DesktopWindow {
    HWND hwnd = 0;      // the X11 window id (a foreign window handle of the window layer)
    PID process = 0;    // _NET_WM_PID, 0 when the window does not say
    std::string title;  // _NET_WM_NAME, else WM_NAME, as UTF-8
};
// Empty unless the window system runs on X11.
std::vector<DesktopWindow> DesktopTopLevelWindows();
// Brings a desktop window to the front; false when there is no such window.
bool RaiseDesktopWindow(HWND hwnd);

}  // namespace pm
