// The shared drawing frame on a real window image: which cells are drawn, the cleared cell,
// the inversion of marked cells and the dotted cursor frame (also over an inversion), read
// back pel by pel.
#include "items/fontmetrics.h"
#include "items/item.h"
#include "items/itemframe.h"
#include "items/itemkinds.h"
#include "platform/pm/gpi.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr ULONG kFramedKind = 7;
constexpr LONG kCell = 10;

LONG FramedWidth(ItemList*, HPS)
{
    return kCell;
}
LONG FramedHeight(const ItemList*)
{
    return kCell;
}
void FramedDraw(ItemList*, Item* item, HPS hps, const RECTL& area)
{
    RECTL window;
    if (ItemFrameBegin(item, hps, area, &window))
        ItemFrameEnd(item, hps, window);
}

MRESULT PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

QRgb Rgb(QRgb pel)
{
    return pel & 0xFFFFFF;
}

class ItemFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ItemKindOps framed;
        framed.columnWidth = FramedWidth;
        framed.rowHeight = FramedHeight;
        framed.draw = FramedDraw;
        ItemKindRegister(kFramedKind, framed);
        charWidth = 1;
        lineHeight = kCell;
        descender = 2;

        hab = WinInitialize(0);
        WinRegisterClass(hab, "ItemFrameTest", PlainProc, 0, 0);
        ULONG createFlags = FCF_TITLEBAR;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &createFlags, "ItemFrameTest", "", 0, 0, 0, &client);
        ASSERT_NE(client, 0u);
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 200, 200, SWP_SIZE | SWP_MOVE);
        hps = WinGetPS(client);
        ASSERT_NE(hps, 0u);
        // Something other than the window colour, so an undrawn cell shows.
        RECTL all{0, 0, 100, 100};
        WinFillRect(hps, &all, CLR_RED);

        list = ItemListCreate();
        list->kind = kFramedKind;
        for (int i = 0; i < 4; ++i) {
            items.push_back(ItemCreate("x", TAG_FILE));
            ItemListAppend(list, items.back());
        }
        ItemListLayout(list, hps, 4 * kCell);  // one row of four cells, at window y 0..9
    }
    void TearDown() override
    {
        ItemListFree(&list);
        WinReleasePS(hps);
        WinDestroyWindow(frame);
    }

    QRgb Pel(LONG x, LONG y)
    {
        pm::PresentationSpace* space = pm::FindSpace(hps);
        pm::PaintSurface* surface = space != nullptr ? pm::SpaceSurface(*space) : nullptr;
        return surface != nullptr ? Rgb(pm::PelAt(*surface, x, y)) : 0;
    }
    QRgb Color(COLOR color) { return Rgb(pm::ColorOrDefault(color)); }
    LONG Left(int i) const { return items[static_cast<std::size_t>(i)]->rect.xLeft; }

    testsupport::TempDrives drives{"C"};
    HAB hab = 0;
    HWND frame = 0;
    HWND client = 0;
    HPS hps = 0;
    ItemList* list = nullptr;
    std::vector<Item*> items;
};

TEST_F(ItemFrameTest, MarkedCellsInvertAndTheCursorGetsADottedFrame)
{
    items[1]->flags |= ITEM_MARKED;
    items[2]->flags |= ITEM_CURSOR;
    items[3]->flags |= ITEM_CURSOR | ITEM_MARKED;
    ItemListPaint(list, hps, kCell, 100);  // an area one row high, the window's bottom row

    const QRgb window = Color(SYSCLR_WINDOW);
    const QRgb inverted = ~window & 0xFFFFFF;
    const QRgb text = Color(SYSCLR_WINDOWTEXT);
    struct PelCase {
        const char* name;
        LONG x;
        LONG y;
        QRgb expected;
    } cases[] = {
        {"plain cell cleared", Left(0) + 4, 4, window},
        {"marked cell inverted", Left(1) + 4, 4, inverted},
        {"cursor frame starts on at its corner", Left(2), 0, text},
        {"cursor frame alternates", Left(2) + 1, 0, window},
        {"cursor frame's far corner", Left(2) + kCell - 1, kCell - 1, text},
        {"inside the cursor frame", Left(2) + 4, 4, window},
        {"cursor frame over an inversion is in the window colour", Left(3), 0, window},
        {"inverted inside a marked cursor cell", Left(3) + 4, 4, inverted},
    };
    for (const PelCase& c : cases)
        EXPECT_EQ(Pel(c.x, c.y), c.expected) << c.name;
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->flags & ITEM_REPAINT, 0) << "item " << i;
}

TEST_F(ItemFrameTest, OnlyFlaggedCellsInsideTheAreaAreDrawn)
{
    items[0]->flags &= ~ITEM_REPAINT;
    // An area 25 pels wide: the third cell starts at x 21 and is drawn, the fourth at 31 is not.
    ItemListPaint(list, hps, kCell, 25);
    const QRgb red = Color(CLR_RED);
    EXPECT_EQ(Pel(Left(0) + 4, 4), red) << "not flagged";
    EXPECT_EQ(Pel(Left(1) + 4, 4), Color(SYSCLR_WINDOW)) << "flagged and inside";
    EXPECT_EQ(Pel(Left(3) + 4, 4), red) << "outside the area";
    EXPECT_NE(items[3]->flags & ITEM_REPAINT, 0) << "still waits for its turn";
}

}  // namespace
