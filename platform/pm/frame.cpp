// Frames: the top-level window with its title, menu bar, client and scroll bars, the frame
// procedure that passes the controls' notifications on to the client, and the frame's
// scroll bars, which report the user's actions and move only when the program says so.
// Serves: WinCreateStdWindow; the frame and scroll-bar window procedures (SBM_SETSCROLLBAR,
// SBM_SETPOS, SBM_QUERYPOS, SBM_QUERYRANGE, SBM_SETTHUMBSIZE); WM_VSCROLL / WM_HSCROLL.
#include "platform/pm/core.h"
#include "platform/pm/peers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>

namespace pm {
namespace {

constexpr const char* kFrameClass = "#1";
constexpr const char* kMenuClass = "#4";
constexpr const char* kScrollBarClass = "#8";
constexpr const char* kTitleBarClass = "#9";
constexpr USHORT kSystemCommandClose = 0x8004;  // SC_CLOSE of the system menu

int shellPlacements = 0;  // frames placed so far, for the cascade

Qt::WindowFlags windowFlagsFor(ULONG frameFlags)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (frameFlags & FCF_TITLEBAR)
        flags |= Qt::WindowTitleHint;
    if (frameFlags & FCF_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (frameFlags & FCF_MINBUTTON)
        flags |= Qt::WindowMinimizeButtonHint;
    if (frameFlags & FCF_MAXBUTTON)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Where the desktop shell puts a new main window: three quarters of the work area,
// each further window a step down and to the right of the one before.
QRect shellPosition()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int step = 32 * (shellPlacements++ % 8);
    return QRect(area.left() + area.width() / 16 + step, area.top() + area.height() / 16 + step, area.width() * 3 / 4,
                 area.height() * 3 / 4);
}

// A frame control without a widget of its own (title bar, system menu, min/max buttons):
// a record so that WinWindowFromID finds it, as programs expect.
void addControlRecord(HWND frame, const char* className, ULONG id)
{
    auto record = MakeRecord(WindowKind::Child, className, nullptr, frame, frame, static_cast<USHORT>(id), WS_VISIBLE);
    AddRecord(record, nullptr);
}

FrameScrollBar* addScrollBar(HWND frame, FrameWidget* widget, Qt::Orientation orientation, ULONG id)
{
    auto* bar = new FrameScrollBar(orientation, widget);
    auto record = MakeRecord(WindowKind::ScrollBar, kScrollBarClass, ScrollBarProcedure, frame, frame,
                             static_cast<USHORT>(id), WS_VISIBLE);
    bar->attach(AddRecord(record, bar));
    return bar;
}

void addMenu(const WindowPtr& frame, FrameWidget* widget)
{
    if (!PmHooks().createFrameMenu) {
        return;
    }
    frame->menu = PmHooks().createFrameMenu(frame->hwnd, frame->resources, frame->resourceId);
    WindowPtr menu = FindWindow(frame->menu);
    if (menu == nullptr || menu->widget == nullptr) {
        return;
    }
    if (auto* bar = qobject_cast<QMenuBar*>(menu->widget.data())) {
        widget->column()->setMenuBar(bar);
    } else {
        widget->column()->insertWidget(0, menu->widget);
    }
}

}  // namespace

void ResetShellCascade()
{
    shellPlacements = 0;
}

// ---------------------------------------------------------------------------------------
// FrameWidget

FrameWidget::FrameWidget(ULONG frameFlags) : QWidget(nullptr, windowFlagsFor(frameFlags))
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    column_->addLayout(row_, 1);
}

// The close button is the system menu's Close: the frame gets WM_CLOSE through the queue
// and the window stays until the program destroys it.
void FrameWidget::closeEvent(QCloseEvent* event)
{
    event->ignore();
    WinPostMsg(hwnd_, WM_CLOSE, 0, 0);
}

void FrameWidget::moveEvent(QMoveEvent*)
{
    noteRestorePosition();
}

void FrameWidget::resizeEvent(QResizeEvent*)
{
    noteRestorePosition();
}

void FrameWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && hwnd_ != 0) {
        Deliver(hwnd_, WM_ACTIVATE, MPFROMSHORT(isActiveWindow() ? TRUE : FALSE), MPFROMHWND(hwnd_));
    }
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        WindowPtr frame = FindWindow(hwnd_);
        // Back from minimized, the window takes the place its restore words name: the
        // program may have set them while it was minimized.
        if (frame != nullptr && (change->oldState() & Qt::WindowMinimized) && windowState() == Qt::WindowNoState) {
            const auto words = [&] {
                std::lock_guard guard(frame->lock);
                return frame->frameWords;
            }();
            const auto word = [&](LONG index) { return static_cast<LONG>(words[(index - QWS_FLAGS) / 2]); };
            if (word(QWS_CXRESTORE) > 0 && word(QWS_CYRESTORE) > 0) {
                setGeometry(QtRectFromPm(*frame, word(QWS_XRESTORE), word(QWS_YRESTORE), word(QWS_CXRESTORE),
                                         word(QWS_CYRESTORE)));
            }
        }
    }
    QWidget::changeEvent(event);
}

void FrameWidget::relayout()
{
    column_->invalidate();
    column_->activate();
    const HWND client = WinWindowFromID(hwnd_, FID_CLIENT);
    if (WindowPtr record = FindWindow(client)) {
        if (auto* widget = dynamic_cast<WindowWidget*>(record->widget.data())) {
            widget->syncSize();
        }
    }
}

void FrameWidget::noteRestorePosition()
{
    WindowPtr frame = FindWindow(hwnd_);
    if (frame == nullptr || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    const QRect at = geometry();
    SetFrameRestoreWords(*frame, at.x(), ScreenHeight() - at.y() - at.height(), at.width(), at.height());
}

// ---------------------------------------------------------------------------------------
// FrameScrollBar

FrameScrollBar::FrameScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setTracking(false);
    setFocusPolicy(Qt::NoFocus);
    setRange(0, 0);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int kind) { action(kind); });
    connect(this, &QAbstractSlider::sliderPressed, this, [this] { sliderDragged_ = true; });
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) { report(SB_SLIDERTRACK, position); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { report(SB_SLIDERPOSITION, sliderPosition()); });
}

// Qt has already moved the slider for the action; the old system left that to the program,
// so the slider goes back unless the program moved it while the message was handled.
void FrameScrollBar::action(int kind)
{
    USHORT command = 0;
    switch (kind) {
    case SliderSingleStepAdd: command = SB_LINEDOWN; break;
    case SliderSingleStepSub: command = SB_LINEUP; break;
    case SliderPageStepAdd: command = SB_PAGEDOWN; break;
    case SliderPageStepSub: command = SB_PAGEUP; break;
    default: return;
    }
    const int before = value();
    programMoved_ = false;
    actionSeen_ = true;
    report(command, before);
    if (!programMoved_) {
        setSliderPosition(before);
    }
}

void FrameScrollBar::report(USHORT command, int position)
{
    WindowPtr bar = FindWindow(hwnd_);
    if (bar == nullptr) {
        return;
    }
    const ULONG msg = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    Deliver(bar->owner, msg, MPFROMSHORT(bar->id),
            MPFROM2SHORT(static_cast<USHORT>(static_cast<SHORT>(position)), command));
}

void FrameScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
    if (actionSeen_ || sliderDragged_) {
        actionSeen_ = false;
        sliderDragged_ = false;
        report(SB_ENDSCROLL, value());
    }
}

void FrameScrollBar::setByProgram(int position)
{
    programMoved_ = true;
    setValue(position);
}

void FrameScrollBar::setThumbSize(int visible, int total)
{
    visible_ = visible;
    total_ = total;
    applyThumbSize();
}

// Qt sizes the slider as pageStep / (range + pageStep); the page step is chosen so that
// share equals visible / total. A document that fits disables the bar.
void FrameScrollBar::applyThumbSize()
{
    if (total_ <= 0) {
        return;
    }
    setEnabled(visible_ < total_);
    const int range = maximum() - minimum();
    if (visible_ >= total_ || range <= 0) {
        setPageStep(std::max(1, range));
        return;
    }
    const long long step = static_cast<long long>(visible_) * range / (total_ - visible_);
    setPageStep(static_cast<int>(std::clamp<long long>(step, 1, 1 << 30)));
}

// ---------------------------------------------------------------------------------------
// The scroll bar's procedure.
MRESULT ScrollBarProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WindowPtr window = FindWindow(hwnd);
    auto* bar = window != nullptr ? dynamic_cast<FrameScrollBar*>(window->widget.data()) : nullptr;
    if (bar == nullptr) {
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
    case SBM_SETSCROLLBAR: {
        const int first = std::max<int>(0, static_cast<SHORT>(SHORT1FROMMP(mp2)));
        const int last = std::max<int>(first, static_cast<SHORT>(SHORT2FROMMP(mp2)));
        bar->setRange(first, last);
        bar->applyThumbSize();
        bar->setByProgram(static_cast<SHORT>(SHORT1FROMMP(mp1)));
        return TRUE;
    }
    case SBM_SETPOS: bar->setByProgram(static_cast<SHORT>(SHORT1FROMMP(mp1))); return TRUE;
    case SBM_QUERYPOS: return MRFROMSHORT(static_cast<USHORT>(bar->value()));
    case SBM_QUERYRANGE: return MRFROM2SHORT(static_cast<USHORT>(bar->minimum()), static_cast<USHORT>(bar->maximum()));
    case SBM_SETTHUMBSIZE:
        bar->setThumbSize(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
        return TRUE;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// A system command from the frame's menu or system menu: the help commands go to the help
// manager, Close becomes WM_CLOSE as the frame's own close button does.
MRESULT FrameSystemCommand(HWND frame, USHORT command)
{
    if (PmHooks().helpSystemCommand && PmHooks().helpSystemCommand(frame, command)) {
        return 0;
    }
    if (command == kSystemCommandClose) {
        Deliver(frame, WM_CLOSE, 0, 0);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// The frame's procedure: what its controls and the desktop tell the frame goes on to the
// client; the help key goes to the help manager.
MRESULT FrameProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_SAVEAPPLICATION:
    case WM_CLOSE: {
        const HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        if (client != 0) {
            return Deliver(client, msg, mp1, mp2);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_HELP:
        if (PmHooks().helpRequested) {
            PmHooks().helpRequested(hwnd, mp1, mp2);
        }
        return 0;
    case WM_SYSCOMMAND: return FrameSystemCommand(hwnd, SHORT1FROMMP(mp1));
    case WM_CHAR: return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// WinCreateStdWindow
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* createFlags, const char* clientClass, const char* title,
                        ULONG clientStyle, HMODULE resources, ULONG resourceId, HWND* client)
{
    if (createFlags == nullptr || (parent != HWND_DESKTOP && FindWindow(parent) == nullptr)) {
        return Fail(createFlags == nullptr ? PMERR_INVALID_PARAMETERS : PMERR_INVALID_HWND);
    }
    const bool hasClient = clientClass != nullptr && *clientClass != '\0';
    ClassInfo info;
    if (hasClient && !FindClass(clientClass, info)) {
        return Fail(PMERR_CLASS_NOT_REGISTERED);
    }
    if (!EnsureWindowSystem()) {
        return Fail(PMERR_CALLED_FROM_WRONG_THREAD);
    }
    // Other instances reach the program's windows through its socket, made with its first frame.
    StartPeerListener();
    const ULONG flags = *createFlags;
    auto* widget = new FrameWidget(flags);
    auto frame = MakeRecord(WindowKind::Frame, kFrameClass, FrameProcedure, HWND_DESKTOP, 0,
                            static_cast<USHORT>(resourceId), frameStyle);
    frame->frameFlags = flags;
    frame->resources = resources;
    frame->resourceId = resourceId;
    frame->text = title != nullptr ? title : "";
    const HWND hwnd = AddRecord(frame, widget);
    widget->attach(hwnd);
    widget->setWindowTitle(QString::fromStdString(frame->text));

    if (flags & FCF_TITLEBAR)
        addControlRecord(hwnd, kTitleBarClass, FID_TITLEBAR);
    if (flags & FCF_SYSMENU)
        addControlRecord(hwnd, kMenuClass, FID_SYSMENU);
    if (flags & FCF_MINMAX)
        addControlRecord(hwnd, kMenuClass, FID_MINMAX);
    if (flags & FCF_MENU)
        addMenu(frame, widget);
    if ((flags & FCF_ACCELTABLE) && PmHooks().loadAccelerators) {
        frame->accelTable = PmHooks().loadAccelerators(hwnd, resources, resourceId);
    }
    if ((flags & FCF_ICON) && PmHooks().setFrameIcon) {
        PmHooks().setFrameIcon(hwnd, resources, resourceId);
    }

    WindowWidget* clientWidget = nullptr;
    HWND clientHwnd = 0;
    if (hasClient) {
        clientWidget = new WindowWidget(widget, info.style);
        auto record = MakeRecord(WindowKind::Client, info.name, info.procedure, hwnd, hwnd, FID_CLIENT, clientStyle);
        record->classStyle = info.style;
        record->classWords.assign(info.wordBytes > 4 ? info.wordBytes - 4 : 0, 0);
        clientHwnd = AddRecord(record, clientWidget);
        clientWidget->attach(clientHwnd);
        widget->row()->addWidget(clientWidget, 1);
    }
    if (flags & FCF_VERTSCROLL)
        widget->row()->addWidget(addScrollBar(hwnd, widget, Qt::Vertical, FID_VERTSCROLL));
    if (flags & FCF_HORZSCROLL)
        widget->column()->addWidget(addScrollBar(hwnd, widget, Qt::Horizontal, FID_HORZSCROLL));

    if (clientHwnd != 0 && Deliver(clientHwnd, WM_CREATE, 0, 0) != 0) {
        WinDestroyWindow(hwnd);
        return 0;
    }
    if (flags & FCF_SHELLPOSITION) {
        widget->setGeometry(shellPosition());
    }
    // Lay the frame out now, so that the client hears its size before the frame shows.
    widget->relayout();
    widget->noteRestorePosition();
    if (clientWidget != nullptr) {
        clientWidget->setFocus(Qt::OtherFocusReason);
    }
    if (frameStyle & WS_VISIBLE) {
        widget->show();
        widget->activateWindow();
    }
    if (client != nullptr) {
        *client = clientHwnd;
    }
    return hwnd;
}
