// What the drag and drop code asks of the rest of the program and cannot link itself: the
// copy engine's list transfer, the command language, the quick-change list and the hit tests
// of the main window. The application installs them once at start (SetDropServices, called
// from the main window's creation), since those modules already depend on this one. A
// service left unset makes its step do nothing.
#pragma once

#include "platform/pmdef.h"

#include <string>
#include <vector>

struct Item;

// A drop of files from the desktop, as the copy engine takes it: the entries lie in
// `containerDir` (a directory path ending with a backslash, or only a drive "C:" when the
// names are full paths), each named by `names` relative to it (a directory's name ends with a
// backslash); they go into the current directory. `copy` 1 copies, 0 moves; the replace
// choices are the state's replaceExistingChoice and replaceOlderChoice; `notifyWindow` gets
// Refresh after a move (0 for none).
struct DroppedFiles {
    std::string containerDir;
    std::vector<std::string> names;
    USHORT fullPaths = 0;    // 1 when containerDir is only a drive and names are full paths
    USHORT copy = 1;
    HWND notifyWindow = 0;
};

struct DropServices {
    // Part of the copy engine: the transfer of a received drop list into the current directory.
    void (*startListTransfer)(const std::string& text, HWND notifyWindow, USHORT carriesMask) = nullptr;
    // Part of the copy engine: the transfer of files dropped from the desktop, with the
    // progress dialog and the thread started before it returns; 1 when it started.
    int (*startDroppedFilesTransfer)(const DroppedFiles& files) = nullptr;
    // The command language's one entry point (takes commandEntries over).
    void (*processCommand)(const std::string& text) = nullptr;
    // The quick-change list: a directory left by a drop.
    void (*pushQuickDir)(const std::string& directory) = nullptr;
    // The main window's hit tests at a client point (mp1 of a mouse message).
    Item* (*entryAt)(MPARAM point) = nullptr;
    Item* (*driveButtonAt)(MPARAM point) = nullptr;
};

void SetDropServices(const DropServices& services);
const DropServices& DropServicesInUse();
