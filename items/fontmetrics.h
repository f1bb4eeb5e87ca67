// The three measures of the program's font that layout and drawing share: the average
// character width, the height of a text row and the depth below the base line, in pels.
// The fonts module sets them whenever the font changes (before the next layout); item lists
// only read them, on the user-interface thread.
#pragma once

#include "platform/os2def.h"

extern LONG charWidth;   // average character width; the visible area is counted in these
extern LONG lineHeight;  // height of one text row, the row height of file lists
extern LONG descender;   // distance of the base line above a row's bottom edge
