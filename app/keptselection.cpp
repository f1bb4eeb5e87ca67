// Keeping the cursor, the marks and the top row by name across a rescan (KeepSelection,
// RestoreSelection). Names are the entries' plain names, full paths in the tree view, so
// that two entries of the same name in different directories of a tree stay apart.
#include "app/keptselection.h"

#include "app/layout.h"
#include "app/scroll.h"
#include "app/selection.h"
#include "core/state.h"
#include "items/fileitem.h"
#include "items/fontmetrics.h"
#include "items/item.h"
#include "platform/pmgpi.h"

#include <algorithm>

namespace {

std::string PlainName(const Item* item)
{
    const char* name = ItemPlainName(item);
    return name != nullptr ? name : "";
}

// The row of the grid an entry stands in (0 = first), from its cell.
LONG RowOf(const ItemList* list, const Item* item)
{
    const LONG rowHeight = std::max<LONG>(lineHeight, 1);
    return (list->height - rowHeight - item->rect.yBottom) / rowHeight;
}

// The leftmost entry of the row, null when none stands in it.
const Item* FirstOfRow(const ItemList* list, LONG row)
{
    const Item* found = nullptr;
    for (const Item* item = list->first; item != nullptr; item = item->next) {
        if (RowOf(list, item) == row && (found == nullptr || item->rect.xLeft < found->rect.xLeft))
            found = item;
    }
    return found;
}

void SetFlag(Item* item, USHORT flag, bool on)
{
    if (((item->flags & flag) != 0) == on)
        return;
    item->flags = USHORT(on ? (item->flags | flag) : (item->flags & ~flag));
    item->flags |= ITEM_REPAINT;
}

// The marks by name and the cursor by name, else by position; false when no mark came back.
bool PutBackMarks(ItemList* list, const KeptSelection& kept, Item*& cursor)
{
    ItemListForgetMarked(list);  // every mark is set anew
    bool anyMarked = false;
    Item* byName = nullptr;
    Item* byPlace = nullptr;
    ULONG index = 0;
    for (Item* item = list->first; item != nullptr; item = item->next, ++index) {
        const std::string name = PlainName(item);
        const bool marked = kept.marked.count(name) != 0;
        SetFlag(item, ITEM_MARKED, marked);
        SetFlag(item, ITEM_CURSOR, false);
        anyMarked = anyMarked || marked;
        if (byName == nullptr && !kept.cursor.empty() && name == kept.cursor)
            byName = item;
        if (index <= kept.cursorIndex)
            byPlace = item;
    }
    cursor = byName != nullptr ? byName : byPlace;
    return anyMarked;
}

// The top row of the entry that opened it, else the same row, within the rows that still
// fill the grid.
LONG TopRowFor(const ItemList* list, const KeptSelection& kept)
{
    LONG row = kept.topRow;
    for (const Item* item = list->first; item != nullptr && !kept.topEntry.empty(); item = item->next) {
        if (PlainName(item) == kept.topEntry) {
            row = RowOf(list, item);
            break;
        }
    }
    return std::clamp<LONG>(row, 0, std::max<LONG>(TotalRows() - RowsPerPage(), 0));
}

}  // namespace

KeptSelection KeepSelection()
{
    KeptSelection kept;
    const ItemList* files = App().fileList;
    if (files == nullptr)
        return kept;
    kept.held = true;
    ULONG index = 0;
    for (const Item* item = files->first; item != nullptr; item = item->next, ++index) {
        if (item->flags & ITEM_MARKED)
            kept.marked.insert(PlainName(item));
        if (item->flags & ITEM_CURSOR) {
            kept.cursor = PlainName(item);
            kept.cursorIndex = index;
        }
    }
    if (files->height >= 0) {
        kept.topRow = TargetTopRow();
        if (const Item* top = FirstOfRow(files, kept.topRow))
            kept.topEntry = PlainName(top);
    }
    return kept;
}

void RestoreSelection(HWND client, const KeptSelection& kept)
{
    ItemList* files = App().fileList;
    if (!kept.held || files == nullptr || files->first == nullptr)
        return;
    Item* cursor = nullptr;
    const bool anyMarked = PutBackMarks(files, kept, cursor);
    GiveCursor(cursor);
    // A listing whose marks have all gone keeps the mark on the cursor, as a fresh one has it.
    if (!anyMarked && !kept.marked.empty())
        MarkEntry(cursor);
    if (files->height >= 0) {
        Layout().pendingRows = 0;
        JumpToRow(TopRowFor(files, kept));
        UpdateScrollBar(client);
    }
    WinInvalidateRect(client, nullptr, FALSE);
}
