// Installing the file mask, the text that selects the entries the listing shows: the one rule
// that turns a mask text into the pattern list the scan filters with. The command line, the
// mask dialog, the profile reader and the drop transfer all install masks here; the matching
// itself is the scan's (scan.h) and the wildcard test's (wildcard.h).
#pragma once

#include <string>

// Makes the text the program's file mask (App().fileMask) and rebuilds App().maskPatterns:
// none when the text is a single mask (no blank, semicolon or comma in it), else one plain
// item per non-empty piece between those separators, in the order written. Window thread,
// while no scan runs.
void InstallFileMask(const std::string& mask);
