// Building the clipboard lines from the marked entries and handing them to the clipboard.
#include "app/clipboardlines.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "dragdrop/clipboard.h"
#include "items/fileitem.h"
#include "platform/pmdlg.h"
#include "resources/stringids.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// An entry's full path: in the tree view the entry holds it, otherwise the current directory
// goes in front of its name.
std::string EntryPath(const Item* item)
{
    const AppState& app = App();
    if (app.treeMode)
        return ItemPlainName(item);
    return app.currentPath + ItemFileName(item);
}

// The width the paths are padded to in the long display: the longest path of the marked
// entries, the parent entry and the placeholder included.
std::size_t PathWidth(ItemList* files)
{
    std::size_t width = 0;
    for (Item* item = ItemListFirstMarked(files); item != nullptr; item = ItemListNextMarked(files))
        width = std::max(width, EntryPath(item).size());
    return width;
}

bool MakesNoLine(const Item* item)
{
    return std::strstr(ItemName(item), "..\\") != nullptr || item->tag == TAG_EMPTY;
}

// The path, and in the long display the entry's other texts after it.
std::string LineOf(const Item* item, std::size_t width)
{
    std::string line = EntryPath(item);
    const FileItem* texts = FileItemOf(item);
    if (App().shortDisplay || texts == nullptr)
        return line;
    line.resize(std::max(line.size(), width), ' ');
    line.append(" ").append(texts->attrs());
    line.append(" ").append(texts->size());
    line.append(" ").append(texts->date());
    line.append(" ").append(texts->time());
    return line;
}

// The entry's full path, for the files the clipboard offers.
std::string FilePathOf(const Item* item)
{
    return EntryPath(item);
}

void ShowClipboardError()
{
    ShowStringBox(App().frameWindow, IDS_CLIPBOARD_ERROR_TITLE, IDS_CLIPBOARD_ERROR_TEXT, 0,
                  MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

ItemList* BuildClipboardLines()
{
    ItemList* lines = ItemListCreate();
    ASSERT(lines != nullptr);
    ItemList* files = App().fileList;
    if (files == nullptr)
        return lines;
    ItemListLock(files);
    const std::size_t width = App().shortDisplay ? 0 : PathWidth(files);
    for (Item* item = files->first; item != nullptr; item = item->next) {
        if ((item->flags & ITEM_MARKED) != 0 && !MakesNoLine(item))
            ItemListAppend(lines, ItemCreate(LineOf(item, width), item->tag));
    }
    ItemListUnlock(files);
    return lines;
}

ItemList* BuildClipboardFiles()
{
    ItemList* paths = ItemListCreate();
    ASSERT(paths != nullptr);
    ItemList* files = App().fileList;
    if (files == nullptr)
        return paths;
    ItemListLock(files);
    for (Item* item = files->first; item != nullptr; item = item->next) {
        if ((item->flags & ITEM_MARKED) != 0 && !MakesNoLine(item))
            ItemListAppend(paths, ItemCreate(FilePathOf(item), item->tag));
    }
    ItemListUnlock(files);
    return paths;
}

void CopySelectedToClipboard()
{
    ItemList* lines = BuildClipboardLines();
    ItemList* paths = BuildClipboardFiles();
    if (lines->first != nullptr && WriteToClipBoard(lines, paths) == 0)
        ShowClipboardError();
    ItemListFree(&lines);
    ItemListFree(&paths);
}
