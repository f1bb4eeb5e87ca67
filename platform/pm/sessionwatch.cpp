// The switch-list entries of the sessions the program starts: DosStartSession tells the
// window system of each terminal it starts and of its end, and the entry under the session's
// title lives exactly that long, so the clean-up of temporary command files keeps a file
// while its session runs.
#include "platform/dossession.h"
#include "platform/pm/switchlist.h"

namespace pm {
namespace {

std::uintptr_t SessionStarted(PID process, const std::string& title)
{
    return std::uintptr_t(AddSessionSwitchEntry(process, title));
}

void SessionEnded(std::uintptr_t token)
{
    if (token != 0)
        WinRemoveSwitchEntry(HSWITCH(token));
}

}  // namespace

void WatchSessions()
{
    static const bool watching = [] {
        SessionWatch watch;
        watch.started = SessionStarted;
        watch.ended = SessionEnded;
        DosSetSessionWatch(watch);
        return true;
    }();
    (void)watching;
}

}  // namespace pm
