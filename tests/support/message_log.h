// A record of the messages window procedures saw, for tests that check the exact sequence
// of messages a window receives. RecordingProcedure logs and then does what the default
// procedure does; a test can add a reaction for one message through `react`.
// Header only: every test program links the .cpp files of this folder, and only the window
// system's tests have the window services.
#pragma once

#include "platform/pmwin.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

struct LoggedMessage {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    LONG ctrlState = 0;   // WinGetKeyState(VK_CTRL) while the message was handled
    LONG spaceState = 0;  // WinGetKeyState(VK_SPACE)
    LONG button1State = 0;  // WinGetKeyState(VK_BUTTON1)
};

class MessageLog {
public:
    static void clear() {
        std::lock_guard guard(lock());
        entries().clear();
    }
    static void add(const LoggedMessage& message) {
        std::lock_guard guard(lock());
        entries().push_back(message);
    }
    // The messages of one window whose numbers are in the set, in arrival order.
    static std::vector<LoggedMessage> of(HWND hwnd, std::initializer_list<ULONG> numbers) {
        std::lock_guard guard(lock());
        std::vector<LoggedMessage> found;
        for (const auto& m : entries()) {
            if (m.hwnd == hwnd && std::find(numbers.begin(), numbers.end(), m.msg) != numbers.end()) {
                found.push_back(m);
            }
        }
        return found;
    }
    // Called from RecordingProcedure after logging; answers the message instead of the
    // default procedure when it returns true.
    static std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT&)>& react() {
        static std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT&)> reaction;
        return reaction;
    }

private:
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::vector<LoggedMessage>& entries() {
        static std::vector<LoggedMessage> list;
        return list;
    }
};

inline MRESULT RecordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MessageLog::add(LoggedMessage{hwnd, msg, mp1, mp2, WinGetKeyState(HWND_DESKTOP, VK_CTRL),
                                  WinGetKeyState(HWND_DESKTOP, VK_SPACE), WinGetKeyState(HWND_DESKTOP, VK_BUTTON1)});
    MRESULT result = 0;
    if (MessageLog::react() && MessageLog::react()(hwnd, msg, mp1, mp2, result)) {
        return result;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
