// Shared memory that one process gives to another: memfd blocks mapped shared, with a
// registry of the blocks this process maps, keyed by base address.
// A block is sealed against shrinking and growing before anyone else can see it, so a reader
// that mapped it can never meet a page that has gone away (SIGBUS). The hand-over itself is
// the caller's: it sends the descriptor (DosSharedMemDescriptor) with its message, and the
// receiver maps it with DosAttachSharedMem. Named blocks are not supported.
// Serves DosAllocSharedMem, DosGiveSharedMem, DosGetSharedMem, DosFreeMem,
// DosSharedMemDescriptor, DosAttachSharedMem and DosQueryMem.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The largest block allocated or accepted: far beyond any drop list or clipboard text, and
// small enough that a hostile size in a received block cannot exhaust the address space.
constexpr ULONG kMaxBlockSize = ULONG(1) << 30;

constexpr ULONG kAccessFlags = PAG_READ | PAG_WRITE;
constexpr ULONG kAllocFlags = kAccessFlags | PAG_COMMIT | OBJ_TILE | OBJ_GIVEABLE | OBJ_GETTABLE;
// The seals a received block must carry: without them the sender could shrink it under us.
constexpr int kRequiredSeals = F_SEAL_SHRINK | F_SEAL_GROW;

struct Block {
    int descriptor = -1;       // the memfd, kept by the allocating process; -1 for a received block
    ULONG size = 0;            // bytes usable from the base
    ULONG flags = 0;           // PAG_* and OBJ_* flags the block was allocated or mapped with
    std::vector<PID> givenTo;  // processes given access with DosGiveSharedMem
};

struct Registry {
    std::mutex lock;
    std::map<void*, Block> blocks;  // by base address
};

Registry& Blocks()
{
    static Registry registry;
    return registry;
}

int ProtectionOf(ULONG flags)
{
    return (flags & PAG_WRITE) ? PROT_READ | PROT_WRITE : PROT_READ;
}

// Access flags of a give or get: read, write or both, nothing else.
APIRET CheckAccessFlags(ULONG flags)
{
    if ((flags & ~kAccessFlags) != 0 || (flags & kAccessFlags) == 0)
        return ERROR_INVALID_PARAMETER;
    return NO_ERROR;
}

// Creates, sizes, maps and seals a new block.
APIRET CreateBlock(ULONG size, ULONG flags, void** base, int* descriptor)
{
    int fd = memfd_create("ostrel-shared", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return dos::ApiretFromErrno(errno);
    void* view = MAP_FAILED;
    if (ftruncate(fd, off_t(size)) == 0)
        view = mmap(nullptr, size, ProtectionOf(flags), MAP_SHARED, fd, 0);
    // F_SEAL_SEAL as well, so no one holding the descriptor can add a write seal later.
    if (view == MAP_FAILED || fcntl(fd, F_ADD_SEALS, kRequiredSeals | F_SEAL_SEAL) != 0) {
        APIRET rc = dos::ApiretFromErrno(errno);
        if (view != MAP_FAILED)
            munmap(view, size);
        close(fd);
        return rc;
    }
    *base = view;
    *descriptor = fd;
    return NO_ERROR;
}

// The protection a received descriptor allows: writable only when opened for writing and
// not sealed against writes.
ULONG AccessOfReceived(int fd, int seals)
{
    int status = fcntl(fd, F_GETFL);
    bool writable =
        status >= 0 && (status & O_ACCMODE) == O_RDWR && (seals & (F_SEAL_WRITE | F_SEAL_FUTURE_WRITE)) == 0;
    return writable ? PAG_READ | PAG_WRITE : PAG_READ;
}

// Checks and maps a received descriptor; the caller closes it.
APIRET MapReceived(int fd, void** base, ULONG* size, ULONG* flags)
{
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return ERROR_INVALID_HANDLE;
    if (!S_ISREG(status.st_mode))
        return ERROR_ACCESS_DENIED;
    int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & kRequiredSeals) != kRequiredSeals)
        return ERROR_ACCESS_DENIED;
    if (status.st_size <= 0)
        return ERROR_INVALID_PARAMETER;
    if (status.st_size > off_t(kMaxBlockSize))
        return ERROR_NOT_ENOUGH_MEMORY;
    *size = ULONG(status.st_size);
    *flags = AccessOfReceived(fd, seals);
    void* view = mmap(nullptr, *size, ProtectionOf(*flags), MAP_SHARED, fd, 0);
    if (view == MAP_FAILED)
        return dos::ApiretFromErrno(errno);
    *base = view;
    return NO_ERROR;
}

APIRET CheckTargetProcess(PID process)
{
    if (process == 0 || process > PID(INT32_MAX))
        return ERROR_INVALID_PROCID;
    if (kill(pid_t(process), 0) != 0 && errno == ESRCH)
        return ERROR_INVALID_PROCID;
    return NO_ERROR;
}

}  // namespace

APIRET DosAllocSharedMem(void** base, const char* name, ULONG size, ULONG flags)
{
    if (base == nullptr || size == 0)
        return ERROR_INVALID_PARAMETER;
    if (name != nullptr && *name != '\0')
        return ERROR_NOT_SUPPORTED;
    if ((flags & ~kAllocFlags) != 0 || (flags & kAccessFlags) == 0)
        return ERROR_INVALID_PARAMETER;
    if (size > kMaxBlockSize)
        return ERROR_NOT_ENOUGH_MEMORY;
    void* view = nullptr;
    int fd = -1;
    if (APIRET rc = CreateBlock(size, flags, &view, &fd))
        return rc;
    Registry& registry = Blocks();
    std::lock_guard guard(registry.lock);
    registry.blocks[view] = Block{fd, size, flags, {}};
    *base = view;
    return NO_ERROR;
}

APIRET DosGiveSharedMem(void* base, PID process, ULONG flags)
{
    if (APIRET rc = CheckAccessFlags(flags))
        return rc;
    Registry& registry = Blocks();
    std::lock_guard guard(registry.lock);
    auto found = registry.blocks.find(base);
    if (found == registry.blocks.end())
        return ERROR_INVALID_ADDRESS;
    Block& block = found->second;
    // A received block has no descriptor left to pass on, and no one gives more than it has.
    if (block.descriptor < 0 || !(block.flags & OBJ_GIVEABLE) || ((flags & PAG_WRITE) && !(block.flags & PAG_WRITE)))
        return ERROR_ACCESS_DENIED;
    if (APIRET rc = CheckTargetProcess(process))
        return rc;
    if (std::find(block.givenTo.begin(), block.givenTo.end(), process) == block.givenTo.end())
        block.givenTo.push_back(process);
    return NO_ERROR;
}

APIRET DosGetSharedMem(void* base, ULONG flags)
{
    if (APIRET rc = CheckAccessFlags(flags))
        return rc;
    Registry& registry = Blocks();
    std::lock_guard guard(registry.lock);
    auto found = registry.blocks.find(base);
    if (found == registry.blocks.end())
        return ERROR_INVALID_ADDRESS;
    if ((flags & PAG_WRITE) && !(found->second.flags & PAG_WRITE))
        return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

APIRET DosFreeMem(void* base)
{
    Registry& registry = Blocks();
    std::lock_guard guard(registry.lock);
    auto found = registry.blocks.find(base);
    if (found == registry.blocks.end())
        return ERROR_INVALID_ADDRESS;
    munmap(base, found->second.size);
    if (found->second.descriptor >= 0)
        close(found->second.descriptor);
    registry.blocks.erase(found);
    return NO_ERROR;
}

int DosSharedMemDescriptor(void* base, ULONG* size)
{
    Registry& registry = Blocks();
    std::lock_guard guard(registry.lock);
    auto found = registry.blocks.find(base);
    if (found == registry.blocks.end() || found->second.descriptor < 0)
        return -1;
    if (size)
        *size = found->second.size;
    return found->second.descriptor;
}

APIRET DosAttachSharedMem(int descriptor, void** base, ULONG* size)
{
    if (descriptor < 0)
        return ERROR_INVALID_HANDLE;
    APIRET rc = ERROR_INVALID_PARAMETER;
    void* view = nullptr;
    ULONG blockSize = 0;
    ULONG flags = 0;
    if (base != nullptr)
        rc = MapReceived(descriptor, &view, &blockSize, &flags);
    // The descriptor is ours whatever happens: the mapping keeps the block alive.
    close(descriptor);
    if (rc != NO_ERROR)
        return rc;
    Registry& registry = Blocks();
    std::lock_guard guard(registry.lock);
    registry.blocks[view] = Block{-1, blockSize, flags, {}};
    *base = view;
    if (size)
        *size = blockSize;
    return NO_ERROR;
}

APIRET DosQueryMem(const void* base, ULONG* size, ULONG* flags)
{
    if (size == nullptr)
        return ERROR_INVALID_PARAMETER;
    Registry& registry = Blocks();
    std::lock_guard guard(registry.lock);
    auto found = registry.blocks.find(const_cast<void*>(base));
    if (found == registry.blocks.end())
        return ERROR_INVALID_ADDRESS;
    *size = found->second.size;
    if (flags)
        *flags = found->second.flags & kAccessFlags;
    return NO_ERROR;
}
