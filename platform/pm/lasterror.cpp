// The per-thread last error of the window services (WinGetLastError) and the one helper
// every failing call of the window layer uses to set it.
// Serves: WinGetLastError; pm::Fail for all modules of the window layer.
#include "platform/pm/window.h"

namespace {
thread_local ERRORID lastError = 0;  // MAKEERRORID(severity, error) of the last failure
}

namespace pm {

BOOL Fail(ERRORID error)
{
    lastError = MAKEERRORID(SEVERITY_ERROR, error);
    return FALSE;
}

}  // namespace pm

// ---------------------------------------------------------------------------------------
// WinGetLastError: answers the calling thread's last error and clears it, so that a later
// failure is not confused with an old one.
ERRORID WinGetLastError(HAB)
{
    const ERRORID error = lastError;
    lastError = 0;
    return error;
}
