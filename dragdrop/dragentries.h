// Which entries of the listing a drag or a drop takes, as full paths: the marked entries when
// the cursor entry is marked, else the cursor entry alone, never the parent entry or the
// empty-directory placeholder. A drag puts the mask's files in place of each directory; a
// drop takes directories as they are. Moving the entries is drag.cpp's and wpsdrag.cpp's.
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
