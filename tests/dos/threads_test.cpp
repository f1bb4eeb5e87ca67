// Threads started with _beginthread: they run, know their own ordinal, and have a stack deep
// enough for a deep tree walk whatever small size the caller asked for.
#include "platform/crt.h"
#include "platform/doscalls.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// What a started thread reports back, under an event the main thread waits on.
struct Report {
    HEV done = 0;
    TID ordinal = 0;          // the thread's ordinal as DosGetInfoBlocks gives it
    unsigned long depth = 0;  // how deep the recursion went
    PID pid = 0;
};

void ReportOrdinal(void* argument)
{
    auto* report = static_cast<Report*>(argument);
    TIB* tib = nullptr;
    PIB* pib = nullptr;
    DosGetInfoBlocks(&tib, &pib);
    report->ordinal = tib->tib_ordinal;
    report->pid = pib->pib_ulpid;
    DosPostEventSem(report->done);
}

// 256 bytes of frame per level that the compiler can neither drop nor fold into a loop: each
// level hands its frame to the next and reads it again after the call returns.
__attribute__((noinline)) unsigned long Recurse(unsigned long levels, volatile char* parent)
{
    volatile char frame[256];
    frame[0] = char(parent[0] + 1);
    frame[255] = char(levels);
    if (levels == 0)
        return 1;
    unsigned long below = Recurse(levels - 1, frame);
    const bool intact = frame[0] == char(parent[0] + 1) && frame[255] == char(levels);
    return below + (intact ? 1 : 1000000);
}

void RecurseDeeply(void* argument)
{
    auto* report = static_cast<Report*>(argument);
    volatile char top[1] = {0};
    report->depth = Recurse(100000, top) - 1;
    DosPostEventSem(report->done);
}

class ThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DosCreateEventSem(nullptr, &report.done, 0, FALSE), NO_ERROR); }
    void TearDown() override { DosCloseEventSem(report.done); }
    Report report;
};

TEST_F(ThreadsTest, ThreadRunsAndKnowsItsOrdinal)
{
    int started = _beginthread(ReportOrdinal, nullptr, 50000, &report);
    ASSERT_GT(started, 1);
    ASSERT_EQ(DosWaitEventSem(report.done, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(report.ordinal, TID(started));
    EXPECT_EQ(report.pid, PID(getpid()));

    // Ordinals count up; the next thread gets a new one.
    ULONG count = 0;
    DosResetEventSem(report.done, &count);
    int second = _beginthread(ReportOrdinal, nullptr, 0, &report);
    ASSERT_GT(second, started);
    ASSERT_EQ(DosWaitEventSem(report.done, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(report.ordinal, TID(second));
}

TEST_F(ThreadsTest, MainThreadIsOrdinalOne)
{
    // gtest runs tests on the process's main thread.
    TIB* tib = nullptr;
    PIB* pib = nullptr;
    ASSERT_EQ(DosGetInfoBlocks(&tib, &pib), NO_ERROR);
    EXPECT_EQ(tib->tib_ordinal, 1u);
    EXPECT_EQ(pib->pib_ulpid, PID(getpid()));
    EXPECT_EQ(pib->pib_ulppid, PID(getppid()));
}

TEST_F(ThreadsTest, SmallStackRequestStillRunsDeepRecursion)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's record of a thread's calls holds 65536 frames; this recursion is 100000 deep";
#endif
    ASSERT_GT(_beginthread(RecurseDeeply, nullptr, 50000, &report), 0);
    ASSERT_EQ(DosWaitEventSem(report.done, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(report.depth, 100000ul);
}

TEST(Threads, NoFunctionIsRefused)
{
    EXPECT_EQ(_beginthread(nullptr, nullptr, 50000, nullptr), -1);
}

}  // namespace
