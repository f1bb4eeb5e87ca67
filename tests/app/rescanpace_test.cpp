// The pacing of the rescans that follow changes on disk, on a simulated clock: how long a lone
// change, a burst and a steady stream wait, and how many rescans each costs.
#include "app/rescanpace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Changes at the given times (ms); the window looks whenever the pace says, and every rescan
// it asks for is seen by the next scan at once. The times of the rescans.
std::vector<ULONG> Simulate(const std::vector<ULONG>& changes, ULONG until)
{
    RescanPace pace;
    std::vector<ULONG> rescans;
    std::size_t next = 0;
    for (ULONG now = 0; now <= until; ++now) {
        while (next < changes.size() && changes[next] == now) {
            pace.Changed(now);
            ++next;
        }
        if (pace.pending && pace.Wait(now) == 0) {
            pace.Rescanned(now);
            rescans.push_back(now);
        }
    }
    return rescans;
}

std::vector<ULONG> Every(ULONG step, ULONG from, ULONG to)
{
    std::vector<ULONG> times;
    for (ULONG t = from; t < to; t += step)
        times.push_back(t);
    return times;
}

TEST(RescanPaceTest, HowManyRescansAndWhen)
{
    struct Case {
        const char* what;
        std::vector<ULONG> changes;
        std::size_t most;  // rescans at most
        ULONG firstBy;     // the first rescan comes by then
    };
    const Case cases[] = {
        {"a lone change is shown after the quiet time", {100}, 1, 100 + RescanPace::kQuiet},
        {"a burst of 100,000 changes in a second", Every(1, 0, 1000), 2, 1000 + RescanPace::kQuiet},
        {"a burst of 10,000 changes in 200 ms", Every(1, 0, 200), 1, 200 + RescanPace::kQuiet},
        {"a stream of changes for ten seconds", Every(5, 0, 10000), 6, RescanPace::kLongestWait},
        {"two lone changes close together", {100, 150}, 2, 100 + RescanPace::kQuiet},
    };
    for (const Case& c : cases) {
        const std::vector<ULONG> rescans = Simulate(c.changes, 20000);
        ASSERT_FALSE(rescans.empty()) << c.what;
        EXPECT_LE(rescans.size(), c.most) << c.what;
        EXPECT_LE(rescans.front(), c.firstBy) << c.what;
        for (std::size_t i = 1; i < rescans.size(); ++i)
            EXPECT_GE(rescans[i] - rescans[i - 1], RescanPace::kSpacing) << c.what << ": rescans too close";
        EXPECT_GE(rescans.back(), c.changes.back()) << c.what << ": the last change is shown";
    }
}

TEST(RescanPaceTest, ACoveredChangeNeedsNoRescan)
{
    RescanPace pace;
    pace.Changed(10);
    EXPECT_TRUE(pace.pending);
    EXPECT_EQ(pace.Wait(10), RescanPace::kQuiet);
    pace.Covered();
    EXPECT_FALSE(pace.pending);
}

}  // namespace
