// Storage of the program-wide font measures; see fontmetrics.h. They are 0 until the fonts
// module measures the font, and the list code never divides by them unchecked.
#include "items/fontmetrics.h"

LONG charWidth = 0;
LONG lineHeight = 0;
LONG descender = 0;
