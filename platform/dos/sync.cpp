// Durability in batches: DosSyncFileSystem writes out everything of the file system that
// holds a path (syncfs), and DosSetVerifyBatched lets a thread that syncs its target that way
// copy under write verification without an fsync per file.
#include "platform/dos/dosint.h"
#include "platform/dos/fileops.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

thread_local bool verifyBatched = false;

}  // namespace

bool dos::VerifyWritesBatched()
{
    return verifyBatched;
}

bool dos::VerifyEachWrite()
{
    return dos::VerifyWrites() && !verifyBatched;
}

// ---------------------------------------------------------------------------------------
// DosSetVerifyBatched

APIRET DosSetVerifyBatched(BOOL batched)
{
    verifyBatched = batched != 0;
    return NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// DosSyncFileSystem

APIRET DosSyncFileSystem(const std::string& path)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(path, std::string(), handed, [=] { return DosSyncFileSystem(path); }))
        return handed;
    dos::ResolvedPath resolved;
    if (APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved)) {
        return rc;
    }
    const int fd = ::open(resolved.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    }
    const int error = ::syncfs(fd) != 0 ? errno : 0;
    ::close(fd);
    return error != 0 ? dos::ApiretFromErrno(error, dos::NotFound::Path) : NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// DosQueryFileSystemId

APIRET DosQueryFileSystemId(const std::string& path, ULONGLONG* id)
{
    if (id == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    dos::ResolvedPath resolved;
    if (APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved)) {
        return rc;
    }
    struct stat status;
    if (::stat(resolved.hostPath.c_str(), &status) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    }
    *id = static_cast<ULONGLONG>(status.st_dev);
    return NO_ERROR;
}
