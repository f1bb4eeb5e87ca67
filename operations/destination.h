// The destination chooser ("Choose Destination", dialog 314): a drive and directory picked
// for a copy or move, or for a command's path parameter, and `FillDirectoryList`, which fills
// its directories list. Window thread only.
#pragma once

#include "platform/pmdef.h"
#include "resources/dialogids.h"

#include <string>

struct ItemList;

// Runs the chooser modally (owner the main frame). On OK the work path holds the chosen
// directory with a trailing backslash and the replace choices are set; on Cancel the work
// path is empty. `copyChoice` says which radio button starts selected (10: neither).
// The program's current directory is the same afterwards.
ULONG ChooseDestination();

// Empties *list (made when null) and the list box, then lists the sub-directories of path (a
// full directory path ending with a backslash) by name, the parent entry "..\" first below
// a root; each line is an entry's last component with its backslash, and the entry records
// its line. Hidden and system directories are listed when the search attributes show them.
void FillDirectoryList(HWND listBox, ItemList** list, const std::string& path);

MRESULT DestinationDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
