// The image behind a space at a pixel ratio above 1: drawing is in logical pels, the image
// has the screen's physical pixels, and a resize keeps the picture at its PM coordinates.
#include "platform/pm/gpi.h"

#include <gtest/gtest.h>

namespace {

TEST(PaintSurface, LogicalPelsCoverPhysicalPixelsAtRatioTwo)
{
    pm::PaintSurface surface;
    surface.Resize(10, 6, 2.0, 0xFFFFFFFFu);
    ASSERT_EQ(surface.image.width(), 20);
    ASSERT_EQ(surface.image.height(), 12);
    const RECTL cell{1, 1, 3, 2};  // PM: two pels wide, one high, one above the lower edge
    pm::FillPels(surface, cell, pm::SurfaceRect(surface), 0xFF000000u);
    int black = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 8 && y < 10;  // y down: rows 8 and 9
            EXPECT_EQ(surface.image.pixel(x, y) == 0xFF000000u, inside) << x << "," << y;
            black += inside;
        }
    }
    EXPECT_EQ(black, 8);
    EXPECT_EQ(pm::PelAt(surface, 2, 1), 0xFF000000u);
    EXPECT_EQ(pm::PelAt(surface, 3, 1), 0xFFFFFFFFu);

    // A bitmap in pels lands on the same logical pels, each pel doubled.
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, 0xFFFF0000u);
    source.setPixel(1, 0, 0xFF00FF00u);
    pm::BlitPixels(surface, RECTL{5, 4, 7, 5}, pm::SurfaceRect(surface), source, 0xCC, 0);
    EXPECT_EQ(pm::PelAt(surface, 5, 4), 0xFFFF0000u);
    EXPECT_EQ(pm::PelAt(surface, 6, 4), 0xFF00FF00u);
    EXPECT_EQ(surface.image.pixel(11, 2), 0xFFFF0000u);
    EXPECT_EQ(surface.image.pixel(12, 3), 0xFF00FF00u);
}

TEST(PaintSurface, ResizeKeepsThePictureAtItsPmCoordinates)
{
    struct Case {
        const char* name;
        int width;
        int height;
        qreal ratio;
    };
    const Case cases[] = {
        {"taller and wider", 12, 9, 1.0}, {"lower", 8, 3, 1.0}, {"other ratio", 10, 6, 2.0}, {"same", 8, 5, 1.0}};
    for (const Case& c : cases) {
        pm::PaintSurface surface;
        surface.Resize(8, 5, 1.0, 0xFFFFFFFFu);
        pm::SetPel(surface, 2, 1, pm::SurfaceRect(surface), 0xFF0000FFu);
        surface.Resize(c.width, c.height, c.ratio, 0xFF808080u);
        EXPECT_EQ(surface.width, c.width) << c.name;
        EXPECT_EQ(surface.height, c.height) << c.name;
        EXPECT_EQ(pm::PelAt(surface, 2, 1), 0xFF0000FFu) << c.name;
        EXPECT_EQ(pm::PelAt(surface, 3, 1), 0xFFFFFFFFu) << c.name;
        if (c.width > 8) {
            EXPECT_EQ(pm::PelAt(surface, c.width - 1, 0), 0xFF808080u) << c.name;  // new area
        }
    }
}

}  // namespace
