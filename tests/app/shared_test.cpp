// Centring a dialog over the main window, kept inside the screen.
#include "core/shared.h"

#include "core/state.h"
#include "platform/pmdlg.h"
#include "platform/pmres.h"
#include "platform/pmwin.h"
#include "resources/resourceset.h"

#include <gtest/gtest.h>

namespace {

struct CentreCase {
    const char* name;
    LONG x, y, cx, cy;          // the main frame
    LONG expectedX, expectedY;  // where the dialog (390 by 136 pels) goes
};

// The offscreen screen is 800 by 800 pels; its desktop rectangle ends before pel 800.
TEST(CentreDialog, OverTheMainWindowInsideTheScreen)
{
    ASSERT_TRUE(WinRegisterResources(OstrelResources()));
    AppState& app = App();
    app.anchorBlock = WinInitialize(0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    app.frameWindow = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "", 0, 0, 0, nullptr);
    ASSERT_NE(app.frameWindow, 0u);
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, app.frameWindow, WinDefDlgProc, 0, 600, nullptr);
    ASSERT_NE(dialog, 0u);
    RECTL desktop;
    WinQueryWindowRect(HWND_DESKTOP, &desktop);
    ASSERT_EQ(desktop.xRight - desktop.xLeft, 800);
    ASSERT_EQ(desktop.yTop - desktop.yBottom, 800);
    SWP size;
    WinQueryWindowPos(dialog, &size);
    ASSERT_EQ(size.cx, 390);
    ASSERT_EQ(size.cy, 136);

    const CentreCase cases[] = {
        {"in the middle", 200, 150, 600, 400, 305, 282},
        {"near the right and top edges", 700, 720, 300, 200, 410, 664},
        {"beyond the left and bottom edges", -400, -300, 300, 200, 0, 0},
    };
    for (const CentreCase& c : cases) {
        ASSERT_TRUE(WinSetWindowPos(app.frameWindow, HWND_TOP, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE));
        CentreDialog(dialog);
        SWP placed;
        WinQueryWindowPos(dialog, &placed);
        EXPECT_EQ(placed.x, c.expectedX) << c.name;
        EXPECT_EQ(placed.y, c.expectedY) << c.name;
        EXPECT_EQ(placed.cx, 390) << c.name << ": the size stays";
        EXPECT_TRUE(WinIsWindowVisible(dialog)) << c.name;
    }
    WinDestroyWindow(dialog);
    WinDestroyWindow(app.frameWindow);
    app.frameWindow = 0;
}

}  // namespace
