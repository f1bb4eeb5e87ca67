// Painting a window: the update rectangle that WM_PAINT brings (the union of what was
// invalidated), drawing cut to it, the image that keeps what was drawn between paints and
// follows the window's size, drawing outside WM_PAINT, and no paint that asks for another.
#include "platform/pm/gpi.h"
#include "platform/pm/window.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// What the client's WM_PAINT saw and does.
struct PaintLog {
    std::vector<RECTL> updates;                   // the update rectangle of each paint
    std::function<void(HPS, const RECTL&)> draw;  // what each paint draws
    bool answer = true;                           // false: WM_PAINT is left to the default
};

PaintLog& Log()
{
    static PaintLog log;
    return log;
}

MRESULT PaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT && Log().answer) {
        RECTL update{};
        const HPS hps = WinBeginPaint(hwnd, 0, &update);
        Log().updates.push_back(update);
        if (Log().draw) {
            Log().draw(hps, update);
        }
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log() = PaintLog{};
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_TRUE(WinRegisterClass(hab_, "PaintTestClient", PaintProc, 0, 0));
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
        frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "PaintTestClient", "Paint", 0, 0, 0, &client_);
        ASSERT_NE(client_, 0u);
        WinSetWindowPos(frame_, 0, 10, 10, 240, 160, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        Settle();
        ASSERT_TRUE(WinQueryWindowRect(client_, &size_));
        ASSERT_GT(size_.xRight, 100);
        ASSERT_GT(size_.yTop, 60);
        Log().updates.clear();
    }
    void TearDown() override
    {
        WinDestroyWindow(frame_);
        Settle();
        Log() = PaintLog{};
    }
    static void Settle()
    {
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::processEvents();
        }
    }
    pm::PaintSurface& Surface() const { return *pm::WindowSurface(client_); }
    QRgb At(LONG x, LONG y) const { return pm::PelAt(Surface(), x, y) | 0xFF000000u; }
    static QRgb Color(COLOR color) { return pm::ColorOrDefault(color); }
    // Fills the whole client through a space of its own, outside any paint, and lets the
    // widget show it (its paint event brings a WM_PAINT of its own, which draws nothing).
    void FillAll(COLOR color)
    {
        const HPS hps = WinGetPS(client_);
        WinFillRect(hps, &size_, color);
        WinReleasePS(hps);
        Settle();
        Log().updates.clear();
    }

    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND frame_ = 0;
    HWND client_ = 0;
    RECTL size_{};
};

TEST_F(PaintTest, UpdateRectangleIsTheUnionAndDrawingIsCutToIt)
{
    FillAll(CLR_BLUE);
    Log().draw = [](HPS hps, const RECTL&) {
        const RECTL everything{-100, -100, 1000, 1000};
        WinFillRect(hps, &everything, CLR_RED);  // only the update rectangle may change
    };
    const RECTL a{10, 10, 20, 30};
    const RECTL b{50, 5, 60, 15};
    ASSERT_TRUE(WinInvalidateRect(client_, &a, FALSE));
    ASSERT_TRUE(WinInvalidateRect(client_, &b, FALSE));
    ASSERT_TRUE(WinUpdateWindow(client_));
    ASSERT_EQ(Log().updates.size(), 1u);
    const RECTL& update = Log().updates[0];
    EXPECT_EQ(update.xLeft, 10);
    EXPECT_EQ(update.yBottom, 5);
    EXPECT_EQ(update.xRight, 60);
    EXPECT_EQ(update.yTop, 30);
    EXPECT_EQ(At(10, 5), Color(CLR_RED));
    EXPECT_EQ(At(59, 29), Color(CLR_RED));
    EXPECT_EQ(At(60, 29), Color(CLR_BLUE));
    EXPECT_EQ(At(59, 30), Color(CLR_BLUE));
    EXPECT_EQ(At(9, 5), Color(CLR_BLUE));
    // Nothing is left to paint.
    Settle();
    EXPECT_EQ(Log().updates.size(), 1u);
}

// What a paint draws stays: a later partial paint changes only its own part, and the widget
// shows the image.
TEST_F(PaintTest, ImageKeepsWhatWasDrawnAndTheWidgetShowsIt)
{
    FillAll(CLR_GREEN);
    Log().draw = [](HPS hps, const RECTL& update) { WinFillRect(hps, &update, CLR_YELLOW); };
    const RECTL cell{30, 20, 40, 28};
    WinInvalidateRect(client_, &cell, FALSE);
    WinUpdateWindow(client_);
    EXPECT_EQ(At(35, 25), Color(CLR_YELLOW));
    EXPECT_EQ(At(100, 50), Color(CLR_GREEN));

    QWidget* widget = pm::FindWindow(client_)->widget;
    ASSERT_NE(widget, nullptr);
    Log().draw = nullptr;  // the widget's own paint shows the image without drawing anything new
    const QImage shown = widget->grab().toImage();
    const int height = widget->height();
    EXPECT_EQ(shown.pixel(35, height - 1 - 25) | 0xFF000000u, Color(CLR_YELLOW));
    EXPECT_EQ(shown.pixel(100, height - 1 - 50) | 0xFF000000u, Color(CLR_GREEN));
}

// Drawing that asks the widget to show it must not make the widget's paint ask for another
// paint: one invalidation, one WM_PAINT, however often the loop runs.
TEST_F(PaintTest, APaintThatDrawsEverythingIsNotRepeated)
{
    Log().draw = [this](HPS hps, const RECTL&) {
        WinFillRect(hps, &size_, CLR_PINK);
        const POINTL at{5, 5};
        GpiCharStringAt(hps, &at, 5, "Paint");
    };
    WinInvalidateRect(client_, nullptr, FALSE);
    Settle();
    Settle();
    EXPECT_EQ(Log().updates.size(), 1u);
    EXPECT_EQ(At(150, 50), Color(CLR_PINK));
}

TEST_F(PaintTest, UnansweredPaintIsValidated)
{
    Log().answer = false;
    WinInvalidateRect(client_, nullptr, FALSE);
    Settle();
    const RECTL tiny{1, 1, 2, 2};
    WinInvalidateRect(client_, &tiny, FALSE);
    Settle();
    // The default answer validates; the window is not asked again and again.
    EXPECT_TRUE(pm::RectEmpty(pm::FindWindow(client_)->updateRect));
}

// The image follows the window: content keeps its PM coordinates (its distance from the lower
// left), new area is the window colour and is invalid.
TEST_F(PaintTest, ResizeKeepsContentAtItsCoordinates)
{
    // The client's own micro space, as the main window makes it.
    const HDC hdc = WinOpenWindowDC(client_);
    ASSERT_NE(hdc, 0u);
    EXPECT_EQ(WinOpenWindowDC(client_), hdc);
    const SIZEL none{0, 0};
    const HPS hps = GpiCreatePS(hab_, hdc, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps, 0u);
    const RECTL mark{3, 4, 13, 9};
    WinFillRect(hps, &mark, CLR_RED);
    EXPECT_EQ(At(3, 4), Color(CLR_RED));

    Log().draw = nullptr;
    WinSetWindowPos(frame_, 0, 0, 0, 300, 220, SWP_SIZE);
    Settle();
    RECTL bigger;
    WinQueryWindowRect(client_, &bigger);
    ASSERT_GT(bigger.yTop, size_.yTop);
    ASSERT_GT(bigger.xRight, size_.xRight);
    EXPECT_EQ(Surface().width, bigger.xRight);
    EXPECT_EQ(Surface().height, bigger.yTop);
    EXPECT_EQ(At(3, 4), Color(CLR_RED));
    EXPECT_EQ(At(12, 8), Color(CLR_RED));
    EXPECT_EQ(At(bigger.xRight - 1, bigger.yTop - 1), Color(SYSCLR_WINDOW));
    ASSERT_FALSE(Log().updates.empty());
    const RECTL& update = Log().updates.back();
    EXPECT_GE(update.yTop, bigger.yTop);
    EXPECT_GE(update.xRight, bigger.xRight);

    // The same space draws on after the resize.
    const RECTL corner{bigger.xRight - 2, bigger.yTop - 2, bigger.xRight, bigger.yTop};
    WinFillRect(hps, &corner, CLR_BLUE);
    EXPECT_EQ(At(bigger.xRight - 1, bigger.yTop - 1), Color(CLR_BLUE));
    EXPECT_TRUE(GpiDestroyPS(hps));
}

TEST_F(PaintTest, SpacesAndHandlesAreChecked)
{
    RECTL update;
    EXPECT_EQ(WinBeginPaint(0x7FFF1234, 0, &update), 0u);
    EXPECT_FALSE(WinInvalidateRect(0x7FFF1234, nullptr, FALSE));
    EXPECT_TRUE(WinInvalidateRect(HWND_DESKTOP, nullptr, FALSE));
    EXPECT_EQ(WinGetPS(0x7FFF1234), 0u);
    const HPS cached = WinGetPS(client_);
    ASSERT_NE(cached, 0u);
    EXPECT_FALSE(GpiDestroyPS(cached));  // a cached space goes back with WinReleasePS
    EXPECT_FALSE(WinEndPaint(cached));   // not painting
    EXPECT_TRUE(WinReleasePS(cached));
    EXPECT_FALSE(WinReleasePS(cached));
}

}  // namespace
