// Centring a dialog over the main window, kept inside the screen.
#include "app/shared.h"

#include "app/state.h"
#include "platform/pmdlg.h"
#include "platform/pmres.h"
#include "platform/pmwin.h"
#include "resources/resourceset.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct CentreCase {
    const char* name;
    LONG x, y, cx, cy;  // the main frame; the dialog's expected place is computed from them
};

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
    const LONG screenCx = desktop.xRight + 1;
    const LONG screenCy = desktop.yTop + 1;
    SWP size;
    WinQueryWindowPos(dialog, &size);

    const CentreCase cases[] = {
        {"in the middle", 200, 150, 600, 400},
        {"near the right and top edges", screenCx - 100, screenCy - 80, 300, 200},
        {"beyond the left and bottom edges", -400, -300, 300, 200},
    };
    for (const CentreCase& c : cases) {
        ASSERT_TRUE(WinSetWindowPos(app.frameWindow, HWND_TOP, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE));
        SWP main;
        WinQueryWindowPos(app.frameWindow, &main);
        CentreDialog(dialog);
        SWP placed;
        WinQueryWindowPos(dialog, &placed);
        LONG x = main.x + main.cx / 2 - size.cx / 2;
        LONG y = main.y + main.cy / 2 - size.cy / 2;
        x = std::max<LONG>(0, std::min<LONG>(x, screenCx - size.cx));
        y = std::max<LONG>(0, std::min<LONG>(y, screenCy - size.cy));
        EXPECT_EQ(placed.x, x) << c.name;
        EXPECT_EQ(placed.y, y) << c.name;
        EXPECT_EQ(placed.cx, size.cx) << c.name << ": the size stays";
        EXPECT_TRUE(WinIsWindowVisible(dialog)) << c.name;
        EXPECT_GE(placed.x, 0) << c.name;
        EXPECT_LE(placed.x + placed.cx, screenCx) << c.name;
    }
    WinDestroyWindow(dialog);
    WinDestroyWindow(app.frameWindow);
    app.frameWindow = 0;
}

}  // namespace
