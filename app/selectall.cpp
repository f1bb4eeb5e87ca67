// Marking and unmarking every entry of the listing.
#include "app/selectall.h"

#include "core/state.h"
#include "items/item.h"
#include "operations/sizeinfowindow.h"
#include "platform/pmgpi.h"

namespace {

// The cursor leaves its entry for the first marked one; it stays when nothing is marked.
void CursorToFirstMarked(ItemList* files)
{
    Item* cursor = ItemListCursorItem(files);
    Item* first = ItemListFirstMarked(files);
    if (first == nullptr || first == cursor)
        return;
    if (cursor != nullptr)
        cursor->flags = static_cast<USHORT>((cursor->flags & ~ITEM_CURSOR) | ITEM_REPAINT);
    first->flags |= ITEM_CURSOR | ITEM_REPAINT;
}

// The marks changed: the size window counts again and the window shows them.
void ShowMarks(HWND client)
{
    NotifySizeInformation();
    WinInvalidateRect(client, nullptr, FALSE);
}

}  // namespace

void SelectAllEntries(HWND client)
{
    ItemList* files = App().fileList;
    if (files == nullptr)
        return;
    ItemListLock(files);
    ItemListSelectAll(files);
    CursorToFirstMarked(files);
    ItemListUnlock(files);
    ShowMarks(client);
}

void UnselectAllEntries(HWND client)
{
    ItemList* files = App().fileList;
    if (files == nullptr)
        return;
    ItemListLock(files);
    ItemListUnmarkAll(files);
    ItemListUnlock(files);
    ShowMarks(client);
}
