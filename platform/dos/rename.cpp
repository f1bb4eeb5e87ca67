// DosRenameEntry: a file or link renamed within one host file system, replacing an existing
// target in the same atomic step when asked. A move that replaces never deletes its target
// first, so a rename that fails leaves both entries as they were.
#include "platform/dos/dosint.h"
#include "platform/dos/hostpath.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

APIRET PathCode(int error)
{
    return dos::ApiretFromErrno(error, dos::NotFound::Path);
}

// What may not be renamed over: a directory, a read-only file (the caller clears that
// attribute first when the user allows it), and the source itself under another name.
APIRET CheckTarget(const struct stat& source, const std::string& target, ULONG options, bool& exists)
{
    struct stat existing;
    exists = ::lstat(target.c_str(), &existing) == 0;
    if (!exists) {
        return errno == ENOENT ? NO_ERROR : PathCode(errno);
    }
    if (dos::SameEntry(source, existing)) {
        return ERROR_SHARING_VIOLATION;
    }
    if ((options & DCPY_EXISTING) == 0 || S_ISDIR(existing.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    if (!S_ISLNK(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    return NO_ERROR;
}

// The target of a rename: its last component kept as given, without the search for a case
// variant, when the caller knows that name to be free.
APIRET ResolveTarget(const std::string& target, ULONG options, dos::ResolvedPath& to)
{
    if ((options & RENAME_NEW_NAME) == 0) {
        return dos::ResolvePath(target, dos::Lookup::ForCreate, to);
    }
    const std::size_t slash = target.find_last_of('\\');
    if (slash == std::string::npos || slash + 1 >= target.size()) {
        return ERROR_INVALID_NAME;
    }
    const std::string name = target.substr(slash + 1);
    if (name == "." || name == ".." || name.find('/') != std::string::npos) {
        return ERROR_INVALID_NAME;
    }
    if (APIRET rc = dos::ResolvePath(target.substr(0, slash + 1), dos::Lookup::Existing, to)) {
        return rc;
    }
    to.hostPath = dos::HostJoin(to.hostPath, name);
    return NO_ERROR;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosRenameEntry

APIRET DosRenameEntry(const std::string& source, const std::string& target, ULONG options)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(source, target, handed, [=] { return DosRenameEntry(source, target, options); }))
        return handed;
    if ((options & ~(DCPY_EXISTING | RENAME_NEW_NAME)) != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    dos::ResolvedPath from;
    dos::ResolvedPath to;
    if (APIRET rc = dos::ResolvePath(source, dos::Lookup::Existing, from)) {
        return rc;
    }
    if (APIRET rc = ResolveTarget(target, options, to)) {
        return rc;
    }
    struct stat status;
    if (::lstat(from.hostPath.c_str(), &status) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::File);
    }
    if (S_ISDIR(status.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    bool exists = false;
    if (APIRET rc = CheckTarget(status, to.hostPath, options, exists)) {
        return rc;
    }
    const int renamed = exists
        ? ::rename(from.hostPath.c_str(), to.hostPath.c_str())
        : ::renameat2(AT_FDCWD, from.hostPath.c_str(), AT_FDCWD, to.hostPath.c_str(), RENAME_NOREPLACE);
    if (renamed != 0) {
        return errno == EEXIST ? ERROR_ACCESS_DENIED : PathCode(errno);  // EXDEV: ERROR_NOT_SAME_DEVICE
    }
    return NO_ERROR;
}
