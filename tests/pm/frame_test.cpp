// Frames: the messages of creation in order, the frame controls, the menu hook, and the
// frame scroll bar's reports and messages.
#include "tests/support/pm_frame_fixture.h"

#include "platform/pm/core.h"

#include <QMenuBar>
#include <QMouseEvent>

namespace {

// Creates frames through the PM calls and checks what the frame, its controls and its client do in
// answer. Tests build the window with createFrame(), act on it through messages or through the Qt
// widget behind a handle, then read the client's traffic back from MessageLog, filtered by window
// and message. The log keeps growing until it is cleared, so its clearing decides what a count
// covers. Hooks have to be set before createFrame(), because the frame asks for its menu and
// accelerators while it is being created.
static_assert((FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_VERTSCROLL |
               FCF_SHELLPOSITION | FCF_ICON | FCF_ACCELTABLE) == 0xC47F);

using FrameTest = PmFrameTest;

TEST_F(FrameTest, CreationSendsCreateThenSizeBeforeReturningThenPaint)
{
    createFrame();
    // Read before settle(), so a size of exactly 2 also shows that no WM_PAINT went out during
    // creation.
    const auto early = MessageLog::of(client_, {WM_CREATE, WM_SIZE, WM_PAINT});
    ASSERT_EQ(early.size(), 2u) << "WM_CREATE and one WM_SIZE before WinCreateStdWindow returns";
    EXPECT_EQ(early[0].msg, WM_CREATE);
    EXPECT_EQ(early[1].msg, WM_SIZE);
    RECTL rect;
    ASSERT_TRUE(WinQueryWindowRect(client_, &rect));
    EXPECT_GT(rect.xRight, 0);
    EXPECT_EQ(early[1].mp1, MPFROM2SHORT(0, 0)) << "old size";
    // The window rectangle starts at 0,0, so xRight and yTop are the width and height that WM_SIZE
    // packs, width in the low word.
    EXPECT_EQ(early[1].mp2, MPFROM2SHORT(rect.xRight, rect.yTop)) << "new size";

    settle();
    const auto later = MessageLog::of(client_, {WM_CREATE, WM_SIZE, WM_PAINT});
    // The log was not cleared, so entries 0 and 1 are still the creation messages and entry 2 is
    // the first one after them. More paints may follow, hence "at least".
    ASSERT_GE(later.size(), 3u);
    EXPECT_EQ(later[2].msg, WM_PAINT) << "the first paint follows the size, with no second WM_SIZE";
}

TEST_F(FrameTest, FrameControlsAreFoundByTheirIds)
{
    createFrame();
    struct Case {
        const char* name;
        ULONG id;
        bool present;
    } const cases[] = {
        {"client", FID_CLIENT, true},      {"vertical scroll bar", FID_VERTSCROLL, true},
        {"title bar", FID_TITLEBAR, true}, {"system menu", FID_SYSMENU, true},
        {"min/max", FID_MINMAX, true},     {"horizontal scroll bar", FID_HORZSCROLL, false},
    };
    // The horizontal bar is the negative case: its lookup must give 0, and the parent check is
    // then skipped.
    for (const Case& c : cases) {
        const HWND found = WinWindowFromID(frame_, c.id);
        EXPECT_EQ(found != 0, c.present) << c.name;
        if (found != 0) {
            EXPECT_EQ(WinQueryWindow(found, QW_PARENT), frame_) << c.name;
        }
    }
    EXPECT_EQ(WinWindowFromID(frame_, FID_CLIENT), client_);
    EXPECT_EQ(WinQueryWindow(client_, QW_OWNER), frame_);
    EXPECT_EQ(WinQueryWindow(frame_, QW_PARENT), HWND_DESKTOP);

    // The title is set once on the frame and must show up in two places, the title bar control and
    // the Qt window title.
    ASSERT_TRUE(WinSetWindowText(frame_, "Ostrel/PM - C:\\"));
    std::string title;
    WinQueryWindowText(WinWindowFromID(frame_, FID_TITLEBAR), title);
    EXPECT_EQ(title, "Ostrel/PM - C:\\");
    EXPECT_EQ(pm::FindWindow(frame_)->widget->windowTitle().toStdString(), "Ostrel/PM - C:\\");
}

TEST_F(FrameTest, MenuAndAcceleratorHooksGetTheFramesResources)
{
    // Starts at a value the frame is not expected to pass, so reading 0 afterwards proves that the
    // hook ran and was given module 0.
    HMODULE seenModule = 99;
    ULONG seenId = 0;
    pm::PmHooks().createFrameMenu = [&](HWND frame, HMODULE module, ULONG id) -> HWND {
        seenModule = module;
        seenId = id;
        // The frame's widget is the Qt parent and so deletes the bar. Registering it under
        // FID_MENU with the frame's handle is what lets WinWindowFromID find it below.
        auto* bar = new QMenuBar(pm::FindWindow(frame)->widget);
        return pm::RegisterWidgetWindow(bar,
                                        pm::WindowInit{pm::WindowKind::Menu, "#4", nullptr, frame, frame,
                                                       static_cast<USHORT>(FID_MENU), WS_VISIBLE});
    };
    // Gives handle 7 for id 280 alone, so accelTable being 7 proves that the frame passed on its
    // own resource id.
    pm::PmHooks().loadAccelerators = [](HWND, HMODULE, ULONG id) -> HACCEL { return id == 280 ? 7 : 0; };
    createFrame();
    EXPECT_EQ(seenModule, 0u);
    EXPECT_EQ(seenId, 280u);
    const HWND menu = WinWindowFromID(frame_, FID_MENU);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(pm::FindWindow(frame_)->menu, menu);
    EXPECT_EQ(pm::FindWindow(frame_)->accelTable, 7u);
}

TEST_F(FrameTest, WmCloseThroughTheFrameEndsTheLoop)
{
    createFrame();
    // Posted, not sent: nothing happens until the loop below fetches it.
    WinPostMsg(frame_, WM_CLOSE, 0, 0);
    QMSG message;
    int dispatched = 0;
    // WinGetMsg returns FALSE on WM_QUIT but still fills in the message, which is why it can be
    // checked after the loop. Without a WM_QUIT from the close handling this loop would not end.
    while (WinGetMsg(hab_, &message, 0, 0, 0)) {
        WinDispatchMsg(hab_, &message);
        ++dispatched;
    }
    EXPECT_EQ(message.msg, WM_QUIT);
    EXPECT_EQ(MessageLog::of(client_, {WM_CLOSE}).size(), 1u) << "the frame passes WM_CLOSE to its client";
}

TEST_F(FrameTest, SystemMenuCloseBecomesWmCloseForTheClient)
{
    createFrame();
    constexpr USHORT kClose = 0x8004;  // SC_CLOSE
    // WinSendMsg returns only after the message is handled, so the client must have its WM_CLOSE
    // by the next line, with no message loop run.
    WinSendMsg(frame_, WM_SYSCOMMAND, MPFROMSHORT(kClose), MPFROM2SHORT(1, FALSE));
    EXPECT_EQ(MessageLog::of(client_, {WM_CLOSE}).size(), 1u);
}

// The scroll bar reports to the client through the frame and leaves the slider alone
// unless the program moves it.
class ScrollBarTest : public PmFrameTest {
protected:
    // Leaves each test with the slider at 5 in the range 0 to 20. A failed ASSERT here keeps the
    // test body from running, so tests can use widget_ without a null check.
    void SetUp() override
    {
        PmFrameTest::SetUp();
        createFrame();
        bar_ = WinWindowFromID(frame_, FID_VERTSCROLL);
        widget_ = dynamic_cast<pm::FrameScrollBar*>(pm::FindWindow(bar_)->widget.data());
        ASSERT_NE(widget_, nullptr);
        ASSERT_TRUE(WinSendMsg(bar_, SBM_SETSCROLLBAR, MPFROMSHORT(5), MPFROM2SHORT(0, 20)));
        // Must come last, so that messages from creation and from setting the bar are not counted
        // by the tests.
        MessageLog::clear();
    }
    std::vector<LoggedMessage> scrolls() const { return MessageLog::of(client_, {WM_VSCROLL}); }
    HWND bar_ = 0;
    // Borrowed from the window behind bar_; the fixture does not delete it.
    pm::FrameScrollBar* widget_ = nullptr;
};

TEST_F(ScrollBarTest, SetAndQueryPositionAndRange)
{
    EXPECT_EQ(WinSendMsg(bar_, SBM_QUERYPOS, 0, 0), 5u);
    EXPECT_EQ(WinSendMsg(bar_, SBM_QUERYRANGE, 0, 0), MRFROM2SHORT(0, 20));
    WinSendMsg(bar_, SBM_SETPOS, MPFROMSHORT(25), 0);
    EXPECT_EQ(WinSendMsg(bar_, SBM_QUERYPOS, 0, 0), 20u) << "clamped into the range";
    // The low word is the visible part and the high word the whole: 50 of 100 leaves something to
    // scroll, 100 of 100 does not.
    WinSendMsg(bar_, SBM_SETTHUMBSIZE, MPFROM2SHORT(50, 100), 0);
    EXPECT_TRUE(widget_->isEnabled());
    WinSendMsg(bar_, SBM_SETTHUMBSIZE, MPFROM2SHORT(100, 100), 0);
    EXPECT_FALSE(widget_->isEnabled()) << "a document that fits disables the bar";
}

TEST_F(ScrollBarTest, ActionsReportCommandsAndTheSliderStays)
{
    struct Case {
        QAbstractSlider::SliderAction action;
        USHORT command;
    } const cases[] = {
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the single report expected belongs to this action alone.
        MessageLog::clear();
        widget_->triggerAction(c.action);
        const auto seen = scrolls();
        ASSERT_EQ(seen.size(), 1u) << c.command;
        EXPECT_EQ(seen[0].mp1, MPFROMSHORT(FID_VERTSCROLL)) << c.command;
        // The low word carries the position and the high word the command. The position is still
        // 5, the one from before the step, even for SB_LINEDOWN.
        EXPECT_EQ(seen[0].mp2, MPFROM2SHORT(5, c.command)) << c.command;
        EXPECT_EQ(WinSendMsg(bar_, SBM_QUERYPOS, 0, 0), 5u) << c.command << ": the program did not move it";
    }
}

TEST_F(ScrollBarTest, TheProgramMovesTheSliderWhileHandlingTheReport)
{
    // Runs inside triggerAction(), while the report is being handled. The nested SBM_SETPOS must
    // survive the return: if the bar put its old position back after reporting, the query would
    // give 5 instead of 6.
    MessageLog::react() = [this](HWND, ULONG msg, MPARAM, MPARAM mp2, MRESULT&) {
        if (msg == WM_VSCROLL && SHORT2FROMMP(mp2) == SB_LINEDOWN) {
            WinSendMsg(bar_, SBM_SETPOS, MPFROMSHORT(6), 0);
        }
        return false;
    };
    widget_->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(WinSendMsg(bar_, SBM_QUERYPOS, 0, 0), 6u);
}

TEST_F(ScrollBarTest, DraggingReportsTrackPositionAndEnd)
{
    // Qt treats position changes as tracking only while the slider is down, so this has to precede
    // the move to 12.
    widget_->setSliderDown(true);
    widget_->setSliderPosition(12);
    widget_->setSliderDown(false);
    // setSliderDown(false) is no mouse event, so the button release is made by hand and sent
    // straight to the widget to complete the drag.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget_, &release);
    const auto seen = scrolls();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].mp2, MPFROM2SHORT(12, SB_SLIDERTRACK));
    EXPECT_EQ(seen[1].mp2, MPFROM2SHORT(12, SB_SLIDERPOSITION));
    // Only the command is checked here; the position sent with SB_ENDSCROLL is left open.
    EXPECT_EQ(SHORT2FROMMP(seen[2].mp2), SB_ENDSCROLL);
}

}  // namespace
