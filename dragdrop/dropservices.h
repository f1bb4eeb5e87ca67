// What the drag and drop code asks of the rest of the program and cannot link itself: the
// copy engine's list transfer, the command language, the quick-change list and the hit tests
// of the main window. The application installs them once at start (SetDropServices, called
// from the main window's creation), since those modules already depend on this one. A
// service left unset makes its step do nothing.
#pragma once

#include "platform/pmdef.h"

#include <string>

struct Item;

struct DropServices {
    // Part of the copy engine: the transfer of a received drop list into the current directory.
    void (*startListTransfer)(const std::string& text, HWND notifyWindow, USHORT carriesMask) = nullptr;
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
