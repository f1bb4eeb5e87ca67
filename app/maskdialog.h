// The Directory Mask dialog (300): the file mask text of the listing and whether system and
// hidden files are shown. Owns the dialog's procedure and the rule that tidies a typed mask
// (one semicolon between two masks, whatever separators the user typed). Installing the mask
// is files/filemask.h's; the rescan afterwards is the command's. Window thread only.
#pragma once

#include "platform/pmdef.h"

#include <string>
#include <string_view>

// The mask text with every run of blanks, commas and semicolons made one semicolon: the
// first character of the run becomes ";" and the rest of the run goes.
std::string CollapseMaskSeparators(std::string_view text);

// The dialog's procedure. It ends with 1 after OK (mask and search attributes installed) or
// with ID_MASK_CANCEL.
MRESULT MaskDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
