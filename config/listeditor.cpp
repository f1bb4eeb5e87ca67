// The list editor (dialog 484) in its three uses: the custom menu (412), the file/command
// associations (444) and the drag/drop windows (460). The dialog works on a copy of the
// list; only Save puts the copy in the list's place, and the command then writes the list to
// the profile (the custom menu is rebuilt first). The custom menu itself is custommenu.cpp's.
#include "config/listeditors.h"

#include "core/diagnostics.h"
#include "core/shared.h"
#include "core/state.h"
#include "config/dialoghelp.h"
#include "config/profile.h"
#include "files/listing.h"
#include "items/fonts.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "resources/dialogids.h"
#include "resources/helptables.h"

#include <string>

namespace {

// What tells the three uses apart: the texts put into the dialog, the separator between an
// entry's title and its command, its help, and the tags a saved list gets.
struct ListUse {
    ItemList** list;  // the state's list the use edits
    const char* key;  // its profile key
    char separator;   // between title and command
    USHORT helpTable;
    USHORT helpPanel;
    LONG tagBase;  // tags on Save: base + position; 0 leaves the tags alone
    const char* dialogTitle;
    const char* listLabel;     // 485
    const char* titleLabel;    // 487
    const char* commandLabel;  // 490
};

const ListUse* UseOf(ItemList** list)
{
    AppState& app = App();
    static const ListUse uses[] = {
        {&app.customMenuList, KEY_FCMDLIST, '*', HELPTABLE_CUSTOM_MENU, PANEL_CUSTOM_MENU, TAG_BASE_FCMDLIST,
         "Custom Menu Options", "Current Custom Menu Options", "Menu Option Text (Menu | Title)",
         "Command To Be Executed When Selected"},
        {&app.associationList, KEY_ASSOCLIST, '~', HELPTABLE_ASSOCIATIONS, PANEL_ASSOCIATIONS, 0,
         "File/Command Associations", "Currrent File Matching Patterns",
         "Files matching the following pattern:", "Should invoke the following command when opened:"},
        {&app.dropWindowList, KEY_DROPLIST, '~', HELPTABLE_DROP_WINDOWS, PANEL_DROP_WINDOWS, TAG_BASE_DROPLIST,
         "Drag/Drop Window Associations", "Currrent Drag/Drop Window Titles",
         "Windows with titles matching the following text:", "Should invoke the following command when dropped on:"},
    };
    for (const ListUse& use : uses) {
        if (use.list == list)
            return &use;
    }
    return nullptr;
}

// One opening of the editor.
struct EditorSession {
    const ListUse* use = nullptr;
    ItemList* working = nullptr;  // the copy the buttons change
    Item* selected = nullptr;     // the entry last chosen in the list box, or none
    HWND help = 0;                // the dialog's help instance, 0 without help
};

EditorSession* SessionOf(HWND dialog)
{
    return static_cast<EditorSession*>(WinQueryWindowPtr(dialog, QWL_USER));
}

// The fields took 200 characters only to protect fixed buffers: now they take a path's
// length, so a long command is never cut without a word.
ULONG FieldLimit()
{
    ULONG limit = QSV_MAX_PATH_VALUE;
    DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &limit, sizeof limit);
    return limit;
}

std::string TitleOf(const Item* entry, char separator)
{
    const std::string text = ItemName(entry);
    return text.substr(0, text.find(separator));
}

Item* EntryAt(ItemList* list, LONG position)
{
    Item* item = list->first;
    for (LONG i = 0; item != nullptr && i < position; ++i)
        item = item->next;
    return item;
}

LONG PositionOf(const ItemList* list, const Item* entry)
{
    LONG position = 0;
    for (const Item* item = list->first; item != nullptr; item = item->next, ++position) {
        if (item == entry)
            return position;
    }
    return LIT_NONE;
}

// The list box shows every entry's title; the fields are emptied and the given entry (the
// first when it is none) is selected, which fills the fields again.
void Refill(HWND dialog, EditorSession& session, const Item* toSelect)
{
    WinSendDlgItemMsg(dialog, ID_EDITOR_LIST, LM_DELETEALL, 0, 0);
    for (const Item* item = session.working->first; item != nullptr; item = item->next) {
        const std::string title = TitleOf(item, session.use->separator);
        WinSendDlgItemMsg(dialog, ID_EDITOR_LIST, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(title.c_str()));
    }
    WinSetDlgItemText(dialog, ID_EDITOR_TITLE, "");
    WinSetDlgItemText(dialog, ID_EDITOR_COMMAND, "");
    session.selected = nullptr;
    if (session.working->first == nullptr)
        return;
    LONG position = toSelect != nullptr ? PositionOf(session.working, toSelect) : LIT_NONE;
    if (position == LIT_NONE)
        position = 0;
    WinSendDlgItemMsg(dialog, ID_EDITOR_LIST, LM_SELECTITEM, MPFROMSHORT(USHORT(position)), MPFROMSHORT(TRUE));
}

// The entry the Add and Change buttons make: the trimmed title, the separator and the
// command as typed. Empty when there is no title.
std::string EntryFromFields(HWND dialog, const EditorSession& session)
{
    std::string title;
    std::string command;
    WinQueryDlgItemText(dialog, ID_EDITOR_TITLE, title);
    title = std::string(TrimBlanks(title));
    if (title.empty())
        return {};
    WinQueryDlgItemText(dialog, ID_EDITOR_COMMAND, command);
    return title + session.use->separator + command;
}

// ---------------------------------------------------------------------------------------
// The dialog's steps.

MRESULT OpenEditor(HWND dialog, MPARAM mp2)
{
    auto* session = new EditorSession;
    session->use = UseOf(PVOIDFROMMP<ItemList*>(mp2));
    WinSetWindowPtr(dialog, QWL_USER, session);
    if (session->use == nullptr) {
        LogLine("The list editor was given a list it does not edit");
        RaiseInternalError();
        WinDismissDlg(dialog, ID_EDITOR_CANCEL);
        return 0;
    }
    const ListUse& use = *session->use;
    session->help = AttachDialogHelp(dialog, use.helpTable);
    WinSetWindowText(dialog, use.dialogTitle);
    WinSetDlgItemText(dialog, ID_EDITOR_LIST_LABEL, use.listLabel);
    WinSetDlgItemText(dialog, ID_EDITOR_TITLE_LABEL, use.titleLabel);
    WinSetDlgItemText(dialog, ID_EDITOR_COMMAND_LABEL, use.commandLabel);
    const ULONG limit = FieldLimit();
    WinSendDlgItemMsg(dialog, ID_EDITOR_TITLE, EM_SETTEXTLIMIT, MPFROMLONG(limit), 0);
    WinSendDlgItemMsg(dialog, ID_EDITOR_COMMAND, EM_SETTEXTLIMIT, MPFROMLONG(limit), 0);
    session->working = ItemListCreate();
    const ItemList* edited = *use.list;
    for (const Item* item = edited != nullptr ? edited->first : nullptr; item != nullptr; item = item->next)
        ItemListAppend(session->working, ItemCreate(ItemName(item), item->tag));
    Refill(dialog, *session, nullptr);
    CentreDialog(dialog);
    return 0;
}

// A list-box item chosen: its entry fills the fields (an entry without a separator only the
// first) and becomes the selected one.
void SelectEntry(HWND dialog, EditorSession& session)
{
    const SHORT position =
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_EDITOR_LIST, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0));
    Item* entry = position < 0 ? nullptr : EntryAt(session.working, position);
    if (entry == nullptr)
        return;
    const std::string text = ItemName(entry);
    const auto separator = text.find(session.use->separator);
    WinSetDlgItemText(dialog, ID_EDITOR_TITLE, text.substr(0, separator));
    if (separator != std::string::npos)
        WinSetDlgItemText(dialog, ID_EDITOR_COMMAND, text.substr(separator + 1));
    session.selected = entry;
}

void AddEntry(HWND dialog, EditorSession& session)
{
    const std::string text = EntryFromFields(dialog, session);
    if (text.empty())
        return;
    Item* entry = ItemCreate(text, 0);
    Item* after = session.selected;
    if (after == nullptr || after->next == nullptr)
        ItemListAppend(session.working, entry);
    else
        ItemListInsertAfter(session.working, after, entry);
    Refill(dialog, session, entry);
}

// A Change without a title would lose the entry: the entry stays as it was and is shown
// selected again, so the list box and the copy keep agreeing.
void ChangeEntry(HWND dialog, EditorSession& session)
{
    Item* old = session.selected;
    if (old == nullptr)
        return;
    const std::string text = EntryFromFields(dialog, session);
    if (text.empty()) {
        Refill(dialog, session, old);
        return;
    }
    Item* before = old->prev;
    ItemListUnlink(session.working, old);
    ItemFree(&old);
    Item* entry = ItemCreate(text, 0);
    if (before == nullptr)
        ItemListPrepend(session.working, entry);
    else
        ItemListInsertAfter(session.working, before, entry);
    Refill(dialog, session, entry);
}

void DeleteEntry(HWND dialog, EditorSession& session)
{
    Item* old = session.selected;
    if (old == nullptr)
        return;
    Item* before = old->prev;
    ItemListUnlink(session.working, old);
    ItemFree(&old);
    Refill(dialog, session, before);
}

void MoveEntryToTop(HWND dialog, EditorSession& session)
{
    Item* entry = session.selected;
    if (entry == nullptr)
        return;
    Item* before = entry->prev;
    ItemListUnlink(session.working, entry);
    ItemListPrepend(session.working, entry);
    Refill(dialog, session, before);
}

void EndEditor(HWND dialog, EditorSession& session, USHORT result)
{
    if (result == ID_EDITOR_SAVE) {
        ItemList** list = session.use->list;
        ItemListFree(list);
        *list = session.working;
        if (session.use->tagBase != 0)
            NumberListTags(*list, session.use->tagBase);
    } else {
        ItemListFree(&session.working);
    }
    session.working = nullptr;
    DetachDialogHelp(session.help);
    WinDismissDlg(dialog, result);
}

MRESULT EditorCommand(HWND dialog, USHORT id)
{
    EditorSession* session = SessionOf(dialog);
    if (session == nullptr || session->use == nullptr)
        return 0;
    switch (id) {
    case ID_EDITOR_ADD: AddEntry(dialog, *session); break;
    case ID_EDITOR_CHANGE: ChangeEntry(dialog, *session); break;
    case ID_EDITOR_DELETE: DeleteEntry(dialog, *session); break;
    case ID_EDITOR_TO_TOP: MoveEntryToTop(dialog, *session); break;
    case ID_EDITOR_SAVE: EndEditor(dialog, *session, ID_EDITOR_SAVE); break;
    case ID_EDITOR_CANCEL:
    case DID_CANCEL: EndEditor(dialog, *session, ID_EDITOR_CANCEL); break;
    case ID_EDITOR_HELP: ShowDialogHelp(session->help, session->use->helpPanel); break;
    default: break;
    }
    return 0;
}

MRESULT EditorControl(HWND dialog, MPARAM mp1)
{
    EditorSession* session = SessionOf(dialog);
    if (session != nullptr && session->use != nullptr && SHORT1FROMMP(mp1) == ID_EDITOR_LIST &&
        SHORT2FROMMP(mp1) == LN_SELECT)
        SelectEntry(dialog, *session);
    return 0;
}

MRESULT EditorHelp(HWND dialog)
{
    EditorSession* session = SessionOf(dialog);
    if (session != nullptr && session->use != nullptr)
        ShowDialogHelp(session->help, session->use->helpPanel);
    return 0;
}

// The session goes with the window, however the dialog ended.
MRESULT CloseEditor(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    EditorSession* session = SessionOf(dialog);
    if (session != nullptr) {
        ItemListFree(&session->working);
        DetachDialogHelp(session->help);
        delete session;
        WinSetWindowPtr(dialog, QWL_USER, nullptr);
    }
    return WinDefDlgProc(dialog, WM_DESTROY, mp1, mp2);
}

// Runs the editor on the list; a Save writes it to the profile under the wait pointer.
void EditList(ItemList** list)
{
    const ULONG result = WinDlgBox(HWND_DESKTOP, App().frameWindow, ListEditorDialogProc, 0, DLG_LIST_EDITOR, list);
    if (result != ID_EDITOR_SAVE)
        return;
    const ListUse* use = UseOf(list);
    ShowWaitPointer();
    if (list == &App().customMenuList)
        BuildCustomMenu();
    SaveList(*list, use->key);
    ShowArrowPointer();
}

}  // namespace

MRESULT ListEditorDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return OpenEditor(dialog, mp2);
    case WM_CONTROL: return EditorControl(dialog, mp1);
    case WM_COMMAND: return EditorCommand(dialog, SHORT1FROMMP(mp1));
    case WM_HELP: return EditorHelp(dialog);
    case WM_DESTROY: return CloseEditor(dialog, mp1, mp2);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

void EditCustomMenu()
{
    EditList(&App().customMenuList);
}

void EditAssociations()
{
    EditList(&App().associationList);
}

void EditDropWindows()
{
    EditList(&App().dropWindowList);
}
