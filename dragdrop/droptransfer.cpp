// The Drop Transfer dialog: the copy-or-move radio buttons, the two replace check boxes that
// exclude each other, OK and Cancel (also Esc).
#include "dragdrop/droptransfer.h"

#include "core/program.h"
#include "core/shared.h"
#include "core/state.h"
#include "platform/pmdlg.h"

namespace {

MRESULT InitDropTransfer(HWND dialog)
{
    AppState& app = App();
    WinCheckButton(dialog, ID_DROP_REPLACE_EXISTING, app.replaceExisting ? 1 : 0);
    WinCheckButton(dialog, ID_DROP_REPLACE_OLDER, app.replaceOlder ? 1 : 0);
    app.replaceExistingChoice = app.replaceExisting ? 1 : 0;
    app.replaceOlderChoice = app.replaceOlder ? 1 : 0;
    const CopyMoveRadioIds& radios = Program().dropRadios;
    WinCheckButton(dialog, app.copyChoice == 1 ? radios.copy : radios.move, 1);
    CentreDialog(dialog);
    return 0;
}

MRESULT AcceptDropTransfer(HWND dialog)
{
    AppState& app = App();
    // The radio buttons are numbered differently in the two programs' templates.
    const CopyMoveRadioIds& radios = Program().dropRadios;
    if (WinQueryButtonCheckstate(dialog, radios.move))
        app.copyChoice = 0;
    else if (WinQueryButtonCheckstate(dialog, radios.copy))
        app.copyChoice = 1;
    app.replaceExistingChoice = WinQueryButtonCheckstate(dialog, ID_DROP_REPLACE_EXISTING) ? 1 : 0;
    app.replaceOlderChoice = WinQueryButtonCheckstate(dialog, ID_DROP_REPLACE_OLDER) ? 1 : 0;
    WinDismissDlg(dialog, ID_DROP_OK);
    return 0;
}

MRESULT CancelDropTransfer(HWND dialog)
{
    AppState& app = App();
    app.replaceExistingChoice = 0;
    app.replaceOlderChoice = 0;
    WinDismissDlg(dialog, ID_DROP_CANCEL);
    return 0;
}

MRESULT DropTransferCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_DROP_OK: return AcceptDropTransfer(dialog);
    case ID_DROP_CANCEL:
    case DID_CANCEL: return CancelDropTransfer(dialog);
    default: return 0;
    }
}

// Ticking one replace box clears the other; the radio buttons leave them alone.
MRESULT DropTransferControl(HWND dialog, USHORT id, USHORT code)
{
    if (code != BN_CLICKED)
        return 0;
    if (id == ID_DROP_REPLACE_EXISTING && WinQueryButtonCheckstate(dialog, ID_DROP_REPLACE_EXISTING))
        WinCheckButton(dialog, ID_DROP_REPLACE_OLDER, 0);
    else if (id == ID_DROP_REPLACE_OLDER && WinQueryButtonCheckstate(dialog, ID_DROP_REPLACE_OLDER))
        WinCheckButton(dialog, ID_DROP_REPLACE_EXISTING, 0);
    return 0;
}

}  // namespace

MRESULT DropTransferDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitDropTransfer(dialog);
    case WM_COMMAND: return DropTransferCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CONTROL: return DropTransferControl(dialog, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

ULONG RunDropTransferDialog()
{
    return WinDlgBox(HWND_DESKTOP, App().frameWindow, DropTransferDialogProc, 0, DLG_DROP_TRANSFER, nullptr);
}
