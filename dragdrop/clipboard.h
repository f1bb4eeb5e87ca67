// The desktop's clipboard as the main window uses it: lines of text put on it (Copy Selected
// Entries to Clipboard, with the files' URLs beside them) and text read back as lines (the
// clipboard placeholder of the command language). Which lines the marked entries make is the
// command's business, not this file's. Window thread only.
#pragma once

#include "items/item.h"

#include <string>
#include <string_view>

// Puts the lines of the list on the clipboard as one text: each line's exact text with its
// control characters shown as control pictures, joined by single line feeds, with none after
// the last. The exact lines go beside it (ReadClipBoard takes them back first), and the full
// paths of files, when given, are offered to the desktop as files. 1 when the clipboard took
// the text, and also when the clipboard could not be opened (nothing is said then); 0 when
// there was no list, no memory for the text or the clipboard refused it (the caller tells the
// user).
int WriteToClipBoard(ItemList* lines, ItemList* files = nullptr);

// Replaces *list with the lines the program put on the clipboard, exactly, or else with the
// lines of the clipboard's text: a new plain list when the text is
// not empty (it may hold no line), else none. 0 when the clipboard holds no text or its memory cannot be
// reached, else 1 (also when the clipboard could not be opened).
int ReadClipBoard(ItemList** list);

// Appends to the list one plain item per non-empty line of the text. A line ends at a line
// feed; a carriage return just before the line feed belongs to the line end, and a last line
// without a line end is a line as well.
void ClipboardTextLines(std::string_view text, ItemList* list);
