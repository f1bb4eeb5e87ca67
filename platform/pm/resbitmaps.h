// Internal to the painting module: the program's pictures by resource id, as XPM text (plain
// C strings, no Qt), for GpiLoadBitmap and the frame icon; the ids the masks are made for.
#pragma once

#include "platform/os2def.h"
#include "platform/pmres.h"

namespace pm {

constexpr ULONG kBitmapRemote = 552;      // drive type 0: network drive
constexpr ULONG kBitmapRemovable = 553;   // drive type 1: removable media
constexpr ULONG kBitmapFixed = 554;       // drive type 2: fixed disk (image of a masked pair)
constexpr ULONG kBitmapParent = 555;      // drive type 3: parent-directory button (image)
constexpr ULONG kBitmapFixedMask = 556;   // mask of 554
constexpr ULONG kBitmapParentMask = 557;  // mask of 555
constexpr ULONG kIconProgram = 280;       // the main window's icon, 32 by 32

// The picture lookup of the registered resources, null when they have none.
PictureLookup RegisteredPictures();

// The XPM drawing of a picture id (552..555, 280), null for another. The masks 556 and 557
// have no drawing of their own: they are made from 554 and 555.
const char* const* ResourcePicture(ULONG id);

}  // namespace pm
