// The message loop: order of posted messages, WM_QUIT kept for the program's loop, posts
// from a worker thread reaching a window while a modal dialog runs, and sends from another
// thread that wait for their answer, also inside a modal loop.
#include "tests/support/pm_frame_fixture.h"

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

constexpr ULONG UM_WORK = WM_USER + 1;
constexpr ULONG UM_DOUBLE = WM_USER + 2;

using QueueTest = PmFrameTest;

TEST_F(QueueTest, PostedMessagesArriveInOrderAndQuitEndsTheLoop)
{
    createFrame();
    MessageLog::clear();
    for (ULONG i = 1; i <= 3; ++i) {
        ASSERT_TRUE(WinPostMsg(client_, UM_WORK, i, 0));
    }
    ASSERT_TRUE(WinPostQueueMsg(hmq_, WM_QUIT, 0, 0));
    QMSG message;
    while (WinGetMsg(hab_, &message, 0, 0, 0)) {
        WinDispatchMsg(hab_, &message);
    }
    const auto seen = MessageLog::of(client_, {UM_WORK});
    ASSERT_EQ(seen.size(), 3u);
    for (ULONG i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].mp1, i + 1) << "message " << i;
    }
}

// A nested loop (as a dialog runs) dispatches posted messages itself but leaves WM_QUIT
// for the program's WinGetMsg.
TEST_F(QueueTest, NestedLoopDispatchesPostsButKeepsQuit)
{
    createFrame();
    MessageLog::clear();
    WinPostQueueMsg(hmq_, WM_QUIT, 0, 0);
    WinPostMsg(client_, UM_WORK, 7, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(MessageLog::of(client_, {UM_WORK}).size(), 1u);
    QMSG message;
    EXPECT_FALSE(WinGetMsg(hab_, &message, 0, 0, 0));
    EXPECT_EQ(message.msg, WM_QUIT);
}

TEST_F(QueueTest, WorkerPostReachesWindowWhileModalDialogRuns)
{
    createFrame();
    MessageLog::clear();
    QDialog dialog;
    MessageLog::react() = [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT&) {
        if (msg == UM_WORK) {
            dialog.done(static_cast<int>(mp1));
        }
        return false;
    };
    std::thread worker;
    QTimer::singleShot(0, [&] { worker = std::thread([this] { WinPostMsg(client_, UM_WORK, 42, 0); }); });
    QTimer::singleShot(30000, [&] { dialog.done(-1); });  // a safety net, never the expected path
    const int result = dialog.exec();
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(MessageLog::of(client_, {UM_WORK}).size(), 1u);
}

TEST_F(QueueTest, SendFromWorkerWaitsForTheAnswerOnTheWindowThread)
{
    createFrame();
    const auto windowThread = std::this_thread::get_id();
    std::atomic<bool> ranOnWindowThread{false};
    MessageLog::react() = [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT& result) {
        if (msg != UM_DOUBLE) {
            return false;
        }
        ranOnWindowThread = std::this_thread::get_id() == windowThread;
        result = mp1 * 2;
        return true;
    };
    MRESULT answer = 0;
    std::thread worker([&] {
        answer = WinSendMsg(client_, UM_DOUBLE, 21, 0);
        WinPostQueueMsg(hmq_, WM_QUIT, 0, 0);
    });
    QMSG message;
    while (WinGetMsg(hab_, &message, 0, 0, 0)) {
        WinDispatchMsg(hab_, &message);
    }
    worker.join();
    EXPECT_EQ(answer, 42u);
    EXPECT_TRUE(ranOnWindowThread);
}

TEST_F(QueueTest, SendFromWorkerIsHandledInsideAModalLoop)
{
    createFrame();
    QDialog dialog;
    MessageLog::react() = [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT& result) {
        if (msg != UM_DOUBLE) {
            return false;
        }
        result = mp1 * 2;
        return true;
    };
    MRESULT answer = 0;
    std::thread worker;
    QTimer::singleShot(0, [&] {
        worker = std::thread([&] {
            answer = WinSendMsg(client_, UM_DOUBLE, 50, 0);
            QMetaObject::invokeMethod(
                &dialog, [&] { dialog.done(1); }, Qt::QueuedConnection);
        });
    });
    QTimer::singleShot(30000, [&] { dialog.done(-1); });
    EXPECT_EQ(dialog.exec(), 1);
    worker.join();
    EXPECT_EQ(answer, 100u);
}

TEST_F(QueueTest, DestroyedWindowGetsDestroyAndRefusesPosts)
{
    createFrame();
    const HWND client = client_;
    ASSERT_TRUE(WinDestroyWindow(frame_));
    frame_ = 0;
    EXPECT_EQ(MessageLog::of(client, {WM_DESTROY}).size(), 1u);
    EXPECT_FALSE(WinIsWindow(hab_, client));
    WinGetLastError(hab_);
    EXPECT_FALSE(WinPostMsg(client, UM_WORK, 0, 0));
    EXPECT_EQ(WinGetLastError(hab_), MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND));
    EXPECT_EQ(WinGetLastError(hab_), 0u) << "reading the error clears it";
}

TEST_F(QueueTest, TimerPostsWmTimerWithItsId)
{
    createFrame();
    MessageLog::clear();
    ASSERT_TRUE(WinStartTimer(hab_, client_, 5, 1));
    MessageLog::react() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT&) {
        if (msg == WM_TIMER) {
            WinStopTimer(hab_, hwnd, 5);
            WinPostQueueMsg(hmq_, WM_QUIT, 0, 0);
        }
        return false;
    };
    QMSG message;
    while (WinGetMsg(hab_, &message, 0, 0, 0)) {
        WinDispatchMsg(hab_, &message);
    }
    const auto timers = MessageLog::of(client_, {WM_TIMER});
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].mp1, MPFROMSHORT(5));
}

}  // namespace
