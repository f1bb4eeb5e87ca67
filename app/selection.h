// The selection of the directory window and the small steps the mouse and keyboard handlers
// build it from: one entry of fileList carries the cursor, any number carry a mark. Also
// where a point of the client lies (entry, drive button), the partial repaint request,
// the return from the Size Information dialog and the jump that brings a row to the top.
// It does not decide what a click or a key means (app/mouse.h, app/keyboard.h).
// Window thread only, while no scan runs.
#pragma once

#include "items/item.h"
#include "platform/pmdef.h"

// ---------------------------------------------------------------------------------------
// Steps on one entry. Each sets ITEM_REPAINT where it changes what the entry shows.

void TakeCursor(Item* entry);    // the entry loses the cursor, if it had it
void GiveCursor(Item* entry);    // the entry gets the cursor, unless it has it
void MarkEntry(Item* entry);     // the entry is marked, unless it is
void ToggleEntry(Item* entry);   // the entry's mark is inverted
void MoveCursorTo(Item* entry);  // the cursor leaves its entry of fileList for this one
void SelectAlone(Item* entry);   // every mark of fileList goes, the entry gets cursor and mark

// The entry of fileList carrying the cursor, null when there is none.
Item* CursorEntry();

// After going up: the cursor and the only mark on the directory the user came from
// (App().cameFrom, an exact name first, else one of another case), its row brought into view;
// the first entry keeps them when the listing has no such directory. cameFrom is used once.
// Call once the new listing is laid out.
void PlaceCursorOnCameFrom(HWND client);

// ---------------------------------------------------------------------------------------
// Where a point lies; mp1 of a mouse message (x low, y high, client coordinates).

// The entry of the grid under the point, null when none.
Item* EntryAt(MPARAM point);
// The drive button under the point, null when none. The drive row is drawn 2 pels below the
// client's top edge, so a button answers over its drawn cell moved up by 2 pels.
Item* DriveButtonAt(MPARAM point);

// ---------------------------------------------------------------------------------------
// Repaint requests and the Size Information dialog.

// Only the entries flagged ITEM_REPAINT are drawn by the next paint.
void PartialRepaint(HWND client);
// The main window becomes active again when the Size Information dialog is.
void ActivateOverSizeDialog(HWND client);

// ---------------------------------------------------------------------------------------
// Scrolling the grid.

// -1 when the entry's row is inside the grid, else the top row that brings it to the top.
LONG RowsToReveal(const Item* entry);
// The top row becomes `row` and the next paint redraws everything; the caller updates the
// scroll bar when its step says so.
void JumpToRow(LONG row);
// Sets the scroll bar from fileList (message UM_SCROLLBAR_UPDATE).
void UpdateScrollBar(HWND client);
// WM_VSCROLL with the command (SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN), sent.
void SendScroll(HWND client, USHORT command);
