// The Directory Mask dialog: the current mask and search attributes shown, "~Set *", and OK
// installing what was typed.
#include "app/maskdialog.h"

#include "core/blanks.h"
#include "resources/commandids.h"
#include "core/shared.h"
#include "core/state.h"
#include "files/filemask.h"
#include "platform/pmdlg.h"

namespace {

// Search attributes: archived, directory and read-only entries; with system and hidden ones.
constexpr USHORT kAttributesNormal = 0x31;
constexpr USHORT kAttributesAll = 0x37;
constexpr USHORT kSystemBit = 0x04;

bool IsSeparator(char c)
{
    return c == ' ' || c == ',' || c == ';';
}

MRESULT InitMaskDialog(HWND dialog)
{
    const AppState& app = App();
    WinSendDlgItemMsg(dialog, ID_MASK_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(MASK_ENTRY_LIMIT), 0);
    WinSetDlgItemText(dialog, ID_MASK_ENTRY, app.fileMask);
    WinCheckButton(dialog, ID_MASK_SYSTEM_HIDDEN, (app.searchAttributes & kSystemBit) != 0 ? 1 : 0);
    CentreDialog(dialog);
    return 0;
}

// OK: the typed masks, tidied, become the file mask; the check box chooses the attributes.
MRESULT AcceptMask(HWND dialog)
{
    char typed[MASK_ENTRY_LIMIT + 1] = {};
    WinQueryDlgItemText(dialog, ID_MASK_ENTRY, sizeof typed, typed);
    InstallFileMask(CollapseMaskSeparators(std::string(TrimBlanks(typed))));
    const bool all = WinQueryButtonCheckstate(dialog, ID_MASK_SYSTEM_HIDDEN) != 0;
    App().searchAttributes = all ? kAttributesAll : kAttributesNormal;
    WinDismissDlg(dialog, 1);
    return 0;
}

MRESULT MaskCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_MASK_OK: return AcceptMask(dialog);
    case ID_MASK_SET_ALL: WinSetDlgItemText(dialog, ID_MASK_ENTRY, "*"); return 0;
    case ID_MASK_CANCEL:
    case DID_CANCEL: WinDismissDlg(dialog, ID_MASK_CANCEL); return 0;
    default: return 0;
    }
}

}  // namespace

std::string CollapseMaskSeparators(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    bool inRun = false;
    for (char c : text) {
        if (!IsSeparator(c)) {
            result += c;
            inRun = false;
        } else if (!inRun) {
            result += ';';
            inRun = true;
        }
    }
    return result;
}

MRESULT MaskDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitMaskDialog(dialog);
    case WM_COMMAND: return MaskCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CHAR: return AnswerEscape(dialog, mp1, mp2, ID_MASK_CANCEL);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
