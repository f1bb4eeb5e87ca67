// DosMoveReplace and DosQuerySameEntry: renaming over an existing entry in one step, and
// telling whether two names lead to one entry. DosMove (move.cpp) refuses an existing target
// on purpose; a rename the user has confirmed over a target comes here instead, so the old
// target is never deleted before the new entry takes its place.
#include "platform/dos/dosint.h"
#include "platform/dos/fileops.h"
#include "platform/dos/hostpath.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

APIRET PathCode(int error)
{
    return dos::ApiretFromErrno(error, dos::NotFound::Path);
}

// A file on another host file system of the same drive: a copy made durable under a
// temporary name and renamed over the target, then the source removed. A failed copy leaves
// the target as it was.
APIRET ReplaceAcrossVolumes(const std::string& from, const std::string& to)
{
    dos::CopyOptions options;
    options.existing = dos::Existing::Replace;
    options.ownership = dos::Ownership::Source;
    options.durability = dos::Durability::Synced;
    if (APIRET rc = dos::CopyHostEntry(from, to, options)) {
        return rc;
    }
    return ::unlink(from.c_str()) == 0 ? NO_ERROR : PathCode(errno);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosMoveReplace

APIRET DosMoveReplace(const std::string& source, const std::string& target)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(source, target, handed, [=] { return DosMoveReplace(source, target); }))
        return handed;
    dos::ResolvedPath from;
    dos::ResolvedPath to;
    if (APIRET rc = dos::ResolveSourceAndTarget(source, target, from, to)) {
        return rc;
    }
    if (from.drive != to.drive) {
        return ERROR_NOT_SAME_DEVICE;
    }
    struct stat moving;
    if (::lstat(from.hostPath.c_str(), &moving) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::File);
    }
    struct stat existing;
    if (::lstat(to.hostPath.c_str(), &existing) != 0) {
        // Nothing to replace, or a case variant of the source itself: DosMove's own work.
        return errno == ENOENT ? DosMove(source, target) : PathCode(errno);
    }
    if (dos::SameEntry(moving, existing)) {
        return DosMove(source, target);
    }
    const bool directory = S_ISDIR(moving.st_mode);
    if (directory != S_ISDIR(existing.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    // The read-only attribute protects a file from being replaced as from being deleted.
    if (!directory && !S_ISLNK(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (directory && dos::HostLiesInside(to.hostPath, moving)) {
        return ERROR_ACCESS_DENIED;
    }
    if (::rename(from.hostPath.c_str(), to.hostPath.c_str()) == 0) {
        return NO_ERROR;
    }
    if (errno == EXDEV && !directory) {
        return ReplaceAcrossVolumes(from.hostPath, to.hostPath);
    }
    return PathCode(errno);
}
