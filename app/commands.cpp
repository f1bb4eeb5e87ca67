// The command dispatch of the main window and the handlers of its commands.
#include "app/commands.h"

#include "app/aboutdialog.h"
#include "app/cleanup.h"
#include "app/clipboardlines.h"
#include "app/commandids.h"
#include "app/displaycommands.h"
#include "app/entercommand.h"
#include "app/layout.h"
#include "app/maskdialog.h"
#include "app/menustate.h"
#include "app/messages.h"
#include "app/quickdir.h"
#include "app/selectall.h"
#include "app/sizeinfowindow.h"
#include "app/state.h"
#include "config/profile.h"
#include "files/scan.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "resources/stringids.h"

namespace {

// Sort orders, as the state stores them.
constexpr USHORT SORT_BY_NAME = 0;
constexpr USHORT SORT_BY_EXTENSION = 1;
constexpr USHORT SORT_BY_DATE = 2;
constexpr USHORT SORT_BY_SIZE = 3;
constexpr USHORT SORT_BY_PATH = 4;

// Modal dialogs run with the desktop as parent and the main frame as owner.
ULONG RunDialog(PFNWP procedure, ULONG dialogId)
{
    return WinDlgBox(HWND_DESKTOP, App().frameWindow, procedure, 0, dialogId, nullptr);
}

USHORT Toggled(USHORT value)
{
    return value != 0 ? 0 : 1;
}

MenuMark MarkFor(USHORT setting)
{
    return setting != 0 ? MenuMark::Checked : MenuMark::Clear;
}

// ---------------------------------------------------------------------------------------
// File pull-down.

// A second transfer would share the one progress dialog with the first.
void MoveOrCopy(USHORT copy)
{
    AppState& app = App();
    if (app.transferActive) {
        std::string title;
        std::string text;
        WinLoadString(app.anchorBlock, 0, IDS_TRANSFER_BUSY_TITLE, title);
        WinLoadString(app.anchorBlock, 0, IDS_TRANSFER_BUSY_TEXT, text);
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 0, MB_OK | MB_MOVEABLE);
        return;
    }
    app.copyChoice = copy;
    // The destination chooser and the transfer it starts join with the copy/move engine.
}

// Connected with the single-item operations (clone and rename dialogs).
void CloneEntry() {}
void RenameEntry() {}
// Connected with the delete engine.
void DeleteEntries() {}
// Connected with the single-item operations (the attributes dialog and its rescan).
void ChangeAttributes() {}
// The dialog opens without a preset text; what it runs comes with the command language.
void EnterCommand()
{
    RunEnterCommand("");
}

// ---------------------------------------------------------------------------------------
// View pull-down.

void Refresh()
{
    RequestFullScan();
}

void FileMask()
{
    if (RunDialog(MaskDialogProc, DLG_MASK) != ID_MASK_CANCEL)
        RequestDirectoryScan();
}

// The walk over the whole tree is the scan's; here the menu follows the view.
void ToggleTreeMode()
{
    AppState& app = App();
    app.treeMode = Toggled(app.treeMode);
    ShowViewMenu(app.treeMode ? ListingView::Tree : ListingView::Directory);
    RequestDirectoryScan();
}

void ToggleDirectorySizes()
{
    AppState& app = App();
    app.showDirSizes = Toggled(app.showDirSizes);
    MarkMenuItem(IDM_DIR_SIZES, MarkFor(app.showDirSizes));
    RequestDirectoryScan();
}

void SortBy(USHORT order)
{
    SetSortOrder(order);
    RequestResort();
}

// ---------------------------------------------------------------------------------------
// Options pull-down.

// Connected with the single-item operations (the new directory dialog), outside the tree view.
void NewDirectory() {}
// Connected with the list editors (the quick-switch dialog).
void QuickChange() {}

void SaveDirectory()
{
    if (!App().treeMode)
        SaveCurrentDirectory();
}

void SwitchToPreviousDirectory()
{
    if (!App().treeMode)
        PreviousDirectory();
}

void ToggleRememberDirectories()
{
    AppState& app = App();
    app.rememberDirectories = Toggled(app.rememberDirectories);
    MarkMenuItem(IDM_REMEMBER_DIRECTORIES, MarkFor(app.rememberDirectories));
}

// ---------------------------------------------------------------------------------------
// Profile pull-down.

// Connected with the list editors (dialog 484 on the custom menu, the associations and the
// drag/drop windows).
void EditCustomMenu() {}
void EditAssociations() {}
void EditDropWindows() {}
// Connected with the settings dialogs (temporary-files drive, preferences).
void ChooseTemporaryDrive() {}
void EditPreferences() {}

void SaveOptions()
{
    SaveCurrentOptions();
}

void SavePosition(HWND client)
{
    WinSendMsg(client, UM_SAVE_POSITION, 0, 0);
}

// ---------------------------------------------------------------------------------------
// Help pull-down and the custom menu.

void HelpForHelp()
{
    const HWND help = App().helpInstance;
    if (help != 0)
        WinSendMsg(help, HM_DISPLAY_HELP, 0, 0);
}

void About()
{
    RunDialog(AboutDialogProc, DLG_ABOUT);
}

// Connected with the list editors, which run the customMenuList entry with this id.
void RunCustomMenuEntry(USHORT) {}

void RunCommand(HWND client, USHORT id)
{
    switch (id) {
    case IDM_SIZE_INFORMATION: return OpenSizeInformation();
    case IDM_EXIT: return ConfirmExit(client);
    case IDM_COMMAND: return EnterCommand();
    case IDM_ATTRIBUTES: return ChangeAttributes();
    case IDM_DELETE: return DeleteEntries();
    case IDM_LIST_ATTRIBUTES: return ToggleDisplayForm(client);
    case IDM_SORT_NAME: return SortBy(SORT_BY_NAME);
    case IDM_SORT_EXTENSION: return SortBy(SORT_BY_EXTENSION);
    case IDM_SORT_DATE: return SortBy(SORT_BY_DATE);
    case IDM_SORT_SIZE: return SortBy(SORT_BY_SIZE);
    case IDM_SORT_PATH: return SortBy(SORT_BY_PATH);
    case IDM_FILE_MASK: return FileMask();
    case IDM_SELECT_ALL: return SelectAllEntries(client);
    case IDM_MOVE: return MoveOrCopy(0);
    case IDM_COPY: return MoveOrCopy(1);
    case IDM_REFRESH: return Refresh();
    case IDM_DIR_SIZES: return ToggleDirectorySizes();
    case IDM_CLONE: return CloneEntry();
    case IDM_RENAME: return RenameEntry();
    case IDM_NEW_DIRECTORY: return NewDirectory();
    case IDM_ABOUT: return About();
    case IDM_UNSELECT_ALL: return UnselectAllEntries(client);
    case IDM_QUICK_CHANGE: return QuickChange();
    case IDM_SAVE_DIRECTORY: return SaveDirectory();
    case IDM_PREVIOUS_DIRECTORY: return SwitchToPreviousDirectory();
    case IDM_FONTS: return ChooseDisplayFont();
    case IDM_CUSTOM_MENU_OPTIONS: return EditCustomMenu();
    case IDM_SAVE_OPTIONS: return SaveOptions();
    case IDM_ASSOCIATIONS: return EditAssociations();
    case IDM_TREE_VIEW: return ToggleTreeMode();
    case IDM_DROP_WINDOWS: return EditDropWindows();
    case IDM_TEMPORARY_DRIVE: return ChooseTemporaryDrive();
    case IDM_REMEMBER_DIRECTORIES: return ToggleRememberDirectories();
    case IDM_SAVE_POSITION: return SavePosition(client);
    case IDM_COPY_TO_CLIPBOARD: return CopySelectedToClipboard();
    case IDM_PREFERENCES: return EditPreferences();
    case IDM_HELP_FOR_HELP: return HelpForHelp();
    default: return id >= IDM_CUSTOM_FIRST ? RunCustomMenuEntry(id) : void();
    }
}

}  // namespace

MRESULT ClientCommand(HWND client, MPARAM mp1, MPARAM mp2)
{
    if (ScanIsBusy())
        return WinDefWindowProc(client, WM_COMMAND, mp1, mp2);
    RunCommand(client, SHORT1FROMMP(mp1));
    AppState& app = App();
    app.ctrlDown = 0;
    app.shiftDown = 0;
    return 0;
}
