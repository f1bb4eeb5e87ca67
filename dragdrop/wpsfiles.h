// Module WPSDDROP: the files of a drop from another window as the copy engine takes them. The
// engine's list transfer copies or moves full paths into the current directory; a desktop drop
// names each file by its container and its name there, joined here into one full path each,
// so that files from several folders each keep their own.
#pragma once

#include "platform/pmdef.h"

#include <string>
#include <vector>

struct DroppedFiles {
    std::vector<std::string> entries;  // full paths in drive form; a directory's ends with "\"
    USHORT copy = 1;                   // 1 copy, 0 move
    HWND notifyWindow = 0;             // gets Refresh after a move; 0 for a desktop program
};

// Adds the file named `source` in `container`: a container of a drive only ("C:") holds full
// paths after it, any other is a directory joined to the name with exactly one backslash.
void AddDroppedFile(DroppedFiles& files, const std::string& container, const std::string& source);

// Starts the copy engine on the files with the Drop Transfer dialog's replace choices:
// copyChoice = files.copy, then StartListTransfer(the paths joined by line feeds, the notify
// window, no mask).
void StartDroppedFilesTransfer(const DroppedFiles& files);
