// The 16-bit program's display font: one of the window's public fonts, named in the profile's
// FONT text ("face heightxwidth"), chosen at start by that text and changed in the program's
// own "Select a Font" dialog (402). Its measures are taken as fonts.h takes them; the profile
// key itself is read and written by the profile code.
#pragma once

#include "platform/pmdef.h"
#include "platform/pmgpi.h"

#include <string>
#include <vector>

// The most fonts the program asks for, and the size of each record it asks for.
constexpr LONG USER_FONT_QUERY_MAX = 100;
constexpr LONG USER_FONT_RECORD_SIZE = 208;
// The logical font's name when the dialog makes it.
inline constexpr const char* USER_FONT_NAME = "USERFONT";

// The local identifier of the logical font the window uses; 0 while it keeps its default font.
extern LONG userFontId;

// "face heightxwidth" as the FONT text holds it ("%s %ldx%ld": face, em height, average width).
std::string FontDescription(const FONTMETRICS& metrics);
// The public fonts of the space, in the order the system gives them, at most
// USER_FONT_QUERY_MAX.
std::vector<FONTMETRICS> QueryPublicFonts(HPS hps);

// Start-up: makes the font the FONT text names the window's font. Nothing when the text is
// empty; "Could Not Find Font specified in OSTREL.INI" when no font has that description,
// "Could Not Set Font" when the font cannot be made; the window then keeps its default font.
void ApplyFontText(const std::string& text);

// Command 407: the dialog 402. On OK (or Cancel without an earlier font) the chosen font is
// the window's and its description is in *text; TRUE then, FALSE when nothing changed.
BOOL ChooseUserFont(std::string* text);

// The dialog's procedure, public so that tests can drive it.
MRESULT SelectFontDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
