// The lines of command 507, "Copy Selected Entries to Clipboard": one per marked entry of the
// listing, its full path and, in the long display, padded to a common width and followed by
// its attribute, size, date and time texts. Putting them on the clipboard is
// dragdrop/clipboard.h's. Window thread, while no scan runs.
#pragma once

#include "items/item.h"

// A new plain list with the lines of the marked entries of `fileList`, in list order; the
// parent entry and the placeholder make no line. Each line carries its entry's tag.
ItemList* BuildClipboardLines();

// A new plain list with the full paths of the same entries, in the same order: the files the
// clipboard offers to the desktop beside the lines.
ItemList* BuildClipboardFiles();

// Command 507: the lines on the clipboard (and the marked files beside them), and the "Clipboard Error" box when the clipboard
// refuses them. Nothing is opened or shown when no entry is marked.
void CopySelectedToClipboard();
