// What the Size Information window (349) shows in its value controls, in each program's form:
// ostrel32 gives every figure a control of its own (519/546, 516/547, 517/548, 518/352);
// ostrelpm has one column whose controls hold two figures each ("%s  ( %s )", the drive as
// "%c  ( %s )"). The window's procedure gathers the figures and sets the texts. Numbers are
// shown in decimal with a comma between groups of three digits; they are 64-bit, so sizes past
// 4 GiB show whole in both programs.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <utility>
#include <vector>

struct SizeFigures {
    ULONGLONG entries = 0;      // entries of the directory, "..\" not counted
    ULONGLONG entryBytes = 0;   // the sum of their sizes
    ULONGLONG marked = 0;       // marked entries
    ULONGLONG markedBytes = 0;  // the sum of their sizes
    char drive = 'C';           // the current drive's letter
    std::string label;          // its volume label
    ULONGLONG totalBytes = 0;   // the drive's size, 0 when unknown
    ULONGLONG freeBytes = 0;    // its free space, 0 when unknown
};

// "1,234,567".
std::string GroupedNumber(ULONGLONG value);

// The control ids and their texts in the form of the running program (Program()).
std::vector<std::pair<USHORT, std::string>> SizeInformationTexts(const SizeFigures& figures);
