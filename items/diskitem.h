// Drive entries: the DiskItem record behind each button of the drive row, its creation and
// freeing, the measures of a button and of the row, and the drawing of one button. The
// drive list itself (ordering, counting, refresh, classification) lives in items/drives.h.
// Drawing runs on the window thread with the drive list locked.
#pragma once

#include "items/item.h"
#include "platform/pmdef.h"

// Drive types, also the picture a button shows.
constexpr LONG DRIVE_REMOTE = 0;     // a network drive, bitmap 552
constexpr LONG DRIVE_REMOVABLE = 1;  // removable media, bitmap 553
constexpr LONG DRIVE_FIXED = 2;      // a local fixed disk, bitmap 554 through mask 556
constexpr LONG DRIVE_PARENT = 3;     // the parent-directory button, bitmap 555 through mask 557

// The record a drive entry's data points to; owned by its item.
struct DiskItem {
    LONG driveType = DRIVE_FIXED;  // DRIVE_*
    LONG letter = 0;               // the drive letter's character code 'A'..'Z'; 0 for the parent button
    HBITMAP bitmap = 0;            // the bitmap loaded for the type (items/icons.h)
};

// The drive entry of a letter code (or TAG_PARENT) and a type: a blank text, the tag, a
// record with the type's bitmap. A type outside DRIVE_REMOTE..DRIVE_PARENT is logged and
// raises the internal error.
Item* KItmCreate(LONG tag, LONG driveType);
// Frees the DiskItem record of a drive entry (ItemFree calls it).
void DiskItemFree(Item* item);
// The record of a drive entry, null for another kind of item.
DiskItem* DiskItemOf(const Item* item);

// The width of a button: its letter's text width plus room for the bitmap and margins.
LONG DriveButtonWidth(const Item* item, HPS hps);
// The height of a row of buttons: the line height, but at least the 20 pels the bitmaps need.
LONG DriveRowHeight();
// Draws one button flagged for repaint inside the visible area; see the drawing frame.
void DiskItemDraw(Item* item, HPS hps, const RECTL& area);
