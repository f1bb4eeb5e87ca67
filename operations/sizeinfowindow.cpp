// Opening, notifying and closing the Size Information window.
#include "operations/sizeinfowindow.h"

#include "app/commandids.h"
#include "app/messages.h"
#include "app/shared.h"
#include "app/state.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"

namespace {

// The window forgets itself and tells whoever waits for it. It is destroyed rather than
// only hidden, so opening it again makes a fresh window instead of keeping stale ones.
MRESULT CloseSizeInformation(HWND dialog)
{
    AppState& app = App();
    app.sizeInfoDialog = 0;
    DosPostEventSem(app.sizeWindowClosed);
    WinDismissDlg(dialog, ID_SIZE_OK);
    WinDestroyWindow(dialog);
    return 0;
}

MRESULT SizeInfoCommand(HWND dialog, USHORT id)
{
    if (id == ID_SIZE_OK || id == DID_CANCEL)
        return CloseSizeInformation(dialog);
    return 0;
}

}  // namespace

void OpenSizeInformation()
{
    AppState& app = App();
    if (app.sizeInfoDialog != 0) {
        WinSetActiveWindow(HWND_DESKTOP, app.sizeInfoDialog);
        return;
    }
    app.sizeInfoDialog = WinLoadDlg(HWND_DESKTOP, app.frameWindow, SizeInfoDialogProc, 0, DLG_SIZE_INFORMATION, nullptr);
    NotifySizeInformation();
}

void NotifySizeInformation()
{
    const HWND dialog = App().sizeInfoDialog;
    if (dialog != 0)
        WinPostMsg(dialog, UM_SIZE_INFO_REFRESH, 0, 0);
}

MRESULT SizeInfoDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: CentreDialog(dialog); return 0;
    case WM_COMMAND: return SizeInfoCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CLOSE: return CloseSizeInformation(dialog);
    // The counts are shown by the operation dialogs' procedure; until then nothing changes.
    case UM_SIZE_INFO_REFRESH: return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
