// The orders of a file list and the comparison of names without regard to case: name,
// extension, date, size and path, each with its rule for directories. The setting that picks
// one (SORT) and the switches that change them (tree view, sub-directory sizes) are the
// application state's. Called by the scan after every read and re-sort, and by the transfer,
// delete and destination code for their own lists.
#pragma once

#include "items/item.h"

// The orders of the SORT setting.
constexpr USHORT SORT_NAME = 0;
constexpr USHORT SORT_EXTENSION = 1;
constexpr USHORT SORT_DATE = 2;
constexpr USHORT SORT_SIZE = 3;
constexpr USHORT SORT_PATH = 4;  // the tree view only

// Sorts a file list by App().sortOrder; outside the tree view a path order becomes the name
// order, in the setting as well. Directories (negative tags) come first except in the path
// order and in the size order while sub-directory sizes are shown. Entries that compare equal
// keep the order the scan found them in. Contents move between the entries and positions
// stay, so the cursor and the marks travel with their entries; moved entries are flagged for
// repaint. Takes O(n log n) time whatever the input order. Does not lock the list.
void SortFileList(ItemList* list);

// How the name, extension, date and path orders compare texts: upper-cased byte by byte, or
// by the user's country rules (the window system's string comparison), as the 16-bit program
// sorts. The program chooses once at start; kUpperCaseNameOrder until then.
struct NameOrder;
extern const NameOrder kUpperCaseNameOrder;
extern const NameOrder kCountryNameOrder;
void UseNameOrder(const NameOrder& order);

// -1, 0 or 1 as a is less than, equal to or greater than b, letters compared upper-cased (the
// C library's toupper) and other characters by their byte values; a text that ends first is
// the smaller. Either text null: equal.
int CompareNoCase(const char* a, const char* b);
