// The drive-row bitmaps: loading by id, selecting into a memory space, and the two ways they
// are drawn: plainly over the window colour, and through a mask (ROP_SRCAND, then the image
// with ROP_SRCINVERT) so the row's background stays around the picture.
#include "platform/pm/resbitmaps.h"
#include "platform/pmres.h"
#include "resources/resourceset.h"
#include "tests/support/pmcanvas.h"

#include <QImage>

#include <gtest/gtest.h>

using pmtest::Canvas;

namespace {

// The pictures are the program's: they come with its registered resources.
class DriveBitmaps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WinRegisterResources(OstrelResources())); }
};

// The drawing of a picture as stored: transparent outside the picture.
QImage Drawing(ULONG id)
{
    return QImage(pm::ResourcePicture(id)).convertToFormat(QImage::Format_ARGB32);
}

// The drawing's pel at PM (x, y) of a 16-pel-high picture.
QRgb DrawingAt(const QImage& drawing, int x, int y)
{
    return drawing.pixel(x, drawing.height() - 1 - y);
}

// The bitmap memory space the drive row draws through: 64 by 32 pels on a memory context.
struct BitmapSpace {
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    HPS hps = 0;
    BitmapSpace()
    {
        const SIZEL size{64, 32};
        hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_NORMAL | GPIA_ASSOC);
    }
    ~BitmapSpace()
    {
        GpiSetBitmap(hps, 0);
        GpiDestroyPS(hps);
        DevCloseDC(hdc);
    }
};

TEST_F(DriveBitmaps, MaskedDrawingKeepsTheBackgroundOutsideThePicture)
{
    struct Case {
        const char* name;
        ULONG image;
        ULONG mask;
    };
    const Case cases[] = {{"fixed 554/556", 554, 556}, {"parent 555/557", 555, 557}};
    for (const Case& c : cases) {
        BitmapSpace space;
        const HBITMAP image = GpiLoadBitmap(space.hps, 0, c.image, 32, 16);
        const HBITMAP mask = GpiLoadBitmap(space.hps, 0, c.mask, 32, 16);
        ASSERT_NE(image, 0u) << c.name;
        ASSERT_NE(mask, 0u) << c.name;

        // The row was filled with a colour the pictures do not use, to see every pel it keeps.
        Canvas row(48, 24);
        const RECTL all{0, 0, 48, 24};
        WinFillRect(row.hps(), &all, CLR_CYAN);
        const QRgb background = Canvas::Color(CLR_CYAN);
        const POINTL at{5, 4};
        const POINTL points[3] = {at, {at.x + 32, at.y + 16}, {0, 0}};
        const POINTL origin{0, 0};

        ASSERT_NE(GpiSetBitmap(space.hps, mask), HBM_ERROR) << c.name;
        ASSERT_TRUE(WinDrawBitmap(space.hps, mask, nullptr, &origin, 0, SYSCLR_WINDOW, DBM_NORMAL)) << c.name;
        ASSERT_EQ(GpiBitBlt(row.hps(), space.hps, 3, points, ROP_SRCAND, BBO_IGNORE), GPI_OK) << c.name;
        ASSERT_EQ(GpiSetBitmap(space.hps, image), mask) << c.name;
        ASSERT_TRUE(WinDrawBitmap(space.hps, image, nullptr, &origin, 0, SYSCLR_WINDOW, DBM_NORMAL)) << c.name;
        ASSERT_EQ(GpiBitBlt(row.hps(), space.hps, 3, points, ROP_SRCINVERT, BBO_IGNORE), GPI_OK) << c.name;

        const QImage drawing = Drawing(c.image);
        int inside = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb drawn = DrawingAt(drawing, x, y);
                const QRgb expected = qAlpha(drawn) == 0 ? background : (drawn | 0xFF000000u);
                inside += qAlpha(drawn) != 0;
                ASSERT_EQ(row.At(at.x + x, at.y + y), expected) << c.name << " at " << x << "," << y;
            }
        }
        EXPECT_GT(inside, 100) << c.name;      // a real picture,
        EXPECT_LT(inside, 32 * 16) << c.name;  // with background around it
        EXPECT_EQ(row.At(at.x - 1, at.y), background) << c.name;
        EXPECT_EQ(row.At(at.x + 32, at.y + 15), background) << c.name;
        EXPECT_EQ(row.At(at.x, at.y + 16), background) << c.name;

        GpiSetBitmap(space.hps, 0);
        EXPECT_TRUE(GpiDeleteBitmap(image));
        EXPECT_TRUE(GpiDeleteBitmap(mask));
    }
}

TEST_F(DriveBitmaps, PlainBitmapsTakeTheBackgroundColourAroundThePicture)
{
    for (ULONG id : {552u, 553u}) {
        Canvas row(40, 20);
        const RECTL all{0, 0, 40, 20};
        WinFillRect(row.hps(), &all, CLR_YELLOW);  // the window colour must replace this
        const HBITMAP bitmap = GpiLoadBitmap(row.hps(), 0, id, 32, 16);
        ASSERT_NE(bitmap, 0u) << id;
        const POINTL at{3, 2};
        ASSERT_TRUE(WinDrawBitmap(row.hps(), bitmap, nullptr, &at, 0, SYSCLR_WINDOW, DBM_NORMAL)) << id;
        const QImage drawing = Drawing(id);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb drawn = DrawingAt(drawing, x, y);
                const QRgb expected = qAlpha(drawn) == 0 ? Canvas::Color(SYSCLR_WINDOW) : (drawn | 0xFF000000u);
                ASSERT_EQ(row.At(at.x + x, at.y + y), expected) << id << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(row.At(2, 2), Canvas::Color(CLR_YELLOW)) << id;
        EXPECT_TRUE(GpiDeleteBitmap(bitmap));
    }
}

TEST_F(DriveBitmaps, LoadingAndSelecting)
{
    BitmapSpace space;
    for (ULONG id = 552; id <= 557; ++id) {
        const HBITMAP bitmap = GpiLoadBitmap(space.hps, 0, id, 32, 16);
        ASSERT_NE(bitmap, 0u) << id;
        EXPECT_EQ(pm::BitmapSurface(bitmap)->width, 32) << id;
        EXPECT_EQ(pm::BitmapSurface(bitmap)->height, 16) << id;
        GpiDeleteBitmap(bitmap);
    }
    EXPECT_EQ(GpiLoadBitmap(space.hps, 0, 558, 32, 16), 0u);
    EXPECT_EQ(GpiLoadBitmap(0, 0, 552, 32, 16), 0u);

    const HBITMAP stretched = GpiLoadBitmap(space.hps, 0, 552, 64, 32);
    EXPECT_EQ(pm::BitmapSurface(stretched)->width, 64);
    const HBITMAP other = GpiLoadBitmap(space.hps, 0, 553, 0, 0);  // its own size
    EXPECT_EQ(pm::BitmapSurface(other)->height, 16);

    EXPECT_EQ(GpiSetBitmap(space.hps, stretched), 0u);
    EXPECT_FALSE(GpiDeleteBitmap(stretched));  // still selected
    BitmapSpace second;
    EXPECT_EQ(GpiSetBitmap(second.hps, stretched), HBM_ERROR);  // one space at a time
    const HPS screen = WinGetScreenPS(HWND_DESKTOP);
    EXPECT_EQ(GpiSetBitmap(screen, other), HBM_ERROR);  // only memory spaces hold bitmaps
    EXPECT_TRUE(WinReleasePS(screen));
    EXPECT_EQ(GpiSetBitmap(space.hps, other), stretched);
    EXPECT_TRUE(GpiDeleteBitmap(stretched));
    EXPECT_EQ(GpiSetBitmap(space.hps, 0), other);
    EXPECT_TRUE(GpiDeleteBitmap(other));
    EXPECT_FALSE(GpiDeleteBitmap(other));
}

}  // namespace
