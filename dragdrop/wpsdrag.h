// Module WPSDDROP: the Workplace Shell drag and drop, which on this desktop is XDND with
// text/uri-list: dragging the entries of dragList out of the main window to file managers,
// terminals and editors, and taking files dropped on the main window from them.
#pragma once

#include "items/item.h"
#include "platform/pmdef.h"

// Runs the desktop drag of the entries (full paths, directories already replaced by their
// files) until the drop or cancel; 1 when the drag ran, 0 when it could not be set up.
ULONG StartWpsDrag(HWND client, ItemList* entries);
