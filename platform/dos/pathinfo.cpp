// DosQueryPathInfo and DosSetPathInfo at FIL_STANDARD: dates, times, sizes and attributes of
// one file or directory by its drive-form name; DosQueryPathInfo at FIL_QUERYFULLNAME: its
// fully qualified name.
#include "platform/dos/attributes.h"
#include "platform/dos/dosint.h"
#include "platform/dos/filetimes.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

constexpr ULONG kSettableBits = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;

// The status of a path, following a symbolic link; a dangling link answers for itself.
APIRET StatusOf(const std::string& hostPath, struct stat& info)
{
    if (::stat(hostPath.c_str(), &info) == 0)
        return NO_ERROR;
    if (::lstat(hostPath.c_str(), &info) == 0)
        return NO_ERROR;
    return dos::ApiretFromErrno(errno, dos::NotFound::File);
}

// utimensat's time for one date/time pair: UTIME_OMIT when the pair is all zero.
APIRET TimeSpecFor(const FDATE& date, const FTIME& time, struct timespec& spec)
{
    if (dos::IsZeroDateTime(date, time)) {
        spec = {0, UTIME_OMIT};
        return NO_ERROR;
    }
    std::time_t when = 0;
    if (!dos::UnpackLocalTime(date, time, when))
        return ERROR_INVALID_PARAMETER;
    spec = {when, 0};
    return NO_ERROR;
}

// The status, times, sizes and attributes of what a path names.
APIRET StandardInfo(const std::string& path, FILESTATUS3& result)
{
    dos::ResolvedPath resolved;
    APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved);
    if (rc != NO_ERROR)
        return rc;
    struct stat status {};
    rc = StatusOf(resolved.hostPath, status);
    if (rc != NO_ERROR)
        return rc;

    bool directory = S_ISDIR(status.st_mode);
    dos::PackLocalTime(status.st_ctime, result.fdateCreation, result.ftimeCreation);
    dos::PackLocalTime(status.st_atime, result.fdateLastAccess, result.ftimeLastAccess);
    dos::PackLocalTime(status.st_mtime, result.fdateLastWrite, result.ftimeLastWrite);
    result.cbFile = directory ? 0 : static_cast<ULONGLONG>(status.st_size);
    result.cbFileAlloc = directory ? 0 : static_cast<ULONGLONG>(status.st_blocks) * 512;
    size_t slash = resolved.hostPath.rfind('/');
    std::string name = resolved.drivePath.size() == 3 ? std::string() : resolved.hostPath.substr(slash + 1);
    result.attrFile = dos::AttributesFromStatus(resolved.hostPath, name, status);
    return NO_ERROR;
}

}  // namespace

// =======================================================================================
// DosQueryPathInfo

APIRET DosQueryPathInfo(const std::string& path, ULONG infoLevel, FILESTATUS3* info)
{
    if (infoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (info == nullptr)
        return ERROR_INVALID_PARAMETER;
    auto answer = std::make_shared<std::pair<APIRET, FILESTATUS3>>(NO_ERROR, FILESTATUS3{});
    APIRET refused = NO_ERROR;
    if (!dos::AnswerFromDrivePath(path, [path, answer] { answer->first = StandardInfo(path, answer->second); },
                                  refused))
        return refused;
    if (answer->first == NO_ERROR)
        *info = answer->second;
    return answer->first;
}

// =======================================================================================
// DosQueryPathInfo at FIL_QUERYFULLNAME

APIRET DosQueryPathInfo(const std::string& path, ULONG infoLevel, std::string& fullName)
{
    if (infoLevel != FIL_QUERYFULLNAME)
        return ERROR_INVALID_LEVEL;
    // Resolving and realpath look at every directory on the way: on a network or FUSE
    // volume they run off this thread, into a name of their own.
    auto named = std::make_shared<std::string>();
    APIRET handed = NO_ERROR;
    if (dos::HandOff(path, std::string(), handed,
                     [path, named] { return DosQueryPathInfo(path, FIL_QUERYFULLNAME, *named); })) {
        if (handed == NO_ERROR)
            fullName = *named;
        return handed;
    }
    dos::ResolvedPath resolved;
    APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved);
    if (rc != NO_ERROR)
        return rc;
    char real[PATH_MAX];
    if (::realpath(resolved.hostPath.c_str(), real) == nullptr)
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    // A link that leads off every drive keeps the name it was reached by.
    const std::string driveForm = dos::DriveFormOf(real);
    fullName = driveForm.empty() ? resolved.drivePath : driveForm;
    return NO_ERROR;
}

// =======================================================================================
// DosSetPathInfo
// Last write and last access times are set (a pair of all-zero fields leaves its time alone;
// the creation time is the status-change time, which no call can set), then the attributes.
// Attribute bits the volume cannot hold (hidden, system and archive where it takes no user
// extended attributes; hidden cleared on a name that begins with a dot) are left as the
// volume has them and do not fail the call; everything else that cannot be applied does.

APIRET DosSetPathInfo(const std::string& path, ULONG infoLevel, const FILESTATUS3* info, ULONG options)
{
    (void)options;
    if (infoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (info == nullptr)
        return ERROR_INVALID_PARAMETER;
    // The record is copied for the helper: the caller's may be gone when a silent volume
    // answers at last.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(path, std::string(), handed,
                     [path, wanted = *info, options] { return DosSetPathInfo(path, FIL_STANDARD, &wanted, options); }))
        return handed;
    dos::ResolvedPath resolved;
    APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved);
    if (rc != NO_ERROR)
        return rc;
    struct stat status {};
    rc = StatusOf(resolved.hostPath, status);
    if (rc != NO_ERROR)
        return rc;

    struct timespec times[2] = {};
    rc = TimeSpecFor(info->fdateLastAccess, info->ftimeLastAccess, times[0]);
    if (rc == NO_ERROR)
        rc = TimeSpecFor(info->fdateLastWrite, info->ftimeLastWrite, times[1]);
    if (rc != NO_ERROR)
        return rc;
    if (times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT) {
        if (::utimensat(AT_FDCWD, resolved.hostPath.c_str(), times, 0) != 0) {
            return dos::ApiretFromErrno(errno, dos::NotFound::File);
        }
    }

    dos::AttributeWrite written = dos::WriteAttributes(resolved.hostPath, info->attrFile & kSettableBits);
    if (written.rc != NO_ERROR)
        return written.rc;
    ULONG now = 0;
    rc = dos::ReadAttributes(resolved.hostPath, now);
    if (rc != NO_ERROR)
        return rc;
    ULONG differing = (now ^ info->attrFile) & kSettableBits & ~written.unheld;
    return differing == 0 ? NO_ERROR : ERROR_ACCESS_DENIED;
}
