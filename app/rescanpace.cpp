// The pacing of the rescans that follow changes on disk (RescanPace).
#include "app/rescanpace.h"

#include <algorithm>

void RescanPace::Changed(ULONG now)
{
    if (!pending)
        firstChange = now;
    pending = true;
    lastChange = now;
}

ULONG RescanPace::Wait(ULONG now) const
{
    ULONG due = std::min(lastChange + kQuiet, firstChange + kLongestWait);
    if (rescanned)
        due = std::max(due, lastRescan + kSpacing);
    return due > now ? due - now : 0;
}

void RescanPace::Rescanned(ULONG now)
{
    pending = false;
    rescanned = true;
    lastRescan = now;
}

void RescanPace::Covered()
{
    pending = false;
}
