// The "Enter Command" dialog (307) with its history, and the entries a typed command gets.
#include "commands/entercommand.h"

#include "core/blanks.h"
#include "core/program.h"
#include "core/shared.h"
#include "core/state.h"
#include "commands/command.h"
#include "commands/expand.h"
#include "commands/launch.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "resources/helptables.h"

#include <algorithm>
#include <utility>

namespace {

// The field takes one character more than a command line may hold, so that a longer text
// pasted into it (which the field cuts) is still seen to be too long and refused, never run cut.
constexpr SHORT kCommandEntryLimit = SHORT(COMMAND_LINE_MAX + 1);

// The dialog's own help instance, made when it opens and destroyed when it closes; the
// dialog is modal, so one at a time.
HWND commandHelp = 0;

// The dialog while it is open (0 otherwise): there is at most one. Keys that a fast typist
// sends while it is being made and before it has the focus reach the main window; they are
// handed to this dialog in the order they came instead of opening another one.
HWND openDialog = 0;
bool pendingOpen = false;  // RunEnterCommand has begun making the dialog
// The keys handed over before WM_INITDLG has filled the field, typed in once it has.
std::string pendingText;
// The keys other than characters, kept in pendingText as control codes a field never holds.
constexpr char kPendingEnter = '\n';
constexpr char kPendingEscape = '\x1b';
constexpr char kPendingBackspace = '\b';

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

// Adds text behind what the field holds, the caret after it, as if it had been typed there.
void TypeIntoField(HWND dialog, const std::string& text)
{
    std::string field;
    WinQueryDlgItemText(dialog, ID_COMMAND_ENTRY, field);
    field += text;
    WinSetDlgItemText(dialog, ID_COMMAND_ENTRY, field);
    const SHORT end = SHORT(std::min<std::size_t>(field.size(), std::size_t(kCommandEntryLimit)));
    WinSendDlgItemMsg(dialog, ID_COMMAND_ENTRY, EM_SETSEL, MPFROM2SHORT(end, end), 0);
}

// Takes the last character off the field, as Backspace at its end does.
void EraseInField(HWND dialog)
{
    std::string field;
    WinQueryDlgItemText(dialog, ID_COMMAND_ENTRY, field);
    while (!field.empty() && (static_cast<unsigned char>(field.back()) & 0xC0) == 0x80)
        field.pop_back();
    if (!field.empty())
        field.pop_back();
    WinSetDlgItemText(dialog, ID_COMMAND_ENTRY, field);
    const SHORT end = SHORT(field.size());
    WinSendDlgItemMsg(dialog, ID_COMMAND_ENTRY, EM_SETSEL, MPFROM2SHORT(end, end), 0);
}

void CommandOk(HWND dialog);
void CommandCancel(HWND dialog);

// Keys after OK or Cancel start the next command: the dialog no longer takes them.
void Closing(HWND dialog)
{
    if (openDialog == dialog) {
        openDialog = 0;
        pendingOpen = false;
        pendingText.clear();
    }
}

// Types handed-over keys into the field in order; Enter, Esc and Backspace act as they do there.
void Feed(HWND dialog, const std::string& keys)
{
    std::string run;
    for (const char key : keys) {
        if (key != kPendingEnter && key != kPendingEscape && key != kPendingBackspace) {
            run += key;
            continue;
        }
        if (!run.empty())
            TypeIntoField(dialog, std::exchange(run, std::string()));
        if (key == kPendingBackspace) {
            EraseInField(dialog);
            continue;
        }
        if (key == kPendingEnter)
            CommandOk(dialog);
        else
            CommandCancel(dialog);
        if (openDialog != dialog)
            return;  // the dialog has closed: what followed belongs to no command
    }
    if (!run.empty())
        TypeIntoField(dialog, run);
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
    openDialog = dialog;
    if (!pendingText.empty())
        Feed(dialog, std::exchange(pendingText, std::string()));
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

// A command longer than a command line may hold is refused whole; the dialog stays open
// with it, so that the user can shorten it.
bool RefusedAsTooLong(const std::string& command)
{
    if (command.size() <= COMMAND_LINE_MAX)
        return false;
    ReportCommandTooLong();
    return true;
}

void CommandOk(HWND dialog)
{
    std::string command;
    WinQueryDlgItemText(dialog, ID_COMMAND_ENTRY, command);
    command = Trimmed(command);
    if (RefusedAsTooLong(command))
        return;
    if (!command.empty()) {
        AddToCommandHistory(command);
        BuildCommandEntries();
        Closing(dialog);
        ProcessCommand(command);
    }
    Closing(dialog);
    DestroyCommandHelp();
    WinDismissDlg(dialog, ID_COMMAND_OK);
}

void CommandCancel(HWND dialog)
{
    Closing(dialog);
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
    if (openDialog != 0 || pendingOpen) {
        TypeIntoEnterCommand(preset);
        return 0;
    }
    std::string text = preset;
    pendingOpen = true;
    const ULONG result = WinDlgBox(HWND_DESKTOP, App().frameWindow, EnterCommandDialogProc, 0, DLG_COMMAND, &text);
    pendingOpen = false;
    openDialog = 0;
    pendingText.clear();
    return result;
}

bool EnterCommandOpen()
{
    return openDialog != 0 || pendingOpen;
}

void TypeIntoEnterCommand(const std::string& text)
{
    if (openDialog != 0)
        TypeIntoField(openDialog, text);
    else
        pendingText += text;
}

void KeyIntoEnterCommand(USHORT virtualKey)
{
    char code = 0;
    switch (virtualKey) {
    case VK_NEWLINE:
    case VK_ENTER: code = kPendingEnter; break;
    case VK_ESC: code = kPendingEscape; break;
    case VK_BACKSPACE: code = kPendingBackspace; break;
    default: return;
    }
    if (openDialog != 0)
        Feed(openDialog, std::string(1, code));
    else
        pendingText += code;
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
