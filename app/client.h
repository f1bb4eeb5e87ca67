// The main client window (class "OstrelPM"): its window procedure, which routes every message
// it handles to a named handler, and the handlers of window creation, the scan's start and end
// notices, the internal error, the focus and the way out. Layout and painting are layout.h's.
#pragma once

#include "core/windowclasses.h"
#include "platform/pmdef.h"

MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
