// The main menu bar's run-time state: check marks, disabled items, and the tree view's
// "Sort by ~Path" item that is added to the View pull-down and taken out again. Owns only
// what the menu shows; the settings the marks stand for live in the application state, and
// the commands that change them in commands.cpp. Window thread only.
#pragma once

#include "platform/os2def.h"

// Whether an item carries its check mark or can be chosen.
enum class MenuMark { Clear, Checked };
enum class MenuAccess { Enabled, Disabled };

// Sets the check mark of an item of the main menu, searched in the pull-downs too.
void MarkMenuItem(USHORT id, MenuMark mark);
void EnableMenuItem(USHORT id, MenuAccess access);
// 1 when the item exists and carries its check mark (or is disabled), else 0.
int MenuItemChecked(USHORT id);
int MenuItemDisabled(USHORT id);

// Stores the sort order (0 name, 1 extension, 2 date, 3 size, 4 path) and moves the check
// mark to its item, clearing the others. Any other order is an assertion failure. The
// profile reader uses it with the stored order as well.
void SetSortOrder(USHORT order);

// The menu of the tree view (on) or of the directory view (off): New Directory and Save
// Directory disabled, "Show all Files in Current Tree" checked and "Sort by ~Path" at the
// end of the View pull-down; or all of that undone.
enum class ListingView { Directory, Tree };
void ShowViewMenu(ListingView view);
