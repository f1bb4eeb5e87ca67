// When the directory window rescans for changes on disk: the pacing of those rescans, apart
// from the window and the clock so that it can be reasoned about alone. A change that comes
// alone is served after a short quiet time; a burst is gathered into one rescan when it ends,
// or one every kLongestWait while it goes on; two rescans are never closer than kSpacing.
// Times are milliseconds of one steady clock.
#pragma once

#include "platform/os2def.h"

struct RescanPace {
    // Quiet after the last change before a rescan: the changes of a burst come far closer
    // together than this, and a lone change is still shown at once.
    static constexpr ULONG kQuiet = 40;
    // The longest a change waits while further changes keep coming: a burst of a few seconds
    // (a hundred thousand new files) costs one or two rescans, and a directory that never
    // goes quiet is still shown anew every few seconds.
    static constexpr ULONG kLongestWait = 3000;
    // The shortest time from one rescan to the next.
    static constexpr ULONG kSpacing = 500;

    bool pending = false;    // changes have come that no scan has seen yet
    ULONG firstChange = 0;   // when the first of them came
    ULONG lastChange = 0;    // when the last of them came
    bool rescanned = false;  // a rescan has been asked for before
    ULONG lastRescan = 0;    // when the last was asked for

    // A change has come.
    void Changed(ULONG now);
    // Milliseconds still to wait before the rescan of the pending changes; 0 to rescan now.
    ULONG Wait(ULONG now) const;
    // The rescan has been asked for: what is pending is in it.
    void Rescanned(ULONG now);
    // A scan has seen the pending changes (one the window did not ask for included).
    void Covered();
};
