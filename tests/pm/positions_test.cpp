// Positions in PM coordinates, the frame's restore words, window words and system values.
#include "tests/support/pm_frame_fixture.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using PositionsTest = PmFrameTest;

TEST_F(PositionsTest, SetAndQueryPositionCountFromTheScreensLowerLeft)
{
    createFrame();
    ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 100, 200, 640, 480, SWP_MOVE | SWP_SIZE));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
    EXPECT_EQ(swp.x, 100);
    EXPECT_EQ(swp.y, 200);
    EXPECT_EQ(swp.cx, 640);
    EXPECT_EQ(swp.cy, 480);
    EXPECT_EQ(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE), 0u);
    const QRect qt = pm::FindWindow(frame_)->widget->geometry();
    // Qt measures from the top of the screen to the window's upper edge, PM from the bottom to its
    // lower edge. On a screen 1000 pels high the top is 1000 - 200 - 480 = 320.
    EXPECT_EQ(qt.top(), QGuiApplication::primaryScreen()->geometry().height() - 200 - 480);

    // A size change keeps the lower left corner.
    ASSERT_TRUE(WinSetWindowPos(frame_, 0, 0, 0, 500, 300, SWP_SIZE));
    // The zeros passed as x and y count for nothing without SWP_MOVE. As the lower left corner
    // stays, it is the upper edge that comes down, from 680 to 500.
    ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
    EXPECT_EQ(swp.x, 100);
    EXPECT_EQ(swp.y, 200);
    EXPECT_EQ(swp.cy, 300);

    struct Word {
        LONG index;
        USHORT value;
    } const words[] = {{QWS_XRESTORE, 100}, {QWS_YRESTORE, 200}, {QWS_CXRESTORE, 500}, {QWS_CYRESTORE, 300}};
    // The restore words must follow the latest change, so the size is 500 by 300 and no longer 640
    // by 480, while the position is still the first one.
    for (const Word& w : words) {
        EXPECT_EQ(WinQueryWindowUShort(frame_, w.index), w.value) << "restore word " << w.index;
    }
    // Only the last WM_SIZE matters, since the earlier size changes are logged too. The upper half
    // of mp2 holds the new height.
    const auto sizes = MessageLog::of(client_, {WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(SHORT2FROMMP(sizes.back().mp2), 300) << "the client heard the new height";
}

TEST_F(PositionsTest, WindowWordsOfFramesAndClients)
{
    createFrame();
    struct Case {
        const char* name;
        // A pointer to the fixture's handle, so that one table can cover both the frame and the
        // client.
        HWND* window;
        LONG index;
        bool exists;
    } const cases[] = {
        {"client QWL_USER", &client_, QWL_USER, true},      {"client class word", &client_, 4, true},
        {"client beyond its words", &client_, 8, false},    {"frame restore x", &frame_, QWS_XRESTORE, true},
        {"frame minimize y", &frame_, QWS_YMINIMIZE, true}, {"frame beyond its words", &frame_, 0x18, false},
    };
    for (const Case& c : cases) {
        // Reading the last error also clears it, so an error found after the call below comes from
        // that call.
        WinGetLastError(hab_);
        EXPECT_EQ(WinSetWindowUShort(*c.window, c.index, 0x1234) == TRUE, c.exists) << c.name;
        if (c.exists) {
            EXPECT_EQ(WinQueryWindowUShort(*c.window, c.index), 0x1234) << c.name;
        } else {
            EXPECT_EQ(WinGetLastError(hab_), MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_WINDOW_WORD)) << c.name;
        }
    }
    // A whole pointer has to survive the round trip, replacing the 0x1234 that the first case left
    // at the same index.
    int value = 0;
    ASSERT_TRUE(WinSetWindowPtr(client_, QWL_USER, &value));
    EXPECT_EQ(WinQueryWindowPtr(client_, QWL_USER), &value);
    EXPECT_EQ(WinQueryWindowUShort(client_, QWS_ID), FID_CLIENT);
}

TEST_F(PositionsTest, ScreenValuesAreTheScreens)
{
    // The expected values come from Qt's primary screen, so the test runs at any resolution.
    // Scroll bar and menu sizes depend on the style and are only required to be positive.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screen.width());
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), screen.height());
    EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), 0);
    EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), 0);
    RECTL desktop;
    ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &desktop));
    EXPECT_EQ(desktop.xRight, screen.width());
}

}  // namespace
