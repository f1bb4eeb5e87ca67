// How the program hands its resources to the window system: the texts of its dialog, menu
// and accelerator templates and its string table. The program's resources are compiled into
// it; at start it registers them once (WinRegisterResources) and from then on module 0 of
// WinDlgBox, WinLoadMenu, WinLoadAccelTable, WinLoadString and WinCreateStdWindow means them.
// The template language is described in platform/pm/restemplate.h. No call here needs Qt.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

// One resource file as it was written: its name (for messages) and its whole text.
struct ResourceScript {
    const char* name = "";  // e.g. "dialogs/mask.dlg"
    const char* text = "";  // the templates, NUL-terminated
};

// A picture of the program by resource id: XPM text (its header line, its colours, its rows),
// or null when the program has no picture of that id.
using PictureLookup = const char* const* (*)(ULONG id);

struct ResourceSet {
    std::vector<ResourceScript> scripts;            // dialog, menu and accelerator templates
    const char* (*stringText)(ULONG id) = nullptr;  // the string table: a text, or null
    PictureLookup pictures = nullptr;               // the bitmaps and icons, or null for none
};

// Registers the program's resources (module 0), replacing any registered before. Every
// script is read first; FALSE when one does not read, and then nothing is replaced and
// `error` (when given) names the file, the line and what is wrong.
BOOL WinRegisterResources(const ResourceSet& resources, std::string* error = nullptr);
