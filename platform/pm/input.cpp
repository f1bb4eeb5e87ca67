// Keyboard and mouse input as window messages, and where input goes: the focus window,
// the active frame, the window holding the mouse capture.
// Qt key events become WM_CHAR (flags, repeat count, scan code; character, virtual key);
// the accelerator table of the frame gets each key-down first, and F1 becomes WM_HELP.
// Mouse events become WM_MOUSEMOVE / WM_BUTTONn* in the window's own coordinates.
// Serves: WinSetCapture, WinQueryCapture, WinSetFocus, WinQueryFocus, WinSetActiveWindow,
// WinQueryActiveWindow; pm::KeyEventToChar, pm::MouseEventToMessage, pm::DeliverChar.
#include "platform/pm/core.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <atomic>

namespace pm {
namespace {

constexpr USHORT CMDSRC_ACCELERATOR = 3;  // WM_HELP's source when it came from a key

std::atomic<HWND> captureWindow{0};  // the window holding the mouse capture, 0 = none
int lastPressedKey = 0;              // Qt key of the last key-down, for KC_LONEKEY

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt;
}

// The character of a key that is no virtual key. With Ctrl or Alt held the old system still
// reported the plain character (Ctrl+C gives "c" with KC_CTRL), where Qt gives a control code.
USHORT characterOf(const QKeyEvent& event)
{
    const int key = event.key();
    const bool chorded = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (chorded && key >= 0x20 && key <= 0x7E) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z && !(event.modifiers() & Qt::ShiftModifier)) {
            return static_cast<USHORT>(key - Qt::Key_A + 'a');
        }
        return static_cast<USHORT>(key);
    }
    const QString text = event.text();
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F) {
        return 0;
    }
    return text.at(0).unicode();
}

}  // namespace

bool KeyEventToChar(const QKeyEvent& event, MPARAM& mp1, MPARAM& mp2)
{
    const bool up = event.type() == QEvent::KeyRelease;
    if (up && event.isAutoRepeat()) {
        return false;
    }
    USHORT flags = KeyFlagsFromModifiers(event.modifiers());
    const quint32 native = event.nativeScanCode();
    const ULONG scan = native > 8 ? (native - 8) & 0xFF : 0;  // X11 key codes start at 8
    if (scan != 0) {
        flags |= KC_SCANCODE;
    }
    USHORT character = 0;
    USHORT virtualKey = 0;
    VirtualKeyInfo info;
    if (VirtualKeyFor(event.key(), info)) {
        flags |= KC_VIRTUALKEY;
        virtualKey = info.virtualKey;
        character = info.character;
    } else {
        character = characterOf(event);
    }
    if (character != 0) {
        flags |= KC_CHAR;
    }
    if (up) {
        flags |= KC_KEYUP;
        if (isModifierKey(event.key()) && lastPressedKey == event.key()) {
            flags |= KC_LONEKEY;
        }
    } else {
        if (event.isAutoRepeat()) {
            flags |= KC_PREVDOWN;
        }
        lastPressedKey = event.key();
    }
    if (!event.isAutoRepeat()) {
        if (!isModifierKey(event.key())) {
            SyncModifiers(event.modifiers());
        }
        if (virtualKey != 0) {
            NoteKey(virtualKey, !up);
        }
    }
    const ULONG repeat = 1;
    mp1 = MPFROMLONG(flags | (repeat << 16) | (scan << 24));
    mp2 = MPFROM2SHORT(character, virtualKey);
    return true;
}

bool MouseEventToMessage(const QWidget& widget, const QMouseEvent& event, ULONG& msg, MPARAM& mp1, MPARAM& mp2)
{
    const int base = event.button() == Qt::LeftButton ? WM_BUTTON1DOWN
        : event.button() == Qt::RightButton           ? WM_BUTTON2DOWN
        : event.button() == Qt::MiddleButton          ? WM_BUTTON3DOWN
                                                      : 0;
    switch (event.type()) {
    case QEvent::MouseMove: msg = WM_MOUSEMOVE; break;
    case QEvent::MouseButtonPress: msg = base; break;
    case QEvent::MouseButtonRelease: msg = base == 0 ? 0 : base + 1; break;
    case QEvent::MouseButtonDblClick: msg = base == 0 ? 0 : base + 2; break;
    default: msg = 0; break;
    }
    if (msg == 0) {
        return false;
    }
    const QPoint at = event.position().toPoint();
    const auto x = static_cast<SHORT>(at.x());
    const auto y = static_cast<SHORT>(widget.height() - 1 - at.y());
    mp1 = MPFROM2SHORT(static_cast<USHORT>(x), static_cast<USHORT>(y));
    mp2 = MPFROM2SHORT(HT_NORMAL, KeyFlagsFromModifiers(event.modifiers()));
    return true;
}

MRESULT DeliverChar(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if ((flags & KC_KEYUP) == 0) {
        const HWND frame = FrameOf(hwnd);
        WindowPtr record = FindWindow(frame);
        Hooks& hooks = PmHooks();
        if (record != nullptr && record->accelTable != 0 && hooks.translateAccelerator &&
            hooks.translateAccelerator(record->accelTable, frame, mp1, mp2)) {
            return 1;
        }
        const bool plain = (flags & (KC_SHIFT | KC_CTRL | KC_ALT)) == 0;
        if ((flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_F1 && plain) {
            WinPostMsg(hwnd, WM_HELP, MPFROMSHORT(0), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return 1;
        }
    }
    return Deliver(hwnd, WM_CHAR, mp1, mp2);
}

HWND CaptureWindow()
{
    return captureWindow.load();
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// WinSetCapture: every mouse message goes to hwnd until the capture is released (hwnd 0).
BOOL WinSetCapture(HWND, HWND hwnd)
{
    if (!OnWindowThread()) {
        return Fail(PMERR_CALLED_FROM_WRONG_THREAD);
    }
    if (hwnd == 0) {
        if (QWidget* grabber = QWidget::mouseGrabber()) {
            grabber->releaseMouse();
        }
        captureWindow = 0;
        return TRUE;
    }
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr || window->widget == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    window->widget->grabMouse();
    captureWindow = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND)
{
    const HWND hwnd = captureWindow.load();
    return FindWindow(hwnd) != nullptr ? hwnd : 0;
}

// WinSetFocus: refused while a focus change is being delivered (a window that answers
// WM_SETFOCUS or WM_FOCUSCHANGE by taking the focus back would otherwise keep it from every
// dialog); asking for the focus the window already has succeeds at once, without messages.
BOOL WinSetFocus(HWND, HWND hwnd)
{
    if (!OnWindowThread()) {
        return Fail(PMERR_CALLED_FROM_WRONG_THREAD);
    }
    if (hwnd == HWND_DESKTOP || hwnd == 0) {
        if (QWidget* focus = QApplication::focusWidget()) {
            focus->clearFocus();
        }
        return TRUE;
    }
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr || window->widget == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    if (WindowOfWidget(QApplication::focusWidget()) == hwnd) {
        return TRUE;
    }
    if (InFocusChange()) {
        return FALSE;
    }
    QWidget* widget = window->widget;
    if (!widget->window()->isActiveWindow()) {
        widget->window()->activateWindow();
    }
    widget->setFocus(Qt::OtherFocusReason);
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    return WindowOfWidget(QApplication::focusWidget());
}

namespace {

// Owned windows stay above their owner, as the old desktop kept them, also where no window
// manager does it: a window raised raises the visible windows it owns after it.
void RaiseOwned(QWidget* top)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != top && widget->isVisible() && widget->parentWidget() != nullptr &&
            widget->parentWidget()->window() == top) {
            widget->raise();
            RaiseOwned(widget);
        }
    }
}

}  // namespace

BOOL WinSetActiveWindow(HWND, HWND hwnd)
{
    if (!OnWindowThread()) {
        return Fail(PMERR_CALLED_FROM_WRONG_THREAD);
    }
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr || window->widget == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    QWidget* top = window->widget->window();
    top->raise();
    RaiseOwned(top);
    top->activateWindow();
    return TRUE;
}

// The active top-level window: the frame or dialog the user works in.
HWND WinQueryActiveWindow(HWND)
{
    return WindowFromWidget(QApplication::activeWindow());
}
