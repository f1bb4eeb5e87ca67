// The drive row's list: a list of kind KIND_DRIVE kept in tag order (letters, then the
// parent button), its counting rule, its refresh after every full scan, and the
// classification of a drive as remote, removable or fixed (also used to decide where the
// profile may live). The entries themselves are items/diskitem.h.
// The refresh runs on the FileScan thread and holds the list's lock throughout.
#pragma once

#include "items/item.h"

// Installs the drive kind's functions into the item-list table; any number of calls, from
// any thread, installs them once. DriveListCreate and KItmCreate call it.
void DriveKindRegister();

// An empty list of kind KIND_DRIVE.
ItemList* DriveListCreate();
// Links the item in ascending tag order (ItemListAppend calls this for drive lists).
void DriveListInsert(ItemList* list, Item* item);
// The entry of a drive letter (either case), or the parent button for '<' and '>'; null
// when there is none.
Item* DriveListFind(ItemList* list, char character);
// The entries, plus one while the parent button is absent: the row keeps its slot so that
// it does not reflow when the user enters or leaves a root.
ULONG DriveListCount(const ItemList* list);

// Brings the list in line with the drives present: new letters get a button, vanished ones
// lose theirs, the parent button follows currentPath, and the current drive is marked. The
// list is created when *holder is null. The process's default drive is the same afterwards.
void DriveListRefresh(ItemList** holder);

// 1 when the drive ("." for the current one) holds removable media or is a network drive
// that would not answer as a device, else 0.
int DriveIsRemovable(char drive);
// 1 when the drive ("." for the current one) is on the network, else 0.
int DriveIsRemote(char drive);

// Whether the drive's volume can stop answering (a network or FUSE volume), and whether it
// has: the platform's probes answer both without touching the volume.
bool DriveMayHang(char letter);
bool DriveIsSilent(char letter);
