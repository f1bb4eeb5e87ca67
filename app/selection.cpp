// The steps on entries that clicks and keys are made of, hit tests of the two lists, the
// repaint requests and the grid's jumps.
#include "app/selection.h"

#include "app/layout.h"
#include "resources/messages.h"
#include "core/state.h"
#include "items/fileitem.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <cctype>
#include <string>

void TakeCursor(Item* entry)
{
    if (entry == nullptr || (entry->flags & ITEM_CURSOR) == 0)
        return;
    entry->flags = USHORT((entry->flags & ~ITEM_CURSOR) | ITEM_REPAINT);
}

void GiveCursor(Item* entry)
{
    if (entry == nullptr || (entry->flags & ITEM_CURSOR) != 0)
        return;
    entry->flags |= ITEM_CURSOR | ITEM_REPAINT;
    ItemListNoteCursor(App().fileList, entry);
}

void MarkEntry(Item* entry)
{
    if (entry == nullptr || (entry->flags & ITEM_MARKED) != 0)
        return;
    entry->flags |= ITEM_MARKED | ITEM_REPAINT;
}

void ToggleEntry(Item* entry)
{
    if (entry == nullptr)
        return;
    if (entry->flags & ITEM_MARKED)
        ItemListForgetMarked(App().fileList);
    entry->flags = USHORT((entry->flags ^ ITEM_MARKED) | ITEM_REPAINT);
}

Item* CursorEntry()
{
    const ItemList* files = App().fileList;
    return files != nullptr ? ItemListCursorItem(files) : nullptr;
}

void MoveCursorTo(Item* entry)
{
    TakeCursor(CursorEntry());
    GiveCursor(entry);
}

void SelectAlone(Item* entry)
{
    if (App().fileList != nullptr)
        ItemListUnmarkAll(App().fileList);
    MoveCursorTo(entry);
    MarkEntry(entry);
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

void PlaceCursorOnCameFrom(HWND client)
{
    AppState& app = App();
    const std::string name = app.cameFrom;
    app.cameFrom.clear();
    if (name.empty() || app.treeMode != 0 || app.fileList == nullptr)
        return;
    Item* found = nullptr;
    for (Item* item = app.fileList->first; item != nullptr && found == nullptr; item = item->next) {
        if (item->tag == TAG_DIRECTORY && name == ItemFileName(item))
            found = item;
    }
    for (Item* item = app.fileList->first; item != nullptr && found == nullptr; item = item->next) {
        if (item->tag == TAG_DIRECTORY && SameIgnoringCase(name, ItemFileName(item)))
            found = item;
    }
    if (found == nullptr)
        return;
    SelectAlone(found);
    const LONG row = RowsToReveal(found);
    if (row != -1)
        JumpToRow(row);
    UpdateScrollBar(client);
}

Item* EntryAt(MPARAM point)
{
    AppState& app = App();
    if (app.fileList == nullptr)
        return nullptr;
    const WindowLayout& layout = Layout();
    return ItemListHitTest(app.fileList, app.clientPS, layout.gridHeight, layout.width, SHORT1FROMMP(point),
                           SHORT2FROMMP(point));
}

Item* DriveButtonAt(MPARAM point)
{
    AppState& app = App();
    if (app.driveList == nullptr)
        return nullptr;
    const WindowLayout& layout = Layout();
    return ItemListHitTest(app.driveList, app.clientPS, layout.height, layout.width, SHORT1FROMMP(point),
                           SHORT2FROMMP(point));
}

void PartialRepaint(HWND client)
{
    Layout().fullRedraw = 0;
    WinInvalidateRect(client, nullptr, TRUE);
}

void ActivateOverSizeDialog(HWND client)
{
    const HWND dialog = App().sizeInfoDialog;
    if (dialog != 0 && WinQueryActiveWindow(HWND_DESKTOP) == dialog)
        WinSetActiveWindow(HWND_DESKTOP, client);
}

LONG RowsToReveal(const Item* entry)
{
    const ItemList* files = App().fileList;
    if (files == nullptr || entry == nullptr)
        return -1;
    return ItemListRowsToReveal(files, entry, Layout().gridHeight);
}

void JumpToRow(LONG row)
{
    Layout().forceFullRepaint = 1;
    Layout().topRow = row;
    if (App().fileList != nullptr)
        ItemListScrollToRow(App().fileList, row);
}

void UpdateScrollBar(HWND client)
{
    WinSendMsg(client, UM_SCROLLBAR_UPDATE, 0, 0);
}

void SendScroll(HWND client, USHORT command)
{
    WinSendMsg(client, WM_VSCROLL, 0, MPFROM2SHORT(0, command));
}
