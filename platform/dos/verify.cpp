// The write-verification switch of the process (DosSetVerify, DosQueryVerify).
// While it is on, DosCopy and DosMove make the data they wrote durable before they answer;
// the copy/move worker turns it on for a whole job. One switch serves every thread.
#include "platform/dos/fileops.h"
#include "platform/doscalls.h"

#include <atomic>

namespace {

std::atomic<bool> verifyWrites{false};

}  // namespace

bool dos::VerifyWrites()
{
    return verifyWrites.load(std::memory_order_acquire);
}

// ---------------------------------------------------------------------------------------
// DosSetVerify: any non-zero value turns verification on, as the program's flags are tested.

APIRET DosSetVerify(BOOL verify)
{
    verifyWrites.store(verify != 0, std::memory_order_release);
    return NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// DosQueryVerify

APIRET DosQueryVerify(BOOL* verify)
{
    if (verify == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *verify = dos::VerifyWrites() ? TRUE : FALSE;
    return NO_ERROR;
}
