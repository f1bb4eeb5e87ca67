// Item lists: the doubly linked lists behind every list of the program, their entries, and
// the operations all kinds share — linking, searching with the list's own position, marking,
// layout in columns, the visible area, painting, hit testing, scrolling and arrow keys.
// What differs between file lists and drive lists (column width, row height, counting,
// ordered insertion, drawing, their records) comes from items/itemkinds.h. The operations do
// not lock: a caller that shares a list with another thread holds ItemListLock around them.
#pragma once

#include "platform/doscalls.h"
#include "platform/pmdef.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Item flags.
constexpr USHORT ITEM_CURSOR = 1;   // the item carries the keyboard cursor
constexpr USHORT ITEM_MARKED = 2;   // the item is marked (selected)
constexpr USHORT ITEM_REPAINT = 4;  // the item must be drawn again

// Tags. Negative tags draw in the static-text colour and sort first.
constexpr LONG TAG_FILE = 1;        // a file entry
constexpr LONG TAG_DIRECTORY = -1;  // a directory entry, also the parent entry " ..\ "
constexpr LONG TAG_EMPTY = -99;     // the " <NONE> " placeholder of an empty listing
constexpr LONG TAG_PARENT = 100;    // the parent button of the drive row (after "Z")

// Kinds of lists and of items; a list's kind chooses layout, counting, insertion and drawing,
// an item's kind what its data is.
constexpr LONG KIND_PLAIN = 0;  // data is the item's own text
constexpr LONG KIND_FILE = 1;   // data is a FileItem record
constexpr LONG KIND_DRIVE = 2;  // data is a DiskItem record

struct ColumnWidths;  // a file list's measured column widths (file items)

// The fields stand in the order that leaves no gaps between them (88 bytes, not 96): a listing
// holds one item per entry, and the allocator rounds each up to its next size.
struct Item {
    LONG kind = KIND_PLAIN;  // KIND_*: what data points to
    LONG tag = 0;            // TAG_*, a drive letter's code, or the creator's own value
    RECTL rect{};            // cell in list space (pels, right and top exclusive), set by layout
    USHORT flags = 0;        // ITEM_CURSOR | ITEM_MARKED | ITEM_REPAINT
    void* data = nullptr;    // the item's text (plain) or its kind's record
    Item* prev = nullptr;    // chain links; null at the ends and while in no list
    Item* next = nullptr;
    std::string text;  // the name given at creation (" " for file and drive entries)
};

struct ItemList {
    ULONG kind = KIND_PLAIN;          // KIND_*
    ColumnWidths* columns = nullptr;  // file lists: their column widths, owned by the list
    Item* first = nullptr;            // ends of the chain, both null when empty
    Item* last = nullptr;
    Item* current = nullptr;  // iteration position left by searches and walks
    LONG scrollTop = -1;      // list-space y of the bottom of the row shown at the top
    LONG rows = -1;           // rows per column of the last layout (may be 0)
    LONG height = -1;         // rows x row height (pels)
    LONG width = -1;          // columns x column width (pels)
    HMTX mutex = 0;           // guards the list across threads
    // The item last found or given the cursor: tried first, and trusted only while it still
    // carries ITEM_CURSOR. Cleared when it leaves the list.
    mutable Item* cursorHint = nullptr;
    // The items by position as the last layout placed them, so that painting reaches the
    // visible cells without walking the whole chain (file lists only: they are the long
    // ones). Any change of the chain makes it stale until the next layout; a stale index is
    // never read.
    struct Grid {
        std::vector<Item*> items;
        bool fresh = false;
        bool inColumns = true;
        LONG columns = 0;
        LONG remainder = 0;  // columns holding one entry more than the rest
        LONG columnWidth = 1;
        LONG rowHeight = 1;
        LONG topY = 0;  // list-space bottom of the first row
        // Position ranges [first, last) offered to drawing at the last paint.
        std::vector<std::pair<std::size_t, std::size_t>> offered;
        // Positions [markedFirst, markedLast) that range marking has marked since the last
        // layout and the last mark taken off: a swipe marks from the cursor entry each time,
        // and what it marked before need not be walked again. Empty when first == last.
        std::size_t markedFirst = 0;
        std::size_t markedLast = 0;
    } grid;
};

// ---------------------------------------------------------------------------------------
// Lists.

ItemList* ItemListCreate();
// Clears and destroys the list and sets *list to null; nothing when either is null.
void ItemListFree(ItemList** list);
void ItemListLock(ItemList* list);
void ItemListUnlock(ItemList* list);
// Frees every item; the layout fields stay.
void ItemListClear(ItemList* list);
// At the end, or in tag order for a list whose kind inserts in order (drive lists).
void ItemListAppend(ItemList* list, Item* item);
// Directly after `existing`; appends when `existing` is not in the list or is its last item.
void ItemListInsertAfter(ItemList* list, Item* existing, Item* item);
void ItemListPrepend(ItemList* list, Item* item);
// 1 when the item was in the list and is now unlinked (not freed), 0 otherwise.
int ItemListUnlink(ItemList* list, Item* item);
// The items in the chain's order while the position index of the last layout still holds
// them (nothing linked or unlinked since), else null. A walk over it reads the items without
// waiting for each link in turn: in a listing larger than the processor's caches every link
// is a wait for memory, and the waits of a walk along the chain never overlap.
const std::vector<Item*>* ItemListInOrder(const ItemList* list);
// Asks for the item some places after position i, and for the record (data) of one nearer,
// while a walk over the items in order reads item i. In a listing larger than the
// processor's caches each item and record would otherwise be waited for in turn (after a
// sort the records lie in the order the directory was read, not in the listing's); asked
// for ahead, the waits overlap. Both lines of a record, which with its texts spans two.
inline void ItemAskAhead(const std::vector<Item*>& items, std::size_t i)
{
    constexpr std::size_t kItemAhead = 32;
    constexpr std::size_t kRecordAhead = 16;
    if (i + kItemAhead < items.size())
        __builtin_prefetch(items[i + kItemAhead]);
    if (i + kRecordAhead < items.size()) {
        const char* record = static_cast<const char*>(items[i + kRecordAhead]->data);
        __builtin_prefetch(record);
        __builtin_prefetch(record + 64);
    }
}
// Exchanges the contents (kind, tag, flags, data) of two items; links and cells stay.
void ItemSwap(ItemList* list, Item* a, Item* b);
// The item when it is in the list, else the first item; the result becomes `current`.
Item* ItemListSeek(ItemList* list, Item* item);
Item* ItemListFirstMarked(ItemList* list);
Item* ItemListNextMarked(ItemList* list);
// The item that carries ITEM_CURSOR: the one the list last noted when it still does (one
// test, whatever the list's length), else the first in the chain.
Item* ItemListCursorItem(const ItemList* list);
// Notes that `item`, an item of the list, has just been given the cursor.
void ItemListNoteCursor(ItemList* list, Item* item);
ULONG ItemListCount(const ItemList* list);
void ItemListUnmarkAll(ItemList* list);
// Marks everything but the parent entry (a name holding "..\"), which loses its mark.
void ItemListSelectAll(ItemList* list);
// Marks a..b or b..a, whichever comes first in the list; removes no mark.
void ItemListMarkRange(ItemList* list, Item* a, Item* b);
// Tells the list that a mark was taken off one of its items (or their flags were set
// anew) other than through these functions, which keep it themselves.
void ItemListForgetMarked(ItemList* list);
void ItemListInvalidate(ItemList* list);
// Flags ITEM_REPAINT on every item visible in `now` that was not in `before`: through the
// position index when it is fresh, so the cost follows the area and not the list.
void ItemListFlagComingIntoView(ItemList* list, const RECTL& before, const RECTL& now);
// Flags for repaint the items whose cells can meet the visible area; true when it could (the
// list is laid out and unchanged since), false when the caller must use ItemListInvalidate.
bool ItemListInvalidateVisible(ItemList* list, LONG areaHeight, LONG widthUnits);

// Places the items in cells of the kind's width and height across availableWidth pels and
// scrolls to the first row. Plain lists are never laid out.
void ItemListLayout(ItemList* list, HPS hps, LONG availableWidth);
// The list-space rectangle shown in an area areaHeight pels high and widthUnits character
// widths wide.
RECTL ItemListVisibleArea(const ItemList* list, LONG areaHeight, LONG widthUnits);
// Offers the items to their list kind's drawing; nothing while scrolled past the end. A file
// list laid out and unchanged since offers only the cells near the area, and flags for
// repaint those offered last time that have left it, so the flags end as offering all gives.
void ItemListPaint(ItemList* list, HPS hps, LONG areaHeight, LONG widthUnits);
// The first item under the window point (x, y); `current` is left on it.
Item* ItemListHitTest(ItemList* list, HPS hps, LONG areaHeight, LONG widthUnits, LONG x, LONG y);

// Scrolling and keyboard navigation of a laid-out list; areaHeight is the window's in pels.
LONG ItemListScrolledRows(const ItemList* list);
void ItemListScrollToRow(ItemList* list, LONG row);
void ItemListLineUp(ItemList* list);
void ItemListLineDown(ItemList* list, LONG areaHeight);
void ItemListPageUp(ItemList* list, LONG areaHeight);
void ItemListPageDown(ItemList* list, LONG areaHeight);
// -1 when the item is in view, else the row to scroll to (ItemListScrollToRow) to show it.
LONG ItemListRowsToReveal(const ItemList* list, const Item* item, LONG areaHeight);
// The item an arrow key (VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN) moves to from `item`.
Item* ItemListNeighbour(ItemList* list, Item* item, USHORT key);

// ---------------------------------------------------------------------------------------
// Items.

// A plain item holding a copy of the name, flagged for repaint.
Item* ItemCreate(std::string_view name, LONG tag);
// Frees the item and its kind's record and sets *item to null; nothing when either is null.
void ItemFree(Item** item);
// The item's display name: its kind's name, else its own text.
const char* ItemName(const Item* item);
// A free-standing copy: the kind's copy, else a plain item with the name, tag, cell and flags.
Item* ItemCopy(const Item* item);
// Stores the cell and flags the item for repaint.
void ItemSetRect(Item* item, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);
bool ItemIsVisible(const Item* item, const RECTL& area);
// Whether the list-space point lies in the visible item's cell (bounds inclusive).
bool ItemContains(const Item* item, const RECTL& area, LONG x, LONG y);
// The item's lower left corner in list space.
POINTL ItemOrigin(const Item* item);
