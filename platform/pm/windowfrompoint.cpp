// The window under a point of the screen, ours or another program's: the X11 stacking
// decides which top-level window is there, and inside one of ours the widget under the
// point is the window. Windows of other programs are their X11 windows; the one that
// carries the title (the client window a window manager manages) counts as their frame.
// Serves WinWindowFromPoint and the foreign side of WinQueryClassName and WinQueryWindow.
#include "platform/pm/core.h"
#include "platform/pm/window.h"

#include <QApplication>
#include <QScreen>

namespace pm {
namespace {

QPoint GlobalFromDesktop(const POINTL& point)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const LONG height = screen != nullptr ? screen->geometry().height() : 0;
    return QPoint(point.x, height - 1 - point.y);
}

// Our own window at a point: the widget there, as the nearest window at or above it.
HWND OwnWindowAt(const QPoint& global)
{
    QWidget* widget = QApplication::widgetAt(global);
    return widget != nullptr ? WindowOfWidget(widget) : 0;
}

bool IsOwnTopLevel(HWND x11Window)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->internalWinId() == WId(x11Window))
            return true;
    }
    return false;
}

}  // namespace

// A foreign window's client is its frame ("#1"); the windows inside it are its children.
bool ForeignIsClient(HWND hwnd)
{
    return PmHooks().foreignClientOf && PmHooks().foreignClientOf(hwnd) == hwnd;
}

HWND ForeignParent(HWND hwnd)
{
    if (!PmHooks().foreignClientOf)
        return 0;
    const HWND client = PmHooks().foreignClientOf(hwnd);
    if (client == 0)
        return 0;
    return client == hwnd ? HWND_DESKTOP : client;
}

}  // namespace pm

using namespace pm;

// WinWindowFromPoint: the point in the parent's coordinates (only the desktop is a parent
// here); with children the deepest window, else the top-level one. 0 when no window is there.
HWND WinWindowFromPoint(HWND parent, const POINTL* point, BOOL children)
{
    if (point == nullptr || parent != HWND_DESKTOP)
        return Fail(PMERR_INVALID_PARAMETERS);
    if (QCoreApplication::instance() == nullptr)
        return 0;
    const QPoint global = GlobalFromDesktop(*point);
    std::vector<HWND> chain;
    if (!PmHooks().windowsAtPoint || !PmHooks().windowsAtPoint(global.x(), global.y(), chain)) {
        const HWND own = OwnWindowAt(global);
        return children || own == 0 ? own : FrameOf(own);
    }
    for (HWND x11Window : chain) {
        if (IsOwnTopLevel(x11Window)) {
            const HWND own = OwnWindowAt(global);
            return children || own == 0 ? own : FrameOf(own);
        }
    }
    if (chain.empty())
        return 0;
    const HWND deepest = chain.back();
    if (!IsForeignWindow(deepest))
        return 0;
    if (children)
        return deepest;
    const HWND client = PmHooks().foreignClientOf ? PmHooks().foreignClientOf(deepest) : 0;
    return client != 0 ? client : chain.front();
}
