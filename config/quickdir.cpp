// Pushing onto the quick-change list, and the two commands that use it without its dialog.
#include "config/quickdir.h"

#include "app/blanks.h"
#include "app/state.h"
#include "files/scan.h"
#include "items/currentdir.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "resources/stringids.h"

#include <cctype>

namespace {

std::string WithBackslash(std::string path)
{
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path;
}

Item* FindEntry(ItemList* list, const std::string& text)
{
    for (Item* item = list->first; item != nullptr; item = item->next) {
        if (ItemName(item) == text)
            return item;
    }
    return nullptr;
}

// The most recent entry that is not the current directory, "" when there is none.
std::string MostRecentOtherDirectory()
{
    const AppState& app = App();
    if (app.quickDirList == nullptr)
        return {};
    const std::string current(TrimBlanks(app.currentPath));
    for (const Item* item = app.quickDirList->first; item != nullptr; item = item->next) {
        const std::string entry(TrimBlanks(ItemName(item)));
        if (entry != current)
            return WithBackslash(entry);
    }
    return {};
}

}  // namespace

void PushQuickDir(const std::string& directory)
{
    AppState& app = App();
    if (app.quickDirList == nullptr)
        app.quickDirList = ItemListCreate();
    std::string text(TrimBlanks(directory));
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text = WithBackslash(text);
    ItemList* list = app.quickDirList;
    if (Item* known = FindEntry(list, text)) {
        ItemListUnlink(list, known);
        ItemListPrepend(list, known);
        return;
    }
    while (ItemListCount(list) >= QUICK_DIR_MAX) {
        Item* oldest = list->last;
        ItemListUnlink(list, oldest);
        ItemFree(&oldest);
    }
    ItemListPrepend(list, ItemCreate(text, 0));
}

void SaveCurrentDirectory()
{
    AppState& app = App();
    PushQuickDir(app.currentPath);
    std::string title;
    std::string text;
    WinLoadString(app.anchorBlock, 0, IDS_SAVE_DIR_TITLE, title);
    WinLoadString(app.anchorBlock, 0, IDS_SAVE_DIR_TEXT, text);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 1, MB_OK | MB_MOVEABLE);
}

void PreviousDirectory()
{
    AppState& app = App();
    app.workPath = MostRecentOtherDirectory();
    if (app.workPath.empty())
        return;
    ChangeDirectory(app.workPath.c_str());
    RequestFullScan();
}
