// Counting the files a list of entries stands for: the entries themselves and every file
// below the directories among them, with the sum of their sizes. The transfer starters count
// what a copy or move will take, the sub-directory sizes total each directory. A link to a
// directory counts as one entry and is never gone through, so no loop makes a count endless.
// Reading one directory is walklevel.h's; the tree view is tree.h's.
#pragma once

#include "items/fileitem.h"
#include "items/item.h"
#include "platform/doscalls.h"

#include <string>
#include <vector>

// The number of files among the items and below the directories among them; *bytes, when
// given, gets the sum of their sizes. An entry tagged TAG_FILE counts 1 (with the value of its
// size text when it is a file entry); an entry tagged TAG_DIRECTORY other than the parent
// entry is read, with every directory below it, by the program's file mask, pattern list and
// search attributes, as a listing of it would show it. The items' texts are names in dirPath
// (a directory path ending with a backslash) or, with EntryPath::WithDirectory, full paths.
// A directory that cannot be read is logged and counts what was read of it. The process's
// current directory is left alone.
ULONG CountFiles(const ItemList* items, const std::string& dirPath, EntryPath texts, ULONGLONG* bytes);

// The number of files below one directory (a full path ending with a backslash) that a mask
// (with its pattern list, or null) and a search attribute select at every level, as
// CountFiles reads them; *bytes gets the sum of their sizes.
ULONG CountFilesBelow(const std::string& directory, const std::string& mask, const ItemList* patterns, ULONG attribute,
                      ULONGLONG* bytes);

// The sum of the sizes of the files below each directory, in the order given, as
// CountFilesBelow reads them; the directories are read side by side.
std::vector<ULONGLONG> CountFilesBelowEach(const std::vector<std::string>& directories, const std::string& mask,
                                           const ItemList* patterns, ULONG attribute);
