// Opening, notifying and closing the Size Information window, and its figures: the entries
// of the directory and the marked ones with their byte totals, the drive with its label,
// and the drive's total and free bytes, all 64-bit and grouped by threes with commas.
#include "operations/sizeinfowindow.h"

#include "operations/sizeinfoform.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/shared.h"
#include "core/state.h"
#include "files/listing.h"
#include "files/scan.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <charconv>
#include <string_view>

namespace {

// A count and the sum of the entries' size texts.
struct Tally {
    ULONGLONG count = 0;
    ULONGLONG bytes = 0;
};

// The directory row (every entry but the parent and the placeholder of an empty listing,
// which stand for no file) and the selected row (every marked entry).
void CountEntries(Tally& directory, Tally& selected)
{
    ItemList* files = App().fileList;
    if (files == nullptr)
        return;
    ItemListLock(files);
    for (const Item* entry = files->first; entry != nullptr; entry = entry->next) {
        const ULONGLONG bytes = FileItemSizeValue(entry);
        if (std::string_view(ItemName(entry)).find("..\\") == std::string_view::npos && entry->tag != TAG_EMPTY) {
            ++directory.count;
            directory.bytes += bytes;
        }
        if (entry->flags & ITEM_MARKED) {
            ++selected.count;
            selected.bytes += bytes;
        }
    }
    ItemListUnlock(files);
}

// The drive's figures: total and free bytes (0 when they cannot be had) and the volume label.
void ReadDrive(SizeFigures& figures)
{
    FSALLOCATE allocation;
    if (DosQueryFSInfo(0, FSIL_ALLOC, &allocation, 18) == NO_ERROR) {
        const ULONGLONG unit = ULONGLONG(allocation.cSectorUnit) * allocation.cbSector;
        figures.totalBytes = allocation.cUnit * unit;
        figures.freeBytes = allocation.cUnitAvail * unit;
    }
    FSINFO info;
    const APIRET rc = DosQueryFSInfo(0, FSIL_VOLSER, &info, 17);
    if (rc != NO_ERROR)
        LogFormatted("Bad Return Code %u from DosQSInfo\n", unsigned(rc));
    const std::string& path = App().currentPath;
    figures.drive = path.empty() ? ' ' : path[0];
    figures.label = rc == NO_ERROR ? std::string(info.szVolLabel) : std::string();
}

// The texts go into the controls of the running program's template: a control for each
// figure, or one column of pairs in the 16-bit program.
MRESULT RefreshSizeInformation(HWND dialog)
{
    WinSetWindowText(dialog, "Ostrel Sizes: " + App().currentPath);
    Tally directory;
    Tally selected;
    CountEntries(directory, selected);
    SizeFigures figures;
    figures.entries = directory.count;
    figures.entryBytes = directory.bytes;
    figures.marked = selected.count;
    figures.markedBytes = selected.bytes;
    ReadDrive(figures);
    for (const auto& [id, text] : SizeInformationTexts(figures))
        WinSetDlgItemText(dialog, id, text);
    return 0;
}

// Typing goes on in the main window while this one is open; Enter stays here (OK), and so
// does Esc, which closes this window: in the main window Esc opens Enter Command, which a
// user who presses Esc in the window just opened does not ask for.
MRESULT SizeInfoChar(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    const USHORT key = SHORT2FROMMP(mp2);
    if ((flags & KC_VIRTUALKEY) && (key == VK_NEWLINE || key == VK_ENTER || key == VK_ESC))
        return WinDefDlgProc(dialog, WM_CHAR, mp1, mp2);
    const HWND client = App().clientWindow;
    WinSetActiveWindow(HWND_DESKTOP, client);
    return WinSendMsg(client, WM_CHAR, mp1, mp2);
}

// The window forgets itself and tells whoever waits for it. It is destroyed rather than
// only hidden, so opening it again makes a fresh window instead of keeping stale ones.
MRESULT CloseSizeInformation(HWND dialog)
{
    AppState& app = App();
    app.sizeInfoDialog = 0;
    ScanSizeReportsTo(0);
    DosPostEventSem(app.sizeWindowClosed);
    WinDismissDlg(dialog, ID_SIZE_OK);
    WinDestroyWindow(dialog);
    return 0;
}

MRESULT SizeInfoCommand(HWND dialog, USHORT id)
{
    if (id == ID_SIZE_OK || id == DID_CANCEL)
        return CloseSizeInformation(dialog);
    return 0;
}

}  // namespace

void OpenSizeInformation()
{
    AppState& app = App();
    if (app.sizeInfoDialog != 0) {
        WinSetActiveWindow(HWND_DESKTOP, app.sizeInfoDialog);
        return;
    }
    app.sizeInfoDialog =
        WinLoadDlg(HWND_DESKTOP, app.frameWindow, SizeInfoDialogProc, 0, DLG_SIZE_INFORMATION, nullptr);
    ScanSizeReportsTo(app.sizeInfoDialog);
    NotifySizeInformation();
}

void NotifySizeInformation()
{
    const HWND dialog = App().sizeInfoDialog;
    if (dialog != 0)
        WinPostMsg(dialog, UM_SIZE_INFO_REFRESH, 0, 0);
}

MRESULT SizeInfoDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: CentreDialog(dialog); return 0;
    case WM_COMMAND: return SizeInfoCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CLOSE: return CloseSizeInformation(dialog);
    case WM_CHAR: return SizeInfoChar(dialog, mp1, mp2);
    case UM_SIZE_INFO_REFRESH: return RefreshSizeInformation(dialog);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

std::string SizeInfoNumberText(ULONGLONG value)
{
    return GroupedNumber(value);
}
