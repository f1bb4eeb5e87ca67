// Create New Directory (command 348, outside the tree view) and its New Directory Name dialog
// (343): the name typed is made below the current directory, or as the full path typed; a new
// directory joins the quick-change list and the listing is read again. The directories a
// transfer makes are files/dirpath.cpp's.
#include "operations/singleitem.h"

#include "resources/commandids.h"
#include "core/shared.h"
#include "core/state.h"
#include "config/quickdir.h"
#include "files/listing.h"
#include "files/scan.h"
#include "operations/singleitemshared.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "resources/texts.h"

namespace {

MRESULT InitNewDirectory(HWND dialog)
{
    // The field takes any name the platform allows, not the window system's short default.
    WinSendDlgItemMsg(dialog, ID_NEW_DIRECTORY_ENTRY, EM_SETTEXTLIMIT, MPFROMLONG(EntryFieldLimit()), 0);
    CentreDialog(dialog);
    return 0;
}

MRESULT AcceptNewDirectory(HWND dialog)
{
    WinQueryDlgItemText(dialog, ID_NEW_DIRECTORY_ENTRY, App().workPath);
    WinDismissDlg(dialog, ID_NEW_DIRECTORY_OK);
    return 0;
}

MRESULT NewDirectoryCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_NEW_DIRECTORY_OK: return AcceptNewDirectory(dialog);
    case ID_NEW_DIRECTORY_CANCEL:
    case DID_CANCEL: WinDismissDlg(dialog, ID_NEW_DIRECTORY_CANCEL); return 0;
    default: return 0;
    }
}

MRESULT NewDirectoryDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitNewDirectory(dialog);
    case WM_COMMAND: return NewDirectoryCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CHAR: return CancelOnEscape(dialog, mp1, mp2, ID_NEW_DIRECTORY_CANCEL);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

// 1 when a directory was made.
int NewDirectory()
{
    AppState& app = App();
    if (WinDlgBox(HWND_DESKTOP, app.frameWindow, NewDirectoryDialogProc, 0, DLG_NEW_DIRECTORY, nullptr) !=
        ID_NEW_DIRECTORY_OK)
        return 0;
    app.workPath = std::string(TrimBlanks(app.workPath));
    if (app.workPath.empty())
        return 0;
    if (DosCreateDir(TargetPath(app.workPath), nullptr) == NO_ERROR)
        return 1;
    WinMessageBox(HWND_DESKTOP, app.frameWindow, kCannotCreateDirectoryText + app.workPath, kDirectoryErrorTitle, 0,
                  MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

}  // namespace

void CreateNewDirectory()
{
    if (NewDirectory() == 0)
        return;
    PushQuickDir(App().currentPath);
    RequestDirectoryScan();
}
