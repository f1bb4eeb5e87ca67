// WM_PAINT of the main window through the real frame: a partial repaint draws only the entries
// flagged for repaint, the force-full-repaint flag redraws everything, the busy text stands
// centred in place of both lists while a scan runs, the separator is solid under the mask "*"
// and short-dashed under any other, and the path order left over from the tree view goes back
// to the name order after the paint.
#include "tests/app/painting_fixture.h"

#include "resources/commandids.h"
#include "app/menustate.h"
#include "resources/stringtable.h"

#include <string>

namespace {

constexpr QRgb kTracer = 0xFFFF0000u;

class PaintTest : public PaintingTest {
protected:
    static void SetScanBusy(USHORT busy)
    {
        DosRequestMutexSem(App().scanMutex, SEM_INDEFINITE_WAIT);
        App().scanBusy = busy;
        DosReleaseMutexSem(App().scanMutex);
    }
    static void Repaint(USHORT fullRedraw, USHORT force)
    {
        Layout().fullRedraw = fullRedraw;
        Layout().forceFullRepaint = force;
        WinInvalidateRect(App().clientWindow, nullptr, TRUE);
        Paint();
    }
    // A pel inside an entry's cell away from its text.
    static POINTL InCell(const Item* entry)
    {
        const RECTL cell = WindowCell(entry);
        return POINTL{cell.xRight - 2, cell.yTop - 2};
    }
    static bool Ink(QRgb pel) { return pel != Color(SYSCLR_WINDOW); }
};

TEST_F(PaintTest, PartialRepaintDrawsOnlyFlaggedEntries)
{
    ASSERT_TRUE(Start(20));
    const std::vector<Item*> entries = Entries();
    Item* changed = entries.at(4);
    Item* untouched = entries.at(5);
    const POINTL inChanged = InCell(changed);
    const POINTL inUntouched = InCell(untouched);
    PutTracer(inChanged.x, inChanged.y);
    PutTracer(inUntouched.x, inUntouched.y);

    changed->flags |= ITEM_MARKED | ITEM_REPAINT;
    Repaint(0, 0);
    EXPECT_EQ(Pel(inChanged.x, inChanged.y), ~Color(SYSCLR_WINDOW) | 0xFF000000u) << "drawn again, marked";
    EXPECT_EQ(Pel(inUntouched.x, inUntouched.y), kTracer) << "not drawn";
    EXPECT_EQ(Layout().fullRedraw, 1) << "the next paint is a full one again";

    struct RepaintCase {
        const char* name;
        USHORT fullRedraw;
        USHORT force;
    };
    for (const RepaintCase& test : {RepaintCase{"full redraw", 1, 0}, RepaintCase{"forced over a partial one", 0, 1}}) {
        SCOPED_TRACE(test.name);
        PutTracer(inUntouched.x, inUntouched.y);
        Repaint(test.fullRedraw, test.force);
        EXPECT_EQ(Pel(inUntouched.x, inUntouched.y), Color(SYSCLR_WINDOW));
        EXPECT_EQ(Layout().forceFullRepaint, 0);
    }
}

TEST_F(PaintTest, BusyTextReplacesTheListsWhileAScanRuns)
{
    ASSERT_TRUE(Start(20));
    const RECTL client = ClientRect();
    const LONG width = Layout().width;
    const LONG height = Layout().height;
    const std::string text = StringTableText(IDS_BUILDING_LIST);
    ASSERT_EQ(text, "Building File List (one moment, please) ...");
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(App().clientPS, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box);
    const LONG textWidth = box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
    const LONG x = std::max<LONG>(width / 2 - textWidth / 2, 1);
    const LONG y = height - lineHeight * ((height / lineHeight) / 2);

    SetScanBusy(1);
    Repaint(0, 0);
    SetScanBusy(0);
    LONG left = client.xRight;
    LONG right = -1;
    for (LONG row = 0; row < client.yTop; ++row) {
        for (LONG column = 0; column < client.xRight; ++column) {
            if (!Ink(Pel(column, row)))
                continue;
            EXPECT_GE(row, y - descender - 1) << "ink only on the busy text's line, at " << column << ", " << row;
            EXPECT_LE(row, y + lineHeight) << "ink only on the busy text's line, at " << column << ", " << row;
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    EXPECT_GE(left, x);
    EXPECT_LE(left, x + 3) << "the text starts where centring puts it";
    EXPECT_LE(right, x + textWidth);
    EXPECT_GT(right, x + textWidth - 6);
}

TEST_F(PaintTest, SeparatorIsDashedUnderAMaskOtherThanAll)
{
    ASSERT_TRUE(Start(5));
    struct MaskCase {
        const char* mask;
        const char* line;  // pels x = 0 to 16 of the separator's row
    };
    const MaskCase cases[] = {
        {"*", ".################"},
        {"*.C", ".####....####...."},
        {"*.C;*.H", ".####....####...."},
    };
    for (const MaskCase& test : cases) {
        SCOPED_TRACE(test.mask);
        App().fileMask = test.mask;
        Repaint(1, 0);
        std::string line;
        for (LONG column = 0; column <= 16; ++column)
            line += Pel(column, SeparatorY()) == Color(SYSCLR_WINDOWTEXT) ? '#' : '.';
        EXPECT_EQ(line, test.line);
        EXPECT_FALSE(Ink(Pel(8, SeparatorY() + 1)));
        EXPECT_FALSE(Ink(Pel(8, SeparatorY() - 1)));
    }
}

TEST_F(PaintTest, PathOrderGoesBackToNamesOutsideTheTreeView)
{
    ASSERT_TRUE(Start(5));
    struct OrderCase {
        const char* name;
        USHORT treeMode;
        USHORT before;
        USHORT after;
    };
    const OrderCase cases[] = {
        {"path order after leaving the tree view", 0, 4, 0},
        {"path order in the tree view", 1, 4, 4},
        {"date order", 0, 2, 2},
        // The scan's sort turns the path order into the name order before the paint sees it.
        {"name order already set by the scan's sort", 0, 0, 0},
    };
    for (const OrderCase& test : cases) {
        SCOPED_TRACE(test.name);
        App().treeMode = test.treeMode;
        App().sortOrder = test.before;
        if (test.treeMode == 0 && test.before == 0)
            MarkMenuItem(IDM_SORT_NAME, MenuMark::Clear);  // the path item, now gone, had the mark
        Repaint(1, 0);
        EXPECT_EQ(App().sortOrder, test.after);
        if (test.after == 0) {
            EXPECT_EQ(MenuItemChecked(IDM_SORT_NAME), 1);
        }
    }
    App().treeMode = 0;
}

}  // namespace
