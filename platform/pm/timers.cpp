// Timers: WM_TIMER to a window (or the thread's queue) every so many milliseconds, with the
// timer id in mp1. As in the old system a timer never has more than one WM_TIMER waiting,
// so a busy window is not flooded.
// Serves: WinStartTimer, WinStopTimer.
#include "platform/pm/core.h"

#include <QTimer>

#include <map>

namespace pm {
namespace {

struct TimerKey {
    HWND hwnd;
    ULONG id;
    bool operator<(const TimerKey& other) const { return hwnd != other.hwnd ? hwnd < other.hwnd : id < other.id; }
};

std::map<TimerKey, QTimer*>& timers()
{  // window thread only
    static std::map<TimerKey, QTimer*> table;
    return table;
}

ULONG nextFreeId = 0x7F00;  // ids handed out for timers without a window

}  // namespace

void StopTimersOf(HWND hwnd)
{
    auto& table = timers();
    for (auto it = table.begin(); it != table.end();) {
        if (it->first.hwnd == hwnd) {
            delete it->second;
            it = table.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pm

using namespace pm;

ULONG WinStartTimer(HAB, HWND hwnd, ULONG timerId, ULONG milliseconds)
{
    if (!OnWindowThread()) {
        return Fail(PMERR_CALLED_FROM_WRONG_THREAD);
    }
    HMQ queue = CurrentQueue();
    if (hwnd != 0) {
        WindowPtr window = FindWindow(hwnd);
        if (window == nullptr) {
            return Fail(PMERR_INVALID_HWND);
        }
        queue = window->queue;
    } else {
        timerId = nextFreeId++;
    }
    QTimer*& timer = timers()[TimerKey{hwnd, timerId}];
    if (timer == nullptr) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [hwnd, timerId, queue] {
            PostToQueue(queue, QMSG{hwnd, WM_TIMER, MPFROMSHORT(static_cast<USHORT>(timerId)), 0, 0, {}},
                        PostKind::Timer);
        });
    }
    timer->start(static_cast<int>(std::min<ULONG>(milliseconds, 0x7FFFFFFF)));
    return hwnd != 0 ? TRUE : timerId;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG timerId)
{
    auto& table = timers();
    auto found = table.find(TimerKey{hwnd, timerId});
    if (found == table.end()) {
        return Fail(PMERR_PARAMETER_OUT_OF_RANGE);
    }
    delete found->second;
    table.erase(found);
    return TRUE;
}
