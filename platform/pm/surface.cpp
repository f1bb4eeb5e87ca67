// The persistent images presentation spaces draw into: their size, the mapping of PM
// coordinates onto their pixels, and the pixel operations (fills, single pels, raster
// operations) the drawing calls are made of. Presentation spaces and calls live in gpi.cpp.
#include "platform/pm/surface.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace pm {

namespace {

int ToPhysical(int logical, qreal ratio)
{
    return ratio == 1.0 ? logical : static_cast<int>(std::lround(logical * ratio));
}

}  // namespace

void PaintSurface::Resize(int newWidth, int newHeight, qreal newRatio, QRgb fill)
{
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newRatio <= 0) {
        newRatio = 1.0;
    }
    if (newWidth == width && newHeight == height && newRatio == ratio && !image.isNull()) {
        return;
    }
    const QImage::Format format = image.isNull() ? QImage::Format_RGB32 : image.format();
    QImage next(std::max(ToPhysical(newWidth, newRatio), 1), std::max(ToPhysical(newHeight, newRatio), 1), format);
    next.fill(fill);
    if (!image.isNull() && !Empty()) {
        QImage old = image;
        if (newRatio != ratio) {
            old = image.scaled(ToPhysical(width, newRatio), ToPhysical(height, newRatio), Qt::IgnoreAspectRatio,
                               Qt::FastTransformation);
        }
        // PM coordinates count from the lower edge, so the old picture keeps its distance
        // from the bottom: it moves down in the image when the window grows taller.
        QPainter painter(&next);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, ToPhysical(newHeight - height, newRatio), old);
    }
    next.setDevicePixelRatio(newRatio);
    image = std::move(next);
    width = newWidth;
    height = newHeight;
    ratio = newRatio;
}

QRect PaintSurface::LogicalDown(const RECTL& rect) const
{
    return QRect(QPoint(rect.xLeft, height - rect.yTop), QPoint(rect.xRight - 1, height - rect.yBottom - 1));
}

QRect PaintSurface::Physical(const QRect& logicalDown) const
{
    if (logicalDown.isEmpty() || Empty()) {
        return {};
    }
    const int x0 = ToPhysical(logicalDown.left(), ratio);
    const int y0 = ToPhysical(logicalDown.top(), ratio);
    const int x1 = ToPhysical(logicalDown.right() + 1, ratio);
    const int y1 = ToPhysical(logicalDown.bottom() + 1, ratio);
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).intersected(image.rect());
}

QRect PaintSurface::PhysicalUnclipped(const RECTL& rect) const
{
    if (RectEmpty(rect)) {
        return {};
    }
    const QRect down = LogicalDown(rect);
    const int x0 = ToPhysical(down.left(), ratio);
    const int y0 = ToPhysical(down.top(), ratio);
    const int x1 = ToPhysical(down.right() + 1, ratio);
    const int y1 = ToPhysical(down.bottom() + 1, ratio);
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QRect PaintSurface::Physical(const RECTL& rect) const
{
    if (RectEmpty(rect)) {
        return {};
    }
    return Physical(LogicalDown(rect));
}

void PaintSurface::Changed(const QRect& physical)
{
    if (!changed || physical.isEmpty()) {
        return;
    }
    if (ratio == 1.0) {
        changed(physical);
        return;
    }
    const int x0 = static_cast<int>(std::floor(physical.left() / ratio));
    const int y0 = static_cast<int>(std::floor(physical.top() / ratio));
    const int x1 = static_cast<int>(std::ceil((physical.right() + 1) / ratio));
    const int y1 = static_cast<int>(std::ceil((physical.bottom() + 1) / ratio));
    changed(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)));
}

RECTL SurfaceRect(const PaintSurface& surface)
{
    return RECTL{0, 0, surface.width, surface.height};
}

bool RectEmpty(const RECTL& rect)
{
    return rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom;
}

RECTL IntersectRect(const RECTL& a, const RECTL& b)
{
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
    if (RectEmpty(r)) {
        return RECTL{};
    }
    return r;
}

RECTL UnionRect(const RECTL& a, const RECTL& b)
{
    if (RectEmpty(a)) {
        return b;
    }
    if (RectEmpty(b)) {
        return a;
    }
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
                 std::max(a.yTop, b.yTop)};
}

std::uint32_t ApplyRop(std::uint8_t rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t target)
{
    std::uint32_t result = 0;
    switch (rop) {
    case 0xCC: result = source; break;
    case 0x33: result = ~source; break;
    case 0x88: result = source & target; break;
    case 0x66: result = source ^ target; break;
    case 0xEE: result = source | target; break;
    case 0x55: result = ~target; break;
    case 0xF0: result = pattern; break;
    case 0x00: result = 0; break;
    case 0xFF: result = 0xFFFFFFFFu; break;
    default:
        // Any other of the 256 operations, bit by bit from its truth table: bit i of the
        // operation is the result for pattern bit i>>2, source bit (i>>1)&1, target bit i&1.
        for (int i = 0; i < 8; ++i) {
            if ((rop >> i) & 1) {
                result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? target : ~target);
            }
        }
        break;
    }
    return result | 0xFF000000u;  // pels stay opaque whatever the operation did to alpha
}

void FillPels(PaintSurface& surface, const RECTL& rect, const RECTL& clip, QRgb color)
{
    const QRect area = surface.Physical(IntersectRect(rect, clip));
    if (area.isEmpty()) {
        return;
    }
    // wchar_t is 32 bits here, so the C library's vector fill of wide characters fills pels;
    // a plain loop over the line is not vectorised at the build's optimisation level.
    static_assert(sizeof(wchar_t) == sizeof(QRgb));
    // The image is detached once here, not by a scanLine call per line (each of which checks
    // the sharing again: a cell of text is filled many times per paint).
    const auto pel = static_cast<wchar_t>(color);
    uchar* bits = surface.image.bits();
    const qsizetype stride = surface.image.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<wchar_t*>(bits + y * stride);
        std::wmemset(line + area.left(), pel, static_cast<std::size_t>(area.width()));
    }
    surface.Changed(area);
}

void SetPel(PaintSurface& surface, LONG x, LONG y, const RECTL& clip, QRgb color)
{
    if (x < clip.xLeft || x >= clip.xRight || y < clip.yBottom || y >= clip.yTop) {
        return;
    }
    FillPels(surface, RECTL{x, y, x + 1, y + 1}, clip, color);
}

QRgb PelAt(const PaintSurface& surface, LONG x, LONG y)
{
    const QRect area = surface.Physical(RECTL{x, y, x + 1, y + 1});
    if (area.isEmpty()) {
        return 0;
    }
    return surface.image.pixel(area.topLeft());
}

}  // namespace pm
