// The program's pictures by resource id: the drive-row bitmaps and the program icon, as XPM
// text tables. The 16-bit program has none of them.
#pragma once

#include "platform/os2def.h"

constexpr ULONG PICTURE_REMOTE_DRIVE = 552;     // drive type 0: network drive
constexpr ULONG PICTURE_REMOVABLE_DRIVE = 553;  // drive type 1: removable media
constexpr ULONG PICTURE_FIXED_DRIVE = 554;      // drive type 2: fixed disk
constexpr ULONG PICTURE_PARENT = 555;           // drive type 3: parent-directory button
constexpr ULONG PICTURE_PROGRAM_ICON = 280;     // the main window's icon, 32 by 32

// The XPM drawing of a picture id, null for another.
const char* const* ProgramPicture(ULONG id);
