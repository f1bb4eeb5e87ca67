// The one mouse state of the main window.
#include "app/pointerstate.h"

PointerInput& Pointer()
{
    static PointerInput pointer;
    return pointer;
}
