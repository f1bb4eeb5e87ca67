// Item lists: the layout in both orders, the visible area, scrolling, arrow keys, marking,
// linking fall-backs, swapping and the failures that stop the program. Lists are laid out
// with test kinds registered here, so no font is needed: cells are kWidth by kHeight pels.
#include "items/fontmetrics.h"
#include "items/item.h"
#include "items/itemkinds.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr ULONG kGridKind = 5;     // laid out like a file list
constexpr ULONG kOrderedKind = 6;  // keeps its own insertion and count, like a drive list
constexpr LONG kWidth = 10;        // column width W
constexpr LONG kHeight = 10;       // row height R

// The kind functions receive no test object, so a test chooses the order through this variable.
// GridColumnOrder hands it to the layout, so it must be set before ItemListLayout runs; true fills
// a column from top to bottom before starting the next.
bool gColumnOrder = true;
// Holds bare pointers into the current list, so it is valid just as long as those items are. SetUp
// empties it; a test that paints twice without clearing it would see both paintings one after the
// other.
std::vector<const Item*> gDrawn;  // items offered to the drawing, in order
RECTL gDrawnArea{};

LONG GridColumnWidth(ItemList*, HPS)
{
    return kWidth;
}
LONG GridRowHeight(const ItemList*)
{
    return kHeight;
}
bool GridColumnOrder(const ItemList*)
{
    return gColumnOrder;
}
void GridDraw(ItemList*, Item* item, HPS, const RECTL& area)
{
    // Records the offer and leaves the item's flags alone, so with this kind ITEM_REPAINT survives
    // a painting. FileLikeDraw further down is the variant that clears and sets it.
    gDrawn.push_back(item);
    gDrawnArea = area;
}

// Inserts at the front and counts one more than it holds (as a drive list keeps a slot).
void OrderedInsert(ItemList* list, Item* item)
{
    ItemListPrepend(list, item);
}
ULONG OrderedCount(const ItemList* list)
{
    // Starting at 1 keeps the result apart from the real length: a list of two items counts as 3,
    // which shows that ItemListCount asked the kind and did not walk the chain itself.
    ULONG count = 1;
    for (const Item* item = list->first; item != nullptr; item = item->next)
        ++count;
    return count;
}
// Goes up once per freed record of the ordered kind. It is never reset by the fixture, so a test
// that reads it sets it to 0 first.
int gFreedRecords = 0;
void OrderedFreeData(Item*)
{
    ++gFreedRecords;
}
const char* OrderedName(const Item*)
{
    return "ordered";
}

// Registers both kinds under numbers of their own. Functions a kind does not need are left as
// ItemKindOps creates them: the grid kind sets no insert or count, the ordered kind sets nothing
// for layout or drawing.
void RegisterTestKinds()
{
    ItemKindOps grid;
    grid.columnWidth = GridColumnWidth;
    grid.rowHeight = GridRowHeight;
    grid.columnOrder = GridColumnOrder;
    grid.draw = GridDraw;
    ItemKindRegister(kGridKind, grid);

    ItemKindOps ordered;
    ordered.insert = OrderedInsert;
    ordered.count = OrderedCount;
    ordered.freeData = OrderedFreeData;
    ordered.name = OrderedName;
    ItemKindRegister(kOrderedKind, ordered);
}

class ItemListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body but still runs TearDown. The list is then still
        // null, which ItemListFree accepts, as FreeingNothingIsHarmless checks.
        ASSERT_TRUE(drives.Ok());
        RegisterTestKinds();
        gColumnOrder = true;
        gDrawn.clear();
        charWidth = 1;  // the visible area's width units are then pels
        list = ItemListCreate();
        list->kind = kGridKind;
    }
    // Freeing the list also frees the items still linked in it. A test therefore frees by hand
    // just the items it has unlinked or never linked, and must not leave an Item from its own
    // stack in the chain.
    void TearDown() override { ItemListFree(&list); }

    // n items named "I0", "I1", ..., appended in order.
    std::vector<Item*> Fill(int n)
    {
        // The vector is a second view of the chain, with index k for the k-th item appended. The
        // list owns the items, so the pointers are dead after ItemListClear or ItemListFree.
        std::vector<Item*> items;
        for (int i = 0; i < n; ++i) {
            items.push_back(ItemCreate("I" + std::to_string(i), TAG_FILE));
            ItemListAppend(list, items.back());
        }
        return items;
    }
    // n items laid out in `columns` columns (the width leaves some room to spare).
    std::vector<Item*> Grid(int n, LONG columns, bool columnOrder = true)
    {
        // The order is set before the layout because the layout asks for it through
        // GridColumnOrder. Grid appends to what is already in the list, so a test that calls it
        // again clears or replaces the list first.
        gColumnOrder = columnOrder;
        std::vector<Item*> items = Fill(n);
        // The half column to spare shows that a partial column is not counted: 3 columns give a
        // width of 3 * 10 + 10 / 2 = 35, which must still be laid out as 3 columns.
        ItemListLayout(list, 0, columns * kWidth + kWidth / 2);
        return items;
    }
    // Cells start at x = 1, not 0, so the 1 is taken off before dividing: left edges 1, 11 and 21
    // give columns 0, 1 and 2.
    static LONG ColumnOf(const Item* item) { return (item->rect.xLeft - 1) / kWidth; }

    testsupport::TempDrives drives{"C"};
    ItemList* list = nullptr;
};

// ---------------------------------------------------------------------------------------
// Layout.

struct LayoutCase {
    const char* name;
    int count;
    LONG columns;
    bool columnOrder;
    LONG rows;
    std::vector<int> perColumn;  // items in each column, left to right
};

TEST_F(ItemListTest, LayoutPlacesRowsAndRemaindersInBothOrders)
{
    // The rows are the count over the columns, rounded up, and the leftover items go one each to
    // the leftmost columns. 11 in 5 columns is 2 each with 1 left over, so 3 rows and {3, 2, 2, 2,
    // 2}. Filling by rows gives the same column sizes, but puts other items in them.
    const LayoutCase cases[] = {
        {"one item", 1, 3, true, 1, {1}},
        {"7 in 3 columns", 7, 3, true, 3, {3, 2, 2}},
        {"6 in 3 columns", 6, 3, true, 2, {2, 2, 2}},
        {"8 in 3 columns", 8, 3, true, 3, {3, 3, 2}},
        {"10 in 5 columns", 10, 5, true, 2, {2, 2, 2, 2, 2}},
        {"11 in 5 columns", 11, 5, true, 3, {3, 2, 2, 2, 2}},
        {"2 in 3 columns", 2, 3, true, 1, {1, 1}},
        {"7 in 3 columns by rows", 7, 3, false, 3, {3, 2, 2}},
        {"6 in 3 columns by rows", 6, 3, false, 2, {2, 2, 2}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemListClear(list);
        std::vector<Item*> items = Grid(c.count, c.columns, c.columnOrder);
        EXPECT_EQ(list->rows, c.rows);
        EXPECT_EQ(list->height, c.rows * kHeight);
        // List coordinates grow upwards, as yTop above yBottom shows, so the first row has the
        // highest y. scrollTop is the bottom edge of the row at the top of the window: 3 rows give
        // a height of 30 and a scrollTop of 20.
        EXPECT_EQ(list->scrollTop, list->height - kHeight);
        // The width is that of the whole columns, without the spare half column that was passed to
        // the layout.
        EXPECT_EQ(list->width, c.columns * kWidth);

        std::vector<int> perColumn;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item* item = items[i];
            EXPECT_EQ((item->rect.xLeft - 1) % kWidth, 0) << "item " << i;
            EXPECT_EQ(item->rect.xRight - item->rect.xLeft, kWidth) << "item " << i;
            EXPECT_EQ(item->rect.yTop - item->rect.yBottom, kHeight) << "item " << i;
            EXPECT_NE(item->flags & ITEM_REPAINT, 0) << "item " << i;
            std::size_t column = static_cast<std::size_t>(ColumnOf(item));
            // Columns turn up in any order when the list is filled by rows, so the tally grows to
            // the highest column seen so far. A column left without items in between would show as
            // a 0 and fail the comparison.
            if (perColumn.size() <= column)
                perColumn.resize(column + 1);
            ++perColumn[column];
        }
        EXPECT_EQ(perColumn, c.perColumn);
        EXPECT_EQ(items[0]->rect.xLeft, 1);
        EXPECT_EQ(items[0]->rect.yBottom, list->scrollTop);
        // With a single row the second item sits beside the first in both orders, so position
        // cannot tell the orders apart. That is why the case of 2 in 3 columns is left out here.
        if (c.rows > 1) {
            // Top to bottom keeps the column and steps down; left to right keeps the row.
            EXPECT_EQ(items[1]->rect.xLeft == 1, c.columnOrder);
            EXPECT_EQ(items[1]->rect.yBottom == list->scrollTop, !c.columnOrder);
        }
    }
}

TEST_F(ItemListTest, LayoutOfOneItemAndOfNone)
{
    Grid(1, 4);
    EXPECT_EQ(list->rows, 1);
    EXPECT_EQ(list->height, kHeight);
    EXPECT_EQ(list->scrollTop, 0);

    ItemListClear(list);
    ItemListLayout(list, 0, 40);
    EXPECT_EQ(list->rows, 0);
    // An empty list has height 0, and taking off the one row at the top leaves scrollTop below
    // zero. It is negative for an empty list, and 0 for a list of one row.
    EXPECT_LT(list->scrollTop, 0);
}

TEST_F(ItemListTest, LayoutGivesAtLeastOneColumn)
{
    Fill(3);
    // A window of 5 pels is narrower than a single column of 10. Rounding down would give 0
    // columns and a division by zero for the rows, so the layout must fall back to one column.
    ItemListLayout(list, 0, kWidth / 2);
    EXPECT_EQ(list->width, kWidth);
    EXPECT_EQ(list->rows, 3);
}

// The rows are the count divided by the columns, rounded up, also at 100 columns and more.
TEST_F(ItemListTest, RowsAreTheCountDividedByColumnsRoundedUp)
{
    // Exact divisions stand beside ones with a remainder: 6 in 3 is 2 rows, 7 in 3 is 3. With
    // fewer items than columns, as with 199 in 200, the result is still 1 row.
    const struct {
        int count;
        LONG columns;
        LONG rows;
    } cases[] = {
        {1, 1, 1},    {7, 1, 7},     {6, 3, 2},     {7, 3, 3},     {9, 4, 3},
        {250, 99, 3}, {100, 100, 1}, {101, 100, 2}, {199, 200, 1}, {401, 200, 3},
    };
    for (const auto& c : cases) {
        // A new list for each case keeps rows and scroll position from being carried over, and the
        // replacement is stored in the fixture's pointer so that TearDown frees the last one.
        ItemListFree(&list);
        list = ItemListCreate();
        list->kind = kGridKind;
        Grid(c.count, c.columns);
        EXPECT_EQ(list->rows, c.rows) << c.count << " in " << c.columns;
    }
}

// With 100 columns and more the old rule lost a row and put entries out of reach.
TEST_F(ItemListTest, WideWindowsKeepEveryItemInsideTheColumns)
{
    // One item more than there are columns is the tightest case: the first column takes 2 items
    // and the other 199 take 1 each. Were the rows rounded down to 1, the last item would land in
    // column 200, one past the end.
    std::vector<Item*> items = Grid(201, 200);
    EXPECT_EQ(list->rows, 2);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_LT(ColumnOf(items[i]), 200) << "item " << i;
}

TEST_F(ItemListTest, PlainListsAreNotLaidOut)
{
    list->kind = KIND_PLAIN;
    std::vector<Item*> items = Fill(2);
    ItemListLayout(list, 0, 100);
    // The layout must return before touching anything: rows keeps the value the new list had, and
    // the items' rectangles stay at zero.
    EXPECT_EQ(list->rows, -1);
    EXPECT_EQ(items[0]->rect.xRight, 0);
}

// ---------------------------------------------------------------------------------------
// Visible area, painting, hit testing.

TEST_F(ItemListTest, VisibleAreaFollowsTheTopRow)
{
    Grid(30, 1);  // rows 30, scrollTop 290
    // The area hangs down from the top row: yTop is scrollTop plus one row, 290 + 10 = 300, and
    // yBottom is 300 - 100 = 200. The right edge is 80 width units times charWidth, which the
    // fixture sets to 1.
    RECTL area = ItemListVisibleArea(list, 100, 80);
    EXPECT_EQ(area.xLeft, 1);
    EXPECT_EQ(area.yTop, 300);
    EXPECT_EQ(area.yBottom, 200);
    EXPECT_EQ(area.xRight, 80);
}

TEST_F(ItemListTest, PaintOffersEveryItemInListOrder)
{
    std::vector<Item*> items = Grid(4, 2);
    // The two rows fit in the area, so all four items must be offered, and in chain order, not in
    // order of position.
    ItemListPaint(list, 0, 100, 80);
    ASSERT_EQ(gDrawn.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(gDrawn[i], items[i]) << "item " << i;
    EXPECT_EQ(gDrawnArea.yTop, list->scrollTop + kHeight);
}

TEST_F(ItemListTest, HitTestFindsTheItemUnderThePoint)
{
    // 7 in 3 columns: the window shows all three rows; window y = list y - area yBottom.
    std::vector<Item*> items = Grid(7, 3);
    // Taller than the 30 pels of the list, so the area runs from y = 30 down to -20. A point at
    // list y 25 is then passed to the hit test as window y 25 - (-20) = 45.
    const LONG areaHeight = 50;
    struct HitCase {
        const char* name;
        LONG widthUnits;
        LONG x;
        LONG listY;
        // Neighbouring cells share an edge: the first column covers x 1 to 11 and the second 11 to
        // 21. Both hold x = 11, and the item that comes first in the chain wins. Null stands for
        // no hit.
        const Item* expected;
    } cases[] = {
        {"first cell", 80, 5, 25, items[0]},
        {"second column, second row", 80, 15, 15, items[4]},
        {"third row of the first column", 80, 3, 5, items[2]},
        {"shared edge goes to the earlier item", 80, 11, 25, items[0]},
        {"empty cell", 80, 25, 5, nullptr},
        {"beyond the last column", 80, 85, 25, nullptr},
        {"a column starting right of the area", 15, 25, 25, nullptr},
        {"a column starting inside the area", 25, 25, 25, items[5]},
    };
    for (const HitCase& c : cases) {
        // The area depends on the width of the case, so it is worked out anew each time. The third
        // column starts at x = 21: an area 15 wide does not reach it and the hit is refused, while
        // one 25 wide does, though it cuts the cell.
        RECTL area = ItemListVisibleArea(list, areaHeight, c.widthUnits);
        Item* hit = ItemListHitTest(list, 0, areaHeight, c.widthUnits, c.x, c.listY - area.yBottom);
        EXPECT_EQ(hit, c.expected) << c.name;
        // The hit test also moves the list's current item, and sets it to null on a miss. A caller
        // that is walking with current loses its place.
        EXPECT_EQ(list->current, c.expected) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// Scrolling.

TEST_F(ItemListTest, ScrollingBeyondTheEndStopsPaintAndHitTest)
{
    Grid(5, 1);
    // Row 10 of a list of 5 would give 50 - 10 - 100 = -60, but the position is held at one row
    // below zero. The visible area then ends at y = 0, beneath all the cells, so nothing is
    // offered or hit.
    ItemListScrollToRow(list, 10);
    EXPECT_EQ(list->scrollTop, -kHeight);
    ItemListPaint(list, 0, 100, 80);
    EXPECT_TRUE(gDrawn.empty());
    EXPECT_EQ(ItemListHitTest(list, 0, 100, 80, 5, 5), nullptr);

    ItemListScrollToRow(list, 2);
    // Scrolling to row r puts scrollTop at height - row height - r * row height: for row 2 of 5
    // that is 50 - 10 - 20 = 20. ItemListScrolledRows turns this back into 2.
    EXPECT_EQ(list->scrollTop, list->height - kHeight - 2 * kHeight);
    EXPECT_EQ(ItemListScrolledRows(list), 2);
    ItemListScrollToRow(list, 0);
    EXPECT_EQ(ItemListScrolledRows(list), 0);
}

struct ScrollCase {
    const char* name;
    LONG startRow;
    LONG areaHeight;
    // One signature lets a table hold all four movements. The wrappers below fit the list
    // functions to it, and LineUp drops the area height because moving up depends on the top row
    // alone.
    void (*step)(ItemList*, LONG);
    LONG expectedRow;
};

void PageUp(ItemList* list, LONG h)
{
    ItemListPageUp(list, h);
}
void PageDown(ItemList* list, LONG h)
{
    ItemListPageDown(list, h);
}
void LineUp(ItemList* list, LONG)
{
    ItemListLineUp(list);
}
void LineDown(ItemList* list, LONG h)
{
    ItemListLineDown(list, h);
}

TEST_F(ItemListTest, PagesAndLines)
{
    // 30 rows of 10 pels; a window of 100 pels shows 10 rows, so a page is 10 rows.
    const ScrollCase cases[] = {
        {"page down from the top moves a page less a row", 0, 100, PageDown, 9},
        {"page up moves a whole page", 15, 100, PageUp, 5},
        {"page up stops at the top", 4, 100, PageUp, 0},
        {"page down stops once the last rows are in view", 15, 100, PageDown, 20},
        {"page down at the last page does nothing", 21, 100, PageDown, 21},
        {"a window a row and a half high cannot page down", 0, 15, PageDown, 0},
        {"an uneven window pages by whole rows", 0, 105, PageDown, 9},
        {"line down", 3, 100, LineDown, 4},
        {"line down stops when the bottom row is in view", 20, 100, LineDown, 20},
        {"line up", 3, 100, LineUp, 2},
        {"line up at the top does nothing", 0, 100, LineUp, 0},
    };
    Grid(30, 1);
    for (const ScrollCase& c : cases) {
        // Each case sets its own starting row, so none depends on where the one before it stopped.
        ItemListScrollToRow(list, c.startRow);
        c.step(list, c.areaHeight);
        EXPECT_EQ(ItemListScrolledRows(list), c.expectedRow) << c.name;
    }
}

TEST_F(ItemListTest, RowsToReveal)
{
    std::vector<Item*> items = Grid(30, 1);  // item k sits in row k
    // The result is -1 when the item is already in view, and otherwise the row to scroll to, which
    // is the item's own row. With 10 rows shown from row 0, item 9 is the last in view and item 10
    // gives 10.
    struct RevealCase {
        const char* name;
        LONG scrolledRow;
        int item;
        LONG expected;
    } cases[] = {
        {"top item in view", 0, 0, -1}, {"bottom item in view", 0, 9, -1}, {"just below the view", 0, 10, 10},
        {"far below", 0, 25, 25},       {"above the view", 10, 5, 5},      {"top of a scrolled view", 10, 10, -1},
    };
    for (const RevealCase& c : cases) {
        ItemListScrollToRow(list, c.scrolledRow);
        EXPECT_EQ(ItemListRowsToReveal(list, items[c.item], 100), c.expected) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// Arrow keys.

TEST_F(ItemListTest, NeighbourFollowsTheColumnLayout)
{
    // Columns {0 1 2} {3 4} {5 6}: rows {0 3 5} {1 4 6} {2}.
    std::vector<Item*> items = Grid(7, 3);
    // Up and down follow the chain and wrap at its ends, whatever the column: down from 2, the
    // foot of the first column, gives 3. Left and right stay within a row and do not wrap. From 6
    // in row {1 4 6}, left gives 4, the nearest earlier one.
    struct KeyCase {
        const char* name;
        int from;
        USHORT key;
        int expected;
    } cases[] = {
        {"down on the last wraps to the first", 6, VK_DOWN, 0},
        {"down goes to the next", 2, VK_DOWN, 3},
        {"up on the first wraps to the last", 0, VK_UP, 6},
        {"up goes to the previous", 4, VK_UP, 3},
        {"left in the first column stays", 0, VK_LEFT, 0},
        {"left goes to the nearest earlier in the row", 6, VK_LEFT, 4},
        {"right goes to the same row", 1, VK_RIGHT, 4},
        {"right at the end of a row stays", 5, VK_RIGHT, 5},
        {"right in a row of one stays", 2, VK_RIGHT, 2},
        {"another key goes to the first", 4, VK_HOME, 0},
    };
    for (const KeyCase& c : cases) {
        Item* result = ItemListNeighbour(list, items[c.from], c.key);
        EXPECT_EQ(result, items[c.expected]) << c.name;
        // The result also becomes the list's current item, even where the key leaves the item
        // unchanged.
        EXPECT_EQ(list->current, items[c.expected]) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// Marking.

std::set<int> MarkedIndexes(const std::vector<Item*>& items)
{
    std::set<int> marked;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->flags & ITEM_MARKED)
            marked.insert(static_cast<int>(i));
    }
    return marked;
}

TEST_F(ItemListTest, MarkRangeInEitherOrder)
{
    // An item on the stack that is linked in no list. It stands for a stale or foreign pointer and
    // must not be linked, as the list would then free it.
    Item stranger;
    // The walk starts marking at whichever end it meets first and stops at the other, so the ends
    // may come in either order. If the second end never turns up, marking runs to the end of the
    // chain: 3 and a stranger give {3, 4, 5}. If neither turns up, nothing is marked.
    struct RangeCase {
        const char* name;
        int a;  // index, or -1 for an item in no list
        int b;
        std::set<int> premarked;
        std::set<int> expected;
    } cases[] = {
        {"forward", 1, 4, {}, {1, 2, 3, 4}},
        {"backward", 4, 1, {}, {1, 2, 3, 4}},
        {"one item", 2, 2, {}, {2}},
        {"keeps other marks", 1, 2, {5}, {1, 2, 5}},
        {"end not in the list marks to the end", 3, -1, {}, {3, 4, 5}},
        {"neither in the list", -1, -1, {0}, {0}},
    };
    for (const RangeCase& c : cases) {
        ItemListClear(list);
        std::vector<Item*> items = Fill(6);
        for (int i : c.premarked)
            items[static_cast<std::size_t>(i)]->flags |= ITEM_MARKED;
        // New items start with ITEM_REPAINT set, so it is cleared here. What is set afterwards
        // comes from the marking alone.
        for (Item* item : items)
            item->flags &= ~ITEM_REPAINT;
        auto pick = [&](int i) { return i < 0 ? &stranger : items[static_cast<std::size_t>(i)]; };
        ItemListMarkRange(list, pick(c.a), pick(c.b));
        EXPECT_EQ(MarkedIndexes(items), c.expected) << c.name;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // An item that already had its mark looks the same on the screen, so it must not be
            // flagged for repaint. In the case that keeps other marks, 1 and 2 are flagged and 5
            // is not.
            bool newlyMarked = c.expected.count(static_cast<int>(i)) && !c.premarked.count(static_cast<int>(i));
            EXPECT_EQ((items[i]->flags & ITEM_REPAINT) != 0, newlyMarked) << c.name << " item " << i;
        }
        EXPECT_EQ(stranger.flags, 0) << c.name;
    }
}

TEST_F(ItemListTest, SelectAllLeavesTheParentEntryUnmarked)
{
    Item* parent = ItemCreate(" ..\\ ", TAG_DIRECTORY);
    Item* file = ItemCreate(" README ", TAG_FILE);
    Item* directory = ItemCreate(" DOCS\\ ", TAG_DIRECTORY);
    for (Item* item : {parent, file, directory})
        ItemListAppend(list, item);
    // The parent entry starts out marked to show that selecting all takes the mark off it and does
    // not merely pass over it. Losing the mark changes its look, hence the repaint flag.
    parent->flags = ITEM_MARKED;
    directory->flags = ITEM_MARKED;
    file->flags = 0;

    ItemListSelectAll(list);
    EXPECT_EQ(parent->flags, ITEM_REPAINT);
    EXPECT_EQ(file->flags, ITEM_MARKED | ITEM_REPAINT);
    EXPECT_EQ(directory->flags, ITEM_MARKED);  // already marked: nothing to redraw

    ItemListUnmarkAll(list);
    EXPECT_EQ(MarkedIndexes({parent, file, directory}), std::set<int>{});
    // Taking a mark off must ask for a repaint too, or the entry would go on looking marked on the
    // screen.
    EXPECT_NE(directory->flags & ITEM_REPAINT, 0);
}

TEST_F(ItemListTest, MarkedWalkAndCursor)
{
    std::vector<Item*> items = Fill(5);
    items[1]->flags |= ITEM_MARKED;
    items[3]->flags |= ITEM_MARKED | ITEM_CURSOR;
    // The walk keeps its place in the list's current item: the first call sets it, and the next
    // call goes on from there. After the last marked item current is null, and asking again gives
    // null instead of starting over.
    EXPECT_EQ(ItemListFirstMarked(list), items[1]);
    EXPECT_EQ(ItemListNextMarked(list), items[3]);
    EXPECT_EQ(ItemListNextMarked(list), nullptr);
    EXPECT_EQ(list->current, nullptr);
    EXPECT_EQ(ItemListNextMarked(list), nullptr);
    list->current = items[4];
    // Looking for the cursor must leave current where it was, so that it can be done in the middle
    // of a walk over the marked items.
    EXPECT_EQ(ItemListCursorItem(list), items[3]);
    EXPECT_EQ(list->current, items[4]);
}

// ---------------------------------------------------------------------------------------
// Linking.

std::vector<Item*> Chain(const ItemList* list)
{
    std::vector<Item*> chain;
    const Item* previous = nullptr;
    for (Item* item = list->first; item != nullptr; item = item->next) {
        // Walks forwards and checks the backward link of each item and then the list's last
        // pointer, so a break in either direction shows even where the forward order is right. For
        // an empty list both first and last must be null.
        EXPECT_EQ(item->prev, previous);
        chain.push_back(item);
        previous = item;
    }
    EXPECT_EQ(list->last, previous);
    return chain;
}

TEST_F(ItemListTest, InsertAfterAppendsWhenItCannotFindItsPlace)
{
    std::vector<Item*> items = Fill(3);
    Item stranger;
    Item* afterStranger = ItemCreate("X", 0);
    Item* afterMiddle = ItemCreate("Y", 0);
    Item* afterLast = ItemCreate("Z", 0);
    // X cannot find the stranger and goes to the end: I0 I1 I2 X. Y then goes in after I1. X is a
    // member by now, so Z is put after it, which also moves the list's last pointer.
    ItemListInsertAfter(list, &stranger, afterStranger);
    ItemListInsertAfter(list, items[1], afterMiddle);
    ItemListInsertAfter(list, afterStranger, afterLast);
    std::vector<Item*> expected = {items[0], items[1], afterMiddle, items[2], afterStranger, afterLast};
    EXPECT_EQ(Chain(list), expected);

    Item* front = ItemCreate("F", 0);
    ItemListPrepend(list, front);
    EXPECT_EQ(list->first, front);
    EXPECT_EQ(Chain(list).size(), 7u);
}

TEST_F(ItemListTest, UnlinkOnlyWhatIsInTheList)
{
    std::vector<Item*> items = Fill(3);
    Item stranger;
    // The result tells how many items were taken out: 0 for one that is not in the chain, which is
    // left as it was, and 1 for a member.
    EXPECT_EQ(ItemListUnlink(list, &stranger), 0);
    EXPECT_EQ(Chain(list), items);

    list->current = items[1];
    EXPECT_EQ(ItemListUnlink(list, items[1]), 1);
    EXPECT_EQ(items[1]->prev, nullptr);
    EXPECT_EQ(items[1]->next, nullptr);
    EXPECT_EQ(list->current, nullptr);  // never left on an item that may be freed next
    EXPECT_EQ(Chain(list), (std::vector<Item*>{items[0], items[2]}));
    EXPECT_EQ(ItemListUnlink(list, items[0]), 1);
    EXPECT_EQ(ItemListUnlink(list, items[2]), 1);
    EXPECT_EQ(list->first, nullptr);
    EXPECT_EQ(list->last, nullptr);
    // Unlinking hands the item back to the caller without freeing it. The list is empty by now, so
    // TearDown would not reach these three.
    for (Item* item : items)
        ItemFree(&item);
}

TEST_F(ItemListTest, SeekFallsBackToTheFirstItem)
{
    std::vector<Item*> items = Fill(3);
    Item stranger;
    EXPECT_EQ(ItemListSeek(list, items[2]), items[2]);
    // An item that is not in the list does not give null but the first item, and current moves
    // there as well. A caller that must know whether the item was found has to compare the result
    // with what it asked for.
    EXPECT_EQ(ItemListSeek(list, &stranger), items[0]);
    EXPECT_EQ(list->current, items[0]);
}

TEST_F(ItemListTest, SwapMovesContentsAndFlagsButNotPlaces)
{
    std::vector<Item*> items = Grid(3, 1);
    Item* a = items[0];
    Item* b = items[2];
    a->tag = TAG_DIRECTORY;
    a->flags = ITEM_MARKED | ITEM_CURSOR;
    b->flags = 0;
    RECTL rectA = a->rect;
    RECTL rectB = b->rect;

    // The text, tag and flags change places while the links and rectangles stay, so a sort can
    // reorder entries without a new layout. Both items are flagged for repaint as well, since each
    // cell now shows something else: a ends with ITEM_REPAINT alone, b with a's old mark and
    // cursor besides.
    ItemSwap(list, a, b);
    EXPECT_STREQ(ItemName(a), "I2");
    EXPECT_STREQ(ItemName(b), "I0");
    EXPECT_EQ(a->tag, TAG_FILE);
    EXPECT_EQ(b->tag, TAG_DIRECTORY);
    EXPECT_EQ(a->flags, ITEM_REPAINT);
    EXPECT_EQ(b->flags, ITEM_MARKED | ITEM_CURSOR | ITEM_REPAINT);
    EXPECT_EQ(a->rect.yBottom, rectA.yBottom);
    EXPECT_EQ(b->rect.yBottom, rectB.yBottom);
    EXPECT_EQ(Chain(list), items);
    // Each name still lives in its own item, so freeing one cannot take the other's away.
    EXPECT_EQ(static_cast<const char*>(a->data), a->text.c_str());
    EXPECT_EQ(static_cast<const char*>(b->data), b->text.c_str());
}

// ---------------------------------------------------------------------------------------
// Items and the kinds' functions.

TEST_F(ItemListTest, PlainItemsAndTheirCopies)
{
    Item* item = ItemCreate(" NAME.TXT", 42);
    EXPECT_EQ(item->kind, KIND_PLAIN);
    EXPECT_EQ(item->flags, ITEM_REPAINT);
    EXPECT_STREQ(ItemName(item), " NAME.TXT");
    ItemSetRect(item, 1, 20, 11, 30);
    item->flags = ITEM_MARKED;
    // The same rectangle is set a second time on purpose: the repaint flag is added even if the
    // position has not changed, and the mark is kept.
    ItemSetRect(item, 1, 20, 11, 30);
    EXPECT_EQ(item->flags, ITEM_MARKED | ITEM_REPAINT);
    POINTL origin = ItemOrigin(item);
    EXPECT_EQ(origin.x, 1);
    EXPECT_EQ(origin.y, 20);

    ItemListAppend(list, item);
    Item* copy = ItemCopy(item);
    EXPECT_NE(copy, item);
    EXPECT_STREQ(ItemName(copy), " NAME.TXT");
    EXPECT_EQ(copy->tag, 42);
    EXPECT_EQ(copy->flags, item->flags);
    EXPECT_EQ(copy->rect.yTop, 30);
    EXPECT_EQ(copy->prev, nullptr);
    EXPECT_EQ(copy->next, nullptr);
    // The copy belongs to the caller and is in no list, so it is freed here, while TearDown frees
    // the original through the list. ItemFree also sets the caller's pointer to null.
    ItemFree(&copy);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(ItemListTest, KindsChooseInsertionCountNameAndFreeing)
{
    ItemList* ordered = ItemListCreate();
    ordered->kind = kOrderedKind;
    Item* one = ItemCreate("one", 1);
    Item* two = ItemCreate("two", 2);
    ItemListAppend(ordered, one);
    ItemListAppend(ordered, two);
    EXPECT_EQ(ordered->first, two);  // the kind's insertion, not the end
    EXPECT_EQ(ItemListCount(ordered), 3u);
    EXPECT_EQ(ItemListCount(list), 0u);

    // The list's kind chooses insertion and count, and the item's own kind chooses the name and
    // the freeing of its record. Items are created plain and joining the list does not change
    // that, so after this line just one of the two has the ordered kind, and the count of freed
    // records must be 1.
    two->kind = static_cast<LONG>(kOrderedKind);  // the record belongs to the item's kind
    EXPECT_STREQ(ItemName(two), "ordered");
    gFreedRecords = 0;
    ItemListFree(&ordered);
    EXPECT_EQ(ordered, nullptr);
    EXPECT_EQ(gFreedRecords, 1);
}

TEST_F(ItemListTest, FreeingNothingIsHarmless)
{
    ItemList* none = nullptr;
    // A pointer to null and a null pointer are both accepted, so clean-up code can run without
    // testing first. A null item contains no point.
    ItemListFree(&none);
    ItemListFree(nullptr);
    Item* noItem = nullptr;
    ItemFree(&noItem);
    ItemFree(nullptr);
    EXPECT_EQ(ItemContains(nullptr, RECTL{}, 0, 0), false);
}

// ---------------------------------------------------------------------------------------
// Broken rules stop the program through the internal error (exit code 99 with no window).

TEST_F(ItemListTest, BrokenRulesRaiseTheInternalError)
{
    // In this style the child process runs the test again from the start, up to the statement
    // under test, instead of going on from a plain fork. The setup is repeated there, and what the
    // statement does to the list does not reach the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ItemListFirstMarked(nullptr), testing::ExitedWithCode(99), "");
    EXPECT_EXIT(ItemListUnmarkAll(nullptr), testing::ExitedWithCode(99), "");
    EXPECT_EXIT(
        {
            Item* broken = ItemCreate("x", 0);
            broken->data = nullptr;
            ItemListAppend(list, broken);
        },
        testing::ExitedWithCode(99), "");
}

TEST_F(ItemListTest, TheLockBelongsToTheThreadThatTookIt)
{
    // The owner may nest the lock, and each taking is paired with a release.
    ItemListLock(list);
    ItemListLock(list);  // its owner may take it again
    ItemListUnlock(list);
    ItemListUnlock(list);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The wrong thread must end the process inside its unlock. If it does not, the child goes on
    // to _Exit(0), and the code 0 instead of 99 fails the test. _Exit leaves at once, without
    // running destructors on a list that is still locked.
    EXPECT_EXIT(
        {
            ItemListLock(list);
            std::thread other([this] { ItemListUnlock(list); });
            other.join();
            std::_Exit(0);
        },
        testing::ExitedWithCode(99), "");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Painting only what is in view: a file list, laid out, offers its drawing only the cells
// near the visible area. Every entry's flags after each step must be what offering every
// entry gives (the reference below): in view and flagged is drawn and cleared, out of view
// is flagged.

namespace {

std::size_t gFileDrawn = 0;

// Draws as file entries do: an entry outside the area waits for repaint, a flagged one
// inside it is drawn.
void FileLikeDraw(ItemList*, Item* item, HPS, const RECTL& area)
{
    // Counts offers, not drawings: an entry out of view is counted too. This is how a test sees
    // whether the painting walked the whole chain or just the cells near the view.
    ++gFileDrawn;
    if (!ItemIsVisible(item, area))
        item->flags |= ITEM_REPAINT;
    else
        item->flags &= ~ITEM_REPAINT;
}

// Shrink sets the height of the area to the step's value, which may be larger than before as well
// as smaller. FullRepaint flags first and then paints, and Paint relies on the flags as they
// stand.
enum class Step { Layout, Paint, FullRepaint, ScrollTo, Mark, Shrink };

struct PaintStep {
    Step step;
    LONG value = 0;  // the row for ScrollTo, the entry for Mark, the area height for Shrink
};

struct InViewCase {
    const char* name;
    int count;
    LONG columns;
    bool columnOrder;
    std::vector<PaintStep> steps;
};

// Runs the list tests with a list of KIND_FILE, the kind whose painting goes through the position
// index. Some tests use it through TEST_F for this setup alone; they have no parameter and must
// not call GetParam.
class InViewPaintTest : public ItemListTest, public ::testing::WithParamInterface<InViewCase> {
protected:
    void SetUp() override
    {
        ItemListTest::SetUp();
        // Kinds are registered for the whole process, so the functions of KIND_FILE are copied
        // before the test's own replace them. Keeping just the pointer would depend on what
        // registering does to the entry it points to.
        const ItemKindOps* before = ItemKindFind(KIND_FILE);
        hadFileKind = before != nullptr;
        if (hadFileKind)
            savedFileKind = *before;
        ItemKindOps fileLike;
        fileLike.columnWidth = GridColumnWidth;
        fileLike.rowHeight = GridRowHeight;
        fileLike.columnOrder = GridColumnOrder;
        fileLike.draw = FileLikeDraw;
        ItemKindRegister(KIND_FILE, fileLike);
        list->kind = KIND_FILE;
        gFileDrawn = 0;
    }
    void TearDown() override
    {
        // The base frees the list first, while the test's functions are still registered for its
        // kind, and after that the saved ones are put back for the tests that follow.
        ItemListTest::TearDown();
        if (hadFileKind)
            ItemKindRegister(KIND_FILE, savedFileKind);
    }
    bool hadFileKind = false;
    ItemKindOps savedFileKind;
};

// The flags every entry has after offering each of them to the drawing.
void ReferencePaint(const std::vector<Item*>& items, std::vector<USHORT>& flags, const RECTL& area)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Works from the rectangles and the area alone and never reads the items' own flags, so a
        // mistake in the painting cannot leak into the expected values.
        if (!ItemIsVisible(items[i], area))
            flags[i] |= ITEM_REPAINT;
        else
            flags[i] &= ~ITEM_REPAINT;
    }
}

TEST_P(InViewPaintTest, FlagsMatchOfferingEveryEntry)
{
    const InViewCase& c = GetParam();
    gColumnOrder = c.columnOrder;
    std::vector<Item*> items = Fill(c.count);
    // New items already carry ITEM_REPAINT while these start at 0. The two agree once a layout has
    // flagged everything, which is why each sequence begins with kLayout.
    std::vector<USHORT> expected(items.size(), 0);
    const LONG width = c.columns * kWidth + kWidth / 2;
    LONG areaHeight = 3 * kHeight + kHeight / 2;  // three whole rows and part of a fourth
    for (std::size_t n = 0; n < c.steps.size(); ++n) {
        const PaintStep& s = c.steps[n];
        // Taken before the step, so it reflects the scrolling and height set by the steps before
        // it. Just the two painting steps use it.
        const RECTL area = ItemListVisibleArea(list, areaHeight, width);
        switch (s.step) {
        case Step::Layout:
            ItemListLayout(list, 0, width);
            for (USHORT& f : expected)
                f |= ITEM_REPAINT;
            break;
        case Step::Paint:
            ItemListPaint(list, 0, areaHeight, width);
            ReferencePaint(items, expected, area);
            break;
        case Step::FullRepaint:
            // This reports false when the list has no fresh position index, and has then not done
            // the job, so all entries must be flagged instead.
            if (!ItemListInvalidateVisible(list, areaHeight, width))
                ItemListInvalidate(list);
            ItemListPaint(list, 0, areaHeight, width);
            // The model flags all entries and then clears those in view. Flagging just the visible
            // ones must come to the same, because the entries out of view still wait for repaint
            // from the layout or an earlier painting.
            for (USHORT& f : expected)
                f |= ITEM_REPAINT;
            ReferencePaint(items, expected, area);
            break;
        case Step::ScrollTo: ItemListScrollToRow(list, s.value); break;
        case Step::Mark:
            items[static_cast<std::size_t>(s.value)]->flags |= ITEM_REPAINT;
            expected[static_cast<std::size_t>(s.value)] |= ITEM_REPAINT;
            break;
        case Step::Shrink: areaHeight = s.value; break;
        }
        // Compared after each step and not just at the end, since a later painting could hide a
        // wrong flag. The assertion stops at the first difference, as the steps after it would
        // fail for the same reason.
        for (std::size_t i = 0; i < items.size(); ++i)
            ASSERT_EQ(items[i]->flags & ITEM_REPAINT, expected[i] & ITEM_REPAINT) << "step " << n << ", entry " << i;
    }
}

const PaintStep kLayout{Step::Layout};
const PaintStep kPaint{Step::Paint};
const PaintStep kFull{Step::FullRepaint};
PaintStep ScrollTo(LONG row)
{
    return {Step::ScrollTo, row};
}
PaintStep MarkEntry(LONG entry)
{
    return {Step::Mark, entry};
}
PaintStep AreaHeight(LONG pels)
{
    return {Step::Shrink, pels};
}

// The sequences aim at the edges of the index. 60 entries in 3 columns make 20 rows, so scrolling
// to 19 leaves one row in view. 31 in 4 make 8 rows with a last column one short, and 50 by rows
// in 3 make 17 with 2 entries in the last. An area height of 0 is covered too.
INSTANTIATE_TEST_SUITE_P(
    Sequences, InViewPaintTest,
    ::testing::Values(
        InViewCase{"PaintTwiceAtTheTop", 100, 3, true, {kLayout, kPaint, kPaint}},
        InViewCase{"ScrollDownAndBack",
                   100,
                   3,
                   true,
                   {kLayout, kPaint, ScrollTo(1), kPaint, ScrollTo(10), kPaint, ScrollTo(0), kPaint}},
        InViewCase{"FullRepaintsWhileScrolling",
                   100,
                   4,
                   true,
                   {kLayout, kFull, ScrollTo(5), kFull, kPaint, ScrollTo(2), kFull}},
        InViewCase{"MarksInAndOutOfView",
                   60,
                   3,
                   true,
                   {kLayout, kPaint, MarkEntry(0), MarkEntry(59), kPaint, ScrollTo(19), kPaint, MarkEntry(0), kPaint}},
        InViewCase{"UnevenColumns",
                   31,
                   4,
                   true,
                   {kLayout, kPaint, ScrollTo(5), kPaint, ScrollTo(7), kFull, ScrollTo(3), kPaint}},
        InViewCase{
            "RowOrder", 50, 3, false, {kLayout, kPaint, ScrollTo(4), kPaint, ScrollTo(15), kFull, ScrollTo(0), kPaint}},
        InViewCase{
            "AreaShrinksAndGrows",
            80,
            2,
            true,
            {kLayout, kPaint, AreaHeight(kHeight), kPaint, AreaHeight(20 * kHeight), kPaint, AreaHeight(0), kFull}},
        InViewCase{"RelayoutBetweenPaints",
                   40,
                   2,
                   true,
                   {kLayout, kPaint, ScrollTo(6), kPaint, kLayout, kPaint, ScrollTo(3), kPaint}},
        InViewCase{"ShortListAllInView", 5, 3, true, {kLayout, kPaint, kFull, kPaint}}),
    [](const ::testing::TestParamInfo<InViewCase>& info) { return std::string(info.param.name); });

}  // namespace

// A change of the chain after layout goes back to offering every entry until the next
// layout; a laid-out long list offers only the few cells near the view.
TEST_F(InViewPaintTest, ChangedChainOffersEveryEntry)
{
    std::vector<Item*> items = Fill(1000);
    ItemListLayout(list, 0, 3 * kWidth + kWidth / 2);
    ItemListPaint(list, 0, 3 * kHeight, 3 * kWidth);
    // The view of 3 rows by 3 columns holds 9 whole cells. The limit of 100 leaves room for
    // neighbouring cells, yet is far below the 1000 offers of a walk over the chain.
    EXPECT_LT(gFileDrawn, 100u);
    Item* extra = ItemCreate("extra", TAG_FILE);
    ItemListAppend(list, extra);
    // Appending made the index stale, as the new entry has no place in the layout yet. The false
    // result tells the caller to flag the whole list itself.
    EXPECT_FALSE(ItemListInvalidateVisible(list, 3 * kHeight, 3 * kWidth));
    gFileDrawn = 0;
    ItemListPaint(list, 0, 3 * kHeight, 3 * kWidth);
    // All 1000 entries and the extra one are offered. The counter was set back to 0 just before,
    // so the first painting does not count.
    EXPECT_EQ(gFileDrawn, 1001u);
    ItemListLayout(list, 0, 3 * kWidth + kWidth / 2);
    EXPECT_TRUE(ItemListInvalidateVisible(list, 3 * kHeight, 3 * kWidth));
}

// The hit test and the flagging of entries that scroll into view go through the position
// index of a laid-out file list. At every point of the window and after every scroll they
// must give what the walk over the whole chain gives.
namespace {

// The first entry in the chain that holds the point, as the hit test's walk finds it.
Item* ReferenceHit(ItemList* list, LONG areaHeight, LONG widthUnits, LONG x, LONG y)
{
    // The point comes in window coordinates, and adding the area's lower edge turns its y into
    // list coordinates. Where two cells share an edge the first one in the chain is returned, and
    // the index has to give that same one.
    const RECTL area = ItemListVisibleArea(list, areaHeight, widthUnits);
    for (Item* item = list->first; item != nullptr; item = item->next) {
        if (ItemContains(item, area, x, y + area.yBottom))
            return item;
    }
    return nullptr;
}

}  // namespace

TEST_F(InViewPaintTest, IndexedHitTestAndScrollFlagsMatchTheWalk)
{
    const struct {
        const char* name;
        int count;
        LONG columns;
        bool columnOrder;
        LONG row;  // scrolled to
    } cases[] = {
        {"columns at the top", 100, 3, true, 0},
        {"columns scrolled", 100, 3, true, 7},
        {"uneven columns scrolled", 31, 4, true, 5},
        {"rows scrolled", 50, 3, false, 4},
        {"short list", 5, 3, true, 0},
    };
    for (const auto& c : cases) {
        ItemListFree(&list);
        list = ItemListCreate();
        list->kind = KIND_FILE;
        gColumnOrder = c.columnOrder;
        std::vector<Item*> items = Fill(c.count);
        const LONG width = c.columns * kWidth + kWidth / 2;
        const LONG areaHeight = 3 * kHeight + kHeight / 2;
        ItemListLayout(list, 0, width);
        // Taken between the layout and the scrolling, so it is the view at the top. Together with
        // the area after the scroll it tells which entries have come into view.
        const RECTL before = ItemListVisibleArea(list, areaHeight, width);
        ItemListScrollToRow(list, c.row);
        // Scrolling must leave the index usable. Without this check a stale index could send the
        // hit test to the walk, and the comparison would set the walk against itself.
        ASSERT_TRUE(list->grid.fresh) << c.name;
        // The points run a little past the window on all sides, so the edges between cells, the
        // spare half column and places with no cell are all tried, not just the middles of cells.
        for (LONG y = -1; y <= areaHeight + 1; ++y) {
            for (LONG x = -1; x <= width + kWidth; ++x) {
                Item* expected = ReferenceHit(list, areaHeight, width, x, y);
                ASSERT_EQ(ItemListHitTest(list, 0, areaHeight, width, x, y), expected)
                    << c.name << " at " << x << "," << y;
            }
        }
        // The layout flagged all entries, so the flags are cleared to show what the next call
        // sets.
        for (Item* item : items)
            item->flags &= ~ITEM_REPAINT;
        const RECTL now = ItemListVisibleArea(list, areaHeight, width);
        ItemListFlagComingIntoView(list, before, now);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // An entry in view both before and after is not flagged by this call. In the cases at
            // row 0 the two areas are the same, so no entry may be flagged at all.
            const bool comes = ItemIsVisible(items[i], now) && !ItemIsVisible(items[i], before);
            EXPECT_EQ((items[i]->flags & ITEM_REPAINT) != 0, comes) << c.name << ", entry " << i;
        }
    }
}

// The cursor is found in one test while the entry it was last found on keeps it, and by the
// walk once it has moved or its entry has left the list.
TEST_F(ItemListTest, CursorIsFoundAfterItMovesAndAfterItsEntryLeaves)
{
    std::vector<Item*> items = Fill(5);
    items[3]->flags |= ITEM_CURSOR;
    EXPECT_EQ(ItemListCursorItem(list), items[3]);
    // The flag is moved by hand without telling the list. The entry remembered from the search
    // above no longer has it, so the list must look again instead of trusting its memory.
    items[3]->flags &= ~ITEM_CURSOR;
    items[1]->flags |= ITEM_CURSOR;
    EXPECT_EQ(ItemListCursorItem(list), items[1]);
    ItemListUnlink(list, items[1]);
    // The entry the cursor was last found on is gone from memory after this. The unlinking must
    // have made the list forget it, or the next search would read a freed item.
    ItemFree(&items[1]);
    EXPECT_EQ(ItemListCursorItem(list), nullptr);
    items[4]->flags |= ITEM_CURSOR;
    // Tells the list where the cursor is now, so that the next search can start from this entry
    // and need not walk the chain.
    ItemListNoteCursor(list, items[4]);
    EXPECT_EQ(ItemListCursorItem(list), items[4]);
    // Clearing frees the remembered entry as well, so the list has to forget it here just as it
    // does on unlinking.
    ItemListClear(list);
    EXPECT_EQ(ItemListCursorItem(list), nullptr);
}

// Range marking on a laid-out list walks only what the ranges before it did not mark; every
// way a mark comes off (unmarking all, selecting all, a swap, a mark taken off elsewhere and
// told) makes it walk the whole range again, so the marks are always those of marking each
// range entry by entry.
TEST_F(InViewPaintTest, RangesMarkedBeforeAreTrustedOnlyUntilAMarkComesOff)
{
    enum class Op { Range, UnmarkAll, SelectAll, Swap, UnmarkAndTell };
    struct Step {
        Op op;
        int a = 0;
        int b = 0;
    };
    // The repaint flags show what was newly marked. After 10 to 20, the range 20 to 45 adds 21 to
    // 45, going back to 5 adds 5 to 9, and 30 to 33 adds nothing. With 10 to 20 and 60 to 70
    // marked, 15 to 65 must still fill the gap from 21 to 59: two separate ranges may not be
    // remembered as one.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"ranges that grow a swipe",
         {{Op::Range, 10, 20}, {Op::Range, 20, 45}, {Op::Range, 45, 5}, {Op::Range, 30, 33}}},
        {"a range apart from the first", {{Op::Range, 10, 20}, {Op::Range, 60, 70}, {Op::Range, 15, 65}}},
        {"unmark all", {{Op::Range, 10, 60}, {Op::UnmarkAll}, {Op::Range, 20, 30}}},
        {"select all takes the parent's mark", {{Op::Range, 0, 60}, {Op::SelectAll}, {Op::Range, 0, 5}}},
        {"a swap moves the flags", {{Op::Range, 10, 60}, {Op::Swap, 40, 90}, {Op::Range, 35, 45}}},
        {"a mark taken off and told", {{Op::Range, 10, 60}, {Op::UnmarkAndTell, 40}, {Op::Range, 30, 50}}},
    };
    for (const auto& c : cases) {
        ItemListFree(&list);
        list = ItemListCreate();
        list->kind = KIND_FILE;
        gColumnOrder = true;
        std::vector<Item*> items = Fill(100);
        ItemListLayout(list, 0, 3 * kWidth + kWidth / 2);
        ASSERT_TRUE(list->grid.fresh) << c.name;
        std::vector<bool> model(items.size(), false);  // marks as entry-by-entry marking gives them
        for (const Step& step : c.steps) {
            // Ranges and swaps may name their entries in either order. The list gets them as
            // given, while the model works with the lower and the higher index.
            const auto lo = static_cast<std::size_t>(std::min(step.a, step.b));
            const auto hi = static_cast<std::size_t>(std::max(step.a, step.b));
            switch (step.op) {
            case Op::Range:
                for (Item* item : items)
                    item->flags &= ~ITEM_REPAINT;
                ItemListMarkRange(list, items[std::size_t(step.a)], items[std::size_t(step.b)]);
                for (std::size_t i = lo; i <= hi; ++i) {
                    // The model is read before it is updated, so it still tells whether the entry
                    // was marked before this range. An entry that newly gets its mark must be
                    // flagged for repaint, and one that had it must not.
                    EXPECT_EQ((items[i]->flags & ITEM_REPAINT) != 0, !model[i]) << c.name << ": entry " << i;
                    model[i] = true;
                }
                break;
            case Op::UnmarkAll:
                ItemListUnmarkAll(list);
                model.assign(items.size(), false);
                break;
            case Op::SelectAll:
                ItemListSelectAll(list);
                // The entries are named I0 to I99 and none of them is the parent entry, so all of
                // them end up marked.
                model.assign(items.size(), true);
                break;
            case Op::Swap: {
                // Swapping 40 and 90 after marking 10 to 60 carries the mark from 40 over to 90.
                // The range 35 to 45 then has to mark 40 again, though it lies wholly inside a
                // range marked before.
                ItemSwap(list, items[lo], items[hi]);
                // The value is copied into a plain bool. With auto this would be a reference into
                // the vector<bool>, and the next line would overwrite it before it was used.
                const bool at = model[lo];
                model[lo] = model[hi];
                model[hi] = at;
                break;
            }
            case Op::UnmarkAndTell:
                items[std::size_t(step.a)]->flags &= ~ITEM_MARKED;
                // Code that clears ITEM_MARKED itself has to tell the list. Otherwise the range 10
                // to 60 would still count as marked, and marking 30 to 50 would pass over entry
                // 40.
                ItemListForgetMarked(list);
                model[std::size_t(step.a)] = false;
                break;
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ((items[i]->flags & ITEM_MARKED) != 0, bool(model[i])) << c.name << ": entry " << i;
    }
}
