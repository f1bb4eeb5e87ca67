// The "Enter Command" dialog opened from the keyboard, with its preset text.
#include "commands/entercommand.h"

#include "app/shared.h"
#include "app/state.h"
#include "platform/pmdlg.h"

namespace {

// The dialog and the controls it has now; the history list (309) is filled by the command
// language.
constexpr ULONG kEnterCommandDialog = 307;
constexpr USHORT kCommandEntry = 310;
constexpr USHORT kCommandOk = 311;
constexpr USHORT kCommandCancel = 312;

// The text the dialog opens with travels as its creation parameter.
MRESULT InitEnterCommand(HWND dialog, MPARAM mp2)
{
    const auto* preset = PVOIDFROMMP<const std::string>(mp2);
    if (preset != nullptr && !preset->empty()) {
        WinSetDlgItemText(dialog, kCommandEntry, *preset);
        // The caret goes behind the typed character, so that typing simply goes on.
        const SHORT end = SHORT(preset->size());
        WinSendDlgItemMsg(dialog, kCommandEntry, EM_SETSEL, MPFROM2SHORT(end, end), 0);
    }
    CentreDialog(dialog);
    return 0;
}

// Running the command entered comes with the command language.
void RunEnteredCommand(const std::string& command)
{
    (void)command;
}

MRESULT EnterCommandButton(HWND dialog, USHORT id)
{
    if (id == kCommandOk) {
        std::string command;
        WinQueryDlgItemText(dialog, kCommandEntry, command);
        WinDismissDlg(dialog, kCommandOk);
        RunEnteredCommand(command);
    } else if (id == kCommandCancel || id == DID_CANCEL) {
        WinDismissDlg(dialog, kCommandCancel);
    }
    return 0;
}

}  // namespace

ULONG RunEnterCommand(const std::string& preset)
{
    std::string text = preset;
    return WinDlgBox(HWND_DESKTOP, App().frameWindow, EnterCommandDialogProc, 0, kEnterCommandDialog, &text);
}

MRESULT EnterCommandDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitEnterCommand(dialog, mp2);
    case WM_COMMAND: return EnterCommandButton(dialog, SHORT1FROMMP(mp1));
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
