// The expansion of an external command's template into the lines of its command file: the
// "/" placeholders replaced once per entry (or once for all with "/l"), every substituted
// value (name, path, list, mask, clipboard line, parameter) quoted so that it reaches the
// program as literal text, while what the user typed keeps its meaning for the command
// processor. Any thread: it reads only what it is given.
#pragma once

#include "items/item.h"

#include <string>
#include <vector>

// The longest line a command file may hold: the platform's limit.
constexpr std::size_t COMMAND_LINE_MAX = 4096;

// What the expansion reads of the program's state, taken when the command was given.
struct ExpandContext {
    std::string currentPath;  // the directory shown, "D:\SRC\"
    std::string fileMask;     // the file mask text
    bool treeMode = false;    // entries are full paths of the whole tree
};

enum class ExpandResult {
    Lines,    // the lines are ready
    TooLong,  // a line grew beyond COMMAND_LINE_MAX: nothing is to be run
};

// The lines for the template (prefixes already read) on the entries, with the clipboard lines
// when the clipboard was read (null otherwise).
ExpandResult ExpandCommand(const std::string& templateText, const ItemList* entries, const ItemList* clipboardLines,
                           const ExpandContext& context, std::vector<std::string>& lines);
