// The About dialog: the date, the profile path and the program's width written in when it
// opens, centred over the main window.
#include "app/aboutdialog.h"

#include "resources/commandids.h"
#include "core/program.h"
#include "core/shared.h"
#include "core/state.h"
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

}  // namespace

MRESULT AboutDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitAboutDialog(dialog);
    case WM_COMMAND: return AboutCommand(dialog, SHORT1FROMMP(mp1));
    // Esc acts as OK.
    case WM_CHAR: return AnswerEscape(dialog, mp1, mp2, ID_ABOUT_OK);
    // The close box would otherwise send a Cancel the dialog ignores, and leave it open.
    case WM_CLOSE: WinDismissDlg(dialog, ID_ABOUT_OK); return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
