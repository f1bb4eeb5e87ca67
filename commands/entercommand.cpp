// The "Enter Command" dialog (307) with its history, and the entries a typed command gets.
#include "commands/entercommand.h"

#include "app/blanks.h"
#include "app/program.h"
#include "app/shared.h"
#include "app/state.h"
#include "commands/command.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "resources/helptables.h"

namespace {

constexpr SHORT kCommandEntryLimit = 200;
constexpr std::size_t kCommandTextMax = 261;

// The dialog's own help instance, made when it opens and destroyed when it closes; the
// dialog is modal, so one at a time.
HWND commandHelp = 0;

std::string Trimmed(std::string_view text)
{
    return std::string(TrimBlanks(text));
}

// The history item a list-box line shows: line 0 is the newest command, the list's last.
Item* HistoryItemAt(SHORT line)
{
    ItemList* history = App().commandHistory;
    if (history == nullptr || line < 0)
        return nullptr;
    Item* item = history->last;
    for (SHORT i = 0; item != nullptr && i < line; ++i)
        item = item->prev;
    return item;
}

void CreateCommandHelp(HWND dialog)
{
    HELPINIT init = ProgramHelpInit(HELPTABLE_COMMAND, "Help for Enter Command");
    commandHelp = WinCreateHelpInstance(App().anchorBlock, &init);
    if (commandHelp != 0)
        WinAssociateHelpInstance(commandHelp, dialog);
}

void DestroyCommandHelp()
{
    if (commandHelp != 0)
        WinDestroyHelpInstance(commandHelp);
    commandHelp = 0;
}

void FillHistory(HWND dialog)
{
    AppState& app = App();
    if (app.commandHistory == nullptr)
        app.commandHistory = ItemListCreate();
    for (const Item* item = app.commandHistory->last; item != nullptr; item = item->prev)
        WinSendDlgItemMsg(dialog, ID_COMMAND_HISTORY, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(ItemName(item)));
}

// The text the dialog opens with travels as its creation parameter.
MRESULT InitEnterCommand(HWND dialog, MPARAM mp2)
{
    CreateCommandHelp(dialog);
    WinSendDlgItemMsg(dialog, ID_COMMAND_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(kCommandEntryLimit), 0);
    const auto* preset = PVOIDFROMMP<const std::string>(mp2);
    if (preset != nullptr && !preset->empty()) {
        WinSetDlgItemText(dialog, ID_COMMAND_ENTRY, *preset);
        // The caret goes behind the typed character, so that typing simply goes on.
        const SHORT end = SHORT(preset->size());
        WinSendDlgItemMsg(dialog, ID_COMMAND_ENTRY, EM_SETSEL, MPFROM2SHORT(end, end), 0);
    }
    FillHistory(dialog);
    CentreDialog(dialog);
    return 0;
}

SHORT SelectedLine(HWND dialog)
{
    return SHORT(
        LONGFROMMR(WinSendDlgItemMsg(dialog, ID_COMMAND_HISTORY, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
}

void HistorySelected(HWND dialog)
{
    if (const Item* item = HistoryItemAt(SelectedLine(dialog)))
        WinSetDlgItemText(dialog, ID_COMMAND_ENTRY, ItemName(item));
}

void CommandOk(HWND dialog)
{
    std::string command;
    WinQueryDlgItemText(dialog, ID_COMMAND_ENTRY, command);
    if (command.size() > kCommandTextMax)
        command.resize(kCommandTextMax);
    command = Trimmed(command);
    if (!command.empty()) {
        AddToCommandHistory(command);
        BuildCommandEntries();
        ProcessCommand(command);
    }
    DestroyCommandHelp();
    WinDismissDlg(dialog, ID_COMMAND_OK);
}

void CommandCancel(HWND dialog)
{
    DestroyCommandHelp();
    WinDismissDlg(dialog, ID_COMMAND_CANCEL);
}

void DeleteHistoryLine(HWND dialog)
{
    const SHORT line = SelectedLine(dialog);
    Item* item = HistoryItemAt(line);
    if (item == nullptr)
        return;
    WinSendDlgItemMsg(dialog, ID_COMMAND_HISTORY, LM_DELETEITEM, MPFROMSHORT(line), 0);
    ItemListUnlink(App().commandHistory, item);
    ItemFree(&item);
}

void CommandHelp()
{
    if (commandHelp != 0)
        WinSendMsg(commandHelp, HM_DISPLAY_HELP, 0, 0);
}

MRESULT EnterCommandButton(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_COMMAND_OK: CommandOk(dialog); break;
    case ID_COMMAND_CANCEL:
    case DID_CANCEL: CommandCancel(dialog); break;
    case ID_COMMAND_DELETE: DeleteHistoryLine(dialog); break;
    case ID_COMMAND_HELP: CommandHelp(); break;
    default: break;
    }
    return 0;
}

MRESULT EnterCommandControl(HWND dialog, MPARAM mp1)
{
    if (SHORT1FROMMP(mp1) != ID_COMMAND_HISTORY)
        return 0;
    switch (SHORT2FROMMP(mp1)) {
    case LN_SELECT: HistorySelected(dialog); break;
    case LN_ENTER: CommandOk(dialog); break;
    default: break;
    }
    return 0;
}

}  // namespace

ULONG RunEnterCommand(const std::string& preset)
{
    std::string text = preset;
    return WinDlgBox(HWND_DESKTOP, App().frameWindow, EnterCommandDialogProc, 0, DLG_COMMAND, &text);
}

void AddToCommandHistory(const std::string& command)
{
    AppState& app = App();
    if (app.commandHistory == nullptr)
        app.commandHistory = ItemListCreate();
    ItemList* history = app.commandHistory;
    if (ItemListCount(history) >= COMMAND_HISTORY_MAX) {
        Item* oldest = history->first;
        ItemListUnlink(history, oldest);
        ItemFree(&oldest);
    }
    for (Item* item = history->first; item != nullptr; item = item->next) {
        if (command == ItemName(item)) {
            ItemListUnlink(history, item);
            ItemListAppend(history, item);
            return;
        }
    }
    ItemListAppend(history, ItemCreate(command, 0));
}

void BuildCommandEntries()
{
    AppState& app = App();
    ItemListFree(&app.commandEntries);
    app.commandEntries = ItemListCreate();
    ItemList* files = app.fileList;
    if (files == nullptr)
        return;
    ItemListLock(files);
    for (const Item* item = files->first; item != nullptr; item = item->next) {
        // The placeholder of an empty listing names no file, as the custom menu knows too.
        if ((item->flags & ITEM_MARKED) == 0 || item->tag == TAG_EMPTY)
            continue;
        const std::string path = app.treeMode ? std::string(ItemPlainName(item)) : app.currentPath + ItemFileName(item);
        ItemListAppend(app.commandEntries, ItemCreate(path, 0));
    }
    ItemListUnlock(files);
}

MRESULT EnterCommandDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitEnterCommand(dialog, mp2);
    case WM_COMMAND: return EnterCommandButton(dialog, SHORT1FROMMP(mp1));
    case WM_CONTROL: return EnterCommandControl(dialog, mp1);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
