// A memory presentation space on a scratch bitmap, for pixel checks of the graphics calls.
// Header only: it needs Qt and the window layer, so only the window-system tests include it.
#pragma once

#include "platform/pm/gpi.h"
#include "platform/pmgpi.h"

#include <string>

namespace pmtest {

// A space of width by height pels filled with the window colour, with readers of its pels in
// PM coordinates (origin lower left).
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height)
    {
        hdc_ = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
        const SIZEL size{width, height};
        hps_ = GpiCreatePS(0, hdc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        bitmap_ = pm::NewBitmap(width, height, Color(SYSCLR_WINDOW));
        GpiSetBitmap(hps_, bitmap_);
    }
    ~Canvas()
    {
        GpiSetBitmap(hps_, 0);
        GpiDeleteBitmap(bitmap_);
        GpiDestroyPS(hps_);
        DevCloseDC(hdc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HPS hps() const { return hps_; }
    pm::PaintSurface& Surface() const { return *pm::BitmapSurface(bitmap_); }
    int width() const { return width_; }
    int height() const { return height_; }
    QRgb At(LONG x, LONG y) const { return pm::PelAt(*pm::BitmapSurface(bitmap_), x, y) | 0xFF000000u; }

    // Row y from x0 to x1 inclusive: '#' for pels of the colour `ink`, '.' for others.
    std::string Row(LONG y, LONG x0, LONG x1, QRgb ink) const
    {
        std::string row;
        for (LONG x = x0; x <= x1; ++x) {
            row += At(x, y) == ink ? '#' : '.';
        }
        return row;
    }

    static QRgb Color(COLOR color) { return pm::ColorOrDefault(color); }

private:
    int width_;
    int height_;
    HDC hdc_ = 0;
    HPS hps_ = 0;
    HBITMAP bitmap_ = 0;
};

}  // namespace pmtest
