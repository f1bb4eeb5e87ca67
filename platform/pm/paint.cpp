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
#include <QRegion>
#include <QWidget>

namespace pm {

void SetFrameIconFromResources(HWND frame, HMODULE resources, ULONG resourceId);  // bitmaps.cpp

namespace {

RECTL WindowRect(const WindowRecord& window)
{
    if (window.surface) {
        return SurfaceRect(*window.surface);
    }
    if (window.widget) {
        return RECTL{0, 0, window.widget->width(), window.widget->height()};
    }
    return RECTL{};
}

// A PM rectangle of the window in the widget's coordinates (y down).
QRect WidgetArea(const WindowRecord& window, const RECTL& rect)
{
    const int height = window.widget ? window.widget->height() : 0;
    return QRect(QPoint(rect.xLeft, height - rect.yTop), QPoint(rect.xRight - 1, height - rect.yBottom - 1));
}

// The widget's paint event is where the window system delivers WM_PAINT: it joins Qt's
// exposed area to the update rectangle, sends WM_PAINT and shows the surface. So invalidating
// is asking Qt for a paint of the area, and the update rectangle always lies inside the area
// of the paint event that answers it.
void AddUpdate(WindowRecord& window, const RECTL& rect)
{
    const RECTL area = IntersectRect(rect, WindowRect(window));
    if (RectEmpty(area)) {
        return;
    }
    {
        std::lock_guard guard(window.lock);
        window.updateRect = UnionRect(window.updateRect, area);
    }
    if (window.widget) {
        window.widget->update(WidgetArea(window, area));
    }
}

qreal WidgetRatio(const WindowRecord& window)
{
    return window.widget ? window.widget->devicePixelRatioF() : 1.0;
}

// The image follows the window: the old picture stays at its PM coordinates (it keeps its
// distance from the lower edge) and what is new waits for WM_PAINT (all of it for a class
// that asks to be redrawn on every size change). A change of height moves the picture on the
// widget, so the widget shows all of it again.
void ResizeSurface(WindowRecord& window, LONG cx, LONG cy)
{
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
    if (cy != before.yTop && window.widget) {
        window.widget->update();
    }
}

void ShowSurface(WindowRecord& window, QPainter& painter, const QRect& area)
{
    std::shared_ptr<PaintSurface> surface = WindowSurface(window.hwnd);
    if (!surface || !window.widget) {
        return;
    }
    // Only what the image does not cover is filled: filling under the image first would
    // write every shown pixel twice.
    const QRect shown = area.intersected(QRect(0, 0, surface->width, surface->height));
    if (shown != area) {
        const QColor background = QColor::fromRgb(ColorOrDefault(SYSCLR_WINDOW));
        for (const QRect& uncovered : QRegion(area).subtracted(QRegion(shown))) {
            painter.fillRect(uncovered, background);
        }
    }
    if (!shown.isEmpty()) {
        const QRect source = surface->Physical(shown);
        painter.drawImage(QRectF(shown), surface->image, QRectF(source));
    }
    // A move to a screen of another pixel ratio: the next paint redraws at the new ratio.
    if (WidgetRatio(window) != surface->ratio) {
        const QSize size = window.widget->size();
        ResizeSurface(window, size.width(), size.height());
    }
}

void WindowGone(WindowRecord& window)
{
    ForgetWindowSpaces(window.hwnd);
    std::lock_guard guard(window.lock);
    window.surface.reset();
    window.updateRect = RECTL{};
}

}  // namespace

void InstallPaintHooks()
{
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

std::shared_ptr<PaintSurface> WindowSurface(HWND hwnd)
{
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
            // Drawing outside a paint shows at the next paint of the widget. Inside the
            // widget's paint event the event itself shows what WM_PAINT drew; asking for
            // another paint there would paint for ever.
            surface->changed = [widget](const QRect& area) {
                if (widget && !widget->testAttribute(Qt::WA_WState_InPaintEvent)) {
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

HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update)
{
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
    space->painting = true;
    space->paintClip = area;
    if (update != nullptr) {
        *update = area;
    }
    return space->hps;
}

BOOL WinEndPaint(HPS hps)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || !space->painting) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    space->painting = false;
    // Outside the widget's paint event (a paint the program began itself) this asks the
    // widget to show the painted area; inside it the event shows it (see WindowSurface).
    if (PaintSurface* surface = SpaceSurface(*space)) {
        surface->Changed(surface->Physical(space->paintClip));
    }
    space->paintClip = RECTL{};
    if (space->cached) {
        DeleteSpace(hps);
    }
    return TRUE;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL /*includeChildren*/)
{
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

BOOL WinUpdateWindow(HWND hwnd)
{
    WindowPtr window = FindWindow(hwnd);
    if (!window) {
        return Fail(PMERR_INVALID_HWND);
    }
    RECTL update{};
    {
        std::lock_guard guard(window->lock);
        update = window->updateRect;
    }
    if (!RectEmpty(update) && window->widget && window->widget->isVisible()) {
        window->widget->repaint(WidgetArea(*window, update));  // its paint event sends WM_PAINT now
    }
    return TRUE;
}

HPS WinGetPS(HWND hwnd)
{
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

BOOL WinReleasePS(HPS hps)
{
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
