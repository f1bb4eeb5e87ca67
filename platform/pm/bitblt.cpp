// Bit-block transfers: copies of pixels within one presentation space (scrolling, the
// inversion of a marked cell) and from a memory space's bitmap onto another space, through
// any of the raster operations. A region copied onto itself shifted comes out right however
// the two overlap: a plain copy moves whole lines in the order that reads each one before it
// is overwritten, any other operation reads a copy of the source.
// Calls: GpiBitBlt. WinDrawBitmap (bitmaps.cpp) ends in the same transfer.
#include "platform/pm/gpi.h"
#include "platform/pm/window.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// One scan line through the operation: the common ones as plain loops the compiler turns
// into vector code, every other one through ApplyRop. The line is read and written forward;
// `in` never overlaps `out` except where it is the same pels (an operation in place).
void RopLine(std::uint8_t rop, QRgb pattern, const QRgb* in, QRgb* out, int count)
{
    switch (rop) {
    case 0xCC:
        for (int i = 0; i < count; ++i)
            out[i] = in[i] | kOpaque;
        break;
    case 0x33:
        for (int i = 0; i < count; ++i)
            out[i] = ~in[i] | kOpaque;
        break;
    case 0x88:
        for (int i = 0; i < count; ++i)
            out[i] = (in[i] & out[i]) | kOpaque;
        break;
    case 0x66:
        for (int i = 0; i < count; ++i)
            out[i] = (in[i] ^ out[i]) | kOpaque;
        break;
    case 0xEE:
        for (int i = 0; i < count; ++i)
            out[i] = in[i] | out[i] | kOpaque;
        break;
    case 0x55:
        for (int i = 0; i < count; ++i)
            out[i] = ~out[i] | kOpaque;
        break;
    case 0xF0: std::fill(out, out + count, pattern | kOpaque); break;
    case 0x00: std::fill(out, out + count, kOpaque); break;
    case 0xFF: std::fill(out, out + count, 0xFFFFFFFFu); break;
    default:
        for (int i = 0; i < count; ++i)
            out[i] = ApplyRop(rop, pattern, in[i], out[i]);
        break;
    }
}

}  // namespace

void BlitPixels(PaintSurface& target, const RECTL& rect, const RECTL& clip, const QImage& source, std::uint8_t rop,
                QRgb pattern)
{
    const QRect whole = target.PhysicalUnclipped(rect);
    const QRect visible = target.Physical(IntersectRect(rect, clip));
    if (whole.isEmpty() || visible.isEmpty() || source.isNull()) {
        return;
    }
    // Different pixel ratios (a bitmap in pels onto a window of ratio 2) or a stretching blit:
    // the source is resampled to the target's pixels, nearest pel, no smoothing.
    QImage pels = source.size() == whole.size()
        ? source
        : source.scaled(whole.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (pels.format() != QImage::Format_RGB32 && pels.format() != QImage::Format_ARGB32) {
        pels = pels.convertToFormat(QImage::Format_RGB32);
    }
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.image.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(pels.constScanLine(y - whole.top()));
        RopLine(rop, pattern, in + (visible.left() - whole.left()), out + visible.left(), visible.width());
    }
    target.Changed(visible);
}

namespace {

// A transfer from a surface onto itself, the rectangles of the same size and already cut to
// the surface and the clip, without copying the source first: in place when they coincide, by
// whole lines for a plain copy. False, with nothing drawn, for what it does not handle.
bool BlitWithin(PaintSurface& surface, const RECTL& rect, const RECTL& sourceRect, std::uint8_t rop, QRgb pattern)
{
    const QRect to = surface.Physical(rect);
    const QRect from = surface.Physical(sourceRect);
    if (to.isEmpty() || from.size() != to.size() || to != surface.PhysicalUnclipped(rect)) {
        return false;
    }
    QImage& image = surface.image;
    if (from == to) {
        // Source and target are the same pels: each line through the operation in place.
        for (int y = to.top(); y <= to.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + to.left();
            RopLine(rop, pattern, line, line, to.width());
        }
    } else if (rop == 0xCC) {
        // A plain copy onto itself shifted (a scroll): whole lines with memmove, which copes
        // with a sideways overlap; lines are taken in the order that reads each source line
        // before it is overwritten.
        const int dy = to.top() - from.top();
        const int count = to.height();
        const std::size_t bytes = static_cast<std::size_t>(to.width()) * sizeof(QRgb);
        const bool opaque = image.format() == QImage::Format_RGB32;  // alpha is always 0xFF there
        for (int i = 0; i < count; ++i) {
            const int y = dy > 0 ? to.bottom() - i : to.top() + i;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y)) + to.left();
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y - dy)) + from.left();
            std::memmove(out, in, bytes);
            if (!opaque) {
                for (int x = 0; x < to.width(); ++x)
                    out[x] |= kOpaque;
            }
        }
    } else {
        return false;
    }
    surface.Changed(to);
    return true;
}

}  // namespace

}  // namespace pm

using namespace pm;

namespace {

// Operations that read no source: only the target and the pattern count.
bool NeedsSource(LONG rop)
{
    return ((rop >> 2) & 0x33) != (rop & 0x33);
}

}  // namespace

LONG GpiBitBlt(HPS target, HPS source, LONG count, const POINTL* points, LONG rop, ULONG options)
{
    PresentationSpace* to = FindSpace(target);
    PresentationSpace* from = source != 0 ? FindSpace(source) : nullptr;
    if (to == nullptr || points == nullptr || (count != 2 && count != 3 && count != 4) || rop < 0 || rop > 0xFF ||
        options > BBO_IGNORE) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ERROR;
    }
    const bool usesSource = NeedsSource(rop);
    if (usesSource && (from == nullptr || count < 3)) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ERROR;
    }
    PaintSurface* out = SpaceSurface(*to);
    if (out == nullptr) {
        return GPI_OK;
    }
    RECTL rect{points[0].x, points[0].y, points[1].x, points[1].y};
    const RECTL clip = SpaceClip(*to, *out);
    const QRgb pattern = ColorOrDefault(to->color);
    if (!usesSource) {
        QImage none(out->PhysicalUnclipped(rect).size(), QImage::Format_RGB32);
        none.fill(0);
        BlitPixels(*out, rect, clip, none, static_cast<std::uint8_t>(rop), pattern);
        return GPI_OK;
    }
    PaintSurface* in = SpaceSurface(*from);
    if (in == nullptr) {
        return GPI_OK;
    }
    RECTL sourceRect{points[2].x, points[2].y, points[2].x + (rect.xRight - rect.xLeft),
                     points[2].y + (rect.yTop - rect.yBottom)};
    if (count == 4) {
        sourceRect.xRight = points[3].x;
        sourceRect.yTop = points[3].y;
    }
    const bool sameSize = sourceRect.xRight - sourceRect.xLeft == rect.xRight - rect.xLeft &&
        sourceRect.yTop - sourceRect.yBottom == rect.yTop - rect.yBottom;
    if (sameSize) {
        // Pels whose source lies outside the source leave the target as it was: cut both
        // rectangles to the part that has a source and a visible target.
        const LONG dx = sourceRect.xLeft - rect.xLeft;
        const LONG dy = sourceRect.yBottom - rect.yBottom;
        RECTL cut = IntersectRect(rect, clip);
        const RECTL sourceBounds = SurfaceRect(*in);
        cut = IntersectRect(cut,
                            RECTL{sourceBounds.xLeft - dx, sourceBounds.yBottom - dy, sourceBounds.xRight - dx,
                                  sourceBounds.yTop - dy});
        if (RectEmpty(cut)) {
            return GPI_OK;
        }
        rect = cut;
        sourceRect = RECTL{cut.xLeft + dx, cut.yBottom + dy, cut.xRight + dx, cut.yTop + dy};
    } else {
        sourceRect = IntersectRect(sourceRect, SurfaceRect(*in));
        if (RectEmpty(sourceRect) || RectEmpty(rect)) {
            return GPI_OK;
        }
    }
    // Within one surface the common cases need no copy of the source.
    if (in == out && sameSize && BlitWithin(*out, rect, sourceRect, static_cast<std::uint8_t>(rop), pattern)) {
        return GPI_OK;
    }
    // A copy, not a view: the target may be the source itself.
    const QImage pels = in->image.copy(in->Physical(sourceRect));
    BlitPixels(*out, rect, clip, pels, static_cast<std::uint8_t>(rop), pattern);
    return GPI_OK;
}
