// Tracked key and mouse-button state, and the table of keys the window system reports as
// virtual keys. An application-wide event filter sees every key and button of the program's
// windows before any widget does, so WinGetKeyState answers what was true when the message
// being handled was made; while a drop list from another instance is handled, its sender's
// Shift, Ctrl and Alt stand for ours. Qt's autorepeat releases are no releases and are ignored.
// Serves: WinGetKeyState, WinQueryKeyState.
#include "platform/pm/core.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>
#include <atomic>

namespace pm {
namespace {

std::array<std::atomic<bool>, 0x100> keyDown{};  // indexed by VK_*
std::atomic<int> peerModifiers{-1};              // KC_* flags of a peer's drop list, -1: none
std::atomic<HWND> focusNow{0};                   // the window holding the focus
std::atomic<HWND> focusBefore{0};                // the one that held it before
thread_local int focusChangeDepth = 0;

struct KeyEntry {
    int qtKey;
    USHORT virtualKey;
    USHORT character;
};

// Keys that arrive as virtual keys; Space, Enter, Tab, Backspace and Esc also give their
// character, as the old keyboard driver reported them.
constexpr KeyEntry kVirtualKeys[] = {
    {Qt::Key_Backspace, VK_BACKSPACE, 8},
    {Qt::Key_Tab, VK_TAB, 9},
    {Qt::Key_Backtab, VK_BACKTAB, 0},
    {Qt::Key_Return, VK_NEWLINE, 13},
    {Qt::Key_Enter, VK_ENTER, 13},
    {Qt::Key_Shift, VK_SHIFT, 0},
    {Qt::Key_Control, VK_CTRL, 0},
    {Qt::Key_Alt, VK_ALT, 0},
    {Qt::Key_AltGr, VK_ALTGRAF, 0},
    {Qt::Key_Pause, VK_PAUSE, 0},
    {Qt::Key_CapsLock, VK_CAPSLOCK, 0},
    {Qt::Key_Escape, VK_ESC, 27},
    {Qt::Key_Space, VK_SPACE, ' '},
    {Qt::Key_PageUp, VK_PAGEUP, 0},
    {Qt::Key_PageDown, VK_PAGEDOWN, 0},
    {Qt::Key_End, VK_END, 0},
    {Qt::Key_Home, VK_HOME, 0},
    {Qt::Key_Left, VK_LEFT, 0},
    {Qt::Key_Up, VK_UP, 0},
    {Qt::Key_Right, VK_RIGHT, 0},
    {Qt::Key_Down, VK_DOWN, 0},
    {Qt::Key_Print, VK_PRINTSCRN, 0},
    {Qt::Key_Insert, VK_INSERT, 0},
    {Qt::Key_Delete, VK_DELETE, 0},
    {Qt::Key_ScrollLock, VK_SCRLLOCK, 0},
    {Qt::Key_NumLock, VK_NUMLOCK, 0},
    {Qt::Key_SysReq, VK_SYSRQ, 0},
};

void setKey(USHORT virtualKey, bool down)
{
    keyDown[virtualKey & 0xFF].store(down);
}

class KeyStateFilter : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            ClearPeerModifiers();
            key(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: ClearPeerModifiers(); [[fallthrough]];
        case QEvent::MouseMove: SyncButtons(static_cast<QMouseEvent*>(event)->buttons()); break;
        case QEvent::FocusIn: focusIn(target); break;
        case QEvent::ApplicationDeactivate: releaseAll(); break;
        default: break;
        }
        return false;
    }

private:
    static void key(QKeyEvent* event)
    {
        if (event->isAutoRepeat()) {
            return;
        }
        const bool down = event->type() == QEvent::KeyPress;
        VirtualKeyInfo info;
        if (VirtualKeyFor(event->key(), info)) {
            NoteKey(info.virtualKey, down);
        }
        // A modifier's own event reports the state before it; every other key reports the
        // modifiers truly held, which heals a release the program never saw.
        if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control && event->key() != Qt::Key_Alt) {
            SyncModifiers(event->modifiers());
        }
    }

    static void focusIn(QObject* target)
    {
        auto* widget = qobject_cast<QWidget*>(target);
        if (widget == nullptr) {
            return;
        }
        const HWND hwnd = WindowOfWidget(widget);
        if (hwnd != focusNow.load()) {
            focusBefore = focusNow.load();
            focusNow = hwnd;
        }
    }

    // Keys released while another program has the keyboard never reach us.
    static void releaseAll()
    {
        for (auto& key : keyDown) {
            key.store(false);
        }
    }
};

}  // namespace

bool VirtualKeyFor(int qtKey, VirtualKeyInfo& info)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        info = {static_cast<USHORT>(VK_F1 + (qtKey - Qt::Key_F1)), 0};
        return true;
    }
    for (const KeyEntry& entry : kVirtualKeys) {
        if (entry.qtKey == qtKey) {
            info = {entry.virtualKey, entry.character};
            return true;
        }
    }
    return false;
}

void NoteKey(USHORT virtualKey, bool down)
{
    setKey(virtualKey, down);
}

void SyncModifiers(Qt::KeyboardModifiers modifiers)
{
    setKey(VK_SHIFT, modifiers.testFlag(Qt::ShiftModifier));
    setKey(VK_CTRL, modifiers.testFlag(Qt::ControlModifier));
    setKey(VK_ALT, modifiers.testFlag(Qt::AltModifier));
}

void SyncButtons(Qt::MouseButtons buttons)
{
    setKey(VK_BUTTON1, buttons.testFlag(Qt::LeftButton));
    setKey(VK_BUTTON2, buttons.testFlag(Qt::RightButton));
    setKey(VK_BUTTON3, buttons.testFlag(Qt::MiddleButton));
}

USHORT KeyFlagsFromModifiers(Qt::KeyboardModifiers modifiers)
{
    USHORT flags = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        flags |= KC_SHIFT;
    if (modifiers.testFlag(Qt::ControlModifier))
        flags |= KC_CTRL;
    if (modifiers.testFlag(Qt::AltModifier))
        flags |= KC_ALT;
    return flags;
}

USHORT HeldModifierFlags()
{
    USHORT flags = 0;
    if (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000)
        flags |= KC_SHIFT;
    if (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000)
        flags |= KC_CTRL;
    if (WinGetKeyState(HWND_DESKTOP, VK_ALT) & 0x8000)
        flags |= KC_ALT;
    return flags;
}

void SetPeerModifiers(USHORT flags)
{
    peerModifiers.store(flags & (KC_SHIFT | KC_CTRL | KC_ALT));
}

void ClearPeerModifiers()
{
    peerModifiers.store(-1);
}

void ResetKeyState()
{
    for (auto& key : keyDown)
        key.store(false);
    ClearPeerModifiers();
    focusNow.store(0);
    focusBefore.store(0);
}

void InstallKeyStateFilter()
{
    static KeyStateFilter* filter = nullptr;
    if (filter == nullptr && qApp != nullptr) {
        filter = new KeyStateFilter;
        qApp->installEventFilter(filter);
    }
}

HWND PreviousFocus()
{
    return focusBefore.load();
}

bool InFocusChange()
{
    return focusChangeDepth > 0;
}

FocusChangeScope::FocusChangeScope()
{
    ++focusChangeDepth;
}

FocusChangeScope::~FocusChangeScope()
{
    --focusChangeDepth;
}

}  // namespace pm

// ---------------------------------------------------------------------------------------
// WinGetKeyState: 0x8000 while the key or button is down. Mouse buttons follow the buttons
// Qt reports with every mouse event; keys follow presses and releases.
LONG WinGetKeyState(HWND, LONG virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 0xFF) {
        return pm::Fail(PMERR_INVALID_PARAMETERS);
    }
    const int peer = pm::peerModifiers.load();
    if (peer >= 0 && (virtualKey == VK_SHIFT || virtualKey == VK_CTRL || virtualKey == VK_ALT)) {
        const int flag = virtualKey == VK_SHIFT ? KC_SHIFT : virtualKey == VK_CTRL ? KC_CTRL : KC_ALT;
        return (peer & flag) != 0 ? 0x8000 : 0;
    }
    return pm::keyDown[virtualKey].load() ? 0x8000 : 0;
}

LONG WinQueryKeyState(HWND desktop, LONG virtualKey)
{
    return WinGetKeyState(desktop, virtualKey);
}
