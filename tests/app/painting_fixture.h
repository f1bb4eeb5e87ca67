// A fixture with the real main window of ostrel32 (frame 0xC47F from the program's resources,
// the real client procedure, the scan thread) on temporary drives C: and D:, listing D:\ filled
// with a given number of files. The client logs the messages it receives (tests/support/message_log.h); the window's
// image is read pel by pel, and single pels can be put into it from outside a paint ("tracers")
// to tell pixels that a paint copied from pixels it drew again. Header only, shared by the
// layout, paint and scroll tests.
#pragma once

#include "app/client.h"
#include "app/cmdline.h"
#include "app/layout.h"
#include "resources/messages.h"
#include "app/scroll.h"
#include "app/startup.h"
#include "core/state.h"
#include "items/fileitem.h"
#include "items/fontmetrics.h"
#include "items/item.h"
#include "platform/pm/gpi.h"
#include "platform/pm/surface.h"
#include "platform/pmautomate.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "tests/support/message_log.h"
#include "tests/support/tempdrives.h"
#include "tests/support/program_reset.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline MRESULT PaintingTestClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    RecordMessage(hwnd, msg, mp1, mp2);
    return ClientWindowProc(hwnd, msg, mp1, mp2);
}

class PaintingTest : public ::testing::Test {
protected:
    static constexpr LONG kClientWidth = 400;

    void SetUp() override
    {
        ASSERT_TRUE(drives_.Ok());
        setenv("OSTREL_RUNTIME_DIR", (drives_.Root() + "/run").c_str(), 1);
        setenv("HELP", "C:\\", 1);
        testsupport::FreshProgramState();
        Layout() = WindowLayout{};
        MessageLog::clear();
        AutomationStart();
    }

    void TearDown() override
    {
        if (App().frameWindow != 0)
            WinDestroyWindow(App().frameWindow);
        App().frameWindow = 0;
        Settle();
        AutomationStop();
    }

    // Fills D:\ with `files` files named F000.C, F001.C, ... and starts the window there, its
    // client sized to kClientWidth by `height` pels. False when a step failed.
    bool Start(int files, LONG height = 300)
    {
        for (int i = 0; i < files; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "F%03d.C", i);
            if (!testsupport::WriteFile(drives_.Host('D', name), "x"))
                return false;
        }
        ApplyCommandLine({"ostrel32", "D:\\"});
        if (!SizePathBuffers() || !StartWindowSystem(PaintingTestClient) || !CreateSemaphores())
            return false;
        if (!CreateMainWindow())
            return false;
        Settle();
        SizeClientTo(kClientWidth, height);
        return Files() != nullptr && Files()->scrollTop >= 0;
    }

    // Resizes the frame so that its client gets the size, and lets the layout and paint follow.
    static void SizeClientTo(LONG width, LONG height)
    {
        const HWND frame = App().frameWindow;
        SWP framePos;
        WinQueryWindowPos(frame, &framePos);
        RECTL client;
        WinQueryWindowRect(App().clientWindow, &client);
        const LONG cx = framePos.cx + width - (client.xRight - client.xLeft);
        const LONG cy = framePos.cy + height - (client.yTop - client.yBottom);
        WinSetWindowPos(frame, 0, framePos.x, framePos.y, cx, cy, SWP_SIZE);
        Settle();
        Paint();
    }

    // Lets Qt deliver what is pending: posted messages, paints.
    static void Settle()
    {
        for (int round = 0; round < 8; ++round)
            QCoreApplication::processEvents();
    }

    // The paint asked for by the last invalidation, now.
    static void Paint()
    {
        WinUpdateWindow(App().clientWindow);
        Settle();
    }

    static void SendScroll(USHORT command, SHORT slider = 0)
    {
        WinSendMsg(App().clientWindow, WM_VSCROLL, MPFROMSHORT(USHORT(FID_VERTSCROLL)),
                   MPFROM2SHORT(USHORT(slider), command));
    }

    // The top row reached by a full repaint.
    static void GoToRow(LONG row)
    {
        SendScroll(SB_SLIDERPOSITION, SHORT(row));
        Paint();
    }

    // ---------------------------------------------------------------------------------
    // The lists.

    static ItemList* Files() { return App().fileList; }
    static std::vector<Item*> Entries()
    {
        std::vector<Item*> entries;
        for (Item* item = Files()->first; item != nullptr; item = item->next)
            entries.push_back(item);
        return entries;
    }
    static LONG ScrolledRows() { return ItemListScrolledRows(Files()); }
    // An entry's cell in client coordinates, as the grid shows it now.
    static RECTL WindowCell(const Item* entry)
    {
        const RECTL area = ItemListVisibleArea(Files(), Layout().gridHeight, Layout().width);
        RECTL cell = entry->rect;
        cell.yBottom -= area.yBottom;
        cell.yTop -= area.yBottom;
        return cell;
    }
    // Marks every third entry, so that inverted cells show where rows lie.
    static void MarkEveryThird()
    {
        int index = 0;
        for (Item* entry : Entries()) {
            if (index++ % 3 == 0)
                entry->flags |= ITEM_MARKED | ITEM_REPAINT;
        }
        Layout().forceFullRepaint = 1;
        WinInvalidateRect(App().clientWindow, nullptr, FALSE);
        Paint();
    }

    // ---------------------------------------------------------------------------------
    // The window's image.

    static QRgb Pel(LONG x, LONG y) { return pm::PelAt(*pm::WindowSurface(App().clientWindow), x, y) | 0xFF000000u; }
    static QRgb Color(COLOR color) { return pm::ColorOrDefault(color) | 0xFF000000u; }
    static RECTL ClientRect()
    {
        RECTL rect;
        WinQueryWindowRect(App().clientWindow, &rect);
        return rect;
    }
    static std::vector<QRgb> Image()
    {
        const RECTL rect = ClientRect();
        std::vector<QRgb> pels;
        for (LONG y = 0; y < rect.yTop; ++y) {
            for (LONG x = 0; x < rect.xRight; ++x)
                pels.push_back(Pel(x, y));
        }
        return pels;
    }
    // The first pel (x, y) where two images differ, skipping the pels listed; "" when none.
    static std::string FirstDifference(const std::vector<QRgb>& a, const std::vector<QRgb>& b,
                                       const std::vector<POINTL>& skip = {})
    {
        const LONG width = ClientRect().xRight;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const LONG x = LONG(i) % width;
            const LONG y = LONG(i) / width;
            bool skipped = false;
            for (const POINTL& point : skip)
                skipped = skipped || (point.x == x && point.y == y);
            if (!skipped && a[i] != b[i])
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
        return a.size() == b.size() ? "" : "size";
    }
    // A pel drawn from outside any paint, which only a copy of pixels can move and only a
    // drawing over it can take away.
    static void PutTracer(LONG x, LONG y, QRgb color = 0xFFFF0000u)
    {
        // Straight into the image: drawing through the window's calls would ask the window
        // to paint the pel again.
        pm::PaintSurface* surface = pm::WindowSurface(App().clientWindow).get();
        const QRect pel = surface->Physical(RECTL{x, y, x + 1, y + 1});
        surface->image.setPixel(pel.topLeft(), color);
    }

    testsupport::TempDrives drives_{"CD"};
};
