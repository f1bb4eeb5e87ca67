// The two commands that mark or unmark the whole listing: Select All (286), which leaves the
// parent entry unmarked and moves the cursor to the first marked entry, and UnSelect All
// (392). Kept apart from commands.cpp, which sees the dialog layer, because the repaint
// request lives with the graphics layer. Window thread, while no scan runs.
#pragma once

#include "platform/pmdef.h"

void SelectAllEntries(HWND client);
void UnselectAllEntries(HWND client);
