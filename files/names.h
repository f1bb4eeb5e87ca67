// The rules the program applies to file names: a path shortened to the 8.3 limits of a FAT
// volume, a name quoted for a command line, the last-write times of two files compared, and a
// read-only attribute cleared before a file is replaced or deleted. The operations that use
// them are the transfer, delete and launch code's; the case-blind order is sort.h's.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <string_view>

// Shortens every component of the path in place to what FAT accepts: characters it refuses
// are removed, a component longer than 8 loses its blanks and vowels, and is then cut to 8
// characters (4 after a dot). C:\PROGRAMS\VERYLONGNAME.HTML becomes C:\PROGRAMS\VRYLNGNM.HTML.
// Keeps no state between calls; any thread may call it.
void ShortenToFat(std::string& path);

// The name trimmed of blanks, in double quotes when a command line would split or misread it
// (two or more dots, a blank, a control character or one of "/[];|<>+=:,\"; a drive's colon
// does not count). The result is the calling thread's own buffer, overwritten by its next call.
const char* QuoteFileName(std::string_view name);

// -1 when file a was last written before file b, 0 at the same time (to the two seconds the
// file times keep), 1 when later. When either status cannot be read the failure is logged, the
// internal error is raised and 0 is answered.
int CompareFileDates(const std::string& a, const std::string& b);

// Clears the read-only attribute of a file that has it. A failing read or write is logged;
// the code is answered (0 when nothing needed doing).
APIRET ClearReadOnly(const std::string& path);
