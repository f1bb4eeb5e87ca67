// The key snapshot and the centring of dialogs over the main window.
#include "core/shared.h"

#include "core/state.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <algorithm>

namespace {

// A key counts as down while bit 15 of its state is set.
USHORT IsDown(LONG virtualKey)
{
    return (WinGetKeyState(HWND_DESKTOP, virtualKey) & 0x8000) != 0 ? 1 : 0;
}

}  // namespace

void TakeKeySnapshot()
{
    AppState& app = App();
    app.ctrlDown = IsDown(VK_CTRL);
    app.shiftDown = IsDown(VK_SHIFT);
    app.altDown = IsDown(VK_ALT);
    app.spaceDown = IsDown(VK_SPACE);
    app.button1Down = IsDown(VK_BUTTON1);
    app.button2Down = IsDown(VK_BUTTON2);
}

namespace {

// The screen's extent in pels. A window rectangle ends before its right and top edges.
SIZEL ScreenSize()
{
    RECTL desktop;
    WinQueryWindowRect(HWND_DESKTOP, &desktop);
    return SIZEL{desktop.xRight - desktop.xLeft, desktop.yTop - desktop.yBottom};
}

}  // namespace

void CentreDialog(HWND dialog)
{
    SWP main;
    SWP own;
    WinQueryWindowPos(App().frameWindow, &main);
    WinQueryWindowPos(dialog, &own);
    const SIZEL screen = ScreenSize();
    const LONG screenWidth = screen.cx;
    const LONG screenHeight = screen.cy;
    LONG x = main.x + main.cx / 2 - own.cx / 2;
    LONG y = main.y + main.cy / 2 - own.cy / 2;
    x = std::max<LONG>(0, std::min<LONG>(x, screenWidth - own.cx));
    y = std::max<LONG>(0, std::min<LONG>(y, screenHeight - own.cy));
    WinSetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ZORDER);
}

void CentreOnScreen(HWND dialog)
{
    SWP own;
    WinQueryWindowPos(dialog, &own);
    const SIZEL screen = ScreenSize();
    WinSetWindowPos(dialog, HWND_TOP, screen.cx / 2 - own.cx / 2, screen.cy / 2 - own.cy / 2, 0, 0,
                    SWP_MOVE | SWP_SHOW);
}

bool IsEscapeDown(MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    return (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC;
}

MRESULT AnswerEscape(HWND dialog, MPARAM mp1, MPARAM mp2, USHORT command)
{
    if (!IsEscapeDown(mp1, mp2))
        return WinDefDlgProc(dialog, WM_CHAR, mp1, mp2);
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    return MRESULT(1);
}
