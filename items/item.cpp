// Item lists and plain items: the chain, the list's own iteration position, marking, the
// shared layout in columns or rows, the visible area, painting by the list's kind, hit
// testing, scrolling and arrow keys. Not the kinds' records, widths or drawing (itemkinds.h)
// nor the drawing frame (itemframe.cpp). Nothing here locks; callers do, as item.h says.
#include "items/item.h"

#include "core/diagnostics.h"
#include "items/entryblocks.h"
#include "items/fontmetrics.h"
#include "items/itemkinds.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Failures are reported under the module's name rather than a source path, so the log
// reads "ITEM(120) Unnexpected Return Code from DosCreateMutexSem(): 8".
constexpr const char* kModule = "ITEM";

// A call failed or a caller broke the module's rules: report it and stop the program.
void ItemFailure(int line, const char* operation, APIRET rc)
{
    CheckReturnCode(kModule, line, operation, rc, NO_ERROR);
    RaiseInternalError();
}

const ItemKindOps* KindOf(const ItemList* list)
{
    return ItemKindFind(list->kind);
}

// The list's row height, at least one pel so that no page or row count divides by zero
// before the font has been measured.
LONG RowHeight(const ItemList* list)
{
    const ItemKindOps* ops = KindOf(list);
    LONG height = (ops != nullptr && ops->rowHeight != nullptr) ? ops->rowHeight(list) : lineHeight;
    return std::max<LONG>(height, 1);
}

void LinkLast(ItemList* list, Item* item)
{
    item->prev = list->last;
    item->next = nullptr;
    if (list->last != nullptr)
        list->last->next = item;
    else
        list->first = item;
    list->last = item;
}

void LinkAfter(ItemList* list, Item* existing, Item* item)
{
    item->prev = existing;
    item->next = existing->next;
    if (existing->next != nullptr)
        existing->next->prev = item;
    else
        list->last = item;
    existing->next = item;
}

void Mark(Item* item)
{
    if ((item->flags & ITEM_MARKED) == 0)
        item->flags |= ITEM_MARKED | ITEM_REPAINT;
}

void Unmark(Item* item)
{
    if ((item->flags & ITEM_MARKED) != 0) {
        item->flags &= ~ITEM_MARKED;
        item->flags |= ITEM_REPAINT;
    }
}

// A plain item's data is its own text; after the texts trade places it must point at the
// item's own copy again, or freeing one item would leave the other's name dangling.
void PointAtOwnText(Item* item)
{
    if (item->kind == KIND_PLAIN)
        item->data = item->text.data();
}

// Rows per column for count items in columns columns: the count divided by the columns,
// rounded up. The old rule, 0.99 + count / columns truncated, agrees for fewer than 100
// columns; with more it came out a row short, and the last entries were put beyond the
// last column, where no scrolling reaches them.
LONG RowsFor(ULONG count, LONG columns)
{
    return static_cast<LONG>((count + static_cast<ULONG>(columns) - 1) / static_cast<ULONG>(columns));
}

// Calls place for every item in the list's order: through the position index when it has
// just been gathered (a file list's), else along the chain.
template <typename Place> void ForEachInOrder(ItemList* list, bool indexed, Place place)
{
    if (indexed) {
        const std::vector<Item*>& items = list->grid.items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            ItemAskAhead(items, i);
            place(items[i]);
        }
    } else {
        for (Item* item = list->first; item != nullptr; item = item->next)
            place(item);
    }
}

void PlaceInColumns(ItemList* list, bool indexed, LONG columnWidth, LONG rowHeight, LONG remainder)
{
    LONG rowsHere = std::max<LONG>(list->rows, 1);
    LONG x = 1;
    LONG y = list->scrollTop;
    LONG row = 1;
    ForEachInOrder(list, indexed, [&](Item* item) {
        ItemSetRect(item, x, y, x + columnWidth, y + rowHeight);
        y -= rowHeight;
        if (++row > rowsHere) {
            // The first `remainder` columns hold one entry more than the rest.
            x += columnWidth;
            y = list->scrollTop;
            row = 1;
            if (remainder > 0 && --remainder == 0)
                --rowsHere;
        }
    });
}

void PlaceInRows(ItemList* list, bool indexed, LONG columnWidth, LONG rowHeight, LONG columns)
{
    LONG x = 1;
    LONG y = list->scrollTop;
    LONG column = 1;
    ForEachInOrder(list, indexed, [&](Item* item) {
        ItemSetRect(item, x, y, x + columnWidth, y + rowHeight);
        x += columnWidth;
        if (++column > columns) {
            y -= rowHeight;
            x = 1;
            column = 1;
        }
    });
}

// Gathers the position index of a file list about to be laid out (other kinds are short and
// walked); true when it did. The index keeps its room from layout to layout.
// An index that still holds the chain (a layout again after a re-sort, a new width) is kept.
bool GatherGrid(ItemList* list)
{
    ItemList::Grid& grid = list->grid;
    const bool holds = grid.fresh;
    grid.fresh = false;
    grid.offered.clear();
    if (list->kind != KIND_FILE) {
        grid.items.clear();
        return false;
    }
    if (holds)
        return true;
    grid.items.clear();
    for (Item* item = list->first; item != nullptr; item = item->next)
        grid.items.push_back(item);
    return true;
}

// Completes the index gathered by GatherGrid with the layout just made.
void IndexGrid(ItemList* list, bool inColumns, LONG columns, LONG remainder, LONG columnWidth, LONG rowHeight)
{
    ItemList::Grid& grid = list->grid;
    grid.inColumns = inColumns;
    grid.columns = columns;
    grid.remainder = remainder;
    grid.columnWidth = columnWidth;
    grid.rowHeight = rowHeight;
    grid.topY = list->scrollTop;
    grid.fresh = true;
    grid.markedFirst = grid.markedLast = 0;  // the positions are new
}

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// The positions whose cells can meet the area, ascending: every item ItemIsVisible accepts
// and a row or column more on each side, which drawing tests and flags like any other
// invisible item.
Ranges CandidateRanges(const ItemList* list, const RECTL& area)
{
    const ItemList::Grid& grid = list->grid;
    Ranges ranges;
    const LONG rh = grid.rowHeight;
    const LONG rowsMax = std::max<LONG>(list->rows, 1);
    // Row r's cell has its bottom at topY - r * rh.
    const LONG rowLo = std::max<LONG>((grid.topY + rh - area.yTop) / rh - 1, 0);
    const LONG rowHi = std::min<LONG>((grid.topY - area.yBottom) / rh + 1, rowsMax - 1);
    if (rowLo > rowHi || area.xRight < area.xLeft)
        return ranges;
    const std::size_t size = grid.items.size();
    if (!grid.inColumns) {
        const auto first = static_cast<std::size_t>(rowLo) * static_cast<std::size_t>(grid.columns);
        const auto last = std::min(static_cast<std::size_t>(rowHi + 1) * static_cast<std::size_t>(grid.columns), size);
        if (first < last)
            ranges.emplace_back(first, last);
        return ranges;
    }
    // Column c's cells start at 1 + c * columnWidth.
    const LONG colLo = std::max<LONG>((area.xLeft - 1) / grid.columnWidth - 1, 0);
    const LONG colHi = std::min<LONG>((area.xRight - 1) / grid.columnWidth + 1, grid.columns - 1);
    std::size_t start = 0;
    LONG rowsHere = rowsMax;
    LONG remainder = grid.remainder;
    for (LONG column = 0; column <= colHi && start < size; ++column) {
        if (column >= colLo && rowLo < rowsHere) {
            const std::size_t first = start + static_cast<std::size_t>(rowLo);
            const std::size_t last = std::min(start + static_cast<std::size_t>(std::min(rowHi + 1, rowsHere)), size);
            if (first < last)
                ranges.emplace_back(first, last);
        }
        start += static_cast<std::size_t>(rowsHere);
        if (remainder > 0 && --remainder == 0)
            --rowsHere;
    }
    return ranges;
}

bool InRanges(const Ranges& ranges, std::size_t position)
{
    for (const auto& [first, last] : ranges) {
        if (position < first)
            return false;
        if (position < last)
            return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lists: life, locking, linking.

ItemList* ItemListCreate()
{
    auto* list = new (std::nothrow) ItemList;
    ASSERT(list != nullptr);
    APIRET rc = DosCreateMutexSem(nullptr, &list->mutex, 0, FALSE);
    if (rc != NO_ERROR)
        ItemFailure(__LINE__, "DosCreateMutexSem", rc);
    return list;
}

void ItemListFree(ItemList** list)
{
    if (list == nullptr || *list == nullptr)
        return;
    ItemList* doomed = *list;
    ItemListClear(doomed);
    const ItemKindOps* ops = KindOf(doomed);
    if (doomed->columns != nullptr && ops != nullptr && ops->freeColumns != nullptr)
        ops->freeColumns(doomed);
    APIRET rc = DosCloseMutexSem(doomed->mutex);
    if (rc != NO_ERROR)
        ItemFailure(__LINE__, "DosCloseMutexSem", rc);
    delete doomed;
    *list = nullptr;
}

void ItemListLock(ItemList* list)
{
    APIRET rc = list != nullptr ? DosRequestMutexSem(list->mutex, SEM_INDEFINITE_WAIT) : ERROR_INVALID_HANDLE;
    if (rc != NO_ERROR)
        ItemFailure(__LINE__, "DosRequestMutexSem", rc);
}

void ItemListUnlock(ItemList* list)
{
    APIRET rc = list != nullptr ? DosReleaseMutexSem(list->mutex) : ERROR_INVALID_HANDLE;
    if (rc != NO_ERROR)
        ItemFailure(__LINE__, "DosReleaseMutexSem", rc);
}

void ItemListClear(ItemList* list)
{
    if (list == nullptr)
        return;
    list->grid.fresh = false;
    Item* item = list->first;
    while (item != nullptr) {
        Item* next = item->next;
        ItemFree(&item);
        item = next;
    }
    list->first = list->last = list->current = nullptr;
    list->cursorHint = nullptr;
}

void ItemListAppend(ItemList* list, Item* item)
{
    if (list == nullptr || item == nullptr || item->data == nullptr) {
        ItemFailure(__LINE__, "ItemListAppend", ERROR_INVALID_PARAMETER);
        return;
    }
    list->grid.fresh = false;
    const ItemKindOps* ops = KindOf(list);
    if (ops != nullptr && ops->insert != nullptr)
        ops->insert(list, item);
    else
        LinkLast(list, item);
}

void ItemListInsertAfter(ItemList* list, Item* existing, Item* item)
{
    list->grid.fresh = false;
    list->current = list->first;
    while (list->current != nullptr && list->current != existing)
        list->current = list->current->next;
    if (list->current == nullptr || list->current == list->last)
        ItemListAppend(list, item);
    else
        LinkAfter(list, list->current, item);
}

void ItemListPrepend(ItemList* list, Item* item)
{
    list->grid.fresh = false;
    item->prev = nullptr;
    item->next = list->first;
    if (list->first != nullptr)
        list->first->prev = item;
    else
        list->last = item;
    list->first = item;
}

int ItemListUnlink(ItemList* list, Item* item)
{
    Item* found = list->first;
    while (found != nullptr && found != item)
        found = found->next;
    if (found == nullptr)
        return 0;
    list->grid.fresh = false;
    if (item->prev != nullptr)
        item->prev->next = item->next;
    else
        list->first = item->next;
    if (item->next != nullptr)
        item->next->prev = item->prev;
    else
        list->last = item->prev;
    item->prev = item->next = nullptr;
    // The position must not outlive the item: a walk resumed after the caller freed it
    // would read freed memory.
    if (list->current == item)
        list->current = nullptr;
    if (list->cursorHint == item)
        list->cursorHint = nullptr;
    return 1;
}

void ItemSwap(ItemList* list, Item* a, Item* b)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    ItemListForgetMarked(list);  // the flags change places
    std::swap(a->kind, b->kind);
    std::swap(a->tag, b->tag);
    std::swap(a->flags, b->flags);
    std::swap(a->data, b->data);
    std::swap(a->text, b->text);
    PointAtOwnText(a);
    PointAtOwnText(b);
    // Both cells now show something else.
    a->flags |= ITEM_REPAINT;
    b->flags |= ITEM_REPAINT;
}

// ---------------------------------------------------------------------------------------
// Searching, counting, marking.

Item* ItemListSeek(ItemList* list, Item* item)
{
    Item* found = list->first;
    while (found != nullptr && found != item)
        found = found->next;
    list->current = found != nullptr ? found : list->first;
    return list->current;
}

Item* ItemListFirstMarked(ItemList* list)
{
    if (list == nullptr) {
        ItemFailure(__LINE__, "ItemListFirstMarked", ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    list->current = list->first;
    while (list->current != nullptr && (list->current->flags & ITEM_MARKED) == 0)
        list->current = list->current->next;
    return list->current;
}

Item* ItemListNextMarked(ItemList* list)
{
    if (list == nullptr || list->current == nullptr)
        return nullptr;
    do
        list->current = list->current->next;
    while (list->current != nullptr && (list->current->flags & ITEM_MARKED) == 0);
    return list->current;
}

Item* ItemListCursorItem(const ItemList* list)
{
    if (list->cursorHint != nullptr && (list->cursorHint->flags & ITEM_CURSOR) != 0)
        return list->cursorHint;
    for (Item* item = list->first; item != nullptr; item = item->next) {
        if ((item->flags & ITEM_CURSOR) != 0) {
            list->cursorHint = item;
            return item;
        }
    }
    return nullptr;
}

void ItemListNoteCursor(ItemList* list, Item* item)
{
    if (list != nullptr && item != nullptr && (item->flags & ITEM_CURSOR) != 0)
        list->cursorHint = item;
}

const std::vector<Item*>* ItemListInOrder(const ItemList* list)
{
    return list != nullptr && list->kind == KIND_FILE && list->grid.fresh ? &list->grid.items : nullptr;
}

ULONG ItemListCount(const ItemList* list)
{
    const ItemKindOps* ops = KindOf(list);
    if (ops != nullptr && ops->count != nullptr)
        return ops->count(list);
    ULONG count = 0;
    for (const Item* item = list->first; item != nullptr; item = item->next)
        ++count;
    return count;
}

void ItemListUnmarkAll(ItemList* list)
{
    if (list == nullptr) {
        ItemFailure(__LINE__, "ItemListUnmarkAll", ERROR_INVALID_PARAMETER);
        return;
    }
    ItemListForgetMarked(list);
    for (Item* item = list->first; item != nullptr; item = item->next)
        Unmark(item);
}

void ItemListSelectAll(ItemList* list)
{
    ItemListForgetMarked(list);  // the parent entry loses its mark
    for (Item* item = list->first; item != nullptr; item = item->next) {
        if (std::strstr(ItemName(item), "..\\") != nullptr)
            Unmark(item);
        else
            Mark(item);
    }
}

namespace {

// The position of an item in a fresh position index, found among the cells around its own
// cell; npos when it is not there.
std::size_t GridPositionOf(const ItemList* list, const Item* item)
{
    if (item == nullptr)
        return std::string::npos;
    for (const auto& [first, last] : CandidateRanges(list, item->rect)) {
        for (std::size_t position = first; position < last; ++position) {
            if (list->grid.items[position] == item)
                return position;
        }
    }
    return std::string::npos;
}

}  // namespace

void ItemListMarkRange(ItemList* list, Item* a, Item* b)
{
    if (list->grid.fresh) {
        // Laid out and unchanged: the two are found by their cells, and only the part of the
        // range not marked by the ranges before is walked, however long the listing.
        // (A stranger takes the walk below.)
        const std::size_t at = GridPositionOf(list, a);
        const std::size_t to = GridPositionOf(list, b);
        if (at != std::string::npos && to != std::string::npos) {
            ItemList::Grid& grid = list->grid;
            const std::size_t first = std::min(at, to);
            const std::size_t last = std::max(at, to) + 1;
            const auto markPositions = [&grid](std::size_t begin, std::size_t end) {
                for (std::size_t position = begin; position < end; ++position)
                    Mark(grid.items[position]);
            };
            if (grid.markedFirst < grid.markedLast && first <= grid.markedLast && last >= grid.markedFirst) {
                markPositions(first, std::min(last, grid.markedFirst));
                markPositions(std::max(first, grid.markedLast), last);
                grid.markedFirst = std::min(grid.markedFirst, first);
                grid.markedLast = std::max(grid.markedLast, last);
            } else {
                markPositions(first, last);
                if (last - first > grid.markedLast - grid.markedFirst) {
                    grid.markedFirst = first;
                    grid.markedLast = last;
                }
            }
            return;
        }
    }
    Item* start = nullptr;
    Item* end = nullptr;
    for (Item* item = list->first; item != nullptr && start == nullptr; item = item->next) {
        if (item == a) {
            start = a;
            end = b;
        } else if (item == b) {
            start = b;
            end = a;
        }
    }
    if (start == nullptr)
        return;
    Item* item = start;
    for (; item != nullptr && item != end; item = item->next)
        Mark(item);
    // The end counts only when the walk met it; a stranger is left alone.
    if (item != nullptr)
        Mark(item);
}

void ItemListForgetMarked(ItemList* list)
{
    if (list != nullptr)
        list->grid.markedFirst = list->grid.markedLast = 0;
}

void ItemListInvalidate(ItemList* list)
{
    for (Item* item = list->first; item != nullptr; item = item->next)
        item->flags |= ITEM_REPAINT;
}

// ---------------------------------------------------------------------------------------
// Layout, visible area, painting, hit testing.

void ItemListLayout(ItemList* list, HPS hps, LONG availableWidth)
{
    const ItemKindOps* ops = KindOf(list);
    if (ops == nullptr || ops->columnWidth == nullptr)
        return;
    // An empty measure (nothing measured yet) still gives cells one pel wide.
    LONG columnWidth = std::max<LONG>(ops->columnWidth(list, hps), 1);
    LONG rowHeight = RowHeight(list);
    // One walk gathers a file list's index, which then gives the count and the placing order.
    const bool indexed = GatherGrid(list);
    ULONG count = indexed ? static_cast<ULONG>(list->grid.items.size()) : ItemListCount(list);

    LONG columns = static_cast<LONG>(static_cast<float>(availableWidth) / static_cast<float>(columnWidth));
    columns = std::max<LONG>(columns, 1);
    list->rows = RowsFor(count, columns);
    LONG remainder = static_cast<LONG>(count % static_cast<ULONG>(columns));
    list->height = list->rows * rowHeight;
    list->scrollTop = list->height - rowHeight;
    list->width = columns * columnWidth;

    bool inColumns = ops->columnOrder == nullptr || ops->columnOrder(list);
    if (inColumns)
        PlaceInColumns(list, indexed, columnWidth, rowHeight, remainder);
    else
        PlaceInRows(list, indexed, columnWidth, rowHeight, columns);
    if (indexed)
        IndexGrid(list, inColumns, columns, remainder, columnWidth, rowHeight);
}

RECTL ItemListVisibleArea(const ItemList* list, LONG areaHeight, LONG widthUnits)
{
    RECTL area;
    area.xLeft = 1;
    area.yTop = list->scrollTop + RowHeight(list);
    area.yBottom = area.yTop - areaHeight;
    area.xRight = widthUnits * charWidth;
    return area;
}

void ItemListPaint(ItemList* list, HPS hps, LONG areaHeight, LONG widthUnits)
{
    if (list->scrollTop < 0)
        return;
    const ItemKindOps* ops = KindOf(list);
    if (ops == nullptr || ops->draw == nullptr)
        return;
    RECTL area = ItemListVisibleArea(list, areaHeight, widthUnits);
    ItemList::Grid& grid = list->grid;
    if (!grid.fresh) {
        for (Item* item = list->first; item != nullptr; item = item->next)
            ops->draw(list, item, hps, area);
        return;
    }
    // Only the cells near the area are offered. An item offered last time and not now has
    // left the area, and is flagged as the drawing would have flagged it; one never offered
    // still carries the flag its layout gave it, as only drawing clears it.
    Ranges ranges = CandidateRanges(list, area);
    for (const auto& [first, last] : grid.offered) {
        for (std::size_t position = first; position < last; ++position) {
            if (!InRanges(ranges, position))
                grid.items[position]->flags |= ITEM_REPAINT;
        }
    }
    for (const auto& [first, last] : ranges) {
        for (std::size_t position = first; position < last; ++position)
            ops->draw(list, grid.items[position], hps, area);
    }
    grid.offered = std::move(ranges);
}

void ItemListFlagComingIntoView(ItemList* list, const RECTL& before, const RECTL& now)
{
    auto flag = [&](Item* item) {
        if (ItemIsVisible(item, now) && !ItemIsVisible(item, before))
            item->flags |= ITEM_REPAINT;
    };
    if (!list->grid.fresh) {
        for (Item* item = list->first; item != nullptr; item = item->next)
            flag(item);
        return;
    }
    for (const auto& [first, last] : CandidateRanges(list, now)) {
        for (std::size_t position = first; position < last; ++position)
            flag(list->grid.items[position]);
    }
}

bool ItemListInvalidateVisible(ItemList* list, LONG areaHeight, LONG widthUnits)
{
    if (!list->grid.fresh)
        return false;
    const RECTL area = ItemListVisibleArea(list, areaHeight, widthUnits);
    for (const auto& [first, last] : CandidateRanges(list, area)) {
        for (std::size_t position = first; position < last; ++position)
            list->grid.items[position]->flags |= ITEM_REPAINT;
    }
    return true;
}

Item* ItemListHitTest(ItemList* list, HPS /*hps*/, LONG areaHeight, LONG widthUnits, LONG x, LONG y)
{
    if (list->scrollTop < 0)
        return nullptr;
    RECTL area = ItemListVisibleArea(list, areaHeight, widthUnits);
    LONG listY = y + area.yBottom;
    if (list->grid.fresh) {
        // Only the cells around the point can hold it; the first of them in the chain's order
        // that does is the one the walk below would find.
        list->current = nullptr;
        for (const auto& [first, last] : CandidateRanges(list, RECTL{x, listY, x, listY})) {
            for (std::size_t position = first; position < last; ++position) {
                if (ItemContains(list->grid.items[position], area, x, listY)) {
                    list->current = list->grid.items[position];
                    return list->current;
                }
            }
        }
        return nullptr;
    }
    list->current = list->first;
    while (list->current != nullptr && !ItemContains(list->current, area, x, listY))
        list->current = list->current->next;
    return list->current;
}

// ---------------------------------------------------------------------------------------
// Scrolling and arrow keys.

LONG ItemListScrolledRows(const ItemList* list)
{
    LONG rowHeight = RowHeight(list);
    return (list->height - rowHeight - list->scrollTop) / rowHeight;
}

void ItemListScrollToRow(ItemList* list, LONG row)
{
    LONG rowHeight = RowHeight(list);
    list->scrollTop = list->height - rowHeight;
    if (row == 0 || list->scrollTop < 0)
        return;
    for (LONG step = 0; step < row; ++step) {
        list->scrollTop -= rowHeight;
        if (list->scrollTop < 0)
            break;
    }
}

void ItemListLineUp(ItemList* list)
{
    LONG rowHeight = RowHeight(list);
    if (list->scrollTop < list->height - rowHeight)
        list->scrollTop += rowHeight;
}

void ItemListLineDown(ItemList* list, LONG areaHeight)
{
    LONG rowHeight = RowHeight(list);
    if (list->scrollTop + rowHeight > areaHeight)
        list->scrollTop -= rowHeight;
}

void ItemListPageUp(ItemList* list, LONG areaHeight)
{
    LONG rowHeight = RowHeight(list);
    LONG page = rowHeight * (areaHeight / rowHeight);
    list->scrollTop = std::min(list->scrollTop + page, list->height - rowHeight);
}

void ItemListPageDown(ItemList* list, LONG areaHeight)
{
    LONG rowHeight = RowHeight(list);
    LONG page = rowHeight * (areaHeight / rowHeight);
    if (page > list->scrollTop || page - rowHeight <= 0)
        return;
    // One row less than a page up, so the row that was at the bottom stays in view.
    LONG moved = 0;
    while (list->scrollTop >= page && moved < page - rowHeight) {
        list->scrollTop -= rowHeight;
        moved += rowHeight;
    }
}

LONG ItemListRowsToReveal(const ItemList* list, const Item* item, LONG areaHeight)
{
    if (item == nullptr)
        return -1;
    LONG rowHeight = RowHeight(list);
    LONG top = list->scrollTop;
    LONG y = item->rect.yBottom;
    if (y <= top && y >= top - rowHeight * (areaHeight / rowHeight - 1))
        return -1;
    LONG row = ItemListScrolledRows(list);
    LONG bottom = top;
    while (bottom < y) {
        bottom += rowHeight;
        --row;
    }
    while (y < bottom) {
        bottom -= rowHeight;
        ++row;
    }
    return row;
}

Item* ItemListNeighbour(ItemList* list, Item* item, USHORT key)
{
    Item* from = ItemListSeek(list, item);
    if (from == nullptr)
        return nullptr;
    Item* result = from;
    switch (key) {
    case VK_LEFT:
        for (Item* earlier = from->prev; earlier != nullptr; earlier = earlier->prev) {
            if (earlier->rect.yBottom == from->rect.yBottom) {
                result = earlier;
                break;
            }
        }
        break;
    case VK_UP: result = from->prev != nullptr ? from->prev : list->last; break;
    case VK_RIGHT:
        for (Item* later = from->next; later != nullptr; later = later->next) {
            if (later->rect.yBottom == from->rect.yBottom) {
                result = later;
                break;
            }
        }
        break;
    case VK_DOWN: result = from->next != nullptr ? from->next : list->first; break;
    default: result = list->first; break;
    }
    list->current = result;
    return result;
}

// ---------------------------------------------------------------------------------------
// Items.

Item* ItemCreate(std::string_view name, LONG tag)
{
    void* room = EntryBlockPlace(sizeof(Item));
    ASSERT(room != nullptr);
    auto* item = new (room) Item;
    item->text.assign(name);
    item->data = item->text.data();
    item->tag = tag;
    item->flags = ITEM_REPAINT;
    return item;
}

void ItemFree(Item** item)
{
    if (item == nullptr || *item == nullptr)
        return;
    const ItemKindOps* ops = ItemKindFind(static_cast<ULONG>((*item)->kind));
    if (ops != nullptr && ops->freeData != nullptr)
        ops->freeData(*item);
    (*item)->~Item();
    EntryBlockRelease(*item);
    *item = nullptr;
}

const char* ItemName(const Item* item)
{
    if (item == nullptr)
        return "";
    const ItemKindOps* ops = ItemKindFind(static_cast<ULONG>(item->kind));
    if (ops != nullptr && ops->name != nullptr)
        return ops->name(item);
    // A drive entry's data is its record, not a text; its name is its own text (a blank).
    if (item->kind == KIND_PLAIN && item->data != nullptr)
        return static_cast<const char*>(item->data);
    return item->text.c_str();
}

Item* ItemCopy(const Item* item)
{
    if (item == nullptr)
        return nullptr;
    const ItemKindOps* ops = ItemKindFind(static_cast<ULONG>(item->kind));
    if (ops != nullptr && ops->copy != nullptr)
        return ops->copy(item);
    Item* copy = ItemCreate(ItemName(item), item->tag);
    copy->rect = item->rect;
    copy->flags = item->flags;
    return copy;
}

void ItemSetRect(Item* item, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop)
{
    item->rect.xLeft = xLeft;
    item->rect.yBottom = yBottom;
    item->rect.xRight = xRight;
    item->rect.yTop = yTop;
    item->flags |= ITEM_REPAINT;
}

bool ItemIsVisible(const Item* item, const RECTL& area)
{
    return item->rect.xLeft >= area.xLeft && item->rect.xLeft <= area.xRight && item->rect.yTop <= area.yTop &&
        item->rect.yBottom >= area.yBottom;
}

bool ItemContains(const Item* item, const RECTL& area, LONG x, LONG y)
{
    if (item == nullptr || !ItemIsVisible(item, area))
        return false;
    return item->rect.xLeft <= x && x <= item->rect.xRight && item->rect.yBottom <= y && y <= item->rect.yTop;
}

POINTL ItemOrigin(const Item* item)
{
    POINTL origin;
    origin.x = item->rect.xLeft;
    origin.y = item->rect.yBottom;
    return origin;
}
