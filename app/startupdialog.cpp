// The start-up dialog's procedure: its initialisation and the three status texts.
#include "app/startupdialog.h"

#include "resources/messages.h"
#include "core/program.h"
#include "core/shared.h"
#include "core/state.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

namespace {

MRESULT InitStartupDialog(HWND dialog)
{
    WinSetDlgItemText(dialog, ID_STARTUP_DATE, Program().buildDate);
    WinSetDlgItemText(dialog, ID_STARTUP_STATUS, "");
    // The main window, which other dialogs centre over, does not exist yet.
    CentreOnScreen(dialog);
    return 0;
}

MRESULT ShowStatus(HWND dialog, const std::string& text)
{
    WinSetDlgItemText(dialog, ID_STARTUP_STATUS, text);
    return 0;
}

}  // namespace

MRESULT StartupDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitStartupDialog(dialog);
    case UM_STARTUP_LOOKING: return ShowStatus(dialog, "Looking for OSTRELPM.INI");
    case UM_STARTUP_READING: return ShowStatus(dialog, "Reading " + App().profilePath);
    case UM_STARTUP_DRIVES: return ShowStatus(dialog, "Checking Disk Drives");
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

HWND LoadStartupDialog()
{
    return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, StartupDialogProc, 0, DLG_STARTUP, nullptr);
}
