// The program's one font: which font is chosen, the measures read from it (the three of
// items/fontmetrics.h plus `simpleFont`), the font dialog that changes it, and the busy and
// normal pointers shown around long work. The drive bitmaps live in items/icons.h; the profile
// key FONT32 is read and written by the profile code, which fills `fontAttrs` and `customFont`.
#pragma once

#include "items/fontmetrics.h"
#include "platform/pmgpi.h"

// 1 when the font is of fixed pitch or a plain bitmap font (fsType 0 or 1): file entries then
// need no extra blanks and the character width is the average width; 0 for any other font.
// Set on the window thread, read by the scan and transfer workers when they make entries.
extern SHORT simpleFont;
// The chosen font's attributes, as FONT32 stores them; valid while customFont is 1.
extern FATTRS fontAttrs;
// 1 when fontAttrs holds a chosen font (read from FONT32 or picked in the font dialog).
extern LONG customFont;
// The last logical font id used: starts at -1 and grows by 2 before each font is made.
extern LONG fontId;
// The point size (16.16) the font dialog last returned; 0 until it has been used.
extern FIXED pointSize;

// Takes the four measures from a font's metrics: fixed-pitch and plain bitmap fonts by their
// average width, any other font by its em advance.
void TakeFontMetrics(const FONTMETRICS& metrics);
// Asks the main window to lay both lists out again for a new font (nothing without a window).
void RequestFontRelayout();

// Reads the measures of the space's current font into charWidth, lineHeight, descender and
// simpleFont.
void QueryFontMetrics(HPS hps);
// Makes the chosen font the main window's font (nothing while customFont is 0), measures it,
// and asks the main window to lay its lists out again. On failure the window keeps its font,
// the user is told and customFont becomes 0.
void ApplyFont();
// The Fonts command: the font dialog, and on OK the chosen font applied.
void ChooseFont();
// Fills the size fields of an outline font's attributes for the point size at the screen's
// font resolution.
void OutlineFontSize(FIXED size, FATTRS* attrs);

// The busy pointer over the program's windows, and back to the normal arrow.
void ShowWaitPointer();
void ShowArrowPointer();
