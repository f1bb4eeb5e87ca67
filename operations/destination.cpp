// The destination chooser's procedure: the drives and directories lists, the entry field,
// the two replace options that exclude each other, OK and Cancel (both return the program
// to the directory it was in), and FillDirectoryList.
#include "operations/destination.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/shared.h"
#include "core/state.h"
#include "files/listing.h"
#include "files/scan.h"
#include "files/sort.h"
#include "items/currentdir.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"
#include "resources/helptables.h"

#include <algorithm>
#include <cctype>

namespace {

// The entry field takes at most this many characters of a destination on OK.
constexpr LONG kDestinationLength = 250;

// What one run of the chooser keeps (there is only ever one: it is modal).
struct Chooser {
    std::string savedPath;            // currentPath when the dialog opened
    std::string workingPath;          // the directory the lists show
    ItemList* directories = nullptr;  // the entries of the directories list
    HWND help = 0;                    // the dialog's help instance, 0 when there is none
};

Chooser& State()
{
    static Chooser chooser;
    return chooser;
}

// " [-X-] ": the drive line template with the letter in its middle blank.
std::string DriveLine(char letter)
{
    std::string line = " [- -] ";
    line[3] = letter;
    return line;
}

char DriveOf(const std::string& path)
{
    return path.empty() ? 'C' : char(std::toupper(static_cast<unsigned char>(path[0])));
}

std::string RootOf(char letter)
{
    return std::string(1, letter) + ":\\";
}

// The path shown in the entry field: without its trailing backslash unless it is a root.
std::string EntryText(const std::string& path)
{
    if (path.size() > 3 && path.back() == '\\')
        return path.substr(0, path.size() - 1);
    return path;
}

// How the entry field shows the working path: as it is (the starting directory, a preset
// from a drop keeping its backslash), or without its trailing backslash once the user moved
// through the lists.
enum class EntryForm { AsIs, Trimmed };

void ShowWorkingPath(HWND dialog, EntryForm form = EntryForm::Trimmed)
{
    Chooser& chooser = State();
    FillDirectoryList(WinWindowFromID(dialog, ID_DEST_DIRECTORIES), &chooser.directories, chooser.workingPath);
    WinSetDlgItemText(dialog, ID_DEST_ENTRY,
                      form == EntryForm::AsIs ? chooser.workingPath : EntryText(chooser.workingPath));
}

// Help for the dialog from its own help table.
void CreateDialogHelp(HWND dialog)
{
    Chooser& chooser = State();
    HELPINIT init = ProgramHelpInit(HELPTABLE_DESTINATION);
    chooser.help = WinCreateHelpInstance(App().anchorBlock, &init);
    if (chooser.help == 0 || init.ulReturnCode != 0) {
        if (chooser.help != 0)
            WinDestroyHelpInstance(chooser.help);
        chooser.help = 0;
        ShowHelpFileBox();
        return;
    }
    WinAssociateHelpInstance(chooser.help, dialog);
}

// One line per drive of the drive row; the line of the current drive selected.
void FillDrives(HWND dialog, char current)
{
    const ItemList* drives = App().driveList;
    SHORT index = 0;
    for (const Item* drive = drives != nullptr ? drives->first : nullptr; drive != nullptr; drive = drive->next) {
        if (drive->tag == TAG_PARENT)
            continue;
        const char letter = char(drive->tag);
        WinSendDlgItemMsg(dialog, ID_DEST_DRIVES, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)),
                          MPFROMP(DriveLine(letter).c_str()));
        if (letter == current)
            WinSendDlgItemMsg(dialog, ID_DEST_DRIVES, LM_SELECTITEM, MPFROMSHORT(USHORT(index)), MPFROMLONG(TRUE));
        ++index;
    }
}

MRESULT InitDestination(HWND dialog)
{
    AppState& app = App();
    Chooser& chooser = State();
    chooser.savedPath = app.currentPath;
    const std::string preset = app.presetDestination;
    if (!preset.empty())
        app.currentPath = preset;
    CreateDialogHelp(dialog);
    const CopyMoveRadioIds& radios = Program().destinationRadios;
    if (app.copyChoice == 0)
        WinCheckButton(dialog, radios.move, 1);
    else if (app.copyChoice == 1)
        WinCheckButton(dialog, radios.copy, 1);
    ItemListFree(&chooser.directories);
    chooser.directories = ItemListCreate();
    const char drive = DriveOf(app.currentPath);
    FillDrives(dialog, drive);
    chooser.workingPath = !preset.empty() ? preset : RootOf(drive);
    app.currentPath = chooser.workingPath;
    app.presetDestination.clear();
    WinSendDlgItemMsg(dialog, ID_DEST_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(USHORT(app.pathBufferSize)), 0);
    ShowWorkingPath(dialog, EntryForm::AsIs);
    app.replaceExistingChoice = app.replaceExisting;
    WinCheckButton(dialog, ID_DEST_REPLACE_EXISTING, app.replaceExisting ? 1 : 0);
    app.replaceOlderChoice = app.replaceOlder;
    WinCheckButton(dialog, ID_DEST_REPLACE_OLDER, app.replaceOlder ? 1 : 0);
    CentreDialog(dialog);
    return 0;
}

// The letter of the drives list's selected line, 0 when none is selected.
char SelectedDrive(HWND dialog)
{
    const SHORT index =
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_DEST_DRIVES, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0));
    if (index < 0)
        return 0;
    char line[16] = {};
    WinSendDlgItemMsg(dialog, ID_DEST_DRIVES, LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(index), sizeof line),
                      MPFROMP(line));
    return line[3];
}

void EnterDrive(HWND dialog)
{
    AppState& app = App();
    Chooser& chooser = State();
    const char letter = SelectedDrive(dialog);
    if (letter == 0)
        return;
    chooser.workingPath = RootOf(letter);
    if (app.rememberDirectories && letter != DriveOf(app.currentPath))
        chooser.workingPath = DriveCurrentDirectory(letter);
    app.currentPath = chooser.workingPath;
    ShowWorkingPath(dialog);
}

// The entry of the directories list's selected line.
const Item* SelectedDirectory(HWND dialog)
{
    const SHORT index = SHORT1FROMMR(
        WinSendDlgItemMsg(dialog, ID_DEST_DIRECTORIES, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0));
    const ItemList* list = State().directories;
    for (const Item* entry = list != nullptr ? list->first : nullptr; entry != nullptr; entry = entry->next) {
        if (entry->rect.xLeft == index)
            return entry;
    }
    return nullptr;
}

void EnterDirectory(HWND dialog)
{
    const Item* entry = SelectedDirectory(dialog);
    if (entry == nullptr)
        return;
    const std::string name = ItemFileName(entry);
    // A directory that cannot be entered is reported there, and the lists stay.
    if (ChangeDirectory(name.c_str()) != NO_ERROR)
        return;
    State().workingPath = App().currentPath;
    ShowWorkingPath(dialog);
}

// The two replace options exclude each other here.
void ExcludeOther(HWND dialog, USHORT clicked)
{
    if (WinQueryButtonCheckstate(dialog, clicked) == 0)
        return;
    WinCheckButton(dialog, clicked == ID_DEST_REPLACE_EXISTING ? ID_DEST_REPLACE_OLDER : ID_DEST_REPLACE_EXISTING, 0);
}

MRESULT DestinationControl(HWND dialog, USHORT id, USHORT code)
{
    if (id == ID_DEST_DRIVES && code == LN_ENTER)
        EnterDrive(dialog);
    else if (id == ID_DEST_DIRECTORIES && code == LN_ENTER)
        EnterDirectory(dialog);
    else if ((id == ID_DEST_REPLACE_EXISTING || id == ID_DEST_REPLACE_OLDER) && code == BN_CLICKED)
        ExcludeOther(dialog, id);
    return 0;
}

// OK and Cancel alike: back to the directory the program was in, the lists and help gone.
void LeaveChooser()
{
    AppState& app = App();
    Chooser& chooser = State();
    app.currentPath = chooser.savedPath;
    ChangeDirectory(chooser.savedPath.c_str());
    ItemListFree(&chooser.directories);
    if (chooser.help != 0)
        WinDestroyHelpInstance(chooser.help);
    chooser.help = 0;
}

MRESULT DestinationOk(HWND dialog)
{
    AppState& app = App();
    // The radio buttons are numbered differently in the two programs' templates.
    const CopyMoveRadioIds& radios = Program().destinationRadios;
    if (WinQueryButtonCheckstate(dialog, radios.move))
        app.copyChoice = 0;
    else if (WinQueryButtonCheckstate(dialog, radios.copy))
        app.copyChoice = 1;
    char text[kDestinationLength + 1] = {};
    WinQueryDlgItemText(dialog, ID_DEST_ENTRY, sizeof text, text);
    std::string destination = text;
    LeaveChooser();
    if (destination.empty() || destination.back() != '\\')
        destination += '\\';
    app.workPath = destination;
    app.replaceExistingChoice = WinQueryButtonCheckstate(dialog, ID_DEST_REPLACE_EXISTING) ? 1 : 0;
    app.replaceOlderChoice = WinQueryButtonCheckstate(dialog, ID_DEST_REPLACE_OLDER) ? 1 : 0;
    WinDismissDlg(dialog, ID_DEST_OK);
    return 0;
}

MRESULT DestinationCancel(HWND dialog)
{
    AppState& app = App();
    LeaveChooser();
    app.workPath.clear();
    app.replaceExistingChoice = 0;
    app.replaceOlderChoice = 0;
    WinDismissDlg(dialog, ID_DEST_CANCEL);
    return 0;
}

MRESULT DestinationHelp()
{
    if (State().help != 0)
        WinSendMsg(State().help, HM_DISPLAY_HELP, MPFROMSHORT(PANEL_DESTINATION), MPFROMLONG(HM_RESOURCEID));
    return 0;
}

MRESULT DestinationCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_DEST_OK: return DestinationOk(dialog);
    case ID_DEST_HELP: return DestinationHelp();
    default: return DestinationCancel(dialog);  // 322, and Esc or a close (DID_CANCEL)
    }
}

MRESULT DestinationChar(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC)
        return DestinationCommand(dialog, ID_DEST_CANCEL);
    return WinDefDlgProc(dialog, WM_CHAR, mp1, mp2);
}

}  // namespace

// =======================================================================================
// ChooseDestination

ULONG ChooseDestination()
{
    const ULONG result = WinDlgBox(HWND_DESKTOP, App().frameWindow, DestinationDialogProc, 0, DLG_DESTINATION, nullptr);
    if (result != ID_DEST_OK && result != ID_DEST_CANCEL) {
        // Dismissed some other way (it could not be made): nothing was chosen.
        App().workPath.clear();
        return ID_DEST_CANCEL;
    }
    return result;
}

// =======================================================================================
// DestinationDialogProc

MRESULT DestinationDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitDestination(dialog);
    case WM_CONTROL: return DestinationControl(dialog, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case WM_COMMAND: return DestinationCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CHAR: return DestinationChar(dialog, mp1, mp2);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

// =======================================================================================
// FillDirectoryList

void FillDirectoryList(HWND listBox, ItemList** list, const std::string& path)
{
    AppState& app = App();
    if (*list == nullptr)
        *list = ItemListCreate();
    ItemListClear(*list);
    WinSendMsg(listBox, LM_DELETEALL, 0, 0);
    if (std::count(path.begin(), path.end(), '\\') > 1)
        ItemListAppend(*list, FileItemCreateParent());
    // The directories alone, by name, whatever the view and mask in force.
    const USHORT sortOrder = app.sortOrder;
    const USHORT treeMode = app.treeMode;
    ItemList* patterns = app.maskPatterns;
    app.sortOrder = SORT_NAME;
    app.treeMode = 0;
    app.maskPatterns = nullptr;
    const ULONG attribute = app.searchAttributes == 0x31 ? kDirectoriesOnly : kDirectoriesOnlyWithHidden;
    ScanDirectory(*list, path, "*", attribute, EntryPath::NameOnly);
    SortFileList(*list);
    app.sortOrder = sortOrder;
    app.treeMode = treeMode;
    app.maskPatterns = patterns;

    WinEnableWindowUpdate(listBox, FALSE);
    for (Item* entry = (*list)->first; entry != nullptr; entry = entry->next) {
        const SHORT line = SHORT1FROMMR(
            WinSendMsg(listBox, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(ItemFileName(entry))));
        entry->rect.xLeft = line;  // the entry's line in the list box
    }
    WinEnableWindowUpdate(listBox, TRUE);
}
