// What lies under the pointer when a configurable drop ends: a drive button or a directory
// entry of our own window (its directory in presetDestination), the window of another
// instance, or a window whose title starts with the title part of a DROPLIST entry. Answers
// with a target code; what is done with the drop is drag.cpp's.
#pragma once

#include "platform/pmdef.h"

#include <string>

// Target codes.
constexpr ULONG DROP_NO_TARGET = 0;
constexpr ULONG DROP_INSTANCE = 1;
constexpr ULONG DROP_OWN_DIRECTORY = 56;
constexpr ULONG DROP_WINDOW_ENTRY = 100;  // 100 + i: DROPLIST entry i (its item tag)

// Whether the remembered directory of another drive stands for its drive button.
enum class RememberedDirectories { Ignore, Use };

struct DropTarget {
    HWND window = 0;  // the frame under the point (its parent when a control was hit)
    ULONG code = DROP_NO_TARGET;
};

// The target at a point of the client window (client coordinates). Clears presetDestination
// and sets it for code 56.
DropTarget FindDropTarget(HWND client, POINTL point, RememberedDirectories remembered);

// A DROPLIST entry's title part (before its first "~") and its command (after it); an entry
// without "~" is both.
std::string DropEntryTitle(const std::string& entry);
std::string DropEntryCommand(const std::string& entry);

// The tag of the first DROPLIST entry whose title part the text begins with (exactly, letter
// case included), 0 when none does.
LONG MatchDropWindowTitle(const std::string& title);

// The directory a drop on a drive button goes to: the root, or with remembered directories
// on and another drive than the current one, that drive's current directory.
std::string DriveDropDirectory(char letter, RememberedDirectories remembered);
