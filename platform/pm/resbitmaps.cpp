// The pictures the program registered with its resources, looked up by id for GpiLoadBitmap
// and the frame icon. The drawings are the program's; bitmaps.cpp turns them into bitmaps and
// icons.
#include "platform/pm/resbitmaps.h"

namespace pm {

const char* const* ResourcePicture(ULONG id)
{
    const auto picture = RegisteredPictures();
    return picture ? picture(id) : nullptr;
}

}  // namespace pm
