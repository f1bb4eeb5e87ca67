// The quick-change directory list as the main window's commands use it: pushing a directory
// onto `quickDirList`, saving the current directory for quick change (command 400) and
// switching back to the most recent other directory (command 401, Ctrl+W). The list's
// dialog (399) is listeditors.h's. Window thread only.
#pragma once

#include <string>

// The most directories the list keeps, newest first.
constexpr unsigned QUICK_DIR_MAX = 20;

// Puts the directory (blanks trimmed, its case kept, ending in a backslash, of any length) at
// the head of `quickDirList`, made when there is none: an entry naming the same directory
// (the same one on the file system, whatever its spelling) moves to the head, else the
// oldest entries go until there is room for it.
void PushQuickDir(const std::string& directory);

// Command 400 outside the tree view: the current directory pushed, and the box that says so.
void SaveCurrentDirectory();
// Command 401 outside the tree view: change to the first entry that is not the current
// directory and rescan; nothing when there is none.
void PreviousDirectory();
