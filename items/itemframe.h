// The drawing frame the file and drive drawings share: which items are drawn, the cleared
// cell, the text colour and base line, the inversion of marked items, the dotted frame of
// the cursor item and the end of the repaint request. A kind's drawing calls
// ItemFrameBegin, draws its texts, calls ItemFrameEnd, and may then draw pictures that must
// never be inverted. User-interface thread, with the list locked.
#pragma once

#include "items/item.h"

#include <string_view>

// The item's cell in window coordinates: its list-space cell moved down by the area's bottom.
RECTL ItemWindowRect(const Item* item, const RECTL& area);
// Static-text colour for a negative tag, the window-text colour otherwise.
COLOR ItemTextColor(const Item* item);
// The base line of text in a window cell: `descender` above its bottom.
LONG ItemBaseLine(const RECTL& window);

// false, drawing nothing, unless the item is flagged for repaint and lies in the area.
// Otherwise fills the cell with the window colour, sets the text colour by the tag, gives
// the cell in window coordinates and answers true.
bool ItemFrameBegin(Item* item, HPS hps, const RECTL& area, RECTL* window);
// Draws text in the cell at x on its base line, in the colour set.
void ItemFrameText(HPS hps, const RECTL& window, LONG x, std::string_view text);
// Inverts a marked cell, frames the cursor cell with a dotted line `lineHeight` high and
// clears ITEM_REPAINT; the text colour is the window-text colour afterwards.
void ItemFrameEnd(Item* item, HPS hps, const RECTL& window);
