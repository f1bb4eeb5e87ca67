// The one record of the messages window procedures saw, for tests that check the exact
// sequence of messages a window receives: the window layer's own test procedures and the test
// clients of the program's main window all log here. RecordingProcedure logs and then does
// what the default procedure does; a test can add a reaction for one message through `react`.
// SequenceIs compares what a window received with a table of expected messages.
// Header only: every test program links the .cpp files of this folder, and only the window
// system's tests have the window services.
#pragma once

#include "platform/pmwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <vector>

struct LoggedMessage {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    LONG ctrlState = 0;     // WinGetKeyState(VK_CTRL) while the message was handled
    LONG spaceState = 0;    // WinGetKeyState(VK_SPACE)
    LONG button1State = 0;  // WinGetKeyState(VK_BUTTON1)

    // The command of a WM_COMMAND, 0 for any other message.
    USHORT command() const { return msg == WM_COMMAND ? SHORT1FROMMP(mp1) : USHORT(0); }
};

class MessageLog {
public:
    static void clear()
    {
        std::lock_guard guard(lock());
        entries().clear();
    }
    static void add(const LoggedMessage& message)
    {
        std::lock_guard guard(lock());
        entries().push_back(message);
    }
    static std::size_t size()
    {
        std::lock_guard guard(lock());
        return entries().size();
    }
    // Every message in arrival order, from the position `mark` (a size() taken earlier) on.
    static std::vector<LoggedMessage> since(std::size_t mark)
    {
        std::lock_guard guard(lock());
        if (mark >= entries().size())
            return {};
        return std::vector<LoggedMessage>(entries().begin() + static_cast<std::ptrdiff_t>(mark), entries().end());
    }
    static std::vector<LoggedMessage> all() { return since(0); }
    // The commands of every WM_COMMAND, in arrival order.
    static std::vector<USHORT> commands()
    {
        std::vector<USHORT> found;
        for (const LoggedMessage& m : all()) {
            if (m.msg == WM_COMMAND)
                found.push_back(m.command());
        }
        return found;
    }
    // The messages of one window whose numbers are in the set, in arrival order.
    static std::vector<LoggedMessage> of(HWND hwnd, std::initializer_list<ULONG> numbers)
    {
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
    static std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT&)>& react()
    {
        static std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT&)> reaction;
        return reaction;
    }

private:
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<LoggedMessage>& entries()
    {
        static std::vector<LoggedMessage> list;
        return list;
    }
};

// Logs one message with the key states of the moment.
inline void RecordMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MessageLog::add(LoggedMessage{hwnd, msg, mp1, mp2, WinGetKeyState(HWND_DESKTOP, VK_CTRL),
                                  WinGetKeyState(HWND_DESKTOP, VK_SPACE), WinGetKeyState(HWND_DESKTOP, VK_BUTTON1)});
}

// One expected message of a sequence: its number and, when given, its parameters.
struct ExpectedMessage {
    ExpectedMessage(ULONG number) : msg(number) {}
    ExpectedMessage(ULONG number, MPARAM first) : msg(number), mp1(first) {}
    ExpectedMessage(ULONG number, MPARAM first, MPARAM second) : msg(number), mp1(first), mp2(second) {}
    ULONG msg = 0;
    std::optional<MPARAM> mp1;
    std::optional<MPARAM> mp2;
};

// Whether the received messages are the expected ones, in order and no more; the failure
// names the first position that differs.
inline ::testing::AssertionResult SequenceIs(const std::vector<LoggedMessage>& received,
                                             const std::vector<ExpectedMessage>& expected)
{
    for (std::size_t i = 0; i < std::max(received.size(), expected.size()); ++i) {
        if (i >= received.size())
            return ::testing::AssertionFailure() << "message " << i << " (" << expected[i].msg << ") did not come";
        if (i >= expected.size())
            return ::testing::AssertionFailure() << "message " << i << " (" << received[i].msg << ") was not expected";
        const ExpectedMessage& want = expected[i];
        const LoggedMessage& got = received[i];
        if (got.msg != want.msg || (want.mp1 && *want.mp1 != got.mp1) || (want.mp2 && *want.mp2 != got.mp2))
            return ::testing::AssertionFailure() << "message " << i << ": got " << got.msg << " (" << got.mp1 << ", "
                                                 << got.mp2 << "), expected " << want.msg;
    }
    return ::testing::AssertionSuccess();
}

inline MRESULT RecordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    RecordMessage(hwnd, msg, mp1, mp2);
    MRESULT result = 0;
    if (MessageLog::react() && MessageLog::react()(hwnd, msg, mp1, mp2, result)) {
        return result;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
