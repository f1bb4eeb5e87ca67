// Trimming blanks from both ends of a text: the rule every name, path, mask and command
// field of the program is read by. Only the blank itself counts; tabs and other white space
// are part of the text. Any thread.
#pragma once

#include <string_view>

// The text without the blanks at its start and end; empty when it holds nothing else.
std::string_view TrimBlanks(std::string_view text);
