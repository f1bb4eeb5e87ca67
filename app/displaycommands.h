// The two commands that change how the listing is drawn: the display form (names only, or
// names with attributes, size, date and time; command 281) and the font (command 407).
// Kept apart from commands.cpp because the font module's dialog constants and the dialog
// layer's share names, so one source cannot see both. Window thread only.
#pragma once

#include "platform/pmdef.h"

// Command 281: switches the display form, moves the check mark and lays the window out again.
void ToggleDisplayForm(HWND client);
// Command 407: the font dialog, and the chosen font kept in the profile under FONT32.
void ChooseDisplayFont();
