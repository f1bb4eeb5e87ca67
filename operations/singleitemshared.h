// Pieces the single-entry operations share: which marked entries they skip, how long a name
// their entry fields take, where a typed name points, and Esc in their dialogs. Window
// thread only.
#pragma once

#include "items/item.h"
#include "platform/pmdef.h"

#include <string>

// The parent entry "..\" and the " <NONE> " placeholder name no entry to work on.
bool IsParentOrPlaceholder(const Item* entry);

// The most characters a name field takes: the program's path-buffer size (the platform's
// longest path plus 2), so no name the platform allows is cut.
ULONG EntryFieldLimit();

// Where a name typed for an entry of the directory window points: a full path ("D:\X\A")
// or a path from a drive's root ("\X\A") as it stands, a name relative to the current
// directory below currentPath. In the tree view the text is used unchanged.
std::string TargetPath(const std::string& typed);

// WM_CHAR of the dialogs: Esc going down dismisses with `cancelId`; other keys are the
// default procedure's.
MRESULT CancelOnEscape(HWND dialog, MPARAM mp1, MPARAM mp2, USHORT cancelId);
