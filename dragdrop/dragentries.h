// Module DRAGDROP: which entries of the listing a drag or a drop takes: the marked entries
// when the cursor entry is marked, else the cursor entry alone, as full paths, without the
// parent entry and the placeholder of an empty directory. A drag replaces each directory by
// the files below it that the mask shows; a drop takes directories as they are.
#pragma once

#include "items/item.h"

// The entries a drag starts with, directories replaced by the files below them. With `into`
// null the entries are only counted, and the count stops at `limit`; otherwise every entry
// is appended to *into (created when null) as a plain item of its full path.
ULONG CollectDragEntries(ItemList** into, ULONG limit);

// The entries of a drop: a new plain list of full paths (a directory's ends with a
// backslash) tagged TAG_FILE or TAG_DIRECTORY, or null when there is none.
ItemList* DropEntries();

// The full path of a listing entry: its own text in the tree view, else the current
// directory followed by its name.
std::string EntryFullPath(const Item* entry);
