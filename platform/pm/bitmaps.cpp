// Bitmaps: loading the program's pictures by id, selecting a bitmap into a memory space,
// drawing a bitmap onto a space, deleting it; and the frame icon made from picture 280.
// A masked pair is made from one drawing: the mask is black under the picture and white
// around it (ROP_SRCAND keeps the background around the picture and clears the hole), the
// image is the picture on black (ROP_SRCINVERT puts it into the hole and leaves the rest).
// Calls: GpiLoadBitmap, GpiDeleteBitmap, GpiSetBitmap, WinDrawBitmap.
#include "platform/pm/gpi.h"
#include "platform/pm/resbitmaps.h"
#include "platform/pm/window.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace pm {

namespace {

struct BitmapRecord {
    std::shared_ptr<PaintSurface> surface;
    HPS selectedIn = 0;  // the memory space it is selected in, 0 = none
};

constexpr HBITMAP kFirstBitmap = 0x00530001;

struct BitmapTable {
    std::map<HBITMAP, BitmapRecord> bitmaps;
    HBITMAP next = kFirstBitmap;
};

BitmapTable& TheBitmaps()
{
    static BitmapTable table;
    return table;
}

BitmapRecord* FindBitmap(HBITMAP bitmap)
{
    auto& bitmaps = TheBitmaps().bitmaps;
    auto found = bitmaps.find(bitmap);
    return found == bitmaps.end() ? nullptr : &found->second;
}

enum class PictureForm { AsDrawn, Mask, ImageOnBlack };

QImage Picture(ULONG id)
{
    ULONG drawing = id;
    PictureForm form = PictureForm::AsDrawn;
    if (id == kBitmapFixedMask || id == kBitmapParentMask) {
        drawing = id == kBitmapFixedMask ? kBitmapFixed : kBitmapParent;
        form = PictureForm::Mask;
    } else if (id == kBitmapFixed || id == kBitmapParent) {
        form = PictureForm::ImageOnBlack;
    }
    const char* const* xpm = ResourcePicture(drawing);
    if (xpm == nullptr) {
        return {};
    }
    QImage picture = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
    if (form == PictureForm::AsDrawn) {
        return picture;
    }
    QImage result(picture.size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const bool inside = qAlpha(in[x]) != 0;
            if (form == PictureForm::Mask) {
                out[x] = inside ? 0xFF000000u : 0xFFFFFFFFu;
            } else {
                out[x] = inside ? (in[x] | 0xFF000000u) : 0xFF000000u;
            }
        }
    }
    return result;
}

HBITMAP AddBitmap(QImage image)
{
    auto surface = std::make_shared<PaintSurface>();
    surface->width = image.width();
    surface->height = image.height();
    surface->ratio = 1.0;
    surface->image = std::move(image);
    BitmapTable& table = TheBitmaps();
    const HBITMAP handle = table.next++;
    table.bitmaps[handle] = BitmapRecord{std::move(surface), 0};
    return handle;
}

// Transparent pels take the background colour; the rest are copied as they are.
QImage OverBackground(const QImage& pels, QRgb background)
{
    if (!pels.hasAlphaChannel()) {
        return pels;
    }
    QImage result(pels.size(), QImage::Format_RGB32);
    result.fill(background);
    QPainter painter(&result);
    painter.drawImage(0, 0, pels);
    return result;
}

}  // namespace

HBITMAP NewBitmap(int width, int height, QRgb fill)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return AddBitmap(std::move(image));
}

std::shared_ptr<PaintSurface> BitmapSurface(HBITMAP bitmap)
{
    BitmapRecord* record = FindBitmap(bitmap);
    return record != nullptr ? record->surface : nullptr;
}

void DeselectBitmap(HBITMAP bitmap)
{
    if (BitmapRecord* record = FindBitmap(bitmap)) {
        record->selectedIn = 0;
    }
}

// The frame icon of the program's resources (only the icon 280 exists), in the sizes a
// desktop asks for, enlarged pel by pel so the drawing stays sharp.
void SetFrameIconFromResources(HWND frame, HMODULE /*resources*/, ULONG resourceId)
{
    WindowPtr window = FindWindow(frame);
    const char* const* xpm = ResourcePicture(resourceId == 0 ? kIconProgram : resourceId);
    if (!window || !window->widget || xpm == nullptr || resourceId != kIconProgram) {
        return;
    }
    const QImage picture(xpm);
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        icon.addPixmap(QPixmap::fromImage(picture.scaled(
            size, size, Qt::IgnoreAspectRatio, size < 32 ? Qt::SmoothTransformation : Qt::FastTransformation)));
    }
    window->widget->setWindowIcon(icon);
}

}  // namespace pm

using namespace pm;

HBITMAP GpiLoadBitmap(HPS hps, HMODULE /*module*/, ULONG id, LONG width, LONG height)
{
    if (FindSpace(hps) == nullptr || width < 0 || height < 0) {
        Fail(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    QImage image = Picture(id);
    if (image.isNull()) {
        Fail(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    if (width > 0 && height > 0 && image.size() != QSize(width, height)) {
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return AddBitmap(std::move(image));
}

BOOL GpiDeleteBitmap(HBITMAP bitmap)
{
    BitmapRecord* record = FindBitmap(bitmap);
    if (record == nullptr || record->selectedIn != 0) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    TheBitmaps().bitmaps.erase(bitmap);
    return TRUE;
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP bitmap)
{
    PresentationSpace* space = FindSpace(hps);
    BitmapRecord* record = bitmap != 0 ? FindBitmap(bitmap) : nullptr;
    if (space == nullptr || space->kind != SpaceKind::Memory || (bitmap != 0 && record == nullptr) ||
        (record != nullptr && record->selectedIn != 0 && record->selectedIn != hps)) {
        Fail(PMERR_INVALID_PARAMETERS);
        return HBM_ERROR;
    }
    const HBITMAP previous = space->bitmap;
    if (previous != 0) {
        DeselectBitmap(previous);
    }
    space->bitmap = bitmap;
    space->surface = record != nullptr ? record->surface : nullptr;
    if (record != nullptr) {
        record->selectedIn = hps;
    }
    return previous;
}

BOOL WinDrawBitmap(HPS hps, HBITMAP bitmap, const RECTL* source, const POINTL* point, COLOR /*foreground*/,
                   COLOR background, ULONG options)
{
    PresentationSpace* space = FindSpace(hps);
    BitmapRecord* record = FindBitmap(bitmap);
    QRgb back = 0;
    if (space == nullptr || record == nullptr || point == nullptr || (options & DBM_STRETCH) ||
        !ResolveColor(background, &back)) {
        // Stretching takes a target rectangle the program never passes; it is not offered.
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    PaintSurface* out = SpaceSurface(*space);
    if (out == nullptr) {
        return TRUE;
    }
    const PaintSurface& in = *record->surface;
    const RECTL part = IntersectRect(source != nullptr ? *source : SurfaceRect(in), SurfaceRect(in));
    if (RectEmpty(part)) {
        return TRUE;
    }
    // A copy: the bitmap may be the one selected in the target space itself.
    const QImage pels = OverBackground(in.image.copy(in.Physical(part)), back);
    const RECTL rect{point->x, point->y, point->x + (part.xRight - part.xLeft), point->y + (part.yTop - part.yBottom)};
    const std::uint8_t rop = (options & DBM_INVERT) ? ROP_NOTSRCCOPY : ROP_SRCCOPY;
    BlitPixels(*out, rect, SpaceClip(*space, *out), pels, rop, ColorOrDefault(space->color));
    return TRUE;
}
