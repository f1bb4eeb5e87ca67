// The drive row's list: the ordered insertion, the count that leaves room for the parent
// button, the refresh that probes the letters A to Z after a full scan, and the remote and
// removable tests that choose each drive's bitmap. The entries and their drawing are
// diskitem.cpp's; layout and painting are the shared item-list code's (item.cpp).
#include "items/drives.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "items/diskitem.h"
#include "items/driverules.h"
#include "items/itemkinds.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

namespace {

constexpr const char* kModule = "DRIVES";

constexpr ULONG kDriveCount = 26;        // A to Z
constexpr std::size_t kRootLength = 3;   // "C:\"
constexpr ULONG kDeviceParamsSize = 36;  // bytes of the device parameters packet
constexpr std::size_t kDeviceTypeOffset = 33;
constexpr std::size_t kDeviceAttributesOffset = 34;
constexpr ULONG kAttachBufferLength = 11;  // only the attach type is read from it

char Upper(char character)
{
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

bool IsDriveLetter(char letter)
{
    return letter >= 'A' && letter <= 'Z';
}

// Failures the drive code cannot go on from.
void DrivesFailure(int line, const char* operation, APIRET rc)
{
    CheckReturnCode(kModule, line, operation, rc, NO_ERROR);
    RaiseInternalError();
}

// "." is the current drive; any letter is taken in upper case. 0 when the current drive
// cannot be read (already reported).
char DriveLetterOf(char drive)
{
    if (drive != '.')
        return Upper(drive);
    ULONG number = 0;
    ULONG map = 0;
    APIRET rc = DosQueryCurrentDisk(&number, &map);
    if (rc != NO_ERROR) {
        DrivesFailure(__LINE__, "DosQueryCurrentDisk", rc);
        return 0;
    }
    return static_cast<char>('A' + number - 1);
}

std::string DeviceName(char letter)
{
    return std::string{letter, ':'};
}

// --- the kind's functions for the item-list code

LONG WidestButton(ItemList* list, HPS hps)
{
    LONG widest = 0;
    for (const Item* item = list->first; item != nullptr; item = item->next)
        widest = std::max(widest, DriveButtonWidth(item, hps));
    return widest;
}

LONG RowHeightOf(const ItemList*)
{
    return DriveRowHeight();
}

bool AlwaysColumns(const ItemList*)
{
    return true;
}

void DrawButton(ItemList*, Item* item, HPS hps, const RECTL& area)
{
    DiskItemDraw(item, hps, area);
}

// --- the refresh's steps

Item* ParentButton(ItemList* list)
{
    for (Item* item = list->first; item != nullptr; item = item->next) {
        if (item->tag == TAG_PARENT)
            return item;
    }
    return nullptr;
}

void AddButton(ItemList* list, LONG tag, LONG driveType)
{
    Item* item = KItmCreate(tag, driveType);
    if (item != nullptr)
        ItemListAppend(list, item);
}

void RemoveButton(ItemList* list, Item* item)
{
    if (item != nullptr && ItemListUnlink(list, item))
        ItemFree(&item);
}

LONG Classify(char letter)
{
    return DriveRulesInUse().classify(letter);
}

// A drive is classified only when it is first seen: the test opens the device, which can
// be slow on removable and network drives.
void ProbeDrive(ItemList* list, ULONG number)
{
    const char letter = static_cast<char>('A' + number - 1);
    Item* existing = DriveListFind(list, letter);
    if (DosSetDefaultDisk(number) != NO_ERROR) {
        RemoveButton(list, existing);
        return;
    }
    if (existing == nullptr)
        AddButton(list, letter, Classify(letter));
}

void FollowCurrentPath(ItemList* list)
{
    const std::string& path = App().currentPath;
    Item* parent = ParentButton(list);
    if (path.size() > kRootLength) {
        if (parent == nullptr)
            AddButton(list, TAG_PARENT, DRIVE_PARENT);
    } else {
        RemoveButton(list, parent);
    }
}

void MarkCurrentDrive(ItemList* list)
{
    const std::string& path = App().currentPath;
    const LONG current = path.empty() ? 0 : Upper(path[0]);
    for (Item* item = list->first; item != nullptr; item = item->next) {
        if (item->tag == current) {
            if ((item->flags & ITEM_MARKED) == 0)
                item->flags |= ITEM_MARKED | ITEM_REPAINT;
        } else if ((item->flags & ITEM_MARKED) != 0) {
            item->flags &= ~ITEM_MARKED;
            item->flags |= ITEM_REPAINT;
        }
    }
}

// --- the classification tables

// The answer when a drive cannot be opened as a device.
int RemovableAfterOpenFailure(char letter, APIRET rc)
{
    switch (rc) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_ACCESS:
    case ERROR_NETWORK_ACCESS_DENIED: return 0;
    case ERROR_NOT_READY: return 1;  // a drive without media
    default:
        if (DriveIsRemote(letter))
            return 1;
        LogFormatted("DosOpen Error on drive %c : %ld\n", letter, static_cast<long>(rc));
        return 0;
    }
}

// The answer from the device parameters.
int RemovableByDeviceType(char letter, BYTE deviceType, USHORT attributes)
{
    switch (deviceType) {
    case 0:
    case DEVTYPE_FIXED: return 0;
    case DEVTYPE_OTHER: return DriveIsRemote(letter) && (attributes & DEVATTR_NONREMOVABLE) == 0 ? 1 : 0;
    default: return 1;
    }
}

int RemovableAfterQueryFailure(char letter, APIRET rc)
{
    switch (rc) {
    case ERROR_BAD_COMMAND:
    case ERROR_NOT_SUPPORTED: return 0;
    default: LogFormatted("DosDevIOCTL Error on drive %c : %ld\n", letter, static_cast<long>(rc)); return 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Volumes that can stop answering.

bool DriveMayHang(char letter)
{
    ULONG answer = DRIVE_ANSWERS;
    letter = Upper(letter);
    return IsDriveLetter(letter) && DosQueryDriveAnswer(ULONG(letter - 'A' + 1), &answer) == NO_ERROR &&
           answer != DRIVE_ANSWERS;
}

bool DriveIsSilent(char letter)
{
    ULONG answer = DRIVE_ANSWERS;
    letter = Upper(letter);
    return IsDriveLetter(letter) && DosQueryDriveAnswer(ULONG(letter - 'A' + 1), &answer) == NO_ERROR &&
           answer == DRIVE_SILENT;
}

// ---------------------------------------------------------------------------------------
// The list.

void DriveKindRegister()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ItemKindOps ops;
        ops.columnWidth = WidestButton;
        ops.rowHeight = RowHeightOf;
        ops.count = DriveListCount;
        ops.columnOrder = AlwaysColumns;
        ops.insert = DriveListInsert;
        ops.draw = DrawButton;
        ops.freeData = DiskItemFree;
        ItemKindRegister(KIND_DRIVE, ops);
    });
}

ItemList* DriveListCreate()
{
    DriveKindRegister();
    ItemList* list = ItemListCreate();
    list->kind = KIND_DRIVE;
    return list;
}

void DriveListInsert(ItemList* list, Item* item)
{
    if (list->first == nullptr || item->tag < list->first->tag) {
        ItemListPrepend(list, item);
        return;
    }
    list->current = list->last;
    while (list->current->tag >= item->tag && list->current->prev != nullptr)
        list->current = list->current->prev;
    // Linked after the last entry below the new tag; the first entry is below it already.
    Item* before = list->current;
    item->prev = before;
    item->next = before->next;
    if (before->next != nullptr)
        before->next->prev = item;
    else
        list->last = item;
    before->next = item;
}

Item* DriveListFind(ItemList* list, char character)
{
    const char wanted = Upper(character);
    const bool parent = wanted == '<' || wanted == '>';
    Item* found = nullptr;
    for (Item* item = list->first; item != nullptr; item = item->next) {
        const DiskItem* disk = DiskItemOf(item);
        if (parent ? item->tag == TAG_PARENT : (disk != nullptr && disk->letter == wanted))
            found = item;
    }
    return found;
}

ULONG DriveListCount(const ItemList* list)
{
    ULONG count = 0;
    bool parentPresent = false;
    for (const Item* item = list->first; item != nullptr; item = item->next) {
        ++count;
        parentPresent = parentPresent || item->tag == TAG_PARENT;
    }
    return parentPresent ? count : count + 1;
}

void DriveListRefresh(ItemList** holder)
{
    if (*holder == nullptr)
        *holder = DriveListCreate();
    ItemList* list = *holder;
    ItemListLock(list);

    ULONG remembered = 0;
    ULONG map = 0;
    APIRET rc = DosQueryCurrentDisk(&remembered, &map);
    if (rc != NO_ERROR)
        CheckReturnCode(kModule, __LINE__, "DosQueryCurrentDisk", rc, NO_ERROR);
    for (ULONG number = 1; number <= kDriveCount; ++number)
        ProbeDrive(list, number);
    FollowCurrentPath(list);
    MarkCurrentDrive(list);

    if (rc == NO_ERROR)
        DosSetDefaultDisk(remembered);
    ItemListUnlock(list);
}

// ---------------------------------------------------------------------------------------
// Classification.

int DriveIsRemovable(char drive)
{
    const char letter = DriveLetterOf(drive);
    if (letter == 0)
        return 0;
    if (!IsDriveLetter(letter)) {
        DrivesFailure(__LINE__, "DriveIsRemovable", ERROR_INVALID_DRIVE);
        return 0;
    }
    if (letter == 'A' || letter == 'B')
        return 1;

    HFILE handle = 0;
    ULONG action = 0;
    APIRET rc =
        DosOpen(DeviceName(letter), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr);
    if (rc != NO_ERROR)
        return RemovableAfterOpenFailure(letter, rc);

    std::array<BYTE, 2> parameters{0, static_cast<BYTE>(letter - 'A')};  // command, drive unit
    std::array<BYTE, kDeviceParamsSize> data{};
    ULONG parametersLength = parameters.size();
    ULONG dataLength = data.size();
    rc = DosDevIOCtl(handle, IOCTL_DISK, DSK_GETDEVICEPARAMS, parameters.data(), parameters.size(), &parametersLength,
                     data.data(), data.size(), &dataLength);
    DosClose(handle);
    if (rc != NO_ERROR)
        return RemovableAfterQueryFailure(letter, rc);
    const USHORT attributes =
        static_cast<USHORT>(data[kDeviceAttributesOffset] | (data[kDeviceAttributesOffset + 1] << 8));
    return RemovableByDeviceType(letter, data[kDeviceTypeOffset], attributes);
}

int DriveIsRemote(char drive)
{
    const char letter = DriveLetterOf(drive);
    if (letter == 0)
        return 0;
    const std::string device = DeviceName(letter);
    if (!IsDriveLetter(letter)) {
        LogFormatted(" Bad Path in Drives: %s\n", device.c_str());
        return 0;
    }
    if (letter == 'A' || letter == 'B')
        return 1;

    FSQBUFFER2 buffer;
    ULONG length = kAttachBufferLength;
    APIRET rc = DosQueryFSAttach(device, static_cast<ULONG>(letter - 64), FSAIL_QUERYNAME, &buffer, &length);
    // The short buffer overflows on most drives, but the attach type at its start is filled.
    if (rc != NO_ERROR && rc != ERROR_SECTOR_NOT_FOUND && rc != ERROR_BUFFER_OVERFLOW) {
        DriveRulesInUse().logAttachFailure(device, rc);
        return 0;
    }
    return buffer.iType == FSAT_REMOTEDRV ? 1 : 0;
}
