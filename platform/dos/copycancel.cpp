// The stop of a copy half-way: DosSetCopyCancel names, for the calling thread, the flag that
// its job's Cancel sets, and the copy engine looks at it between blocks. A copy of one large
// file to a slow disk then ends within a fraction of a second of the Cancel, its temporary
// removed and the old target untouched, instead of running to its end.
#include "platform/dos/fileops.h"
#include "platform/doscalls.h"

namespace {

thread_local const std::atomic<USHORT>* cancelFlag = nullptr;

}  // namespace

bool dos::CopyCancelled()
{
    return cancelFlag != nullptr && cancelFlag->load(std::memory_order_relaxed) != 0;
}

// ---------------------------------------------------------------------------------------
// DosSetCopyCancel

APIRET DosSetCopyCancel(const std::atomic<USHORT>* flag)
{
    cancelFlag = flag;
    return NO_ERROR;
}
