// Opening, notifying and closing the Size Information window, and its figures: the entries
// of the directory and the marked ones with their byte totals, the drive with its label,
// and the drive's total and free bytes, all 64-bit and grouped by threes with commas.
#include "operations/sizeinfowindow.h"

#include "app/commandids.h"
#include "app/messages.h"
#include "app/shared.h"
#include "app/state.h"
#include "platform/doscalls.h"
#include "app/diagnostics.h"
#include "files/listing.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <charconv>
#include <string_view>

// Controls of the rows, by row: count and bytes, drive and label, total and free.
constexpr USHORT ID_SIZE_DIRECTORY_COUNT = 519;
constexpr USHORT ID_SIZE_DIRECTORY_BYTES = 546;
constexpr USHORT ID_SIZE_SELECTED_COUNT = 516;
constexpr USHORT ID_SIZE_SELECTED_BYTES = 547;
constexpr USHORT ID_SIZE_DRIVE = 517;
constexpr USHORT ID_SIZE_LABEL = 548;
constexpr USHORT ID_SIZE_TOTAL = 518;
constexpr USHORT ID_SIZE_FREE = 352;

namespace {

// A count and the sum of the entries' size texts.
struct Tally {
    ULONGLONG count = 0;
    ULONGLONG bytes = 0;
};

ULONGLONG SizeText(const Item* entry)
{
    const FileItem* record = FileItemOf(entry);
    if (record == nullptr)
        return 0;
    const std::string_view text = TrimBlanks(record->size());
    ULONGLONG value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The directory row (every entry but the parent and the placeholder of an empty listing,
// which stand for no file) and the selected row (every marked entry).
void CountEntries(Tally& directory, Tally& selected)
{
    ItemList* files = App().fileList;
    if (files == nullptr)
        return;
    ItemListLock(files);
    for (const Item* entry = files->first; entry != nullptr; entry = entry->next) {
        const ULONGLONG bytes = SizeText(entry);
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

void SetNumber(HWND dialog, USHORT id, ULONGLONG value)
{
    WinSetDlgItemText(dialog, id, SizeInfoNumberText(value));
}

// The drive rows: total and free bytes (0 when they cannot be had) and the volume label.
void ShowDrive(HWND dialog)
{
    FSALLOCATE allocation;
    ULONGLONG total = 0;
    ULONGLONG free = 0;
    if (DosQueryFSInfo(0, FSIL_ALLOC, &allocation, 18) == NO_ERROR) {
        const ULONGLONG unit = ULONGLONG(allocation.cSectorUnit) * allocation.cbSector;
        total = allocation.cUnit * unit;
        free = allocation.cUnitAvail * unit;
    }
    SetNumber(dialog, ID_SIZE_TOTAL, total);
    SetNumber(dialog, ID_SIZE_FREE, free);
    FSINFO info;
    const APIRET rc = DosQueryFSInfo(0, FSIL_VOLSER, &info, 17);
    if (rc != NO_ERROR)
        LogFormatted("Bad Return Code %u from DosQSInfo\n", unsigned(rc));
    const std::string& path = App().currentPath;
    WinSetDlgItemText(dialog, ID_SIZE_DRIVE, path.empty() ? std::string() : path.substr(0, 1));
    WinSetDlgItemText(dialog, ID_SIZE_LABEL, rc == NO_ERROR ? info.szVolLabel : std::string());
}

MRESULT RefreshSizeInformation(HWND dialog)
{
    WinSetWindowText(dialog, "Ostrel Sizes: " + App().currentPath);
    Tally directory;
    Tally selected;
    CountEntries(directory, selected);
    SetNumber(dialog, ID_SIZE_DIRECTORY_COUNT, directory.count);
    SetNumber(dialog, ID_SIZE_DIRECTORY_BYTES, directory.bytes);
    SetNumber(dialog, ID_SIZE_SELECTED_COUNT, selected.count);
    SetNumber(dialog, ID_SIZE_SELECTED_BYTES, selected.bytes);
    ShowDrive(dialog);
    return 0;
}

// Typing goes on in the main window while this one is open; Enter stays here (OK).
MRESULT SizeInfoChar(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    const USHORT key = SHORT2FROMMP(mp2);
    if ((flags & KC_VIRTUALKEY) && (key == VK_NEWLINE || key == VK_ENTER))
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
    app.sizeInfoDialog = WinLoadDlg(HWND_DESKTOP, app.frameWindow, SizeInfoDialogProc, 0, DLG_SIZE_INFORMATION, nullptr);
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
    const std::string digits = std::to_string(value);
    std::string text;
    text.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}
