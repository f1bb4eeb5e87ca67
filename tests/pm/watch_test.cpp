// The window form of the directory watch: however many changes come, one message waits until
// the window takes them, and the next change posts again; stopping ends the messages. Also the
// procedure depth that tells a window whether a procedure below it waits in a loop of its own.
#include "platform/watch.h"
#include "tests/support/pm_frame_fixture.h"
#include "tests/support/tempdrives.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr ULONG UM_CHANGED = WM_USER + 9;

class WindowWatchTest : public PmFrameTest {
protected:
    void TearDown() override
    {
        WinStopWatching(client_);
        PmFrameTest::TearDown();
    }
    void Touch(const std::string& name)
    {
        const int fd = open(drives_.Host('D', name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    // Lets the watcher thread report, then the window take what was posted.
    size_t Delivered()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        for (int round = 0; round < 8; ++round)
            QCoreApplication::processEvents();
        return MessageLog::of(client_, {UM_CHANGED}).size();
    }

    testsupport::TempDrives drives_{"CD"};
};

TEST_F(WindowWatchTest, OneMessageWaitsUntilTheWindowTakesTheChanges)
{
    createFrame();
    WATCHINFO info;
    ASSERT_EQ(WinWatchDirectories(client_, UM_CHANGED, {"D:\\"}, &info), NO_ERROR);
    EXPECT_EQ(info.watched, 1u);
    MessageLog::clear();
    for (int i = 0; i < 500; ++i)
        Touch("F" + std::to_string(i));
    EXPECT_EQ(Delivered(), 1u) << "five hundred changes, one message";
    EXPECT_EQ(WinQueryWatchChanges(client_) & WATCH_ENTRIES, WATCH_ENTRIES);
    EXPECT_EQ(WinQueryWatchChanges(client_), 0u) << "taken once";

    Touch("AFTER");
    EXPECT_EQ(Delivered(), 2u) << "taken, the next change posts again";

    EXPECT_TRUE(WinStopWatching(client_));
    EXPECT_FALSE(WinStopWatching(client_)) << "nothing left to stop";
    WinQueryWatchChanges(client_);
    Touch("STOPPED");
    EXPECT_EQ(Delivered(), 2u) << "no message once stopped";
}

TEST_F(WindowWatchTest, ADirectoryThatCannotBeWatched)
{
    createFrame();
    EXPECT_EQ(WinWatchDirectories(client_, UM_CHANGED, {"D:\\NONE\\"}, nullptr), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(WinWatchDirectories(0, UM_CHANGED, {"D:\\"}, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WinWatchDirectories(client_, UM_CHANGED, {}, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(WinStopWatching(client_));
}

TEST_F(WindowWatchTest, ProcedureDepth)
{
    createFrame();
    ULONG inside = 99;
    ULONG nested = 99;
    MessageLog::react() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT&) {
        if (msg == WM_USER + 1) {
            inside = WinQueryProcedureDepth(hab_);
            WinSendMsg(hwnd, WM_USER + 2, 0, 0);
        } else if (msg == WM_USER + 2) {
            nested = WinQueryProcedureDepth(hab_);
        }
        return false;
    };
    EXPECT_EQ(WinQueryProcedureDepth(hab_), 0u) << "outside every procedure";
    WinSendMsg(client_, WM_USER + 1, 0, 0);
    EXPECT_EQ(inside, 1u);
    EXPECT_EQ(nested, 2u);
}

}  // namespace
