// The custom menu: the items and pull-downs BuildCustomMenu makes in the main window's menu
// bar from customMenuList, and the commands they send (800 and up), which run the entry's
// command on the marked entries through the command language.
#include "config/listeditors.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "core/state.h"
#include "files/listing.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <string>

namespace {

constexpr char kExitText[] = "~Exit Ostrel\tF3";

// One item per pull-down the last build made: its name and menu id.
ItemList* customPulldowns = nullptr;

CommandRunner commandRunner = nullptr;

HWND MenuBar()
{
    const HWND frame = App().frameWindow;
    return frame == 0 ? 0 : WinWindowFromID(frame, FID_MENU);
}

bool QueryItem(HWND menu, USHORT id, BOOL inPullDowns, MENUITEM& item)
{
    return WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, inPullDowns), MPFROMP(&item)) != 0;
}

// The File pull-down: the first item of the menu bar.
HWND FilePullDown(HWND menuBar)
{
    const SHORT firstId = SHORT(SHORT1FROMMR(WinSendMsg(menuBar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0)));
    MENUITEM item;
    if (firstId == MIT_ERROR || !QueryItem(menuBar, USHORT(firstId), FALSE, item))
        return 0;
    return item.hwndSubMenu;
}

void AppendItem(HWND menu, USHORT id, USHORT style, const std::string& text)
{
    MENUITEM item;
    item.iPosition = MIT_END;
    item.afStyle = style;
    item.afAttribute = 0;
    item.id = id;
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text.c_str()));
}

// What the last build added goes again, so a rebuild never shows an entry twice.
void RemoveCustomItems(HWND menuBar, HWND file)
{
    MENUITEM item;
    if (QueryItem(file, IDM_EXIT_SEPARATOR, FALSE, item))
        WinSendMsg(file, MM_DELETEITEM, MPFROM2SHORT(IDM_EXIT_SEPARATOR, FALSE), 0);
    if (QueryItem(file, IDM_EXIT, FALSE, item))
        WinSendMsg(file, MM_DELETEITEM, MPFROM2SHORT(IDM_EXIT, FALSE), 0);
    for (USHORT id = IDM_CUSTOM_FIRST; QueryItem(menuBar, id, TRUE, item); ++id)
        WinSendMsg(menuBar, MM_DELETEITEM, MPFROM2SHORT(id, TRUE), 0);
    for (const Item* pullDown = customPulldowns != nullptr ? customPulldowns->first : nullptr; pullDown != nullptr;
         pullDown = pullDown->next)
        WinSendMsg(menuBar, MM_DELETEITEM, MPFROM2SHORT(USHORT(pullDown->tag), FALSE), 0);
    ItemListFree(&customPulldowns);
    customPulldowns = ItemListCreate();
}

// The pull-down of the name, made before Help (the menu bar's last item) on its first use.
HWND PullDownNamed(HWND menuBar, const std::string& name)
{
    for (const Item* known = customPulldowns->first; known != nullptr; known = known->next) {
        MENUITEM item;
        if (known->text == name && QueryItem(menuBar, USHORT(known->tag), FALSE, item))
            return item.hwndSubMenu;
    }
    const USHORT id = USHORT(IDM_PULLDOWN_FIRST + ItemListCount(customPulldowns));
    ItemListAppend(customPulldowns, ItemCreate(name, id));
    MENUITEM item;
    const ULONG count = ULONG(WinSendMsg(menuBar, MM_QUERYITEMCOUNT, 0, 0));
    item.iPosition = SHORT(count > 0 ? count - 1 : 0);
    item.afStyle = MIS_TEXT | MIS_SUBMENU;
    item.afAttribute = 0;
    item.id = id;
    item.hwndSubMenu = WinLoadMenu(menuBar, 0, MENU_EMPTY_PULLDOWN);
    WinSendMsg(menuBar, MM_INSERTITEM, MPFROMP(&item), MPFROMP(name.c_str()));
    return item.hwndSubMenu;
}

// The first ten entries show the Ctrl key the accelerator table gives them.
std::string ItemText(const std::string& title, LONG id)
{
    std::string text = title;
    if (id >= IDM_CUSTOM_FIRST && id < IDM_CUSTOM_LAST_ACCELERATED)
        text += "\tCtrl-" + std::to_string(id - (IDM_CUSTOM_FIRST - 1));
    else if (id == IDM_CUSTOM_LAST_ACCELERATED)
        text += "\tCtrl-0";
    return std::string(TrimBlanks(text));
}

// An entry with a "*" becomes an item, in the pull-down its menu text names before
// a "|" (or, without one, a "_"), else at the end of the File pull-down.
void AddEntryItem(HWND menuBar, HWND file, const Item* entry)
{
    const std::string text = ItemName(entry);
    const auto star = text.find('*');
    if (star == std::string::npos)
        return;
    const std::string menuText = text.substr(0, star);
    auto split = menuText.find('|');
    if (split == std::string::npos)
        split = menuText.find('_');
    HWND target = file;
    std::string title = menuText;
    if (split != std::string::npos) {
        target = PullDownNamed(menuBar, menuText.substr(0, split));
        title = menuText.substr(split + 1);
    }
    if (target != 0)
        AppendItem(target, USHORT(entry->tag), MIS_TEXT, ItemText(title, entry->tag));
}

// A marked entry's full path: the tree view's entries carry theirs.
std::string FullPathOf(const Item* entry)
{
    const AppState& app = App();
    if (app.treeMode)
        return std::string(TrimBlanks(ItemPlainName(entry)));
    return app.currentPath + ItemFileName(entry);
}

// The marked entries of the listing as the command's entries, the empty placeholder left out.
ItemList* MarkedEntries()
{
    ItemList* entries = ItemListCreate();
    ItemList* files = App().fileList;
    if (files == nullptr)
        return entries;
    for (Item* item = ItemListFirstMarked(files); item != nullptr; item = ItemListNextMarked(files)) {
        if (item->tag != TAG_EMPTY)
            ItemListAppend(entries, ItemCreate(FullPathOf(item), 0));
    }
    return entries;
}

}  // namespace

void SetCommandRunner(CommandRunner runner)
{
    commandRunner = runner;
}

void BuildCustomMenu()
{
    const HWND menuBar = MenuBar();
    if (menuBar == 0)
        return;
    const HWND file = FilePullDown(menuBar);
    if (file == 0) {
        LogLine("The menu bar has no File pull-down for the custom menu");
        RaiseInternalError();
        return;
    }
    RemoveCustomItems(menuBar, file);
    const ItemList* entries = App().customMenuList;
    if (entries == nullptr || entries->first == nullptr) {
        AppendItem(file, IDM_EXIT, MIS_TEXT, kExitText);
        return;
    }
    for (const Item* entry = entries->first; entry != nullptr; entry = entry->next)
        AddEntryItem(menuBar, file, entry);
    AppendItem(file, IDM_EXIT_SEPARATOR, MIS_SEPARATOR, "");
    AppendItem(file, IDM_EXIT, MIS_TEXT, kExitText);
}

void RunCustomMenuEntry(USHORT id)
{
    AppState& app = App();
    const Item* entry = nullptr;
    for (const Item* item = app.customMenuList != nullptr ? app.customMenuList->first : nullptr; item != nullptr;
         item = item->next) {
        if (item->tag == LONG(id)) {
            entry = item;
            break;
        }
    }
    if (entry == nullptr)
        return;
    const std::string text = ItemName(entry);
    const auto star = text.find('*');
    const std::string command = star == std::string::npos ? text : text.substr(star + 1);
    ItemListFree(&app.commandEntries);
    app.commandEntries = MarkedEntries();
    if (commandRunner != nullptr)
        commandRunner(command);
    else
        ItemListFree(&app.commandEntries);
}
