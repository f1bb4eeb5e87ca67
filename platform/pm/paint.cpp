// Painting of windows: each window's persistent image (made at the widget's size and pixel
// ratio, following its resizes), the update rectangle and the WM_PAINT it brings, the
// window's presentation spaces, and the hooks through which the window layer shows the image.
// Calls: WinBeginPaint, WinEndPaint, WinInvalidateRect, WinUpdateWindow, WinGetPS,
// WinReleasePS. Colours, lines and text are gpi.cpp's.
#include "platform/pm/gpi.h"
#include "platform/pm/window.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <set>

namespace pm {

void SetFrameIconFromResources(HWND frame, HMODULE resources, ULONG resourceId);  // bitmaps.cpp

namespace {

// Windows whose WM_PAINT is queued, and how often each began painting, so that a WM_PAINT the
// procedure leaves unanswered validates the window as default painting does.
struct PaintState {
    std::mutex lock;
    std::set<HWND> queued;
    std::map<HWND, unsigned> begun;
};

PaintState& ThePaintState() {
    static PaintState state;
    return state;
}

RECTL WindowRect(const WindowRecord& window) {
    if (window.surface) {
        return SurfaceRect(*window.surface);
    }
    if (window.widget) {
        return RECTL{0, 0, window.widget->width(), window.widget->height()};
    }
    return RECTL{};
}

bool WindowShown(const WindowRecord& window) {
    return window.widget && window.widget->isVisible();
}

void DeliverPaint(HWND hwnd);

void QueuePaint(HWND hwnd) {
    PaintState& state = ThePaintState();
    {
        std::lock_guard guard(state.lock);
        if (!state.queued.insert(hwnd).second) {
            return;  // one WM_PAINT covers everything invalidated until it is handled
        }
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, [hwnd] { DeliverPaint(hwnd); }, Qt::QueuedConnection);
    }
}

unsigned BegunCount(HWND hwnd) {
    PaintState& state = ThePaintState();
    std::lock_guard guard(state.lock);
    return state.begun[hwnd];
}

bool HasUpdate(WindowRecord& window) {
    std::lock_guard guard(window.lock);
    return !RectEmpty(window.updateRect);
}

// Sends WM_PAINT when the window is shown and has something to paint; a window that does not
// begin painting is validated afterwards, so it is not asked again and again.
void SendPaint(const WindowPtr& window) {
    if (!window || !WindowShown(*window) || !HasUpdate(*window)) {
        return;
    }
    const unsigned before = BegunCount(window->hwnd);
    Deliver(window->hwnd, WM_PAINT, 0, 0);
    if (BegunCount(window->hwnd) == before) {
        std::lock_guard guard(window->lock);
        window->updateRect = RECTL{};
    }
}

void DeliverPaint(HWND hwnd) {
    {
        PaintState& state = ThePaintState();
        std::lock_guard guard(state.lock);
        state.queued.erase(hwnd);
    }
    SendPaint(FindWindow(hwnd));
}

void AddUpdate(WindowRecord& window, const RECTL& rect) {
    const RECTL area = IntersectRect(rect, WindowRect(window));
    if (RectEmpty(area)) {
        return;
    }
    {
        std::lock_guard guard(window.lock);
        window.updateRect = UnionRect(window.updateRect, area);
    }
    QueuePaint(window.hwnd);
}

qreal WidgetRatio(const WindowRecord& window) {
    return window.widget ? window.widget->devicePixelRatioF() : 1.0;
}

// The image follows the window: the old picture stays at its PM coordinates and what is new
// waits for WM_PAINT (all of it for a class that asks to be redrawn on every size change).
void ResizeSurface(WindowRecord& window, LONG cx, LONG cy) {
    std::shared_ptr<PaintSurface> surface = WindowSurface(window.hwnd);
    if (!surface) {
        return;
    }
    const RECTL before = SurfaceRect(*surface);
    const qreal ratio = WidgetRatio(window);
    const bool ratioChanged = ratio != surface->ratio;
    surface->Resize(cx, cy, ratio, ColorOrDefault(SYSCLR_WINDOW));
    RECTL fresh{};
    if (ratioChanged || (window.classStyle & CS_SIZEREDRAW) || RectEmpty(before)) {
        fresh = SurfaceRect(*surface);
    } else {
        if (cy > before.yTop) {
            fresh = UnionRect(fresh, RECTL{0, before.yTop, cx, cy});
        }
        if (cx > before.xRight) {
            fresh = UnionRect(fresh, RECTL{before.xRight, 0, cx, cy});
        }
    }
    {
        std::lock_guard guard(window.lock);
        window.updateRect = IntersectRect(window.updateRect, SurfaceRect(*surface));
    }
    AddUpdate(window, fresh);
}

void ShowSurface(WindowRecord& window, QPainter& painter, const QRect& area) {
    std::shared_ptr<PaintSurface> surface = WindowSurface(window.hwnd);
    if (!surface || !window.widget) {
        return;
    }
    const QSize size = window.widget->size();
    if (size.width() != surface->width || size.height() != surface->height || WidgetRatio(window) != surface->ratio) {
        ResizeSurface(window, size.width(), size.height());
    }
    painter.fillRect(area, QColor::fromRgb(ColorOrDefault(SYSCLR_WINDOW)));
    const QRect shown = area.intersected(QRect(0, 0, surface->width, surface->height));
    if (!shown.isEmpty()) {
        const QRect source = surface->Physical(shown);
        painter.drawImage(QRectF(shown), surface->image, QRectF(source));
    }
    // A window that was hidden when it was invalidated gets its WM_PAINT once it shows.
    if (HasUpdate(window)) {
        QueuePaint(window.hwnd);
    }
}

void WindowGone(WindowRecord& window) {
    ForgetWindowSpaces(window.hwnd);
    {
        std::lock_guard guard(window.lock);
        window.surface.reset();
        window.updateRect = RECTL{};
    }
    PaintState& state = ThePaintState();
    std::lock_guard guard(state.lock);
    state.begun.erase(window.hwnd);
}

}  // namespace

void InstallPaintHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        Hooks& hooks = PmHooks();
        hooks.showSurface = ShowSurface;
        hooks.windowResized = ResizeSurface;
        hooks.windowDestroyed = WindowGone;
        hooks.setFrameIcon = SetFrameIconFromResources;
    });
}

// The hooks are wanted before the first window is made, not only at the first paint.
namespace {
const bool kHooksInstalled = (InstallPaintHooks(), true);
}

std::shared_ptr<PaintSurface> WindowSurface(HWND hwnd) {
    WindowPtr window = FindWindow(hwnd);
    if (!window) {
        return nullptr;
    }
    std::lock_guard guard(window->lock);
    if (!window->surface) {
        auto surface = std::make_shared<PaintSurface>();
        QPointer<QWidget> widget = window->widget;
        if (widget) {
            surface->Resize(widget->width(), widget->height(), widget->devicePixelRatioF(),
                            ColorOrDefault(SYSCLR_WINDOW));
            surface->changed = [widget](const QRect& area) {
                if (widget) {
                    widget->update(area);
                }
            };
        }
        window->surface = std::move(surface);
    }
    return window->surface;
}

}  // namespace pm

using namespace pm;

HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update) {
    InstallPaintHooks();
    WindowPtr window = FindWindow(hwnd);
    if (!window) {
        Fail(PMERR_INVALID_HWND);
        return 0;
    }
    PresentationSpace* space = nullptr;
    if (hps == 0) {
        space = &NewSpace(SpaceKind::Window);
        space->cached = true;
        space->hwnd = hwnd;
    } else {
        space = FindSpace(hps);
        if (space == nullptr || space->kind != SpaceKind::Window) {
            Fail(PMERR_INVALID_PARAMETERS);
            return 0;
        }
    }
    RECTL area{};
    {
        std::lock_guard guard(window->lock);
        area = window->updateRect;
        window->updateRect = RECTL{};
    }
    {
        PaintState& state = ThePaintState();
        std::lock_guard guard(state.lock);
        ++state.begun[hwnd];
    }
    space->painting = true;
    space->paintClip = area;
    if (update != nullptr) {
        *update = area;
    }
    return space->hps;
}

BOOL WinEndPaint(HPS hps) {
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || !space->painting) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    space->painting = false;
    if (PaintSurface* surface = SpaceSurface(*space)) {
        surface->Changed(surface->Physical(space->paintClip));
    }
    space->paintClip = RECTL{};
    if (space->cached) {
        DeleteSpace(hps);
    }
    return TRUE;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL /*includeChildren*/) {
    InstallPaintHooks();
    if (hwnd == HWND_DESKTOP) {
        return TRUE;  // the desktop paints itself
    }
    WindowPtr window = FindWindow(hwnd);
    if (!window) {
        return Fail(PMERR_INVALID_HWND);
    }
    AddUpdate(*window, rect != nullptr ? *rect : WindowRect(*window));
    return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd) {
    WindowPtr window = FindWindow(hwnd);
    if (!window) {
        return Fail(PMERR_INVALID_HWND);
    }
    SendPaint(window);
    return TRUE;
}

HPS WinGetPS(HWND hwnd) {
    InstallPaintHooks();
    if (hwnd == HWND_DESKTOP || hwnd == 0) {
        return WinGetScreenPS(HWND_DESKTOP);
    }
    if (!FindWindow(hwnd)) {
        Fail(PMERR_INVALID_HWND);
        return 0;
    }
    PresentationSpace& space = NewSpace(SpaceKind::Window);
    space.cached = true;
    space.hwnd = hwnd;
    return space.hps;
}

BOOL WinReleasePS(HPS hps) {
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || !space->cached || space->painting) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    if (DeviceContext* context = FindContext(space->hdc)) {
        DeleteContext(context->hdc);
    }
    DeleteSpace(hps);
    return TRUE;
}
