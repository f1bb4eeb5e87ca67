// The files of a drop from another window, as the transfer engine takes them: the desktop
// names each file by its folder and its name there, and each becomes one full path here, so
// that files from several folders keep their own. The list transfer that copies or moves them
// into the current directory is the engine's; the drop's dialog is droptransfer.h's.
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
