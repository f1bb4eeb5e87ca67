// The parameters of a command: names introduced by "&" replaced by values asked from the user
// (the "Command Parameter Specification" dialog 385, or the destination chooser for "&path").
// A value stays one value: it travels inside the command text in a marked form that no later
// step takes for a separator, a placeholder or a prefix, and is read back as plain text by the
// internal commands and quoted as one literal word by the expansion. Window thread only.
#pragma once

#include "platform/pmdef.h"
#include "resources/dialogids.h"

#include <string>
#include <string_view>

// The text with "&&" made "&" and every parameter name replaced by its value (marked); empty
// when the user cancelled a prompt.
std::string SubstituteParameters(const std::string& text);

// A value in the marked form in which it travels inside a command text.
std::string MarkedValue(std::string_view value);
// When a marked value starts at position `at` of the text: true, the value, and the position
// after it.
bool ReadMarkedValue(std::string_view text, std::size_t at, std::string& value, std::size_t& next);
// The text with every marked value replaced by the value itself.
std::string PlainText(std::string_view text);

MRESULT ParameterDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
