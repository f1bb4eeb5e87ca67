// Drive entries: the DiskItem record (letter, drive type, bitmap), the measures of one button
// and of the drive row, and the drawing of one button within the shared drawing frame. The
// row's order, its counting and its refresh are drives.cpp's; the bitmaps themselves are
// icons.cpp's.
#include "items/diskitem.h"

#include "core/diagnostics.h"
#include "items/driverules.h"
#include "items/drives.h"
#include "items/fontmetrics.h"
#include "items/icons.h"
#include "items/itemframe.h"

#include <new>
#include <string>

namespace {

constexpr const char* kModule = "DISKITEM";

// The row is at least this high, so a 16-pel bitmap fits with a margin at small fonts.
constexpr LONG kMinimumRowHeight = 20;
constexpr LONG kSmallFontHeight = 16;  // line heights up to this use the 20-pel row
constexpr LONG kButtonMargin = 45;     // bitmap and margins beside the letter
constexpr LONG kBitmapOffset = 5;      // bitmap's left edge from the button's
constexpr LONG kLetterOffset = 39;     // letter's left edge from the button's
constexpr LONG kSmallBitmapRaise = 2;  // bitmap above the row's bottom in a 20-pel row

bool ValidType(LONG driveType)
{
    return driveType >= DRIVE_REMOTE && driveType <= DRIVE_PARENT;
}

void BadType(int line, LONG driveType)
{
    LogFormatted("Invalid Drive Type in KItmCreate: %d\n", static_cast<int>(driveType));
    CheckReturnCode(kModule, line, "KItmCreate", static_cast<ULONG>(driveType), DRIVE_FIXED);
    RaiseInternalError();
}

HBITMAP BitmapOfType(LONG driveType)
{
    switch (driveType) {
    case DRIVE_REMOTE: return remoteBitmap;
    case DRIVE_REMOVABLE: return removableBitmap;
    case DRIVE_FIXED: return fixedBitmap;
    default: return parentBitmap;
    }
}

ULONG DrawCodeOfType(LONG driveType)
{
    switch (driveType) {
    case DRIVE_REMOTE: return DRAW_REMOTE;
    case DRIVE_REMOVABLE: return DRAW_REMOVABLE;
    case DRIVE_FIXED: return DRAW_FIXED;
    default: return DRAW_PARENT;
    }
}

// The button's text: its letter, nothing for the parent button.
std::string LetterText(const DiskItem* disk)
{
    return disk != nullptr && disk->letter != 0 ? std::string(1, static_cast<char>(disk->letter)) : std::string();
}

}  // namespace

Item* KItmCreate(LONG tag, LONG driveType)
{
    DriveKindRegister();
    if (!ValidType(driveType)) {
        BadType(__LINE__, driveType);
        return nullptr;
    }
    auto* disk = new (std::nothrow) DiskItem;
    if (disk == nullptr) {
        CheckReturnCode(kModule, __LINE__, "KItmCreate", ERROR_NOT_ENOUGH_MEMORY, NO_ERROR);
        RaiseInternalError();
        return nullptr;
    }
    disk->driveType = driveType;
    disk->letter = driveType == DRIVE_PARENT ? 0 : tag;
    disk->bitmap = BitmapOfType(driveType);
    Item* item = ItemCreate(" ", tag);
    item->kind = KIND_DRIVE;
    item->data = disk;
    return item;
}

void DiskItemFree(Item* item)
{
    if (item == nullptr || item->kind != KIND_DRIVE)
        return;
    delete static_cast<DiskItem*>(item->data);
    item->data = nullptr;
}

DiskItem* DiskItemOf(const Item* item)
{
    return item != nullptr && item->kind == KIND_DRIVE ? static_cast<DiskItem*>(item->data) : nullptr;
}

LONG DriveButtonWidth(const Item* item, HPS hps)
{
    std::string text = LetterText(DiskItemOf(item));
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.c_str(), TXTBOX_COUNT, box);
    return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x + kButtonMargin;
}

LONG DriveRowHeight()
{
    return lineHeight > kSmallFontHeight ? lineHeight : kMinimumRowHeight;
}

void DiskItemDraw(Item* item, HPS hps, const RECTL& area)
{
    RECTL window;
    if (!ItemFrameBegin(item, hps, area, &window))
        return;
    const DiskItem* disk = DiskItemOf(item);
    std::string text = LetterText(disk);
    // Small fonts sit in the middle of the 20-pel row rather than on its floor.
    LONG baseLine = window.yBottom + descender;
    if (lineHeight <= kSmallFontHeight)
        baseLine += (kMinimumRowHeight - lineHeight) / 2;
    POINTL letterAt{window.xLeft + kLetterOffset, baseLine};
    GpiCharStringAt(hps, &letterAt, static_cast<LONG>(text.size()), text.c_str());
    ItemFrameEnd(item, hps, window);

    // The picture goes on after the inversion, so a marked button never shows it inverted.
    if (!DriveRulesInUse().pictures)
        return;
    LONG driveType = disk != nullptr ? disk->driveType : -1;
    if (!ValidType(driveType)) {
        BadType(__LINE__, driveType);
        return;
    }
    LONG bitmapY = lineHeight > kSmallFontHeight ? window.yBottom + (lineHeight - kSmallFontHeight) / 2
                                                 : window.yBottom + kSmallBitmapRaise;
    DrawDriveBitmap(hps, POINTL{window.xLeft + kBitmapOffset, bitmapY}, DrawCodeOfType(driveType));
}
