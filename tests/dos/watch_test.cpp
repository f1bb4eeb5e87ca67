// DosWatchDirectories and DosCloseWatch: what the reports say for each kind of change, that
// reading is never reported, that a set too large for the watch limit falls back to its first
// directory, that changing the set keeps watching what stays in it, and the refused calls.
#include "platform/doscalls.h"
#include "platform/watch.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

// What the reports said, gathered from the watcher thread.
struct Heard {
    // The watcher thread writes both counters while the test thread polls them, so they are atomic
    // and need no lock.
    std::atomic<ULONG> changes{0};  // WATCH_* or-ed over the reports
    std::atomic<ULONG> reports{0};
};

// The context is the &heard_ that Watch hands over. Bits are or-ed in rather than stored, so
// several reports for one change lose nothing; the count rises last, a moment after the bits can
// be seen.
void Gather(void* context, ULONG changes)
{
    auto* heard = static_cast<Heard*>(context);
    heard->changes |= changes;
    ++heard->reports;
}

class WatchTest : public testsupport::TempDrivesTest {
protected:
    void SetUp() override
    {
        // The tree is built before any watch exists, so making it causes no report; the tests that
        // expect exactly zero reports depend on that.
        ASSERT_TRUE(MakeDirs(drives.Host('D', "TOP/SUB")));
        ASSERT_TRUE(MakeDirs(drives.Host('D', "TOP/OTHER")));
        ASSERT_TRUE(WriteFile(drives.Host('D', "TOP/OLD.TXT"), "old"));
        ASSERT_TRUE(WriteFile(drives.Host('D', "TOP/SUB/IN.TXT"), "in"));
        // A limit inherited from the environment could make the three-directory test fall back.
        unsetenv("OSTREL_WATCH_LIMIT");
    }
    void TearDown() override
    {
        // Zero means the test made no watch through the fixture. Otherwise closing must succeed,
        // even after the watched directory itself was deleted.
        if (watch_ != 0) {
            EXPECT_EQ(DosCloseWatch(watch_), NO_ERROR);
        }
        unsetenv("OSTREL_WATCH_LIMIT");
    }

    APIRET Watch(const std::vector<std::string>& directories, WATCHINFO* info = nullptr)
    {
        return DosWatchDirectories(directories, Gather, &heard_, &watch_, info);
    }
    // Waits up to two seconds for a report with the change; the changes heard.
    ULONG WaitFor(ULONG change)
    {
        for (int round = 0; round < 400 && (heard_.changes & change) == 0; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return heard_.changes;
    }
    void Forget()
    {
        heard_.changes = 0;
        heard_.reports = 0;
    }
    // Whether a change was heard that should not have been, without waiting for nothing:
    // the watched directory (a top one, whose parent is not watched) is moved away, which
    // is reported as WATCH_GONE alone. The host keeps its reports in order, so once that one
    // is heard any report of what happened before it has been heard too; the changes heard
    // by then are answered, WATCH_GONE alone when nothing else was.
    ULONG CloseWithAKnownReport(const char* relative)
    {
        const std::string moved = drives.Host('D', "MOVED");
        if (std::system(("mv " + Host(relative) + " " + moved).c_str()) != 0)
            return 0;
        return WaitFor(WATCH_GONE);
    }

    // The shell commands need the host path, whereas the watch calls take the D: path of the same
    // place.
    std::string Host(const char* relative) const { return drives.Host('D', relative); }

    Heard heard_;
    HWATCH watch_ = 0;
};

TEST_F(WatchTest, EveryKindOfChangeIsReported)
{
    ASSERT_EQ(Watch({"D:\\TOP\\"}), NO_ERROR);
    struct Case {
        const char* what;
        std::string command;
    };
    // The order matters: NEW.TXT is created, renamed to NAMED.TXT, changed twice under that name
    // and then deleted, so each step needs the file the one before left. All seven are expected as
    // WATCH_ENTRIES.
    const Case cases[] = {
        {"created", "touch " + Host("TOP/NEW.TXT")},
        {"written", "echo more >> " + Host("TOP/OLD.TXT")},
        {"renamed", "mv " + Host("TOP/NEW.TXT") + " " + Host("TOP/NAMED.TXT")},
        {"attributes", "chmod 0444 " + Host("TOP/NAMED.TXT")},
        {"times", "touch -d 2001-01-01 " + Host("TOP/NAMED.TXT")},
        {"deleted", "rm -f " + Host("TOP/NAMED.TXT")},
        {"directory made", "mkdir " + Host("TOP/MADE")},
    };
    for (const Case& c : cases) {
        Forget();
        // The change is made by a child process, and a command that failed would change nothing,
        // so its exit status is checked before waiting.
        ASSERT_EQ(std::system(c.command.c_str()), 0) << c.what;
        EXPECT_NE(WaitFor(WATCH_ENTRIES) & WATCH_ENTRIES, 0u) << c.what;
    }
}

TEST_F(WatchTest, ReadingIsNeverReported)
{
    ASSERT_EQ(Watch({"D:\\TOP\\"}), NO_ERROR);
    ASSERT_EQ(std::system(("cat " + Host("TOP/OLD.TXT") + " >/dev/null; ls -l " + Host("TOP") + " >/dev/null").c_str()),
              0);
    FILEFINDBUF find;
    HDIR handle = HDIR_SYSTEM;
    ULONG count = 1;
    EXPECT_EQ(DosFindFirst("D:\\TOP\\*", &handle, 0x37, &find, &count), NO_ERROR);
    DosFindClose(handle);
    EXPECT_EQ(CloseWithAKnownReport("TOP"), WATCH_GONE) << "the reading was reported";
}

TEST_F(WatchTest, TheDirectoryItselfGoing)
{
    ASSERT_EQ(Watch({"D:\\TOP\\SUB\\"}), NO_ERROR);
    ASSERT_EQ(std::system(("rm -r " + Host("TOP/SUB")).c_str()), 0);
    // rm -r deletes IN.TXT before SUB itself, so other bits may be heard first; the wait is for
    // WATCH_GONE alone.
    EXPECT_NE(WaitFor(WATCH_GONE) & WATCH_GONE, 0u);
}

TEST_F(WatchTest, ATreeWatchesEveryDirectoryWithinTheLimit)
{
    WATCHINFO info;
    ASSERT_EQ(Watch({"D:\\TOP\\", "D:\\TOP\\SUB\\", "D:\\TOP\\OTHER\\"}, &info), NO_ERROR);
    EXPECT_EQ(info.requested, 3u);
    EXPECT_EQ(info.watched, 3u);
    EXPECT_FALSE(info.fellBack);
    // DEEP.TXT lies in SUB, which is heard only because SUB is in the set: a watch on TOP does not
    // reach into its sub-directories.
    ASSERT_EQ(std::system(("touch " + Host("TOP/SUB/DEEP.TXT")).c_str()), 0);
    EXPECT_NE(WaitFor(WATCH_ENTRIES), 0u) << "a change below the top is heard";
}

TEST_F(WatchTest, ASetBeyondTheLimitFallsBackToItsFirstDirectory)
{
    // Half of the limit is left to the user's other programs: three directories need six.
    setenv("OSTREL_WATCH_LIMIT", "5", 1);
    WATCHINFO info;
    ASSERT_EQ(Watch({"D:\\TOP\\", "D:\\TOP\\SUB\\", "D:\\TOP\\OTHER\\"}, &info), NO_ERROR);
    EXPECT_EQ(info.limit, 5u);
    EXPECT_EQ(info.watched, 1u);
    EXPECT_TRUE(info.fellBack);
    ASSERT_EQ(std::system(("touch " + Host("TOP/SUB/DEEP.TXT")).c_str()), 0);
    EXPECT_EQ(CloseWithAKnownReport("TOP"), WATCH_GONE) << "the sub-directories are not watched, the first one is";
}

TEST_F(WatchTest, ASetBeyondTheLimitStillHearsItsFirstDirectorysEntries)
{
    setenv("OSTREL_WATCH_LIMIT", "5", 1);
    ASSERT_EQ(Watch({"D:\\TOP\\", "D:\\TOP\\SUB\\", "D:\\TOP\\OTHER\\"}), NO_ERROR);
    ASSERT_EQ(std::system(("touch " + Host("TOP/SHALLOW.TXT")).c_str()), 0);
    EXPECT_NE(WaitFor(WATCH_ENTRIES), 0u);
}

TEST_F(WatchTest, ChangingTheSetKeepsWatchingWhatStays)
{
    ASSERT_EQ(Watch({"D:\\TOP\\", "D:\\TOP\\SUB\\"}), NO_ERROR);
    const HWATCH first = watch_;
    WATCHINFO info;
    ASSERT_EQ(DosWatchDirectories({"D:\\TOP\\", "D:\\TOP\\OTHER\\"}, nullptr, nullptr, &watch_, &info), NO_ERROR);
    EXPECT_EQ(watch_, first) << "the same watch";
    EXPECT_EQ(info.watched, 2u);
    ASSERT_EQ(std::system(("touch " + Host("TOP/SUB/GONE.TXT")).c_str()), 0);
    EXPECT_EQ(CloseWithAKnownReport("TOP"), WATCH_GONE) << "a directory left out is no longer watched";
    ASSERT_EQ(std::system(("touch " + Host("MOVED/OTHER/NEW.TXT")).c_str()), 0);
    EXPECT_NE(WaitFor(WATCH_ENTRIES), 0u) << "one taken in is";
}

// EXPECT_EXIT runs the block in a child process, so watch_ stays zero here and TearDown closes
// nothing. std::exit destroys static objects while the watch is open; a std::thread destroyed
// while still joinable would call std::terminate and end the child by a signal instead of with 99.
TEST_F(WatchTest, AProgramEndingWithoutClosingItsWatchKeepsItsExitCode)
{
    // As after an internal error: the exit code is the program's, not an abort's.
    EXPECT_EXIT(
        {
            HWATCH open = 0;
            DosWatchDirectories({"D:\\TOP\\"}, Gather, &heard_, &open, nullptr);
            std::exit(99);
        },
        ::testing::ExitedWithCode(99), "");
}

TEST_F(WatchTest, RefusedCalls)
{
    HWATCH none = 0;
    struct Case {
        const char* what;
        std::vector<std::string> directories;
        PFNWATCH report;
        HWATCH* watch;
        APIRET expected;
    };
    // Each case spoils one argument and leaves the others valid, so the error can be put down to
    // that argument. A file given as a directory gets the same error as a missing path.
    const Case cases[] = {
        {"no directory", {}, Gather, &none, ERROR_INVALID_PARAMETER},
        {"no report", {"D:\\TOP\\"}, nullptr, &none, ERROR_INVALID_PARAMETER},
        {"no handle", {"D:\\TOP\\"}, Gather, nullptr, ERROR_INVALID_PARAMETER},
        {"missing directory", {"D:\\TOP\\NONE\\"}, Gather, &none, ERROR_PATH_NOT_FOUND},
        {"a file", {"D:\\TOP\\OLD.TXT"}, Gather, &none, ERROR_PATH_NOT_FOUND},
        {"no such drive", {"Q:\\"}, Gather, &none, ERROR_INVALID_DRIVE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosWatchDirectories(c.directories, c.report, &heard_, c.watch, nullptr), c.expected) << c.what;
        // The cases share this handle, so it must stay zero: a value left by one case would turn
        // the next call into a change of an existing watch.
        EXPECT_EQ(none, 0u) << c.what << ": no watch was made";
    }
    // A handle that is not zero asks for a change of its watch, where a null report is allowed, so
    // the unknown handle is the only thing to refuse.
    HWATCH unknown = 12345;
    EXPECT_EQ(DosWatchDirectories({"D:\\TOP\\"}, nullptr, nullptr, &unknown, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseWatch(12345), ERROR_INVALID_HANDLE);
}

}  // namespace
