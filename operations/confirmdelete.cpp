// The Confirm Delete dialog's procedure (see confirmdelete.h): WM_INITDLG fills the list from
// the entries passed in, Enter or a double-click takes a line's entry off the list, Yes and No
// end the dialog. What is deleted afterwards is delete.cpp's.
#include "operations/confirmdelete.h"

#include "resources/commandids.h"
#include "core/shared.h"
#include "core/state.h"
#include "config/quickdir.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

namespace {

ItemList* confirmList = nullptr;  // the list of the dialog that is up

// An entry's text is already its line: the full path in the tree view, else the entry's
// name (a directory's with its trailing backslash).
MRESULT InitConfirm(HWND dialog, MPARAM mp2)
{
    confirmList = PVOIDFROMMP<ItemList>(mp2);
    if (confirmList != nullptr) {
        for (const Item* entry = confirmList->first; entry != nullptr; entry = entry->next) {
            WinSendDlgItemMsg(dialog, ID_CONFIRM_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                              MPFROMP(entry->text.c_str()));
        }
    }
    CentreDialog(dialog);
    return 0;
}

// The selected line's entry leaves the list and the list box.
MRESULT RemoveSelected(HWND dialog)
{
    const SHORT index = static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_CONFIRM_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
    if (index < 0 || confirmList == nullptr)
        return 0;
    Item* entry = confirmList->first;
    for (SHORT i = 0; i < index && entry != nullptr; ++i)
        entry = entry->next;
    if (entry == nullptr)
        return 0;
    ItemListUnlink(confirmList, entry);
    ItemFree(&entry);
    WinSendDlgItemMsg(dialog, ID_CONFIRM_LIST, LM_DELETEITEM, MPFROMSHORT(index), 0);
    return 0;
}

MRESULT ConfirmControl(HWND dialog, MPARAM mp1)
{
    if (SHORT1FROMMP(mp1) == ID_CONFIRM_LIST && SHORT2FROMMP(mp1) == LN_ENTER)
        return RemoveSelected(dialog);
    return 0;
}

MRESULT ConfirmYes(HWND dialog)
{
    PushQuickDir(App().currentPath);
    WinDismissDlg(dialog, ID_CONFIRM_YES);
    return 0;
}

MRESULT ConfirmCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_CONFIRM_YES: return ConfirmYes(dialog);
    case ID_CONFIRM_ESCAPE: WinDismissDlg(dialog, ID_CONFIRM_NO); return 0;
    default: return WinDefDlgProc(dialog, WM_COMMAND, MPFROMSHORT(id), 0);
    }
}

// Esc going down answers No, through the dialog's own command.
MRESULT ConfirmKey(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC) {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(ID_CONFIRM_ESCAPE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 1;
    }
    return WinDefDlgProc(dialog, WM_CHAR, mp1, mp2);
}

}  // namespace

MRESULT ConfirmDeleteDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitConfirm(dialog, mp2);
    case WM_CONTROL: return ConfirmControl(dialog, mp1);
    case WM_COMMAND: return ConfirmCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CHAR: return ConfirmKey(dialog, mp1, mp2);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
