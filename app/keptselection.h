// The selection of the directory window kept by name across a rescan that a change on disk
// caused: the cursor entry, the marked entries and the entry that opens the top row of the
// grid. An entry that is gone leaves its place: the cursor goes to the entry now standing
// where it stood, the top row stays the same row. Window thread only, while no scan runs.
#pragma once

#include "platform/pmdef.h"

#include <string>
#include <unordered_set>

struct KeptSelection {
    bool held = false;                       // taken and not yet put back
    std::string cursor;                      // plain name of the cursor entry, "" when none
    ULONG cursorIndex = 0;                   // its position in the listing
    std::unordered_set<std::string> marked;  // plain names of the marked entries
    std::string topEntry;                    // plain name of the first entry of the top row
    LONG topRow = 0;                         // the top row (0 = first)
};

// The selection and the top row of fileList as they are now.
KeptSelection KeepSelection();
// Puts them back on fileList, laid out again after the rescan, and scrolls the grid; the next
// paint redraws everything.
void RestoreSelection(HWND client, const KeptSelection& kept);
