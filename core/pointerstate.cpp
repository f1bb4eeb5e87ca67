// The one mouse state of the main window.
#include "core/pointerstate.h"

PointerInput& Pointer()
{
    static PointerInput pointer;
    return pointer;
}
