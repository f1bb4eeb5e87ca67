// The command dispatch of the main window and the handlers of its commands.
#include "app/commands.h"

#include "app/aboutdialog.h"
#include "app/cleanup.h"
#include "app/clipboardlines.h"
#include "resources/commandids.h"
#include "app/displaycommands.h"
#include "app/layout.h"
#include "app/maskdialog.h"
#include "app/menustate.h"
#include "resources/messages.h"
#include "core/program.h"
#include "app/selectall.h"
#include "core/state.h"
#include "commands/entercommand.h"
#include "config/listeditors.h"
#include "config/netdrives.h"
#include "config/profile.h"
#include "config/quickdir.h"
#include "config/settingsdialogs.h"
#include "files/scan.h"
#include "files/sort.h"
#include "operations/delete.h"
#include "operations/singleitem.h"
#include "operations/sizeinfowindow.h"
#include "operations/transfer.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"

namespace {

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

// The dialog opens without a preset text.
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
    if (!Program().features.subDirectorySizes)
        return;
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

void NewDirectory()
{
    if (!App().treeMode)
        CreateNewDirectory();
}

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

void RunCommand(HWND client, USHORT id)
{
    switch (id) {
    case IDM_SIZE_INFORMATION: return OpenSizeInformation();
    case IDM_EXIT: return ConfirmExit(client);
    case IDM_COMMAND: return EnterCommand();
    case IDM_ATTRIBUTES: return ChangeFileAttributes();
    case IDM_DELETE: return StartDelete();
    case IDM_LIST_ATTRIBUTES: return ToggleDisplayForm(client);
    case IDM_SORT_NAME: return SortBy(SORT_NAME);
    case IDM_SORT_EXTENSION: return SortBy(SORT_EXTENSION);
    case IDM_SORT_DATE: return SortBy(SORT_DATE);
    case IDM_SORT_SIZE: return SortBy(SORT_SIZE);
    case IDM_SORT_PATH: return SortBy(SORT_PATH);
    case IDM_FILE_MASK: return FileMask();
    case IDM_SELECT_ALL: return SelectAllEntries(client);
    case IDM_MOVE: return CopyOrMoveCommand(TransferKind::Move);
    case IDM_COPY: return CopyOrMoveCommand(TransferKind::Copy);
    case IDM_REFRESH: return Refresh();
    case IDM_DIR_SIZES: return ToggleDirectorySizes();
    case IDM_CLONE: return CloneOrRename(NameChange::Clone);
    case IDM_RENAME: return CloneOrRename(NameChange::Rename);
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
    case IDM_MAP_NETWORK_DRIVE: return MapNetworkDrive(client);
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
