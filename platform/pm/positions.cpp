// Where windows are and how big: positions and sizes in the window system's coordinates
// (origin at the lower left of the parent, or of the screen for top-level windows), the
// frame's restore words, all other window words, point mapping and the system values.
// Serves: WinQueryWindowRect, WinQueryWindowPos, WinSetWindowPos, WinMapWindowPoints,
// WinQueryWindowUShort/ULong/Ptr, WinSetWindowUShort/ULong/Ptr, WinQuerySysValue.
#include "platform/pm/core.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>

#include <cstring>

namespace pm {
namespace {

QScreen* screen()
{
    return QGuiApplication::instance() != nullptr ? QGuiApplication::primaryScreen() : nullptr;
}

// The record's widget rectangle as a PM position.
SWP positionOf(const WindowRecord& window)
{
    SWP swp;
    swp.hwnd = window.hwnd;
    const QWidget* widget = window.widget;
    if (widget == nullptr) {
        return swp;
    }
    const QRect at = widget->geometry();
    swp.x = at.x();
    swp.cx = at.width();
    swp.cy = at.height();
    swp.y = ParentHeight(window) - at.y() - at.height();
    if (widget->isMinimized())
        swp.fl |= SWP_MINIMIZE;
    if (widget->isMaximized())
        swp.fl |= SWP_MAXIMIZE;
    if (!widget->isVisible())
        swp.fl |= SWP_HIDE;
    swp.hwndInsertBehind = widget->isWindow() ? HWND_TOP : 0;
    return swp;
}

void changeState(QWidget& widget, ULONG flags)
{
    const bool show = (flags & SWP_SHOW) || widget.isVisible();
    if (flags & SWP_MINIMIZE) {
        show ? widget.showMinimized() : widget.setWindowState(Qt::WindowMinimized);
    } else if (flags & SWP_MAXIMIZE) {
        show ? widget.showMaximized() : widget.setWindowState(Qt::WindowMaximized);
    } else if (flags & SWP_RESTORE) {
        show ? widget.showNormal() : widget.setWindowState(Qt::WindowNoState);
    }
}

void changeZOrder(QWidget& widget, HWND insertBehind)
{
    if (insertBehind == HWND_TOP) {
        widget.raise();
    } else if (insertBehind == HWND_BOTTOM) {
        widget.lower();
    } else if (WindowPtr other = FindWindow(insertBehind); other != nullptr && other->widget != nullptr) {
        widget.stackUnder(other->widget);
    }
}

void setPosition(const WindowPtr& window, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags)
{
    QWidget& widget = *window->widget;
    if (flags & (SWP_SIZE | SWP_MOVE)) {
        // A size change keeps the lower left corner where it is, as the old system did.
        const SWP now = positionOf(*window);
        const LONG newX = (flags & SWP_MOVE) ? x : now.x;
        const LONG newY = (flags & SWP_MOVE) ? y : now.y;
        const LONG newCx = (flags & SWP_SIZE) ? cx : now.cx;
        const LONG newCy = (flags & SWP_SIZE) ? cy : now.cy;
        widget.setGeometry(QtRectFromPm(*window, newX, newY, std::max<LONG>(newCx, 0), std::max<LONG>(newCy, 0)));
    }
    if (flags & SWP_ZORDER)
        changeZOrder(widget, insertBehind);
    changeState(widget, flags);
    if ((flags & SWP_SHOW) && !widget.isVisible())
        widget.show();
    if (flags & SWP_HIDE)
        widget.hide();
    if (flags & SWP_ACTIVATE) {
        widget.window()->raise();
        widget.window()->activateWindow();
    }
    if (auto* frame = dynamic_cast<FrameWidget*>(&widget)) {
        frame->relayout();
        frame->noteRestorePosition();
    } else if (auto* plain = dynamic_cast<WindowWidget*>(&widget)) {
        plain->syncSize();
    }
}

// Where a window word lives. Size is 2 or 4 bytes (or pointer-wide for QWL_USER).
enum class WordPlace { None, Id, Style, Queue, User, Frame, Class };

WordPlace placeOf(const WindowRecord& window, LONG index, size_t size)
{
    if (index == QWS_ID)
        return size == 2 ? WordPlace::Id : WordPlace::None;
    if (index == QWL_STYLE)
        return size == 4 ? WordPlace::Style : WordPlace::None;
    if (index == QWL_HMQ)
        return size == 4 ? WordPlace::Queue : WordPlace::None;
    if (index < 0)
        return WordPlace::None;
    const auto offset = static_cast<size_t>(index);
    if (offset + size <= 4)
        return WordPlace::User;
    if (window.kind == WindowKind::Frame && offset >= QWS_FLAGS && offset + size <= QWS_YMINIMIZE + 2 &&
        offset % 2 == 0) {
        return WordPlace::Frame;
    }
    if (offset >= 4 && offset - 4 + size <= window.classWords.size())
        return WordPlace::Class;
    return WordPlace::None;
}

// Reads or writes `size` bytes of the word at index; false when there is no such word.
bool accessWord(const WindowPtr& window, LONG index, size_t size, ULONG* read, const ULONG* write)
{
    const WordPlace place = placeOf(*window, index, size);
    std::lock_guard guard(window->lock);
    const auto offset = static_cast<size_t>(index);
    switch (place) {
    case WordPlace::None: return false;
    case WordPlace::Id:
        if (write)
            window->id = static_cast<USHORT>(*write);
        if (read)
            *read = window->id;
        return true;
    case WordPlace::Style:
        if (write)
            window->style = *write;
        if (read)
            *read = window->style;
        return true;
    case WordPlace::Queue:
        if (read)
            *read = window->queue;
        return write == nullptr;
    case WordPlace::User: {
        auto bytes = static_cast<std::uint64_t>(window->userWord);
        if (write) {
            const std::uint64_t mask = (size == 4 ? 0xFFFFFFFFull : 0xFFFFull) << (offset * 8);
            bytes = (bytes & ~mask) | ((static_cast<std::uint64_t>(*write) << (offset * 8)) & mask);
            window->userWord = static_cast<std::uintptr_t>(bytes);
        }
        if (read)
            *read = static_cast<ULONG>((bytes >> (offset * 8)) & (size == 4 ? 0xFFFFFFFFull : 0xFFFFull));
        return true;
    }
    case WordPlace::Frame: {
        for (size_t i = 0; i < size / 2; ++i) {
            USHORT& word = window->frameWords[(offset - QWS_FLAGS) / 2 + i];
            if (write)
                word = static_cast<USHORT>(*write >> (16 * i));
        }
        if (read) {
            *read = window->frameWords[(offset - QWS_FLAGS) / 2];
            if (size == 4)
                *read |= static_cast<ULONG>(window->frameWords[(offset - QWS_FLAGS) / 2 + 1]) << 16;
        }
        return true;
    }
    case WordPlace::Class: {
        BYTE* at = window->classWords.data() + (offset - 4);
        if (write)
            std::memcpy(at, write, size);  // little-endian host, as the old words were
        if (read) {
            *read = 0;
            std::memcpy(read, at, size);
        }
        return true;
    }
    }
    return false;
}

LONG menuHeight()
{
    static LONG height = [] {
        QMenuBar bar;
        bar.addMenu(QStringLiteral("File"));
        return static_cast<LONG>(bar.sizeHint().height());
    }();
    return height;
}

}  // namespace

LONG ScreenWidth()
{
    QScreen* s = screen();
    return s != nullptr ? s->geometry().width() : 0;
}

LONG ScreenHeight()
{
    QScreen* s = screen();
    return s != nullptr ? s->geometry().height() : 0;
}

LONG ParentHeight(const WindowRecord& window)
{
    if (window.widget != nullptr && window.widget->parentWidget() != nullptr && !window.widget->isWindow()) {
        return window.widget->parentWidget()->height();
    }
    return ScreenHeight();
}

QRect QtRectFromPm(const WindowRecord& window, LONG x, LONG y, LONG cx, LONG cy)
{
    return QRect(x, ParentHeight(window) - y - cy, cx, cy);
}

void SetFrameRestoreWords(WindowRecord& frame, LONG x, LONG y, LONG cx, LONG cy)
{
    std::lock_guard guard(frame.lock);
    const auto set = [&](LONG index, LONG value) {
        frame.frameWords[(index - QWS_FLAGS) / 2] = static_cast<USHORT>(value);
    };
    set(QWS_XRESTORE, x);
    set(QWS_YRESTORE, y);
    set(QWS_CXRESTORE, cx);
    set(QWS_CYRESTORE, cy);
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// WinQueryWindowRect: (0, 0, cx, cy); the desktop answers the screen.
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect)
{
    if (rect == nullptr) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    if (hwnd == HWND_DESKTOP) {
        *rect = RECTL{0, 0, ScreenWidth(), ScreenHeight()};
        return TRUE;
    }
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr || window->widget == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    *rect = RECTL{0, 0, window->widget->width(), window->widget->height()};
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* position)
{
    if (position == nullptr) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr || window->widget == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    RunOnWindowThread(*window, [&] { *position = positionOf(*window); });
    return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr || window->widget == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    constexpr ULONG known = SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_HIDE | SWP_NOREDRAW | SWP_NOADJUST |
        SWP_ACTIVATE | SWP_DEACTIVATE | SWP_EXTSTATECHANGE | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;
    if ((flags & ~known) != 0) {
        return Fail(PMERR_INVALID_FLAG);
    }
    RunOnWindowThread(*window, [&] { setPosition(window, insertBehind, x, y, cx, cy, flags); });
    return TRUE;
}

// Points in one window's coordinates to another's (HWND_DESKTOP = the screen).
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count)
{
    if (points == nullptr || count < 0) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    const auto widgetOf = [](HWND hwnd, QWidget*& widget) {
        if (hwnd == HWND_DESKTOP) {
            widget = nullptr;
            return true;
        }
        WindowPtr window = FindWindow(hwnd);
        widget = window != nullptr ? window->widget.data() : nullptr;
        return widget != nullptr;
    };
    QWidget* source = nullptr;
    QWidget* target = nullptr;
    if (!widgetOf(from, source) || !widgetOf(to, target)) {
        return Fail(PMERR_INVALID_HWND);
    }
    const LONG screenHeight = ScreenHeight();
    for (LONG i = 0; i < count; ++i) {
        POINTL& p = points[i];
        QPoint global = source != nullptr ? source->mapToGlobal(QPoint(p.x, source->height() - 1 - p.y))
                                          : QPoint(p.x, screenHeight - 1 - p.y);
        if (target != nullptr) {
            const QPoint local = target->mapFromGlobal(global);
            p = POINTL{local.x(), target->height() - 1 - local.y()};
        } else {
            p = POINTL{global.x(), screenHeight - 1 - global.y()};
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Window words.
USHORT WinQueryWindowUShort(HWND hwnd, LONG index)
{
    WindowPtr window = FindWindow(hwnd);
    ULONG value = 0;
    if (window == nullptr) {
        return static_cast<USHORT>(Fail(PMERR_INVALID_HWND));
    }
    if (!accessWord(window, index, 2, &value, nullptr)) {
        return static_cast<USHORT>(Fail(PMERR_INVALID_WINDOW_WORD));
    }
    return static_cast<USHORT>(value);
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT value)
{
    WindowPtr window = FindWindow(hwnd);
    const ULONG wide = value;
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    return accessWord(window, index, 2, nullptr, &wide) ? TRUE : Fail(PMERR_INVALID_WINDOW_WORD);
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index)
{
    WindowPtr window = FindWindow(hwnd);
    ULONG value = 0;
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    if (!accessWord(window, index, 4, &value, nullptr)) {
        return Fail(PMERR_INVALID_WINDOW_WORD);
    }
    if (index == QWL_STYLE && window->widget != nullptr) {
        // Visibility and the enabled state are the widget's; the style word follows them.
        value = (value & ~(WS_VISIBLE | WS_DISABLED)) | (window->widget->isVisible() ? WS_VISIBLE : 0) |
            (window->widget->isEnabled() ? 0 : WS_DISABLED);
    }
    return value;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    return accessWord(window, index, 4, nullptr, &value) ? TRUE : Fail(PMERR_INVALID_WINDOW_WORD);
}

void* WinQueryWindowPtr(HWND hwnd, LONG index)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        Fail(PMERR_INVALID_HWND);
        return nullptr;
    }
    std::lock_guard guard(window->lock);
    if (index == QWL_USER)
        return reinterpret_cast<void*>(window->userWord);
    if (index == QWP_PFNWP)
        return reinterpret_cast<void*>(window->procedure);
    Fail(PMERR_INVALID_WINDOW_WORD);
    return nullptr;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, void* value)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    std::lock_guard guard(window->lock);
    if (index == QWL_USER) {
        window->userWord = reinterpret_cast<std::uintptr_t>(value);
        return TRUE;
    }
    if (index == QWP_PFNWP && value != nullptr) {
        window->procedure = reinterpret_cast<PFNWP>(value);
        return TRUE;
    }
    return Fail(PMERR_INVALID_WINDOW_WORD);
}

// ---------------------------------------------------------------------------------------
// WinQuerySysValue: the screen, Qt's style metrics for the frame's parts, the mouse.
LONG WinQuerySysValue(HWND, LONG index)
{
    if (QApplication::instance() == nullptr) {
        return Fail(PMERR_NOT_IN_A_PM_SESSION);
    }
    QStyle* style = QApplication::style();
    QScreen* s = screen();
    const QRect work = s != nullptr ? s->availableGeometry() : QRect();
    switch (index) {
    case SV_SWAPBUTTON: return 0;
    case SV_DBLCLKTIME: return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    case SV_CXDBLCLK:
    case SV_CYDBLCLK: return QGuiApplication::styleHints()->mouseDoubleClickDistance();
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return 4;
    case SV_ALARM: return 1;
    case SV_CURSORRATE: return QGuiApplication::styleHints()->cursorFlashTime() / 2;
    case SV_FIRSTSCROLLRATE: return 200;
    case SV_SCROLLRATE: return 50;
    case SV_CXSCREEN: return ScreenWidth();
    case SV_CYSCREEN: return ScreenHeight();
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return style->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SV_CYVSCROLLARROW:
    case SV_CXHSCROLLARROW: return style->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SV_CXBORDER:
    case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME: return style->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1;
    case SV_CYTITLEBAR: return style->pixelMetric(QStyle::PM_TitleBarHeight);
    case SV_CYVSLIDER:
    case SV_CXHSLIDER: return style->pixelMetric(QStyle::PM_ScrollBarSliderMin);
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON: return style->pixelMetric(QStyle::PM_TitleBarHeight);
    case SV_CYMENU: return menuHeight();
    case SV_CXFULLSCREEN: return work.width();
    case SV_CYFULLSCREEN: return work.height() - style->pixelMetric(QStyle::PM_TitleBarHeight);
    case SV_CXICON:
    case SV_CYICON: return 32;
    case SV_CXPOINTER:
    case SV_CYPOINTER: return 32;
    case SV_CMOUSEBUTTONS: return 3;
    case SV_MOUSEPRESENT: return 1;
    default: return Fail(PMERR_PARAMETER_OUT_OF_RANGE);
    }
}
