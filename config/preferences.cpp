// The preferences dialog (523, command 522): the display arrangement, the copy/move and
// drag/drop defaults, the read-only and directory-delete handling, whether deletes go to the
// trash and whether the listing follows changes on disk. OK writes the settings to the profile and rescans, so a new arrangement shows
// at once.
#include "config/settingsdialogs.h"

#include "core/program.h"
#include "core/shared.h"
#include "core/state.h"
#include "config/dialoghelp.h"
#include "config/profile.h"
#include "files/scan.h"
#include "platform/pmdlg.h"
#include "resources/dialogids.h"
#include "resources/helptables.h"

namespace {

// A radio pair: the setting is 1 when the first button is selected.
struct RadioSetting {
    USHORT on;
    USHORT off;
    USHORT AppState::*setting;
};
const RadioSetting kRadios[] = {
    {ID_PREF_SORT_TOP_TO_BOTTOM, ID_PREF_SORT_LEFT_TO_RIGHT, &AppState::sortTopToBottom},
    {ID_PREF_DD_WORKPLACE, ID_PREF_DD_CONFIGURABLE, &AppState::dragDropDefault},
    {ID_PREF_DD_COPY, ID_PREF_DD_MOVE, &AppState::dragCopyDefault},
};

struct CheckSetting {
    USHORT box;
    USHORT AppState::*setting;
};
const CheckSetting kChecks[] = {
    {ID_PREF_REPLACE_EXISTING, &AppState::replaceExisting},
    {ID_PREF_REPLACE_OLDER, &AppState::replaceOlder},
    {ID_PREF_REPLACE_READ_ONLY, &AppState::replaceReadOnly},
    {ID_PREF_DELETE_READ_ONLY, &AppState::deleteReadOnly},
    {ID_PREF_PROMPT_DIRECTORY_DELETE, &AppState::promptDirectoryDelete},
    {ID_PREF_DELETE_TO_TRASH, &AppState::deleteToTrash},
    {ID_PREF_FOLLOW_DISK, &AppState::followDisk},
};

// The keys in the order OK writes them, with the settings they store.
struct KeySetting {
    const char* key;
    USHORT AppState::*setting;
};
const KeySetting kKeys[] = {
    {KEY_DDDEFAULT, &AppState::dragDropDefault},    {KEY_SORTTBDEFAULT, &AppState::sortTopToBottom},
    {KEY_DDACTDEFAULT, &AppState::dragCopyDefault}, {KEY_REPEXISTDEFAULT, &AppState::replaceExisting},
    {KEY_REPOLDERDEFAULT, &AppState::replaceOlder}, {KEY_REPRODEFAULT, &AppState::replaceReadOnly},
    {KEY_DELRODEFAULT, &AppState::deleteReadOnly},  {KEY_DIRDELDEFAULT, &AppState::promptDirectoryDelete},
    {KEY_TRASH, &AppState::deleteToTrash},          {KEY_FOLLOWDISK, &AppState::followDisk},
};

// The dialog's help instance; one preferences dialog is open at a time.
HWND preferencesHelp = 0;

USHORT Ticked(HWND dialog, USHORT id)
{
    return WinQueryButtonCheckstate(dialog, id) != 0 ? 1 : 0;
}

MRESULT OpenPreferences(HWND dialog)
{
    const AppState& app = App();
    preferencesHelp = AttachDialogHelp(dialog, HELPTABLE_PREFERENCES);
    for (const RadioSetting& radio : kRadios)
        WinCheckButton(dialog, app.*radio.setting != 0 ? radio.on : radio.off, 1);
    for (const CheckSetting& check : kChecks)
        WinCheckButton(dialog, check.box, app.*check.setting != 0 ? 1 : 0);
    CentreDialog(dialog);
    return 0;
}

// Replacing every existing file and replacing only older ones exclude each other.
MRESULT PreferencesControl(HWND dialog, MPARAM mp1)
{
    const USHORT id = SHORT1FROMMP(mp1);
    if (SHORT2FROMMP(mp1) != BN_CLICKED || !Ticked(dialog, id))
        return 0;
    if (id == ID_PREF_REPLACE_EXISTING)
        WinCheckButton(dialog, ID_PREF_REPLACE_OLDER, 0);
    else if (id == ID_PREF_REPLACE_OLDER)
        WinCheckButton(dialog, ID_PREF_REPLACE_EXISTING, 0);
    return 0;
}

void AcceptPreferences(HWND dialog)
{
    AppState& app = App();
    for (const RadioSetting& radio : kRadios)
        app.*radio.setting = Ticked(dialog, radio.on);
    for (const CheckSetting& check : kChecks)
        app.*check.setting = Ticked(dialog, check.box);
    DetachDialogHelp(preferencesHelp);
    WinDismissDlg(dialog, ID_PREF_OK);
}

MRESULT PreferencesCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_PREF_OK: AcceptPreferences(dialog); break;
    case ID_PREF_CANCEL:
    case DID_CANCEL:
        DetachDialogHelp(preferencesHelp);
        WinDismissDlg(dialog, ID_PREF_CANCEL);
        break;
    case ID_PREF_HELP: ShowDialogHelp(preferencesHelp, PANEL_PREFERENCES); break;
    default: break;
    }
    return 0;
}

MRESULT PreferencesHelp()
{
    ShowDialogHelp(preferencesHelp, PANEL_PREFERENCES);
    return 0;
}

MRESULT PreferencesProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return OpenPreferences(dialog);
    case WM_CONTROL: return PreferencesControl(dialog, mp1);
    case WM_COMMAND: return PreferencesCommand(dialog, SHORT1FROMMP(mp1));
    case WM_HELP: return PreferencesHelp();
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

// A number is 2 bytes, little-endian.
void WriteSetting(const char* key, USHORT value)
{
    const BYTE bytes[2] = {static_cast<BYTE>(value & 0xFF), static_cast<BYTE>(value >> 8)};
    WriteProfileValue(key, bytes, sizeof bytes);
}

}  // namespace

void EditPreferences()
{
    // The 16-bit program's settings are fixed; its dialog is never opened.
    if (!Program().profile.preferencesDialog)
        return;
    AppState& app = App();
    const ULONG result = WinDlgBox(HWND_DESKTOP, app.frameWindow, PreferencesProc, 0, DLG_PREFERENCES, nullptr);
    // However the dialog went, its help goes with it.
    DetachDialogHelp(preferencesHelp);
    if (result != ID_PREF_OK)
        return;
    for (const KeySetting& key : kKeys)
        WriteSetting(key.key, app.*key.setting);
    RequestDirectoryScan();
}
