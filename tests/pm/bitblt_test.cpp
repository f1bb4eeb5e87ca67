// Bit-block transfers: inversion of a cell in place, copies of a region onto itself shifted
// (the scrolling of the entry grid), sources that reach outside, and the raster operations
// between two spaces.
#include "tests/support/pmcanvas.h"

#include <gtest/gtest.h>

using pmtest::Canvas;

namespace {

// Each row of the canvas its own colour, so that a shifted copy shows where each row went.
QRgb RowColor(LONG y)
{
    return 0xFF000000u | static_cast<QRgb>(0x010203 * (y + 1));
}
QRgb ColumnColor(LONG x)
{
    return 0xFF000000u | static_cast<QRgb>(0x030201 * (x + 1));
}

void PaintRows(Canvas& canvas)
{
    auto& surface = canvas.Surface();
    for (LONG y = 0; y < canvas.height(); ++y) {
        for (LONG x = 0; x < canvas.width(); ++x) {
            pm::SetPel(surface, x, y, pm::SurfaceRect(surface), RowColor(y));
        }
    }
}

TEST(GpiBitBlt, NotSrcCopyOntoItselfInvertsTheCellOnly)
{
    Canvas canvas(16, 12);
    HPS hps = canvas.hps();
    const RECTL cell{4, 3, 12, 9};
    WinFillRect(hps, &cell, SYSCLR_WINDOW);
    GpiSetColor(hps, CLR_RED);
    const POINTL at{5, 5};
    const POINTL to{10, 5};
    GpiMove(hps, &at);
    GpiLine(hps, &to);  // something inside the cell that is not the background
    const QRgb before[2] = {canvas.At(6, 5), canvas.At(6, 6)};

    const POINTL points[3] = {{cell.xLeft, cell.yBottom}, {cell.xRight, cell.yTop}, {cell.xLeft, cell.yBottom}};
    ASSERT_EQ(GpiBitBlt(hps, hps, 3, points, ROP_NOTSRCCOPY, BBO_OR), GPI_OK);
    EXPECT_EQ(canvas.At(6, 5), (~before[0]) | 0xFF000000u);
    EXPECT_EQ(canvas.At(6, 6), (~before[1]) | 0xFF000000u);
    for (LONG y = cell.yBottom; y < cell.yTop; ++y) {
        for (LONG x = cell.xLeft; x < cell.xRight; ++x) {
            EXPECT_NE(canvas.At(x, y), Canvas::Color(SYSCLR_WINDOW)) << x << "," << y;
        }
    }
    // Nothing outside the cell changed: the right and top edges are exclusive.
    EXPECT_EQ(canvas.At(cell.xRight, 4), Canvas::Color(SYSCLR_WINDOW));
    EXPECT_EQ(canvas.At(5, cell.yTop), Canvas::Color(SYSCLR_WINDOW));
    EXPECT_EQ(canvas.At(cell.xLeft - 1, 4), Canvas::Color(SYSCLR_WINDOW));
    EXPECT_EQ(canvas.At(5, cell.yBottom - 1), Canvas::Color(SYSCLR_WINDOW));
    // Inverting again gives the cell back.
    ASSERT_EQ(GpiBitBlt(hps, hps, 3, points, ROP_NOTSRCCOPY, BBO_OR), GPI_OK);
    EXPECT_EQ(canvas.At(6, 5), before[0]);
    EXPECT_EQ(canvas.At(4, 3), Canvas::Color(SYSCLR_WINDOW));
}

// The scroll of the grid: the copy reads its source whole before it writes, whichever way
// the two regions overlap.
TEST(GpiBitBlt, OverlappingCopyWithinOneSpace)
{
    struct Case {
        const char* name;
        LONG dx;
        LONG dy;
    };
    const Case cases[] = {
        {"up by two rows", 0, 2}, {"down by two rows", 0, -2}, {"up by one row", 0, 1},
        {"right by three", 3, 0}, {"left by three", -3, 0},    {"diagonal", 2, -1},
    };
    const LONG width = 10;
    const LONG height = 12;
    for (const Case& c : cases) {
        Canvas canvas(width, height);
        HPS hps = canvas.hps();
        auto& surface = canvas.Surface();
        // Each pel a colour of its own row and column.
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < width; ++x) {
                pm::SetPel(surface, x, y, pm::SurfaceRect(surface), RowColor(y) ^ (ColumnColor(x) & 0x00FFFFFF));
            }
        }
        const auto original = [&](LONG x, LONG y) { return RowColor(y) ^ (ColumnColor(x) & 0x00FFFFFF); };
        // Target: the whole canvas moved by (dx, dy); source: the canvas itself.
        const RECTL target{std::max<LONG>(0, c.dx), std::max<LONG>(0, c.dy), width + std::min<LONG>(0, c.dx),
                           height + std::min<LONG>(0, c.dy)};
        const POINTL points[3] = {
            {target.xLeft, target.yBottom}, {target.xRight, target.yTop}, {target.xLeft - c.dx, target.yBottom - c.dy}};
        ASSERT_EQ(GpiBitBlt(hps, hps, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK) << c.name;
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < width; ++x) {
                const bool moved = x >= target.xLeft && x < target.xRight && y >= target.yBottom && y < target.yTop;
                const QRgb expected = moved ? original(x - c.dx, y - c.dy) : original(x, y);
                ASSERT_EQ(canvas.At(x, y), expected) << c.name << " at " << x << "," << y;
            }
        }
    }
}

// A scroll step whose source starts below the space (the grid's base can be negative):
// target pels without a source keep what they had.
TEST(GpiBitBlt, SourceOutsideTheSpaceLeavesTheTarget)
{
    Canvas canvas(6, 10);
    HPS hps = canvas.hps();
    PaintRows(canvas);
    const POINTL points[3] = {{0, 0}, {6, 6}, {0, -3}};
    ASSERT_EQ(GpiBitBlt(hps, hps, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    for (LONG y = 0; y < 10; ++y) {
        const QRgb expected = y < 3 ? RowColor(y) : y < 6 ? RowColor(y - 3) : RowColor(y);
        EXPECT_EQ(canvas.At(2, y), expected) << "row " << y;
    }
}

TEST(GpiBitBlt, RasterOperationsFromAnotherSpace)
{
    struct Case {
        const char* name;
        LONG rop;
        QRgb expected;  // for source 0x00F0CC33 onto target 0x00AA55FF
    };
    const QRgb source = 0xFFF0CC33u;
    const QRgb target = 0xFFAA55FFu;
    const Case cases[] = {
        {"SRCCOPY", ROP_SRCCOPY, source},        {"NOTSRCCOPY", ROP_NOTSRCCOPY, 0xFF0F33CCu},
        {"SRCAND", ROP_SRCAND, 0xFFA04433u},     {"SRCINVERT", ROP_SRCINVERT, 0xFF5A99CCu},
        {"SRCPAINT", ROP_SRCPAINT, 0xFFFADDFFu}, {"DSTINVERT", ROP_DSTINVERT, 0xFF55AA00u},
    };
    for (const Case& c : cases) {
        Canvas from(8, 8);
        Canvas to(8, 8);
        auto fill = [](Canvas& canvas, QRgb color) {
            auto& surface = canvas.Surface();
            pm::FillPels(surface, pm::SurfaceRect(surface), pm::SurfaceRect(surface), color);
        };
        fill(from, source);
        fill(to, target);
        const POINTL points[3] = {{2, 2}, {5, 5}, {0, 0}};
        ASSERT_EQ(GpiBitBlt(to.hps(), from.hps(), 3, points, c.rop, BBO_IGNORE), GPI_OK) << c.name;
        EXPECT_EQ(to.At(3, 3), c.expected) << c.name;
        EXPECT_EQ(to.At(5, 5), target) << c.name;
    }
}

TEST(GpiBitBlt, StretchesInTheFourPointForm)
{
    Canvas from(4, 4);
    PaintRows(from);
    Canvas to(8, 8);
    const POINTL points[4] = {{0, 0}, {8, 8}, {0, 0}, {4, 4}};
    ASSERT_EQ(GpiBitBlt(to.hps(), from.hps(), 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    for (LONG y = 0; y < 8; ++y) {
        EXPECT_EQ(to.At(5, y), RowColor(y / 2)) << "row " << y;
    }
}

TEST(GpiBitBlt, RefusesBadArguments)
{
    Canvas canvas(4, 4);
    const POINTL points[4] = {{0, 0}, {2, 2}, {0, 0}, {2, 2}};
    EXPECT_EQ(GpiBitBlt(canvas.hps(), canvas.hps(), 1, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(canvas.hps(), canvas.hps(), 5, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(canvas.hps(), 0, 3, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);  // needs a source
    EXPECT_EQ(GpiBitBlt(canvas.hps(), canvas.hps(), 3, nullptr, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(0x999, canvas.hps(), 3, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
    // An operation without a source needs none.
    EXPECT_EQ(GpiBitBlt(canvas.hps(), 0, 2, points, ROP_DSTINVERT, BBO_OR), GPI_OK);
    EXPECT_EQ(canvas.At(1, 1), (~Canvas::Color(SYSCLR_WINDOW)) | 0xFF000000u);
}

}  // namespace
