// Drive entries: the records KItmCreate makes, the button and row measures, and the drawing of
// a button on a real presentation space: where the bitmap and the letter land for small and
// large fonts, a marked button whose picture is never inverted, the masks that keep the
// background around the fixed-disk and parent pictures, and the entries that are not drawn.
#include "items/diskitem.h"
#include "items/drives.h"
#include "items/fontmetrics.h"
#include "items/icons.h"
#include "platform/pmres.h"
#include "resources/resourceset.h"
#include "tests/support/pmcanvas.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr LONG kCellWidth = 80;

class DiskItemTest : public testsupport::TempDrivesTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        // The drive pictures come with the program's registered resources.
        ASSERT_TRUE(WinRegisterResources(OstrelResources()));
        if (bitmapPS == 0)
            LoadDriveBitmaps();
        saved_[0] = lineHeight;
        saved_[1] = descender;
        saved_[2] = charWidth;
        charWidth = 1;  // the visible area's width units are pels
    }
    void TearDown() override
    {
        lineHeight = saved_[0];
        descender = saved_[1];
        charWidth = saved_[2];
        ItemFree(&item);
    }

    // The visible area of a one-row list whose row is `rowHeight` high at the window's bottom.
    static RECTL AreaOf(LONG rowHeight) { return RECTL{1, 0, 400, rowHeight}; }

    Item* item = nullptr;

private:
    LONG saved_[3] = {};
};

// Every pel of the rectangle that differs between the two canvases, as "x,y" texts.
std::string Differences(const pmtest::Canvas& a, const pmtest::Canvas& b, const RECTL& rect)
{
    std::string found;
    for (LONG y = rect.yBottom; y < rect.yTop; ++y) {
        for (LONG x = rect.xLeft; x < rect.xRight; ++x) {
            if (a.At(x, y) != b.At(x, y) && found.size() < 200)
                found += std::to_string(x) + "," + std::to_string(y) + " ";
        }
    }
    return found;
}

TEST_F(DiskItemTest, RecordsCarryTypeLetterAndTheTypesBitmap)
{
    struct Case {
        const char* name;
        LONG tag;
        LONG type;
        LONG letter;
        HBITMAP* bitmap;
    };
    const Case cases[] = {
        {"remote", 'N', DRIVE_REMOTE, 'N', &remoteBitmap},
        {"removable", 'A', DRIVE_REMOVABLE, 'A', &removableBitmap},
        {"fixed", 'C', DRIVE_FIXED, 'C', &fixedBitmap},
        {"parent", TAG_PARENT, DRIVE_PARENT, 0, &parentBitmap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item* made = KItmCreate(c.tag, c.type);
        ASSERT_NE(made, nullptr);
        const DiskItem* disk = DiskItemOf(made);
        ASSERT_NE(disk, nullptr);
        EXPECT_EQ(made->kind, KIND_DRIVE);
        EXPECT_EQ(made->tag, c.tag);
        EXPECT_EQ(made->text, " ");
        EXPECT_EQ(made->flags, ITEM_REPAINT);
        EXPECT_EQ(disk->driveType, c.type);
        EXPECT_EQ(disk->letter, c.letter);
        EXPECT_NE(*c.bitmap, 0u);
        EXPECT_EQ(disk->bitmap, *c.bitmap);
        ItemFree(&made);
        EXPECT_EQ(made, nullptr);
    }
}

TEST_F(DiskItemTest, AnInvalidTypeIsLoggedAndStopsTheProgram)
{
    // Forked, so the child writes into this test's drive C.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(KItmCreate('C', 4), testing::ExitedWithCode(99), "");
    EXPECT_NE(testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG")).find("Invalid Drive Type in KItmCreate: 4\n"),
              std::string::npos);
}

TEST_F(DiskItemTest, ButtonWidthIsTheLetterWidthPlus45)
{
    pmtest::Canvas canvas(100, 40);
    POINTL box[TXTBOX_COUNT] = {};
    ASSERT_TRUE(GpiQueryTextBox(canvas.hps(), 1, "W", TXTBOX_COUNT, box));
    LONG letterWidth = box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
    ASSERT_GT(letterWidth, 0);

    item = KItmCreate('W', DRIVE_FIXED);
    EXPECT_EQ(DriveButtonWidth(item, canvas.hps()), letterWidth + 45);
    Item* parent = KItmCreate(TAG_PARENT, DRIVE_PARENT);
    EXPECT_EQ(DriveButtonWidth(parent, canvas.hps()), 45);
    ItemFree(&parent);
}

TEST_F(DiskItemTest, RowHeightIsTheLineHeightButAtLeast20AboveSixteen)
{
    const struct {
        LONG lineHeight;
        LONG row;
    } cases[] = {{12, 20}, {16, 20}, {17, 17}, {24, 24}};
    for (const auto& c : cases) {
        lineHeight = c.lineHeight;
        EXPECT_EQ(DriveRowHeight(), c.row) << "lineHeight " << c.lineHeight;
    }
}

// The button drawn by DiskItemDraw against the same button put together by hand: the cell
// cleared, the letter at xLeft + 39 on the raised base line, the bitmap at xLeft + 5.
TEST_F(DiskItemTest, BitmapAndLetterLandAtTheirOffsets)
{
    struct Case {
        const char* name;
        LONG lineHeight;
        LONG descender;
        LONG type;
        ULONG code;
        LONG letterRaise;  // the letter's base line above yBottom + descender
        LONG bitmapY;      // the bitmap's bottom above the row's bottom
    };
    const Case cases[] = {
        {"small font, removable", 12, 3, DRIVE_REMOVABLE, DRAW_REMOVABLE, 4, 2},
        {"line height 16, remote", 16, 4, DRIVE_REMOTE, DRAW_REMOTE, 2, 2},
        {"large font, fixed", 24, 5, DRIVE_FIXED, DRAW_FIXED, 0, 4},
        {"large font, parent", 21, 5, DRIVE_PARENT, DRAW_PARENT, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lineHeight = c.lineHeight;
        descender = c.descender;
        const LONG row = DriveRowHeight();
        const LONG xLeft = 11;
        const LONG yBottom = 6;  // window y of the row's bottom: the area starts 6 pels lower
        const RECTL area{1, -yBottom, 400, row};

        pmtest::Canvas drawn(120, 40);
        Item* button = KItmCreate(c.type == DRIVE_PARENT ? TAG_PARENT : 'K', c.type);
        ItemSetRect(button, xLeft, 0, xLeft + kCellWidth, row);
        DiskItemDraw(button, drawn.hps(), area);
        EXPECT_EQ(button->flags & ITEM_REPAINT, 0);
        ItemFree(&button);

        pmtest::Canvas expected(120, 40);
        const RECTL cell{xLeft, yBottom, xLeft + kCellWidth, yBottom + row};
        WinFillRect(expected.hps(), &cell, SYSCLR_WINDOW);
        GpiSetColor(expected.hps(), SYSCLR_WINDOWTEXT);
        if (c.type != DRIVE_PARENT) {
            POINTL letterAt{xLeft + 39, yBottom + c.descender + c.letterRaise};
            GpiCharStringAt(expected.hps(), &letterAt, 1, "K");
        }
        DrawDriveBitmap(expected.hps(), POINTL{xLeft + 5, yBottom + c.bitmapY}, c.code);

        EXPECT_EQ(Differences(drawn, expected, RECTL{0, 0, 120, 40}), "");
        // The picture is really there: the bitmap's box differs from a blank cell.
        pmtest::Canvas blank(120, 40);
        EXPECT_NE(
            Differences(drawn, blank, RECTL{xLeft + 5, yBottom + c.bitmapY, xLeft + 37, yBottom + c.bitmapY + 16}), "");
    }
}

// A marked button is inverted, but its picture is drawn afterwards and never inverted; the
// fixed-disk picture goes through its mask, so the inverted background shows around it.
TEST_F(DiskItemTest, MarkedButtonInvertsTheCellButNotThePicture)
{
    lineHeight = 24;
    descender = 5;
    pmtest::Canvas drawn(120, 40);
    item = KItmCreate('C', DRIVE_FIXED);
    item->flags |= ITEM_MARKED;
    ItemSetRect(item, 1, 0, 1 + kCellWidth, 24);
    DiskItemDraw(item, drawn.hps(), AreaOf(24));

    pmtest::Canvas expected(120, 40);
    const RECTL cell{1, 0, 1 + kCellWidth, 24};
    WinFillRect(expected.hps(), &cell, SYSCLR_WINDOW);
    GpiSetColor(expected.hps(), SYSCLR_WINDOWTEXT);
    POINTL letterAt{40, 5};
    GpiCharStringAt(expected.hps(), &letterAt, 1, "C");
    POINTL corners[3] = {{1, 0}, {1 + kCellWidth, 24}, {1, 0}};
    GpiBitBlt(expected.hps(), expected.hps(), 3, corners, ROP_NOTSRCCOPY, BBO_IGNORE);
    DrawDriveBitmap(expected.hps(), POINTL{6, 4}, DRAW_FIXED);

    EXPECT_EQ(Differences(drawn, expected, RECTL{0, 0, 120, 40}), "");
    // Outside the picture and the letter the cell is inverted.
    EXPECT_NE(drawn.At(2, 1), pmtest::Canvas::Color(SYSCLR_WINDOW));
}

// Drawn on two different backgrounds, every pel of a masked bitmap's box is either the
// background (around the picture) or the same on both (the picture itself).
TEST_F(DiskItemTest, MaskedBitmapsKeepTheBackgroundAroundThePicture)
{
    for (ULONG code : {DRAW_FIXED, DRAW_PARENT}) {
        SCOPED_TRACE(code);
        pmtest::Canvas light(40, 20);
        pmtest::Canvas dark(40, 20);
        const RECTL all{0, 0, 40, 20};
        WinFillRect(dark.hps(), &all, CLR_RED);
        DrawDriveBitmap(light.hps(), POINTL{4, 2}, code);
        DrawDriveBitmap(dark.hps(), POINTL{4, 2}, code);
        const QRgb lightBack = pmtest::Canvas::Color(SYSCLR_WINDOW);
        const QRgb darkBack = pmtest::Canvas::Color(CLR_RED);
        int background = 0;
        int picture = 0;
        for (LONG y = 0; y < 20; ++y) {
            for (LONG x = 0; x < 40; ++x) {
                const bool inBox = x >= 4 && x < 36 && y >= 2 && y < 18;
                if (light.At(x, y) == lightBack && dark.At(x, y) == darkBack) {
                    ++background;
                } else {
                    EXPECT_TRUE(inBox) << "drawn outside the box at " << x << "," << y;
                    EXPECT_EQ(light.At(x, y), dark.At(x, y))
                        << "picture pel depends on the background at " << x << "," << y;
                    ++picture;
                }
            }
        }
        EXPECT_GT(picture, 0);
        EXPECT_GT(background, 40 * 20 - 32 * 16);  // some of the box itself stays background
    }
}

TEST_F(DiskItemTest, OnlyFlaggedButtonsInsideTheAreaAreDrawn)
{
    lineHeight = 24;
    descender = 5;
    struct Case {
        const char* name;
        bool flagged;
        RECTL cell;
    };
    const Case cases[] = {
        {"not flagged", false, RECTL{1, 0, 81, 24}},
        {"above the area", true, RECTL{1, 24, 81, 48}},
        {"right of the area", true, RECTL{401, 0, 481, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pmtest::Canvas drawn(120, 40);
        pmtest::Canvas blank(120, 40);
        Item* button = KItmCreate('C', DRIVE_REMOVABLE);
        ItemSetRect(button, c.cell.xLeft, c.cell.yBottom, c.cell.xRight, c.cell.yTop);
        if (!c.flagged)
            button->flags &= ~ITEM_REPAINT;
        DiskItemDraw(button, drawn.hps(), AreaOf(24));
        EXPECT_EQ(Differences(drawn, blank, RECTL{0, 0, 120, 40}), "");
        EXPECT_EQ((button->flags & ITEM_REPAINT) != 0, c.flagged) << "an entry outside stays flagged";
        ItemFree(&button);
    }
}

}  // namespace
