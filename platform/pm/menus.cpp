// Menus and accelerator tables from templates: the frame's menu bar (FID_MENU) as a QMenuBar,
// pull-downs as QMenus, the MM_* messages that change them at run time, WinLoadMenu, and the
// accelerator tables that turn keys into commands before WM_CHAR. The frame asks for both
// through the window layer's hooks (createFrameMenu, loadAccelerators, translateAccelerator).
#include "platform/pm/dlgcore.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <cstring>
#include <map>
#include <mutex>

namespace pm {
namespace {

struct MenuEntry {
    MENUITEM item;              // id, style, attributes, pull-down window
    std::string text;           // as the program gave it: tildes, a tab before the key text
    QAction* action = nullptr;  // owned by the menu's widget
};

// What a menu window holds, shared by the menu bar and the pull-downs.
class MenuModel {
public:
    virtual ~MenuModel() = default;
    virtual QWidget* host() = 0;
    HWND hwnd = 0;
    std::vector<MenuEntry> entries;
};

class MenuBarWidget : public QMenuBar, public MenuModel {
public:
    explicit MenuBarWidget(QWidget* parent) : QMenuBar(parent) {}
    QWidget* host() override { return this; }
};

class PullDownWidget : public QMenu, public MenuModel {
public:
    explicit PullDownWidget(QWidget* parent) : QMenu(parent) {}
    QWidget* host() override { return this; }
};

MenuModel* ModelOf(HWND hwnd)
{
    WindowPtr record = FindWindow(hwnd);
    return record == nullptr ? nullptr : dynamic_cast<MenuModel*>(record->widget.data());
}

// The window that gets a menu's commands: the owner of the outermost menu.
HWND CommandTarget(HWND menu)
{
    for (int depth = 0; depth < 16; ++depth) {
        WindowPtr record = FindWindow(menu);
        if (record == nullptr)
            return 0;
        WindowPtr owner = FindWindow(record->owner);
        if (owner == nullptr || owner->kind != WindowKind::Menu)
            return record->owner;
        menu = record->owner;
    }
    return 0;
}

void ShowAttributes(MenuEntry& entry)
{
    QAction* action = entry.action;
    const bool checked = (entry.item.afAttribute & MIA_CHECKED) != 0;
    action->setCheckable(checked || action->isCheckable());
    action->setChecked(checked);
    action->setEnabled((entry.item.afAttribute & MIA_DISABLED) == 0);
}

QString ActionText(const std::string& text)
{
    const MenuText parts = SplitMenuText(text);
    QString shown = MnemonicText(parts.label);
    if (!parts.accelerator.empty())
        shown += QLatin1Char('\t') + QString::fromStdString(parts.accelerator);
    return shown;
}

void Chosen(HWND menu, const MENUITEM& item)
{
    const HWND target = CommandTarget(menu);
    if (target == 0)
        return;
    const ULONG msg = (item.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
        : (item.afStyle & MIS_HELP)                   ? WM_HELP
                                                      : WM_COMMAND;
    WinPostMsg(target, msg, MPFROMSHORT(item.id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

MRESULT MenuProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

HWND RegisterMenu(QWidget* widget, MenuModel& model, HWND parent, HWND owner, USHORT id)
{
    WindowInit init;
    init.kind = WindowKind::Menu;
    init.className = WC_MENU;
    init.procedure = &MenuProcedure;
    init.parent = parent;
    init.owner = owner;
    init.id = id;
    const HWND hwnd = RegisterWidgetWindow(widget, init);
    model.hwnd = hwnd;
    return hwnd;
}

// Puts an item at a position of a menu (MIT_END appends); answers the position.
SHORT InsertEntry(MenuModel& model, const MENUITEM& given, const std::string& text)
{
    MenuEntry entry;
    entry.item = given;
    entry.text = text;
    const size_t count = model.entries.size();
    const size_t at = given.iPosition < 0 || static_cast<size_t>(given.iPosition) > count
        ? count
        : static_cast<size_t>(given.iPosition);
    entry.action = new QAction(model.host());
    if (given.afStyle & MIS_SEPARATOR) {
        entry.action->setSeparator(true);
    } else {
        entry.action->setText(ActionText(text));
    }
    if ((given.afStyle & MIS_SUBMENU) && given.hwndSubMenu != 0) {
        if (auto* sub = dynamic_cast<QMenu*>(ModelOf(given.hwndSubMenu))) {
            entry.action->setMenu(sub);
            WinSetOwner(given.hwndSubMenu, model.hwnd);
        }
    } else if (!(given.afStyle & MIS_SEPARATOR)) {
        const HWND menu = model.hwnd;
        const MENUITEM item = given;
        QObject::connect(entry.action, &QAction::triggered, entry.action, [menu, item] { Chosen(menu, item); });
    }
    ShowAttributes(entry);
    QAction* before = at < count ? model.entries[at].action : nullptr;
    model.host()->insertAction(before, entry.action);
    model.entries.insert(model.entries.begin() + static_cast<long>(at), std::move(entry));
    return static_cast<SHORT>(at);
}

HWND MakePullDown(QWidget* parentWidget, HWND parent, HWND owner, USHORT id,
                  const std::vector<MenuItemTemplate>& items);

void FillMenu(MenuModel& model, HWND owner, const std::vector<MenuItemTemplate>& items)
{
    for (const auto& item : items) {
        MENUITEM record;
        record.iPosition = MIT_END;
        record.afStyle = item.style;
        record.afAttribute = item.attributes;
        record.id = item.id;
        if (item.style & MIS_SUBMENU) {
            record.hwndSubMenu = MakePullDown(model.host(), model.hwnd, owner, item.id, item.items);
        }
        InsertEntry(model, record, item.text);
    }
}

HWND MakePullDown(QWidget* parentWidget, HWND parent, HWND owner, USHORT id, const std::vector<MenuItemTemplate>& items)
{
    auto* widget = new PullDownWidget(parentWidget);
    const HWND hwnd = RegisterMenu(widget, *widget, parent, owner, id);
    if (hwnd == 0) {
        delete widget;
        return 0;
    }
    FillMenu(*widget, hwnd, items);
    return hwnd;
}

// ---------------------------------------------------------------------------------------
// Finding items: by id, in this menu or (when asked) in its pull-downs too.

struct Found {
    MenuModel* menu = nullptr;
    size_t index = 0;
    MenuEntry* entry() const { return menu ? &menu->entries[index] : nullptr; }
};

Found FindItem(MenuModel& model, USHORT id, bool includeSubmenus)
{
    for (size_t i = 0; i < model.entries.size(); ++i) {
        if (model.entries[i].item.id == id) {
            return {&model, i};
        }
    }
    if (includeSubmenus) {
        for (auto& entry : model.entries) {
            if (MenuModel* sub = entry.item.hwndSubMenu ? ModelOf(entry.item.hwndSubMenu) : nullptr) {
                if (Found found = FindItem(*sub, id, true); found.menu)
                    return found;
            }
        }
    }
    return {};
}

// MM_DELETEITEM destroys the item's pull-down; MM_REMOVEITEM leaves it for the program.
MRESULT RemoveItem(MenuModel& model, MPARAM mp1, bool destroy)
{
    Found found = FindItem(model, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    if (!found.menu)
        return static_cast<MRESULT>(model.entries.size());
    MenuEntry entry = found.entry() ? *found.entry() : MenuEntry{};
    found.menu->host()->removeAction(entry.action);
    found.menu->entries.erase(found.menu->entries.begin() + static_cast<long>(found.index));
    if (entry.action)
        entry.action->setMenu(nullptr);
    delete entry.action;
    if (destroy && entry.item.hwndSubMenu != 0)
        WinDestroyWindow(entry.item.hwndSubMenu);
    return static_cast<MRESULT>(found.menu->entries.size());
}

MRESULT SetAttributes(MenuModel& model, MPARAM mp1, MPARAM mp2)
{
    Found found = FindItem(model, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    if (!found.menu)
        return FALSE;
    const USHORT mask = SHORT1FROMMP(mp2);
    const USHORT value = SHORT2FROMMP(mp2);
    MenuEntry& entry = *found.entry();
    entry.item.afAttribute = static_cast<USHORT>((entry.item.afAttribute & ~mask) | (value & mask));
    ShowAttributes(entry);
    return TRUE;
}

MRESULT QueryItem(MenuModel& model, MPARAM mp1, MPARAM mp2)
{
    Found found = FindItem(model, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    auto* out = PVOIDFROMMP<MENUITEM>(mp2);
    if (!found.menu || out == nullptr)
        return FALSE;
    *out = found.entry()->item;
    out->iPosition = static_cast<SHORT>(found.index);
    return TRUE;
}

MRESULT QueryItemText(MenuModel& model, MPARAM mp1, MPARAM mp2)
{
    Found found = FindItem(model, SHORT1FROMMP(mp1), true);
    char* buffer = PVOIDFROMMP<char>(mp2);
    const int size = SHORT2FROMMP(mp1);
    if (!found.menu || buffer == nullptr || size <= 0)
        return 0;
    const std::string& text = found.entry()->text;
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<MRESULT>(length);
}

MRESULT MenuProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MenuModel* model = ModelOf(hwnd);
    if (model == nullptr)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case MM_INSERTITEM: {
        const auto* item = PVOIDFROMMP<const MENUITEM>(mp1);
        const char* text = PVOIDFROMMP<const char>(mp2);
        if (item == nullptr)
            return static_cast<MRESULT>(static_cast<std::intptr_t>(MIT_ERROR));
        return static_cast<MRESULT>(static_cast<std::intptr_t>(InsertEntry(*model, *item, text ? text : "")));
    }
    case MM_DELETEITEM: return RemoveItem(*model, mp1, true);
    case MM_REMOVEITEM: return RemoveItem(*model, mp1, false);
    case MM_QUERYITEM: return QueryItem(*model, mp1, mp2);
    case MM_QUERYITEMCOUNT: return static_cast<MRESULT>(model->entries.size());
    case MM_SETITEMATTR: return SetAttributes(*model, mp1, mp2);
    case MM_QUERYITEMATTR: {
        Found found = FindItem(*model, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        return found.menu ? static_cast<MRESULT>(found.entry()->item.afAttribute & SHORT1FROMMP(mp2)) : 0;
    }
    case MM_ISITEMVALID: {
        Found found = FindItem(*model, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        return found.menu && !(found.entry()->item.afAttribute & MIA_DISABLED) ? TRUE : FALSE;
    }
    case MM_ITEMPOSITIONFROMID: {
        Found found = FindItem(*model, SHORT1FROMMP(mp1), false);
        return static_cast<MRESULT>(static_cast<std::intptr_t>(found.menu ? static_cast<long>(found.index) : MIT_NONE));
    }
    case MM_ITEMIDFROMPOSITION: {
        const SHORT at = static_cast<SHORT>(SHORT1FROMMP(mp1));
        if (at < 0 || static_cast<size_t>(at) >= model->entries.size()) {
            return static_cast<MRESULT>(static_cast<std::intptr_t>(MIT_ERROR));
        }
        return model->entries[static_cast<size_t>(at)].item.id;
    }
    case MM_QUERYITEMTEXT: return QueryItemText(*model, mp1, mp2);
    case MM_QUERYITEMTEXTLENGTH: {
        Found found = FindItem(*model, SHORT1FROMMP(mp1), true);
        return found.menu ? static_cast<MRESULT>(found.entry()->text.size()) : 0;
    }
    case MM_SETITEMTEXT: {
        Found found = FindItem(*model, SHORT1FROMMP(mp1), true);
        const char* text = PVOIDFROMMP<const char>(mp2);
        if (!found.menu || text == nullptr)
            return FALSE;
        found.entry()->text = text;
        found.entry()->action->setText(ActionText(text));
        return TRUE;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// ---------------------------------------------------------------------------------------
// Accelerator tables: handles of tables loaded from templates.

struct AccelStore {
    std::mutex lock;
    std::map<HACCEL, std::vector<ACCEL>> tables;
    HACCEL next = 1;
};

AccelStore& Accels()
{
    static AccelStore store;
    return store;
}

bool Matches(const ACCEL& entry, USHORT flags, USHORT character, USHORT virtualKey)
{
    const bool ctrl = (flags & KC_CTRL) != 0, alt = (flags & KC_ALT) != 0, shift = (flags & KC_SHIFT) != 0;
    if (ctrl != ((entry.fs & AF_CONTROL) != 0) || alt != ((entry.fs & AF_ALT) != 0))
        return false;
    if (entry.fs & AF_VIRTUALKEY) {
        return (flags & KC_VIRTUALKEY) && virtualKey == entry.key && shift == ((entry.fs & AF_SHIFT) != 0);
    }
    // A character carries its own case (the upper-case entries serve Caps Lock), but Shift
    // held with Ctrl is a key of its own: Ctrl+Shift+letter is not the Ctrl+letter command.
    if (((entry.fs & AF_SHIFT) != 0) != shift)
        return false;
    return (flags & KC_CHAR) && character == entry.key;
}

// A command whose menu item is disabled is not given, as with the menu itself.
bool CommandDisabled(HWND frame, USHORT command)
{
    WindowPtr record = FindWindow(frame);
    if (record == nullptr || record->menu == 0)
        return false;
    MenuModel* menu = ModelOf(record->menu);
    if (menu == nullptr)
        return false;
    Found found = FindItem(*menu, command, true);
    return found.menu && (found.entry()->item.afAttribute & MIA_DISABLED);
}

bool TranslateAccelerator(HACCEL table, HWND frame, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP)
        return false;
    std::vector<ACCEL> entries;
    {
        std::lock_guard<std::mutex> hold(Accels().lock);
        auto found = Accels().tables.find(table);
        if (found == Accels().tables.end())
            return false;
        entries = found->second;
    }
    for (const ACCEL& entry : entries) {
        if (!Matches(entry, flags, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)))
            continue;
        if (CommandDisabled(frame, entry.cmd))
            return true;
        const ULONG msg = (entry.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (entry.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
        WinPostMsg(frame, msg, MPFROMSHORT(entry.cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return true;
    }
    return false;
}

HACCEL StoreAccelTable(std::vector<ACCEL> entries)
{
    std::lock_guard<std::mutex> hold(Accels().lock);
    const HACCEL handle = Accels().next++;
    Accels().tables.emplace(handle, std::move(entries));
    return handle;
}

HWND CreateFrameMenu(HWND frame, HMODULE module, ULONG menuId)
{
    std::optional<MenuTemplate> menu = FindMenuTemplate(module, menuId);
    WindowPtr record = FindWindow(frame);
    if (!menu || record == nullptr)
        return 0;
    auto* widget = new MenuBarWidget(record->widget);
    const HWND hwnd = RegisterMenu(widget, *widget, frame, frame, static_cast<USHORT>(FID_MENU));
    if (hwnd == 0) {
        delete widget;
        return 0;
    }
    FillMenu(*widget, frame, menu->items);
    return hwnd;
}

HACCEL LoadFrameAccelerators(HWND /*frame*/, HMODULE module, ULONG tableId)
{
    return WinLoadAccelTable(0, module, tableId);
}

}  // namespace

void InstallMenuHooks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Hooks& hooks = PmHooks();
        hooks.createFrameMenu = &CreateFrameMenu;
        hooks.loadAccelerators = &LoadFrameAccelerators;
        hooks.translateAccelerator = &TranslateAccelerator;
    });
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// WinLoadMenu: a pull-down (or free menu) of `owner` from a template.

HWND WinLoadMenu(HWND owner, HMODULE module, ULONG menuId)
{
    if (!OnWindowThread())
        return Fail(PMERR_CALLED_FROM_WRONG_THREAD);
    std::optional<MenuTemplate> menu = FindMenuTemplate(module, menuId);
    if (!menu)
        return Fail(PMERR_INVALID_PARAMETERS);
    WindowPtr record = FindWindow(owner);
    QWidget* parentWidget = record != nullptr ? record->widget.data() : nullptr;
    return MakePullDown(parentWidget, owner, owner, menu->id, menu->items);
}

// ---------------------------------------------------------------------------------------
// Accelerator tables.

HACCEL WinLoadAccelTable(HAB /*hab*/, HMODULE module, ULONG tableId)
{
    std::optional<AccelTableTemplate> table = FindAccelTemplate(module, tableId);
    if (!table)
        return Fail(PMERR_INVALID_PARAMETERS);
    return StoreAccelTable(table->entries);
}

BOOL WinSetAccelTable(HAB /*hab*/, HACCEL table, HWND frame)
{
    WindowPtr record = FindWindow(frame);
    if (record == nullptr)
        return Fail(PMERR_INVALID_HWND);
    record->accelTable = table;
    return TRUE;
}

HACCEL WinQueryAccelTable(HAB /*hab*/, HWND frame)
{
    WindowPtr record = FindWindow(frame);
    return record == nullptr ? 0 : record->accelTable;
}

BOOL WinDestroyAccelTable(HACCEL table)
{
    std::lock_guard<std::mutex> hold(Accels().lock);
    return Accels().tables.erase(table) ? TRUE : Fail(PMERR_INVALID_PARAMETERS);
}
