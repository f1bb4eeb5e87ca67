// The walks over a directory tree that the scan runs: the tree view, which lists every file
// below a directory with its full path, and the sizes of a listing's sub-directories. Both
// run on the FileScan thread while the lists are busy. Counting files is countfiles.h's,
// making and removing directories dirpath.h's, reading one directory walklevel.h's.
#pragma once

#include "items/item.h"
#include "platform/doscalls.h"

#include <string>

// Fills *holder (created as a file list when null) with every file below the top directory (a
// full path ending with a backslash), each named by its full path; directory entries do not
// remain. At every level the mask works as in a listing: when it takes at least one directory
// of the level only those are walked, else all directories (search attribute 0x10). A
// symbolic link to a directory is listed as an entry of its own and not walked. A directory
// that cannot be read is logged and passed over. The entries stand level by level: the top's
// files, then those of its first directory, its second, ..., then those of the next level.
// An empty tree gives the placeholder; the first entry carries the cursor and the mark. The
// top becomes the current directory of its drive. When it cannot be entered the user is told
// as for a listing, the list holds the placeholder and the code of the failure is returned.
APIRET ReadTree(ItemList** holder, const std::string& top, const std::string& mask, ULONG attribute);

// On fileList, just read from currentPath: every directory entry but the parent entry gets as
// its size the total size of the files below it that the search attribute admits, whatever
// the mask. A link to a directory keeps the size its entry carries.
void TallyDirectorySizes();
