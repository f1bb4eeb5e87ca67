// The settings and lists as the profile holds them: loading them at start (the five lists, the
// eight general keys, the preference keys), saving them (SaveSettings, the lists saved when the
// main window closes), and a first start's creation of the profile with its default lists under
// the installation dialog (549). The loads and the save walk one table of the keys
// (settingkeys.h). The display font and Save Current Options are
// profilefont.cpp's; the store calls profilestore.cpp's; where the profile is, profilelocate.cpp's.
#include "config/profile.h"
#include "config/settingkeys.h"

#include "resources/commandids.h"
#include "resources/messages.h"
#include "core/program.h"
#include "core/shared.h"
#include "core/state.h"
#include "files/filemask.h"
#include "files/sort.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <iterator>

namespace {

// The default lists of a new profile. A drop on a terminal window whose title begins "xterm"
// copies the dropped files into the home directory, never over a file already there.
constexpr char kDefaultDropEntry[] = "xterm~cp -n / H:\\";
constexpr char kDefaultMenuEntry[] = "Print *.print /";
// The 16-bit program's new profile also drops on the print manager, and opens programs and
// DOS programs by association, everything else in the editor.
constexpr const char* kOstrelPmDropEntries[] = {kDefaultDropEntry, "Print Manager~.print /"};
constexpr const char* kOstrelPmAssociations[] = {"*.EXE~.start /", "*.COM~dos /", "*.*~.start e.exe /"};

void AppendEntries(ItemList* list, const char* const* first, const char* const* last)
{
    for (; first != last; ++first)
        ItemListAppend(list, ItemCreate(*first, 0));
}

void (*customMenuBuilder)() = nullptr;

void BuildCustomMenu()
{
    if (customMenuBuilder != nullptr)
        customMenuBuilder();
}

// A number is 2 bytes, little-endian.
bool QueryNumber(const char* key, USHORT& value)
{
    BYTE bytes[2];
    if (!QueryProfileValue(key, bytes, sizeof bytes))
        return false;
    value = static_cast<USHORT>(bytes[0] | (bytes[1] << 8));
    return true;
}

void WriteNumber(const char* key, USHORT value)
{
    const BYTE bytes[2] = {static_cast<BYTE>(value & 0xFF), static_cast<BYTE>(value >> 8)};
    WriteProfileValue(key, bytes, sizeof bytes);
}

HWND MainMenu(HWND client)
{
    return client == 0 ? 0 : WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_MENU);
}

// The View menu's check mark follows the sort order.
void MarkSortOrder(HWND client)
{
    HWND menu = MainMenu(client);
    if (menu == 0)
        return;
    for (USHORT order = 0; order < std::size(kSortMenuItems); ++order) {
        const USHORT checked = order == App().sortOrder ? MIA_CHECKED : 0;
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kSortMenuItems[order], TRUE), MPFROM2SHORT(MIA_CHECKED, checked));
    }
}

void LoadSortOrder(HWND client)
{
    USHORT order = 0;
    if (!QueryNumber(KEY_SORT, order))
        return;
    // A sort order this program does not have would index past its sort routines.
    App().sortOrder = order < std::size(kSortMenuItems) ? order : SORT_EXTENSION;
    MarkSortOrder(client);
}

// "List File Attributes" is checked in the long display, whatever the profile chose.
void MarkLongDisplay(HWND client)
{
    HWND menu = MainMenu(client);
    if (menu == 0)
        return;
    const USHORT checked = App().shortDisplay == 0 ? MIA_CHECKED : 0;
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_LIST_ATTRIBUTES, TRUE), MPFROM2SHORT(MIA_CHECKED, checked));
}

void LoadShortDisplay(HWND client)
{
    QueryNumber(KEY_SHORTDISPLAY, App().shortDisplay);
    MarkLongDisplay(client);
}

void LoadRememberDirectories(HWND client)
{
    USHORT remember = 0;
    if (!QueryNumber(KEY_REMEMBERDIR, remember) || remember == 0)
        return;
    // The window's own command sets the setting and checks its menu item; without a window
    // there is only the setting.
    if (client != 0)
        WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_REMEMBER_DIRECTORIES), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    else
        App().rememberDirectories = 1;
}

void LoadFileMask(HWND)
{
    std::string mask;
    if (!QueryProfileValue(KEY_MASK, mask, MASK_TEXT_MAX))
        return;
    InstallFileMask(mask == "*.*" ? "*" : mask);
}

// Rows of the table by the routines that read and write them. The general keys: read by
// LoadSettings and written by SaveSettings, in both programs.
constexpr SettingKey GeneralList(const char* key, ItemList* AppState::*list, LONG tagBase = 0)
{
    return {.key = key, .form = SettingForm::List, .reader = SettingReader::LoadSettings,
            .writer = SettingWriter::SaveSettings, .programs = SettingPrograms::Both, .list = list,
            .tagBase = tagBase};
}

constexpr SettingKey GeneralNumber(const char* key, USHORT AppState::*number, USHORT start,
                                   void (*load)(HWND) = nullptr)
{
    return {.key = key, .form = SettingForm::Number, .reader = SettingReader::LoadSettings,
            .writer = SettingWriter::SaveSettings, .programs = SettingPrograms::Both, .number = number,
            .startNumber = start, .load = load};
}

constexpr SettingKey GeneralText(const char* key, std::string AppState::*text, const char* start,
                                 std::size_t maxLength, void (*load)(HWND) = nullptr)
{
    return {.key = key, .form = SettingForm::Text, .reader = SettingReader::LoadSettings,
            .writer = SettingWriter::SaveSettings, .programs = SettingPrograms::Both, .text = text,
            .startText = start, .maxLength = maxLength, .load = load};
}

// A preference key: read by LoadPreferences and written by the preferences dialog, in
// ostrel32 only.
constexpr SettingKey Preference(const char* key, USHORT AppState::*number, USHORT start)
{
    return {.key = key, .form = SettingForm::Number, .reader = SettingReader::LoadPreferences,
            .writer = SettingWriter::Preferences, .programs = SettingPrograms::Ostrel32, .number = number,
            .startNumber = start};
}

// The keys in the order the profile's lines are read and written. Four general keys load
// with more than a plain read: the sort order is checked and marked in the View menu,
// remembering directories is turned on by the window's own command, the short display marks
// the menu, and the mask is installed with its list of patterns.
constexpr SettingKey kSettingKeys[] = {
    GeneralList(KEY_ASSOCLIST, &AppState::associationList),
    GeneralList(KEY_QDLIST, &AppState::quickDirList),
    GeneralList(KEY_FCMDLIST, &AppState::customMenuList, TAG_BASE_FCMDLIST),
    GeneralList(KEY_CMDLIST, &AppState::commandHistory),
    GeneralList(KEY_DROPLIST, &AppState::dropWindowList, TAG_BASE_DROPLIST),
    GeneralNumber(KEY_SORT, &AppState::sortOrder, SORT_EXTENSION, LoadSortOrder),
    GeneralNumber(KEY_REMEMBERDIR, &AppState::rememberDirectories, 0, LoadRememberDirectories),
    GeneralNumber(KEY_SHORTDISPLAY, &AppState::shortDisplay, 1, LoadShortDisplay),
    GeneralText(KEY_HOSTCOPYCOMMAND, &AppState::hostCopyCommand, "", PROFILE_PATH_TEXT_MAX),
    GeneralText(KEY_CFPREFIX, &AppState::tempFilePrefix, "C:\\$$OST", PROFILE_PATH_TEXT_MAX),
    GeneralText(KEY_FONT, &AppState::fontText, "", FONT_TEXT_MAX),
    GeneralText(KEY_MASK, &AppState::fileMask, "*", MASK_TEXT_MAX, LoadFileMask),
    GeneralNumber(KEY_FILEATTRIB, &AppState::searchAttributes, 0x31),
    // Read with the general keys, since the program without the Preferences dialog follows it
    // too; written by the preferences dialog only.
    {.key = KEY_FOLLOWDISK, .form = SettingForm::Number, .reader = SettingReader::LoadSettings,
     .writer = SettingWriter::Preferences, .programs = SettingPrograms::Both, .number = &AppState::followDisk,
     .startNumber = 1},
    Preference(KEY_DDDEFAULT, &AppState::dragDropDefault, 1),
    Preference(KEY_SORTTBDEFAULT, &AppState::sortTopToBottom, 1),
    Preference(KEY_DDACTDEFAULT, &AppState::dragCopyDefault, 0),
    Preference(KEY_REPEXISTDEFAULT, &AppState::replaceExisting, 0),
    Preference(KEY_REPOLDERDEFAULT, &AppState::replaceOlder, 0),
    Preference(KEY_REPRODEFAULT, &AppState::replaceReadOnly, 0),
    Preference(KEY_DELRODEFAULT, &AppState::deleteReadOnly, 0),
    Preference(KEY_DIRDELDEFAULT, &AppState::promptDirectoryDelete, 1),
    Preference(KEY_TRASH, &AppState::deleteToTrash, 0),
};


void LoadSetting(const SettingKey& setting, HWND client)
{
    AppState& app = App();
    if (setting.load != nullptr) {
        setting.load(client);
        return;
    }
    switch (setting.form) {
    case SettingForm::List:
        LoadList(&(app.*setting.list), setting.key);
        if (setting.tagBase != 0)
            NumberListTags(app.*setting.list, setting.tagBase);
        break;
    case SettingForm::Number: QueryNumber(setting.key, app.*setting.number); break;
    case SettingForm::Text: QueryProfileValue(setting.key, app.*setting.text, setting.maxLength); break;
    }
}

void SaveSetting(const SettingKey& setting)
{
    const AppState& app = App();
    switch (setting.form) {
    case SettingForm::List: SaveList(app.*setting.list, setting.key); break;
    case SettingForm::Number: WriteNumber(setting.key, app.*setting.number); break;
    case SettingForm::Text: WriteProfileValue(setting.key, app.*setting.text); break;
    }
}

// Reads every key the reader reads, in table order.
void LoadSettingsOf(SettingReader reader, HWND client)
{
    for (const SettingKey& setting : kSettingKeys)
        if (setting.reader == reader)
            LoadSetting(setting, client);
}

ItemList* ExistingList(ItemList*& list)
{
    if (list == nullptr)
        list = ItemListCreate();
    return list;
}

// ---------------------------------------------------------------------------------------
// The installation dialog (549): shown, not waited for, while the profile is made.

MRESULT InstallDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_INITDLG)
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    WinSetDlgItemText(dialog, ID_INSTALL_PATH, App().profilePath);
    // There is no main window to centre over yet.
    CentreOnScreen(dialog);
    return 0;
}

}  // namespace

void SetCustomMenuBuilder(void (*builder)())
{
    customMenuBuilder = builder;
}

void LoadSettings(HWND client)
{
    AppState& app = App();
    // Without a profile the settings keep their start values; the custom menu is still built,
    // so the File pull-down keeps its exit item.
    if (!OpenProfile()) {
        BuildCustomMenu();
        return;
    }
    if (app.startupDialog != 0)
        WinSendMsg(app.startupDialog, UM_STARTUP_READING, 0, 0);
    LoadSettingsOf(SettingReader::LoadSettings, client);
    CloseProfile();
    BuildCustomMenu();
}

void SaveSettings()
{
    // The whole set in one replacement of the file.
    ProfileWriteSet writes;
    if (!writes.open())
        return;
    for (const SettingKey& setting : kSettingKeys)
        if (setting.writer == SettingWriter::SaveSettings)
            SaveSetting(setting);
}

void CreateProfile(HWND)
{
    AppState& app = App();
    // The 16-bit program makes its profile without showing it.
    HWND installDialog = Program().profile.startupDialog
        ? WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, InstallDlgProc, 0, DLG_INSTALL, nullptr)
        : 0;
    if (!Program().profile.printAndOpenDefaults) {
        ItemListAppend(ExistingList(app.dropWindowList), ItemCreate(kDefaultDropEntry, 0));
        ExistingList(app.associationList);
    } else {
        AppendEntries(ExistingList(app.dropWindowList), std::begin(kOstrelPmDropEntries),
                      std::end(kOstrelPmDropEntries));
        AppendEntries(ExistingList(app.associationList), std::begin(kOstrelPmAssociations),
                      std::end(kOstrelPmAssociations));
    }
    NumberListTags(app.dropWindowList, TAG_BASE_DROPLIST);
    ItemListAppend(ExistingList(app.customMenuList), ItemCreate(kDefaultMenuEntry, 0));
    NumberListTags(app.customMenuList, TAG_BASE_FCMDLIST);
    SaveSettings();
    BuildCustomMenu();
    CloseProfile();
    if (installDialog != 0)
        WinDestroyWindow(installDialog);
}

void LoadPreferences()
{
    AppState& app = App();
    // The 16-bit program has no preference keys: drops use the configurable protocol, a
    // read-only file is never made writable to delete or replace it, a directory is deleted
    // only after asking, and deletes remove rather than go to the trash.
    if (!Program().profile.preferencesDialog) {
        app.dragDropDefault = 0;
        app.replaceReadOnly = 0;
        app.deleteReadOnly = 0;
        app.promptDirectoryDelete = 1;
        app.deleteToTrash = 0;
        return;
    }
    LoadSettingsOf(SettingReader::LoadPreferences, 0);
}

std::span<const SettingKey> SettingKeys()
{
    return kSettingKeys;
}

void SaveFollowDisk()
{
    WriteNumber(KEY_FOLLOWDISK, App().followDisk);
}

void SaveListsOnClose()
{
    SaveList(App().quickDirList, KEY_QDLIST);
    SaveList(App().commandHistory, KEY_CMDLIST);
}
