// Small pieces shared by the directory passes of the scan, the tree walks and the counts:
// the search attributes of a directories-only pass, the trimming of directory texts, the
// pattern-list test, how an entry joins a listing and how a listing starts selected, and the
// step into a directory before it is read.
#pragma once

#include "core/blanks.h"
#include "items/item.h"
#include "platform/os2def.h"

#include <string>
#include <string_view>

// Search attributes of a directories-only pass: without and with hidden and system entries.
constexpr ULONG kDirectoriesOnly = FILE_DIRECTORY;                                        // 0x10
constexpr ULONG kDirectoriesOnlyWithHidden = FILE_DIRECTORY | FILE_SYSTEM | FILE_HIDDEN;  // 0x16

// Whether the name matches one of the list's patterns, tried in list order (WildcardMatch).
bool MatchesAnyPattern(const ItemList* patterns, const std::string& name);

// Appends a made entry; an entry that could not be made is reported as an internal error.
void AppendFileEntry(ItemList* list, Item* item);

// The first entry gets the cursor and the mark, each flagged for repaint when it is new.
void MarkFirstEntry(ItemList* list);

// Makes a full path's drive the current drive and its directory that drive's current
// directory, as the scan and the tree view do before they read it. The first failing
// DosSetDefaultDisk or DosSetCurrentDir code, else NO_ERROR.
APIRET EnterDirectory(const std::string& path);
