// Window classes, plain windows and what every window has: its relations, its procedure,
// its text, visibility and enabled state; the default window procedure; the widget that
// stands for a client or child window and turns Qt's events into its messages.
// Frames are frame.cpp's; positions and window words are positions.cpp's.
// Serves: WinRegisterClass, WinCreateWindow, WinDestroyWindow, WinIsWindow, WinWindowFromID,
// WinQueryWindow, WinSetParent, WinSetOwner, WinQueryDesktopWindow, WinQueryObjectWindow,
// WinQueryClassName, WinSubclassWindow, WinQueryWindowProcess, WinDefWindowProc,
// WinSetWindowText, WinQueryWindowText(Length), WinShowWindow, WinIsWindowVisible,
// WinEnableWindow, WinIsWindowEnabled.
#include "platform/pm/core.h"
#include "platform/pm/dragint.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>

namespace pm {
namespace {

// Guards the class table. The functions here hold it only while they copy an entry in or out, so
// no window procedure runs under it.
std::mutex classLock;
// The table is built on first use, so a class can be registered even from a static initialiser in
// another source file.
std::map<std::string, ClassInfo>& classes()
{
    static std::map<std::string, ClassInfo> table;
    return table;
}

// Class name of the title-bar control. Both text calls compare against it and pass the request on
// to the parent.
constexpr const char* kTitleBarClass = "#9";

// Destroys a window and, after it, its children: WM_DESTROY reaches the parent first, as
// the old system sent it. Only the top widget is deleted; Qt deletes the children with it.
void destroyTree(const WindowPtr& window, bool top)
{
    // The record is still registered here, so the procedure can use its handle and reach its
    // children during WM_DESTROY. The child list is taken only afterwards, so children the
    // procedure destroyed itself are no longer in it. The lookup in the loop covers those that
    // vanish while a sibling is being destroyed.
    Deliver(window->hwnd, WM_DESTROY, 0, 0);
    for (HWND child : ChildWindows(window->hwnd)) {
        if (WindowPtr record = FindWindow(child)) {
            destroyTree(record, false);
        }
    }
    // Runs after the children are gone but while this window's record and handle are still
    // registered.
    if (PmHooks().windowDestroyed) {
        PmHooks().windowDestroyed(*window);
    }
    if (CaptureWindow() == window->hwnd) {
        WinSetCapture(HWND_DESKTOP, 0);
    }
    StopTimersOf(window->hwnd);
    // A QPointer turns null if the widget is deleted in the meantime, so the test below never sees
    // a dangling pointer.
    QPointer<QWidget> widget = window->widget;
    UnregisterWindow(window->hwnd);
    if (top && widget != nullptr) {
        // Hiding takes the window off the screen at once. Deletion waits for the event loop
        // because the destroy call may come from a procedure running inside one of this widget's
        // own event handlers, which still needs the object when it returns.
        widget->hide();
        widget->deleteLater();
    }
}

HWND ownerOf(HWND hwnd)
{
    WindowPtr window = FindWindow(hwnd);
    return window == nullptr ? 0 : window->owner;
}

}  // namespace

// Hands out a copy made under the lock, so a later registration of the same name cannot change
// what the caller holds. On false, info is left as it was.
bool FindClass(const std::string& name, ClassInfo& info)
{
    std::lock_guard guard(classLock);
    auto found = classes().find(name);
    if (found == classes().end()) {
        return false;
    }
    info = found->second;
    return true;
}

// Runs work on the window's thread and returns only when it is finished, so callers may capture
// locals by reference. Callers must not hold window.lock, because the work may take it.
void RunOnWindowThread(const WindowRecord& window, const std::function<void()>& work)
{
    // A blocking queued call to the current thread would wait for itself for ever, so the window's
    // own thread runs the work directly. Without an application object there is no event loop to
    // hand it to.
    if (window.thread == std::this_thread::get_id() || QCoreApplication::instance() == nullptr) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::BlockingQueuedConnection);
}

// ---------------------------------------------------------------------------------------
// WindowWidget

WindowWidget::WindowWidget(QWidget* parent, ULONG classStyle) : QWidget(parent)
{
    // Qt no longer erases the background before a paint event, so paintEvent has to cover the
    // whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports mouse moves only while a button is held down.
    setMouseTracking(true);
    // A window answers drags through its procedure (DM_DRAGOVER); one that ignores them refuses.
    setAcceptDrops(true);
    // Without CS_SIZEREDRAW only the uncovered part of a grown window needs painting.
    if ((classStyle & CS_SIZEREDRAW) == 0) {
        setAttribute(Qt::WA_StaticContents);
    }
}

// Reports a size to the procedure once. reported_ holds the last size sent, so a resize event for
// a size WinCreateWindow has already announced does nothing, and neither does a call before the
// widget has its handle.
void WindowWidget::syncSize()
{
    if (size() == reported_ || hwnd_ == 0) {
        return;
    }
    const QSize old = reported_;
    // Stored before anything is delivered: if the procedure resizes the window during WM_SIZE, the
    // nested call compares against this size and sends its own message.
    reported_ = size();
    // The surface follows the new size before WM_SIZE arrives, so a procedure that draws while
    // handling the message finds it already adjusted.
    if (WindowPtr window = FindWindow(hwnd_); window != nullptr && PmHooks().windowResized) {
        PmHooks().windowResized(*window, width(), height());
    }
    // mp1 carries the old size and mp2 the new one, each as width and height in 16 bits. Growing
    // from 200x100 to 300x100 sends (200, 100) and (300, 100).
    Deliver(hwnd_, WM_SIZE, MPFROM2SHORT(static_cast<USHORT>(old.width()), static_cast<USHORT>(old.height())),
            MPFROM2SHORT(static_cast<USHORT>(width()), static_cast<USHORT>(height())));
}

void WindowWidget::resizeEvent(QResizeEvent*)
{
    syncSize();
}

// The exposed area joins the update rectangle, the procedure paints it into the window's
// surface (WM_PAINT), and the widget shows the surface.
void WindowWidget::paintEvent(QPaintEvent* event)
{
    WindowPtr window = FindWindow(hwnd_);
    if (window == nullptr) {
        return;
    }
    const QRect area = event->rect();
    // Turns Qt's rectangle (y down, right and bottom inclusive) into window coordinates (y up,
    // right and top exclusive). In a widget 100 high, rows 10 to 19 give yBottom = 100 - 1 - 19 =
    // 80 and yTop = 100 - 10 = 90, again ten rows.
    const RECTL exposed{area.left(), height() - 1 - area.bottom(), area.right() + 1, height() - area.top()};
    {
        std::lock_guard guard(window->lock);
        RECTL& update = window->updateRect;
        // An empty rectangle is replaced, not merged: merging with all zeros would stretch the
        // area to the lower left corner.
        if (update.xLeft >= update.xRight || update.yBottom >= update.yTop) {
            update = exposed;
        } else {
            // The merge is the bounding box, so it may cover more than was exposed: (0,0,10,10)
            // and (50,50,60,60) become (0,0,60,60).
            update = RECTL{std::min(update.xLeft, exposed.xLeft), std::min(update.yBottom, exposed.yBottom),
                           std::max(update.xRight, exposed.xRight), std::max(update.yTop, exposed.yTop)};
        }
    }
    // Delivered with the lock released. The mutex is not recursive, so a procedure that asked for
    // its own window's text during WM_PAINT would otherwise deadlock.
    Deliver(hwnd_, WM_PAINT, 0, 0);
    {
        // What the procedure left invalid counts as painted, as the default WM_PAINT does.
        std::lock_guard guard(window->lock);
        window->updateRect = RECTL{};
    }
    // Opened only after the procedure has finished drawing, so the widget shows the updated
    // surface. The area is passed on in Qt's coordinates, not the window's.
    QPainter painter(this);
    if (PmHooks().showSurface) {
        PmHooks().showSurface(*window, painter, area);
    } else {
        painter.fillRect(area, palette().window());
    }
}

void WindowWidget::key(QKeyEvent* event)
{
    // Accepted even when the key is then dropped; otherwise Qt would offer it to the parent
    // widget, whose procedure could see the same key again.
    event->accept();
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    if (KeyEventToChar(*event, mp1, mp2)) {
        DeliverChar(hwnd_, mp1, mp2);
    }
}

void WindowWidget::keyPressEvent(QKeyEvent* event)
{
    key(event);
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event)
{
    key(event);
}

// Shared by press, release, double click and move; MouseEventToMessage chooses the message. The
// event is accepted first so that Qt does not pass it up to the parent widget.
void WindowWidget::mouse(QMouseEvent* event)
{
    event->accept();
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    if (MouseEventToMessage(*this, *event, msg, mp1, mp2)) {
        Deliver(hwnd_, msg, mp1, mp2);
    }
}

void WindowWidget::mousePressEvent(QMouseEvent* event)
{
    mouse(event);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    mouse(event);
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    mouse(event);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    mouse(event);
}

void WindowWidget::wheelEvent(QWheelEvent* event)
{
    event->accept();
    constexpr int kNotch = 120;  // angle units of one notch
    // Fine-grained wheels send less than a notch at a time, so the remainder is kept between
    // events. Three events of 50 add up to 150: one notch, with 30 left over. Division truncates
    // towards zero, so scrolling down accumulates in the same way with negative values.
    wheelRest_ += event->angleDelta().y();
    const int notches = wheelRest_ / kNotch;
    wheelRest_ -= notches * kNotch;
    if (notches == 0) {
        return;
    }
    const bool page = (event->modifiers() & Qt::ControlModifier) != 0;
    const USHORT command = notches > 0 ? (page ? SB_PAGEUP : SB_LINEUP) : (page ? SB_PAGEDOWN : SB_LINEDOWN);
    // With three lines per notch, two notches make six line commands, or two page commands while
    // Ctrl is held. A setting of zero lines still scrolls by one.
    const int steps = std::abs(notches) * (page ? 1 : std::max(1, QApplication::wheelScrollLines()));
    // The procedure may destroy the window during any of these messages, so the handle is copied
    // and looked up again before each delivery.
    const HWND target = hwnd_;
    for (int i = 0; i < steps && FindWindow(target) != nullptr; ++i) {
        Deliver(target, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(0, command));
    }
    if (FindWindow(target) != nullptr) {
        Deliver(target, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(0, SB_ENDSCROLL));
    }
}

void WindowWidget::focusInEvent(QFocusEvent*)
{
    FocusChangeScope changing;
    // mp1 names the window losing the focus, and the first short of mp2 is TRUE for gaining it.
    // WinDefWindowProc turns both into WM_SETFOCUS.
    Deliver(hwnd_, WM_FOCUSCHANGE, MPFROMHWND(PreviousFocus()), MPFROM2SHORT(TRUE, 0));
}

void WindowWidget::focusOutEvent(QFocusEvent*)
{
    FocusChangeScope changing;
    // Qt has already switched focusWidget() when this event arrives, so mp1 names the window
    // receiving the focus.
    Deliver(hwnd_, WM_FOCUSCHANGE, MPFROMHWND(WindowOfWidget(QApplication::focusWidget())), MPFROM2SHORT(FALSE, 0));
}

// Tab and Shift+Tab are keys of the window, not focus moves.
// Drops from the desktop and from our own drags reach the procedure as DM_DRAGOVER, DM_DROP.
void WindowWidget::dragEnterEvent(QDragEnterEvent* event)
{
    WindowDragEvent(hwnd_, event, DropEventKind::Enter);
}

void WindowWidget::dragMoveEvent(QDragMoveEvent* event)
{
    WindowDragEvent(hwnd_, event, DropEventKind::Move);
}

void WindowWidget::dropEvent(QDropEvent* event)
{
    WindowDragEvent(hwnd_, event, DropEventKind::Drop);
}

// Returning false tells Qt that no focus move took place, so it goes on to deliver Tab to
// keyPressEvent like any other key.
bool WindowWidget::focusNextPrevChild(bool)
{
    return false;
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// WinRegisterClass: registering a class again replaces it, as the old system allowed.
BOOL WinRegisterClass(HAB, const char* className, PFNWP procedure, ULONG classStyle, ULONG windowWordBytes)
{
    if (className == nullptr || *className == '\0') {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    std::lock_guard guard(classLock);
    // WinCreateWindow copies the procedure, style and word size into the record, so replacing a
    // class affects only windows created afterwards.
    classes()[className] = ClassInfo{className, procedure, classStyle, windowWordBytes};
    return TRUE;
}

// WinCreateWindow: x, y are the lower left corner in the parent's coordinates.
HWND WinCreateWindow(HWND parent, const char* className, const char* text, ULONG style, LONG x, LONG y, LONG cx,
                     LONG cy, HWND owner, HWND, ULONG id, void* controlData, void*)
{
    ClassInfo info;
    if (className == nullptr || !FindClass(className, info)) {
        return Fail(PMERR_CLASS_NOT_REGISTERED);
    }
    if (!EnsureWindowSystem()) {
        return Fail(PMERR_CALLED_FROM_WRONG_THREAD);
    }
    // The parent decides the form: HWND_OBJECT gives a window without a widget, HWND_DESKTOP a
    // top-level widget, and any other parent must have a widget to hold the new one.
    QWidget* parentWidget = nullptr;
    WindowKind kind = WindowKind::Child;
    if (parent == HWND_OBJECT) {
        kind = WindowKind::Object;
    } else if (parent != HWND_DESKTOP) {
        WindowPtr parentRecord = FindWindow(parent);
        if (parentRecord == nullptr || parentRecord->widget == nullptr) {
            return Fail(PMERR_INVALID_HWND);
        }
        parentWidget = parentRecord->widget;
    }
    auto record = MakeRecord(kind, info.name, info.procedure, parent, owner, static_cast<USHORT>(id), style);
    record->classStyle = info.style;
    // The first four bytes of the class's words are QWL_USER, which has its own field. A class
    // asking for 12 bytes gets 8 here; one asking for 4 or fewer gets none, and the test keeps the
    // subtraction from going below zero.
    record->classWords.assign(info.wordBytes > 4 ? info.wordBytes - 4 : 0, 0);
    record->text = text != nullptr ? text : "";
    WindowWidget* widget = nullptr;
    if (kind != WindowKind::Object) {
        widget = new WindowWidget(parentWidget, info.style);
        if (parentWidget == nullptr) {
            widget->setWindowFlag(Qt::Window);
        }
    }
    const HWND hwnd = AddRecord(record, widget);
    if (widget != nullptr) {
        widget->attach(hwnd);
        widget->setGeometry(QtRectFromPm(*record, x, y, cx, cy));
        widget->setEnabled((style & WS_DISABLED) == 0);
    }
    // A nonzero answer to WM_CREATE refuses the window. It is then destroyed in the normal way, so
    // the procedure still receives WM_DESTROY.
    if (Deliver(hwnd, WM_CREATE, MPFROMP(controlData), 0) != 0) {
        WinDestroyWindow(hwnd);
        return 0;
    }
    if (widget != nullptr) {
        // Qt holds back the resize event of a hidden widget until it is shown, so the first
        // WM_SIZE is sent from here, after WM_CREATE. Showing comes last, so that painting starts
        // with the procedure's state set up.
        widget->syncSize();
        widget->setVisible((style & WS_VISIBLE) != 0);
    }
    return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    // Destruction is not handed over to the owning thread as text and visibility changes are; a
    // call from another thread fails.
    if (window->thread != std::this_thread::get_id()) {
        return Fail(PMERR_CALLED_FROM_WRONG_THREAD);
    }
    destroyTree(window, true);
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd)
{
    if (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) {
        return TRUE;
    }
    // The registry knows only our own windows, so the shell's hook answers for others. Without the
    // hook they count as nonexistent.
    if (IsForeignWindow(hwnd)) {
        return PmHooks().foreignWindowExists && PmHooks().foreignWindowExists(hwnd) ? TRUE : FALSE;
    }
    return FindWindow(hwnd) != nullptr ? TRUE : FALSE;
}

HWND WinWindowFromID(HWND parent, ULONG id)
{
    // Searches direct children only. If several share an id, the one created first is returned.
    for (HWND child : ChildWindows(parent)) {
        WindowPtr record = FindWindow(child);
        if (record != nullptr && record->id == id) {
            return child;
        }
    }
    return Fail(PMERR_INVALID_PARAMETERS);
}

// Siblings are ordered by creation: the first child is the top of its parent's children.
HWND WinQueryWindow(HWND hwnd, LONG relation)
{
    // The parent is the one relation answered for another program's window; other relations fail
    // at the registry lookup below.
    if (IsForeignWindow(hwnd) && relation == QW_PARENT) {
        const HWND parent = ForeignParent(hwnd);
        return parent != 0 ? parent : Fail(PMERR_INVALID_HWND);
    }
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    const std::vector<HWND> siblings = ChildWindows(window->parent);
    const auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
    case QW_PARENT: return window->parent;
    case QW_OWNER: return window->owner;
    case QW_FRAMEOWNER: return window->owner;
    // Zero at either end of the list. With siblings A, B, C, the next after B is C, the one before
    // it is A, and nothing follows C.
    case QW_NEXT: return at + 1 < siblings.end() ? *(at + 1) : 0;
    case QW_PREV: return at > siblings.begin() ? *(at - 1) : 0;
    case QW_TOP: {
        const auto children = ChildWindows(hwnd);
        return children.empty() ? 0 : children.front();
    }
    case QW_BOTTOM: {
        const auto children = ChildWindows(hwnd);
        return children.empty() ? 0 : children.back();
    }
    case QW_NEXTTOP:
    case QW_PREVTOP: return 0;
    default: return Fail(PMERR_PARAMETER_OUT_OF_RANGE);
    }
}

BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL)
{
    WindowPtr window = FindWindow(hwnd);
    WindowPtr parent = FindWindow(newParent);
    if (window == nullptr || (newParent != HWND_DESKTOP && parent == nullptr)) {
        return Fail(PMERR_INVALID_HWND);
    }
    window->parent = newParent;
    if (window->widget != nullptr) {
        // Qt hides a widget when its parent changes, so the visibility is saved here and restored
        // afterwards.
        const bool visible = window->widget->isVisible();
        window->widget->setParent(parent != nullptr ? parent->widget.data() : nullptr);
        if (parent == nullptr) {
            window->widget->setWindowFlag(Qt::Window);
        }
        window->widget->setVisible(visible);
    }
    return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND newOwner)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    window->owner = newOwner;
    return TRUE;
}

HWND WinQueryDesktopWindow(HAB, HDC)
{
    return HWND_DESKTOP;
}

HWND WinQueryObjectWindow(HWND)
{
    return HWND_OBJECT;
}

LONG WinQueryClassName(HWND hwnd, std::string& className)
{
    if (IsForeignWindow(hwnd)) {
        // Another program's window that carries its title stands for a frame.
        className = ForeignIsClient(hwnd) ? "#1" : "#x11window";
        return static_cast<LONG>(className.size());
    }
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        // Cleared so that the caller does not go on with a name from an earlier call; the buffer
        // version relies on an empty string on failure.
        className.clear();
        return Fail(PMERR_INVALID_HWND);
    }
    className = window->className;
    return static_cast<LONG>(className.size());
}

LONG WinQueryClassName(HWND hwnd, LONG bufferLength, char* buffer)
{
    std::string name;
    if (buffer == nullptr || bufferLength <= 0) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    WinQueryClassName(hwnd, name);
    // Keeps one byte for the terminator: a buffer of 5 receives "Ostr" from "OstrelPM" and the
    // call returns 4. After a failed lookup the buffer holds an empty string and the result is 0.
    const size_t length = std::min(name.size(), static_cast<size_t>(bufferLength - 1));
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return static_cast<LONG>(length);
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP procedure)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr || procedure == nullptr) {
        Fail(window == nullptr ? PMERR_INVALID_HWND : PMERR_INVALID_PARAMETERS);
        return nullptr;
    }
    std::lock_guard guard(window->lock);
    // A window without a procedure of its own reports the default one, so the new procedure can
    // pass messages on to the result without testing for null.
    PFNWP previous = window->procedure != nullptr ? window->procedure : WinDefWindowProc;
    window->procedure = procedure;
    return previous;
}

// Our own windows belong to this process and its window thread (thread 1, the main thread).
BOOL WinQueryWindowProcess(HWND hwnd, PID* process, TID* thread)
{
    if (IsForeignWindow(hwnd)) {
        // The process comes from the shell's hook. No thread is known for another program's
        // window, so it is reported as 0.
        PID pid = 0;
        if (!PmHooks().foreignWindowProcess || !PmHooks().foreignWindowProcess(hwnd, &pid)) {
            return Fail(PMERR_INVALID_HWND);
        }
        if (process != nullptr)
            *process = pid;
        if (thread != nullptr)
            *thread = 0;
        return TRUE;
    }
    if (hwnd != HWND_DESKTOP && hwnd != HWND_OBJECT && FindWindow(hwnd) == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    if (process != nullptr)
        *process = static_cast<PID>(getpid());
    if (thread != nullptr)
        *thread = 1;
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// WinDefWindowProc
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    switch (msg) {
    // Closing does not destroy the window here; it posts WM_QUIT to the queue of the window's
    // thread.
    case WM_CLOSE: PostToQueue(window->queue, QMSG{0, WM_QUIT, 0, 0, 0, {}}); return 0;
    case WM_FOCUSCHANGE: {
        FocusChangeScope changing;
        return Deliver(hwnd, WM_SETFOCUS, mp1, MPFROMSHORT(SHORT1FROMMP(mp2)));
    }
    // Unhandled keys and help requests climb the owner chain: each owner whose procedure also
    // falls back to this one passes them to its own owner, until there is none. The comparison
    // with hwnd stops a window that owns itself from recursing endlessly.
    case WM_CHAR:
    case WM_HELP: {
        const HWND owner = ownerOf(hwnd);
        return owner != 0 && owner != hwnd ? Deliver(owner, msg, mp1, mp2) : 0;
    }
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Texts. A frame's text is its title; the title-bar control shows the frame's.
BOOL WinSetWindowText(HWND hwnd, const std::string& text)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    if (window->className == kTitleBarClass) {
        return WinSetWindowText(window->parent, text);
    }
    RunOnWindowThread(*window, [&] {
        // When the widget keeps its own text, only the widget is changed; the record's text field
        // is not updated.
        if (window->setText) {
            window->setText(text);
            return;
        }
        {
            // The lock covers only the assignment. Setting the title can set off Qt events that
            // come back into this module and need the same lock.
            std::lock_guard guard(window->lock);
            window->text = text;
        }
        if (window->kind == WindowKind::Frame && window->widget != nullptr) {
            window->widget->setWindowTitle(QString::fromStdString(text));
        }
    });
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, std::string& text)
{
    text.clear();
    if (IsForeignWindow(hwnd)) {
        if (!PmHooks().foreignWindowText || !PmHooks().foreignWindowText(hwnd, text)) {
            return Fail(PMERR_INVALID_HWND);
        }
        return static_cast<LONG>(text.size());
    }
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    if (window->className == kTitleBarClass) {
        return WinQueryWindowText(window->parent, text);
    }
    // Text kept by a widget has to be read on the window's thread; text kept in the record can be
    // read from any thread under the lock.
    if (window->queryText) {
        RunOnWindowThread(*window, [&] { text = window->queryText(); });
    } else {
        std::lock_guard guard(window->lock);
        text = window->text;
    }
    return static_cast<LONG>(text.size());
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, char* buffer)
{
    if (buffer == nullptr || bufferLength <= 0) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    std::string text;
    WinQueryWindowText(hwnd, text);
    // Cut to fit, with one byte kept for the terminator. A result of 0 can mean an empty text or a
    // failed call; only the failed one sets the last error.
    const size_t length = std::min(text.size(), static_cast<size_t>(bufferLength - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<LONG>(length);
}

LONG WinQueryWindowTextLength(HWND hwnd)
{
    // Fetches the whole text to measure it. The length is in bytes, so a character that takes two
    // bytes in UTF-8 counts twice.
    std::string text;
    return WinQueryWindowText(hwnd, text);
}

// ---------------------------------------------------------------------------------------
// Visibility and the enabled state.
BOOL WinShowWindow(HWND hwnd, BOOL show)
{
    WindowPtr window = FindWindow(hwnd);
    // Object windows have no widget and so cannot be shown; they fail here like a missing handle.
    if (window == nullptr || window->widget == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    RunOnWindowThread(*window, [&] { window->widget->setVisible(show != FALSE); });
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    WindowPtr window = FindWindow(hwnd);
    // Qt counts a widget as visible only if its ancestors are shown too, so a child of a hidden
    // frame answers FALSE.
    return window != nullptr && window->widget != nullptr && window->widget->isVisible() ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr || window->widget == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    RunOnWindowThread(*window, [&] {
        // The state is read before the change so that WM_ENABLE is sent only when it differs;
        // enabling an enabled window sends nothing.
        const bool was = window->widget->isEnabled();
        window->widget->setEnabled(enable != FALSE);
        if (was != (enable != FALSE)) {
            Deliver(hwnd, WM_ENABLE, MPFROMSHORT(enable ? TRUE : FALSE), 0);
        }
    });
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    WindowPtr window = FindWindow(hwnd);
    // A disabled ancestor also makes this FALSE, because Qt disables a widget's children with it.
    return window != nullptr && window->widget != nullptr && window->widget->isEnabled() ? TRUE : FALSE;
}
