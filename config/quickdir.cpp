// Pushing onto the quick-change list, and the two commands that use it without its dialog.
#include "config/quickdir.h"

#include "core/blanks.h"
#include "core/diagnostics.h"
#include "core/state.h"
#include "files/listing.h"
#include "files/scan.h"
#include "items/currentdir.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "resources/stringids.h"

namespace {

std::string WithBackslash(std::string path)
{
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path;
}

// What makes two names one directory: the full name the file system gives it (its own
// spelling, links resolved). A name that reaches nothing, a vanished directory, is only
// itself.
std::string IdentityOf(const std::string& directory)
{
    std::string fullName;
    if (DosQueryPathInfo(directory, FIL_QUERYFULLNAME, fullName) != NO_ERROR)
        return directory;
    return WithBackslash(fullName);
}

Item* FindEntry(ItemList* list, const std::string& identity)
{
    for (Item* item = list->first; item != nullptr; item = item->next) {
        if (IdentityOf(std::string(TrimBlanks(ItemName(item)))) == identity)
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
    const std::string current = IdentityOf(WithBackslash(std::string(TrimBlanks(app.currentPath))));
    for (const Item* item = app.quickDirList->first; item != nullptr; item = item->next) {
        const std::string entry = WithBackslash(std::string(TrimBlanks(ItemName(item))));
        if (IdentityOf(entry) != current)
            return entry;
    }
    return {};
}

}  // namespace

void PushQuickDir(const std::string& directory)
{
    AppState& app = App();
    if (app.quickDirList == nullptr)
        app.quickDirList = ItemListCreate();
    // The directory keeps its case: where the file system tells case apart, "H:\SRC\" and
    // "H:\src\" are two directories.
    const std::string text = WithBackslash(std::string(TrimBlanks(directory)));
    ItemList* list = app.quickDirList;
    if (Item* known = FindEntry(list, IdentityOf(text))) {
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
    ShowStringBox(HWND_DESKTOP, IDS_SAVE_DIR_TITLE, IDS_SAVE_DIR_TEXT, 1, MB_OK | MB_MOVEABLE);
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
