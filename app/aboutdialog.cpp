// The About dialog: the date, the profile path and the program's width written in when it
// opens, centred over the main window.
#include "app/aboutdialog.h"
#include "app/program.h"

#include "app/commandids.h"
#include "app/shared.h"
#include "app/state.h"
#include "platform/pmdlg.h"

#include <string>

namespace {

MRESULT InitAboutDialog(HWND dialog)
{
    WinSetDlgItemText(dialog, ID_ABOUT_DATE, Program().buildDate);
    WinSetDlgItemText(dialog, ID_ABOUT_PROFILE, App().profilePath);
    std::string product;
    WinQueryDlgItemText(dialog, ID_ABOUT_PRODUCT, product);
    WinSetDlgItemText(dialog, ID_ABOUT_PRODUCT, product + Program().widthText);
    CentreDialog(dialog);
    return 0;
}

MRESULT AboutCommand(HWND dialog, USHORT id)
{
    if (id == ID_ABOUT_OK)
        WinDismissDlg(dialog, ID_ABOUT_OK);
    return 0;
}

// Esc going down acts as OK; other keys are the default procedure's.
MRESULT AboutKey(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC) {
        WinDismissDlg(dialog, ID_ABOUT_OK);
        return 1;
    }
    return WinDefDlgProc(dialog, WM_CHAR, mp1, mp2);
}

}  // namespace

MRESULT AboutDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitAboutDialog(dialog);
    case WM_COMMAND: return AboutCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CHAR: return AboutKey(dialog, mp1, mp2);
    // The close box would otherwise send a Cancel the dialog ignores, and leave it open.
    case WM_CLOSE: WinDismissDlg(dialog, ID_ABOUT_OK); return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
