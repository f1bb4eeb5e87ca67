// Internal to the window layer: the record behind every window handle, the registry that
// maps handles to records and widgets to handles, the delivery of a message to a window's
// procedure, and the hooks through which the painting, dialog/menu and shell modules plug
// into windows made here. Not for the program's code: it sees only pmwin.h and friends.
#pragma once

#include "platform/pmdef.h"
#include "platform/pmwin.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QRect;

namespace pm {

struct PaintSurface;  // the persistent image a window paints into; defined by the painting module

// What kind of window a record stands for. Decides the default procedure and what
// WinQueryWindowText, WinWindowFromID and positions mean for it.
enum class WindowKind {
    Desktop,    // HWND_DESKTOP: the screen
    Object,     // HWND_OBJECT and windows created under it: no widget
    Frame,      // a top-level frame made by WinCreateStdWindow (or a dialog frame)
    Client,     // the client window of a frame, of a registered class
    Child,      // a plain window of a registered class made by WinCreateWindow
    ScrollBar,  // a frame's FID_VERTSCROLL / FID_HORZSCROLL
    Menu,       // a frame's FID_MENU, a menu made by the dialog module
    Dialog,     // a dialog window made by the dialog module
    Control,    // a control inside a dialog made by the dialog module
};

// Own windows get handles from here upwards; handles below it (except the HWND_* constants)
// are windows of other programs: their X11 window ids.
constexpr HWND kOwnWindowBase = 0x80000000;
constexpr bool IsForeignWindow(HWND hwnd)
{
    return hwnd > HWND_BOTTOM && hwnd < kOwnWindowBase;
}

// The record of one window. Fields written after creation (texts, words, update area) are
// guarded by `lock`; the identity fields are fixed once the record is registered.
struct WindowRecord {
    HWND hwnd = 0;  // its handle, kOwnWindowBase and up
    WindowKind kind = WindowKind::Child;
    std::string className;      // registered class ("OstrelPM"), or a built-in class name
    PFNWP procedure = nullptr;  // window procedure; null means WinDefWindowProc
    HWND parent = 0;            // HWND_DESKTOP for a top-level window
    HWND owner = 0;             // receives notifications; 0 = none
    USHORT id = 0;              // window id (FID_CLIENT, a control id, a resource id)
    ULONG style = 0;            // WS_* and class-specific style bits
    ULONG classStyle = 0;       // CS_* of its class
    ULONG frameFlags = 0;       // FCF_* the frame was created with (frames only)
    QPointer<QWidget> widget;   // the widget showing it; null for object windows
    std::thread::id thread;     // the thread that created it and runs its procedure
    HMQ queue = 0;              // that thread's message queue

    mutable std::mutex lock;             // guards the fields below
    std::string text;                    // title of a frame, text of a control
    std::uintptr_t userWord = 0;         // QWL_USER (pointer wide)
    std::vector<BYTE> classWords;        // the class's window words after QWL_USER, offsets from 4
    std::array<USHORT, 8> frameWords{};  // QWS_FLAGS .. QWS_YMINIMIZE of a frame, indexed (offset-8)/2
    bool ownsText = true;                // false: text lives in the widget (queryText / setText below)

    // Painting (owned by the painting module): the surface and the area waiting for WM_PAINT,
    // in window coordinates (origin lower left). An empty rectangle means nothing is invalid.
    std::shared_ptr<PaintSurface> surface;
    RECTL updateRect{};

    // Frames: the menu and accelerator table the dialog module made from the frame's resources.
    HWND menu = 0;          // FID_MENU window, 0 = none
    HACCEL accelTable = 0;  // consulted before WM_CHAR reaches the focus window
    HMODULE resources = 0;  // where the frame's resources came from
    ULONG resourceId = 0;   // the frame's resource id (menu, accelerators, icon)

    // Text access for widgets made by another module (an entry field keeps its own text);
    // when set, WinQueryWindowText / WinSetWindowText go through them on the window's thread.
    std::function<std::string()> queryText;
    std::function<void(const std::string&)> setText;
};

using WindowPtr = std::shared_ptr<WindowRecord>;

// ---------------------------------------------------------------------------------------
// The registry. Safe from any thread; a record stays alive while someone holds its pointer.

WindowPtr FindWindow(HWND hwnd);               // null when the window does not exist
HWND WindowFromWidget(const QWidget* widget);  // the widget's own window, 0 when none
HWND WindowOfWidget(const QWidget* widget);    // the nearest window at or above the widget

// What another module says about a widget it made and wants to be a window.
struct WindowInit {
    WindowKind kind = WindowKind::Control;
    std::string className;      // e.g. "#entryfield"; shown by WinQueryClassName
    PFNWP procedure = nullptr;  // the control's or dialog's procedure; null = WinDefWindowProc
    HWND parent = 0;
    HWND owner = 0;
    USHORT id = 0;
    ULONG style = 0;
};
// Registers a widget made elsewhere (a dialog, a control, a menu) as a window of the calling
// thread. The record goes away when the widget is destroyed or WinDestroyWindow is called.
HWND RegisterWidgetWindow(QWidget* widget, const WindowInit& init);
void UnregisterWindow(HWND hwnd);
// Children of a window in creation order (for WinWindowFromID, destruction, z-order).
std::vector<HWND> ChildWindows(HWND parent);
// The frame a window belongs to: itself if it is a frame, else the nearest frame above it.
HWND FrameOf(HWND hwnd);

// ---------------------------------------------------------------------------------------
// Delivery.

// Calls the window's procedure with the message, as WinSendMsg does: directly on the
// window's thread, else handed to that thread and waited for. 0 for a missing window.
MRESULT Deliver(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// True on the thread that runs the window system (the QApplication's thread).
bool OnWindowThread();

// Keyboard and mouse translation for widgets of other modules (dialogs and controls use
// them so their procedures see the same WM_CHAR and mouse messages as a client).
// A key event becomes mp1/mp2 of WM_CHAR; false when the event is to be dropped (a Qt
// autorepeat release). Also updates the tracked key state.
bool KeyEventToChar(const QKeyEvent& event, MPARAM& mp1, MPARAM& mp2);
// A mouse event on widget becomes msg/mp1/mp2 (PM coordinates of the widget's window).
bool MouseEventToMessage(const QWidget& widget, const QMouseEvent& event, ULONG& msg, MPARAM& mp1, MPARAM& mp2);
// Delivers a WM_CHAR through the accelerator table of the focus window's frame first, then
// to the window: what the main window does with each key, for others to reuse.
MRESULT DeliverChar(HWND hwnd, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------------------------------
// Hooks filled by the other modules of the window layer at start-up (static initialisers
// or their first call). Each may be empty; the window layer then does without.

struct Hooks {
    // Painting: copies the window's surface into the widget during its paintEvent. When
    // unset the area is filled with the window background.
    std::function<void(WindowRecord& window, QPainter& painter, const QRect& area)> showSurface;
    // Painting: the window's size changed (cx, cy in pels); the surface follows.
    std::function<void(WindowRecord& window, LONG cx, LONG cy)> windowResized;
    // Painting and others: the window is about to go away (after WM_DESTROY).
    std::function<void(WindowRecord& window)> windowDestroyed;
    // Dialogs and menus: builds the frame's menu bar from its resources (FCF_MENU) and
    // registers it as a window with id FID_MENU, parent and owner the frame; returns it, or 0.
    // Its widget is placed above the client (a QMenuBar goes where a menu bar goes).
    std::function<HWND(HWND frame, HMODULE resources, ULONG resourceId)> createFrameMenu;
    // Dialogs and menus: loads the frame's accelerator table (FCF_ACCELTABLE); 0 = none.
    std::function<HACCEL(HWND frame, HMODULE resources, ULONG resourceId)> loadAccelerators;
    // Dialogs and menus: offers a key to an accelerator table before WM_CHAR. Returns true
    // when the key became a command (the hook posts WM_COMMAND / WM_SYSCOMMAND itself).
    std::function<bool(HACCEL table, HWND frame, MPARAM mp1, MPARAM mp2)> translateAccelerator;
    // Painting: sets the frame's icon from its resources (FCF_ICON).
    std::function<void(HWND frame, HMODULE resources, ULONG resourceId)> setFrameIcon;
    // Shell: the help manager's turn at WM_HELP (F1); true when it showed help.
    std::function<bool(HWND hwnd, MPARAM mp1, MPARAM mp2)> helpRequested;
    // Shell: the help manager's turn at a frame's WM_SYSCOMMAND (the Help menu's system
    // commands); true when the command was a help command it showed.
    std::function<bool(HWND frame, USHORT command)> helpSystemCommand;
    // Shell: windows of other programs (X11 windows): their title and their process.
    std::function<bool(HWND hwnd, std::string& text)> foreignWindowText;
    std::function<bool(HWND hwnd, PID* process)> foreignWindowProcess;
    std::function<bool(HWND hwnd)> foreignWindowExists;
    // Shell: the deepest X11 window at a screen point (x right, y down from the top), its
    // chain from the root's child down included; false when the desktop is not X11.
    std::function<bool(LONG x, LONG y, std::vector<HWND>& chain)> windowsAtPoint;
    // Shell: the client window (the one with WM_STATE, else the root's child) a foreign
    // window belongs to; 0 when it has none.
    std::function<HWND(HWND hwnd)> foreignClientOf;
};
Hooks& PmHooks();

// Windows of other programs (windowfrompoint.cpp): whether one is the client window that
// carries its title, and its parent (that client for the windows inside it, the desktop for
// the client itself, 0 when unknown).
bool ForeignIsClient(HWND hwnd);
HWND ForeignParent(HWND hwnd);

// ---------------------------------------------------------------------------------------
// Last error, for every module's calls: sets the calling thread's WinGetLastError value
// (severity error) and returns FALSE / 0 so that a call can `return Fail(PMERR_...)`.
BOOL Fail(ERRORID error);

}  // namespace pm
