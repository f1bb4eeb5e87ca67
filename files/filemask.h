// Module FILES: installing the file mask, the text that selects the entries the listing
// shows. Owns the rule that turns one mask text into the pattern list the directory scan
// filters with; the command line, the mask dialog, the profile reader and the drop transfer
// all install masks through it. The matching itself is the scan's (files/scan.h).
#pragma once

#include <string>

// Makes the text the program's file mask (App().fileMask) and rebuilds App().maskPatterns:
// none when the text is a single mask (no blank, semicolon or comma in it), else one plain
// item per non-empty piece between those separators, in the order written. Window thread,
// while no scan runs.
void InstallFileMask(const std::string& mask);
