// The settings and lists as the profile holds them: loading them at start (the five lists, the
// eight general keys, the preference keys), saving them (SaveSettings, the lists saved when the
// main window closes), and a first start's creation of the profile with its default lists under
// the installation dialog (549). The display font and Save Current Options are
// profilefont.cpp's; the store calls profilestore.cpp's; where the profile is, profilelocate.cpp's.
#include "config/profile.h"

#include "app/commandids.h"
#include "app/messages.h"
#include "app/program.h"
#include "app/shared.h"
#include "app/state.h"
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

void LoadFileMask()
{
    std::string mask;
    if (!QueryProfileValue(KEY_MASK, mask, MASK_TEXT_MAX))
        return;
    InstallFileMask(mask == "*.*" ? "*" : mask);
}

void LoadLists()
{
    AppState& app = App();
    LoadList(&app.associationList, KEY_ASSOCLIST);
    LoadList(&app.quickDirList, KEY_QDLIST);
    LoadList(&app.customMenuList, KEY_FCMDLIST);
    LoadList(&app.commandHistory, KEY_CMDLIST);
    LoadList(&app.dropWindowList, KEY_DROPLIST);
    NumberListTags(app.customMenuList, TAG_BASE_FCMDLIST);
    NumberListTags(app.dropWindowList, TAG_BASE_DROPLIST);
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
    LoadLists();
    LoadSortOrder(client);
    LoadRememberDirectories(client);
    QueryNumber(KEY_SHORTDISPLAY, app.shortDisplay);
    MarkLongDisplay(client);
    QueryProfileValue(KEY_HOSTCOPYCOMMAND, app.hostCopyCommand, PROFILE_PATH_TEXT_MAX);
    QueryProfileValue(KEY_CFPREFIX, app.tempFilePrefix, PROFILE_PATH_TEXT_MAX);
    QueryProfileValue(KEY_FONT, app.fontText, FONT_TEXT_MAX);
    LoadFileMask();
    QueryNumber(KEY_FILEATTRIB, app.searchAttributes);
    // Read with the general keys, since the program without the Preferences dialog follows it too.
    QueryNumber(KEY_FOLLOWDISK, app.followDisk);
    CloseProfile();
    BuildCustomMenu();
}

void SaveSettings()
{
    AppState& app = App();
    // The whole set in one replacement of the file.
    ProfileWriteSet writes;
    if (!writes.open())
        return;
    SaveList(app.associationList, KEY_ASSOCLIST);
    SaveList(app.quickDirList, KEY_QDLIST);
    SaveList(app.customMenuList, KEY_FCMDLIST);
    SaveList(app.commandHistory, KEY_CMDLIST);
    SaveList(app.dropWindowList, KEY_DROPLIST);
    WriteNumber(KEY_SORT, app.sortOrder);
    WriteNumber(KEY_REMEMBERDIR, app.rememberDirectories);
    WriteNumber(KEY_SHORTDISPLAY, app.shortDisplay);
    WriteProfileValue(KEY_HOSTCOPYCOMMAND, app.hostCopyCommand);
    WriteProfileValue(KEY_CFPREFIX, app.tempFilePrefix);
    WriteProfileValue(KEY_FONT, app.fontText);
    WriteProfileValue(KEY_MASK, app.fileMask);
    WriteNumber(KEY_FILEATTRIB, app.searchAttributes);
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
    QueryNumber(KEY_DDDEFAULT, app.dragDropDefault);
    QueryNumber(KEY_SORTTBDEFAULT, app.sortTopToBottom);
    QueryNumber(KEY_DDACTDEFAULT, app.dragCopyDefault);
    QueryNumber(KEY_REPEXISTDEFAULT, app.replaceExisting);
    QueryNumber(KEY_REPOLDERDEFAULT, app.replaceOlder);
    QueryNumber(KEY_REPRODEFAULT, app.replaceReadOnly);
    QueryNumber(KEY_DELRODEFAULT, app.deleteReadOnly);
    QueryNumber(KEY_DIRDELDEFAULT, app.promptDirectoryDelete);
    QueryNumber(KEY_TRASH, app.deleteToTrash);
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
