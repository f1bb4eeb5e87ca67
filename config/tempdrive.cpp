// The temporary-files dialog (461, command 468): the drive that holds the temporary command
// files, the first character of the prefix CFPREFIX. OK writes the prefix to the profile.
#include "config/settingsdialogs.h"

#include "core/shared.h"
#include "core/state.h"
#include "config/profile.h"
#include "items/fonts.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "resources/dialogids.h"

#include <string>

namespace {

// The letter chosen so far; one dialog is open at a time.
char choice = 'C';

void ShowChoice(HWND dialog)
{
    WinSetDlgItemText(dialog, ID_TEMP_CHOICE, std::string("Place Temporary Files on: ") + choice + ":");
}

// The drive row's letters, in its order; the parent button has none.
void FillDrives(HWND dialog)
{
    ItemList* drives = App().driveList;
    if (drives == nullptr)
        return;
    SHORT position = 0;
    SHORT chosen = 0;
    ItemListLock(drives);
    for (const Item* drive = drives->first; drive != nullptr; drive = drive->next) {
        if (drive->tag < 'A' || drive->tag > 'Z')
            continue;
        const std::string letter(1, char(drive->tag));
        WinSendDlgItemMsg(dialog, ID_TEMP_DRIVES, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(letter.c_str()));
        if (letter[0] == choice)
            chosen = position;
        ++position;
    }
    ItemListUnlock(drives);
    // A drive that has gone since it was chosen leaves the first drive selected.
    if (position > 0)
        WinSendDlgItemMsg(dialog, ID_TEMP_DRIVES, LM_SELECTITEM, MPFROMSHORT(USHORT(chosen)), MPFROMSHORT(TRUE));
}

MRESULT OpenTempDrive(HWND dialog)
{
    const std::string& prefix = App().tempFilePrefix;
    choice = prefix.empty() ? 'C' : prefix[0];
    ShowChoice(dialog);
    FillDrives(dialog);
    CentreDialog(dialog);
    return 0;
}

MRESULT TempDriveControl(HWND dialog, MPARAM mp1)
{
    if (SHORT1FROMMP(mp1) != ID_TEMP_DRIVES || SHORT2FROMMP(mp1) != LN_SELECT)
        return 0;
    const SHORT position = SHORT(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_TEMP_DRIVES, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)));
    if (position < 0)
        return 0;
    char letter[4] = {};
    WinSendDlgItemMsg(dialog, ID_TEMP_DRIVES, LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(position), sizeof letter),
                      MPFROMP(letter));
    if (letter[0] != '\0') {
        choice = letter[0];
        ShowChoice(dialog);
    }
    return 0;
}

MRESULT TempDriveCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_TEMP_OK: {
        std::string& prefix = App().tempFilePrefix;
        if (prefix.empty())
            prefix = std::string(1, choice);
        else
            prefix[0] = choice;
        WinDismissDlg(dialog, ID_TEMP_OK);
        break;
    }
    case ID_TEMP_CANCEL:
    case DID_CANCEL: WinDismissDlg(dialog, ID_TEMP_CANCEL); break;
    default: break;
    }
    return 0;
}

MRESULT TempDriveProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return OpenTempDrive(dialog);
    case WM_CONTROL: return TempDriveControl(dialog, mp1);
    case WM_COMMAND: return TempDriveCommand(dialog, SHORT1FROMMP(mp1));
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

void ChooseTemporaryDrive()
{
    AppState& app = App();
    if (WinDlgBox(HWND_DESKTOP, app.frameWindow, TempDriveProc, 0, DLG_TEMPORARY_FILES, nullptr) != ID_TEMP_OK)
        return;
    ShowWaitPointer();
    WriteProfileValue(KEY_CFPREFIX, app.tempFilePrefix);
    ShowArrowPointer();
}
