// Module FILES: one directory of a tree walk. Reads a directory with the rules of the
// directory scan (the find pattern, the attribute filter, the program's mask patterns, the
// directories-only pass) and hands every entry found, with what kind it is, to the walk that
// asked. Unlike the scan's own pass it tells a symbolic link to a directory from the
// directory itself, so that no walk ever goes through a link. Used by the tree view, the
// sub-directory sizes and CountFiles; the listing of one directory is files/scan.h's.
#pragma once

#include "items/item.h"
#include "platform/doscalls.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

// What an entry found by a walk is.
enum class WalkEntry {
    File,           // a file, a link to a file, or a dangling link
    Directory,      // a directory the walk may go into
    LinkDirectory,  // a symbolic link to a directory: listed as itself, never walked
};

// Receives each entry in the order the directory is read; the record lives for the call only.
using WalkSink = std::function<void(const FILEFINDBUF& find, WalkEntry kind)>;

// One pass over a directory (a full path ending with a backslash): every entry matching the
// find pattern and the search attribute, and one of the patterns when a list is given; "."
// and ".." are never handed on. An attribute of exactly 0x10 or 0x16 passes directories only.
// Returns the number of directories handed on (links to directories included, as the scan
// counts them). A search that ends with a code other than 0 and ERROR_NO_MORE_FILES writes
// "DosFindFirst/Next Return Code %lu for directory %s" with the directory to the debug log;
// the entries found before stay handed on. *endCode, when given, gets that last code.
ULONG WalkPass(std::string_view directory, const std::string& pattern, ULONG attribute, const ItemList* patterns,
               const WalkSink& sink, APIRET* endCode = nullptr);

// A directory read as the directory scan reads one: a first pass with the pattern (the mask,
// or "*" when the mask holds several patterns, which then filter), and, when it handed on no
// directory, a second pass over the directories alone with directoriesAttribute and no
// patterns. So directories are walked whatever the mask, unless the mask itself took some.
void WalkLevel(std::string_view directory, const std::string& pattern, ULONG attribute, const ItemList* patterns,
               ULONG directoriesAttribute, const WalkSink& sink);

// The find pattern of a first pass for a mask: "*" when the program filters by its pattern
// list, the mask itself otherwise.
std::string WalkPattern(const std::string& mask, const ItemList* patterns);

// The names (as stored) of the symbolic links to directories in a directory, read in one pass
// over all its entries. Lets a walk that starts from a list someone else read tell links apart.
std::unordered_set<std::string> LinkedDirectoriesIn(std::string_view directory);
