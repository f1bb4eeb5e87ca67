// Internal to the window layer: the desktop cursor that stands for a pointer handle, for the
// modules that show pointers themselves (drag and drop). The calls are declared in pmgpi.h.
#pragma once

#include "platform/pmdef.h"

#include <QCursor>

namespace pm {

// The cursor of a system pointer handle; false (and the arrow) for an unknown handle.
bool CursorOfPointer(HPOINTER pointer, QCursor* cursor);

}  // namespace pm
