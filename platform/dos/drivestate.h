// The drive state that the drive map (drivemap.cpp) keeps and the current-directory calls
// (curdir.cpp) read and change: the current drive of the process and the current directory of
// each drive. Only the files of platform/dos include it.
#pragma once

#include "platform/dos/dosint.h"

#include <cstdint>
#include <string>

namespace dos {

// The current drive letter, 0 when the map holds no drive.
char CurrentDriveLetter();
// Makes a mapped drive the current one; false (and nothing changes) for a letter not in the map.
bool SetCurrentDriveLetter(char letter);
// The current directory of a drive, relative to its root in host spelling with "\" between
// components ("" for the root); false for a letter not in the map.
bool CurrentDirectoryOf(char letter, std::string& directory);
// Sets a mapped drive's current directory (same form as above); false for a letter not in the map.
bool SetCurrentDirectoryOf(char letter, const std::string& directory);
// Bit 0 = A: ... bit 25 = Z: for every drive of the map.
std::uint32_t MappedDriveBits();

}  // namespace dos
