// Quick change (command 399): the quick-switch dialog (397) lists `quickDirList`, lets the
// user pick or type a directory or delete an entry, and the command then changes to the
// directory it left. The list itself is quickdir.cpp's.
#include "config/listeditors.h"

#include "core/shared.h"
#include "core/state.h"
#include "files/scan.h"
#include "items/currentdir.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "resources/dialogids.h"

#include <string>

namespace {

// One opening of the dialog.
struct SwitchSession {
    std::string* chosen = nullptr;  // the command's directory, "" until Switch to
    Item* selected = nullptr;       // the entry last chosen in the list box, or none
};

SwitchSession* SessionOf(HWND dialog)
{
    return static_cast<SwitchSession*>(WinQueryWindowPtr(dialog, QWL_USER));
}

void FillList(HWND dialog, SwitchSession& session)
{
    WinSendDlgItemMsg(dialog, ID_SWITCH_LIST, LM_DELETEALL, 0, 0);
    session.selected = nullptr;
    const ItemList* list = App().quickDirList;
    for (const Item* item = list != nullptr ? list->first : nullptr; item != nullptr; item = item->next)
        WinSendDlgItemMsg(dialog, ID_SWITCH_LIST, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(ItemName(item)));
}

// The field took 261 characters only to protect a buffer: now it takes a path's length, so a
// long directory is never cut without a word.
MRESULT OpenSwitch(HWND dialog, MPARAM mp2)
{
    auto* session = new SwitchSession;
    session->chosen = PVOIDFROMMP<std::string>(mp2);
    if (session->chosen != nullptr)
        session->chosen->clear();
    WinSetWindowPtr(dialog, QWL_USER, session);
    ULONG limit = QSV_MAX_PATH_VALUE;
    DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &limit, sizeof limit);
    WinSetDlgItemText(dialog, ID_SWITCH_ENTRY, "");
    WinSendDlgItemMsg(dialog, ID_SWITCH_ENTRY, EM_SETTEXTLIMIT, MPFROMLONG(limit), 0);
    FillList(dialog, *session);
    CentreDialog(dialog);
    return 0;
}

void SelectDirectory(HWND dialog, SwitchSession& session)
{
    const SHORT position = SHORT(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_SWITCH_LIST, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)));
    ItemList* list = App().quickDirList;
    Item* entry = position < 0 || list == nullptr ? nullptr : list->first;
    for (SHORT i = 0; entry != nullptr && i < position; ++i)
        entry = entry->next;
    if (entry == nullptr)
        return;
    WinSetDlgItemText(dialog, ID_SWITCH_ENTRY, ItemName(entry));
    session.selected = entry;
}

void SwitchTo(HWND dialog, SwitchSession& session)
{
    std::string text;
    WinQueryDlgItemText(dialog, ID_SWITCH_ENTRY, text);
    if (text.empty())
        return;
    if (text.back() != '\\')
        text += '\\';
    if (session.chosen != nullptr)
        *session.chosen = text;
    WinDismissDlg(dialog, ID_SWITCH_TO);
}

void DeleteDirectory(HWND dialog, SwitchSession& session)
{
    Item* entry = session.selected;
    if (entry == nullptr || App().quickDirList == nullptr)
        return;
    ItemListUnlink(App().quickDirList, entry);
    ItemFree(&entry);
    FillList(dialog, session);
}

MRESULT SwitchCommand(HWND dialog, USHORT id)
{
    SwitchSession* session = SessionOf(dialog);
    if (session == nullptr)
        return 0;
    switch (id) {
    case ID_SWITCH_TO: SwitchTo(dialog, *session); break;
    case ID_SWITCH_DELETE: DeleteDirectory(dialog, *session); break;
    case ID_SWITCH_CANCEL:
    case DID_CANCEL: WinDismissDlg(dialog, ID_SWITCH_CANCEL); break;
    default: break;
    }
    return 0;
}

MRESULT SwitchControl(HWND dialog, MPARAM mp1)
{
    SwitchSession* session = SessionOf(dialog);
    if (session == nullptr || SHORT1FROMMP(mp1) != ID_SWITCH_LIST)
        return 0;
    if (SHORT2FROMMP(mp1) == LN_SELECT)
        SelectDirectory(dialog, *session);
    else if (SHORT2FROMMP(mp1) == LN_ENTER)
        SwitchTo(dialog, *session);
    return 0;
}

MRESULT CloseSwitch(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    delete SessionOf(dialog);
    WinSetWindowPtr(dialog, QWL_USER, nullptr);
    return WinDefDlgProc(dialog, WM_DESTROY, mp1, mp2);
}

MRESULT QuickSwitchProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return OpenSwitch(dialog, mp2);
    case WM_CONTROL: return SwitchControl(dialog, mp1);
    case WM_COMMAND: return SwitchCommand(dialog, SHORT1FROMMP(mp1));
    case WM_DESTROY: return CloseSwitch(dialog, mp1, mp2);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

void QuickChange()
{
    std::string chosen;
    WinDlgBox(HWND_DESKTOP, App().frameWindow, QuickSwitchProc, 0, DLG_QUICK_SWITCH, &chosen);
    if (chosen.empty())
        return;
    AppState& app = App();
    app.workPath = chosen;
    ChangeDirectory(app.workPath.c_str());
    RequestFullScan();
}
