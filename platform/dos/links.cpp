// DosCopyLink: a symbolic link copied as a link with the same text, never followed. The new
// link is made under a hidden temporary name beside the target and renamed into place, so an
// existing target is replaced in one step or not at all.
#include "platform/dos/dosint.h"
#include "platform/dos/fileops.h"
#include "platform/dos/hostpath.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A fresh temporary name of ours beside the target that holds the new link; a link left by
// a killed copy is swept like the copy's own temporaries.
int MakeTemporaryLink(const std::string& text, const std::string& target, std::string& temporary)
{
    return dos::MakeCopyTemporary(dos::HostParentOf(target), temporary, [&text](const std::string& path) {
        return ::symlink(text.c_str(), path.c_str()) == 0;
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosCopyLink

APIRET DosCopyLink(const std::string& source, const std::string& target, ULONG options)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(source, target, handed, [=] { return DosCopyLink(source, target, options); }))
        return handed;
    if ((options & ~DCPY_EXISTING) != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    dos::ResolvedPath from;
    dos::ResolvedPath to;
    if (APIRET rc = dos::ResolveSourceAndTarget(source, target, from, to)) {
        return rc;
    }
    struct stat link;
    if (::lstat(from.hostPath.c_str(), &link) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::File);
    }
    if (!S_ISLNK(link.st_mode)) {
        return ERROR_INVALID_PARAMETER;
    }
    struct stat existing;
    const bool exists = ::lstat(to.hostPath.c_str(), &existing) == 0;
    if (exists) {
        if (dos::SameEntry(link, existing)) {
            return ERROR_SHARING_VIOLATION;
        }
        // A directory is never replaced by a link, and a target is kept unless asked.
        if (S_ISDIR(existing.st_mode) || (options & DCPY_EXISTING) == 0) {
            return ERROR_ACCESS_DENIED;
        }
    } else if (errno != ENOENT) {
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    }
    std::string text;
    if (int error = dos::ReadLinkText(from.hostPath, text)) {
        return dos::ApiretFromErrno(error, dos::NotFound::File);
    }
    std::string temporary;
    if (int error = MakeTemporaryLink(text, to.hostPath, temporary)) {
        return dos::ApiretFromErrno(error, dos::NotFound::Path);
    }
    const struct timespec times[2] = {link.st_atim, link.st_mtim};
    (void)::utimensat(AT_FDCWD, temporary.c_str(), times, AT_SYMLINK_NOFOLLOW);
    int placed = 0;
    if (exists) {
        placed = ::rename(temporary.c_str(), to.hostPath.c_str());
    } else {
        placed = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.hostPath.c_str(), RENAME_NOREPLACE);
    }
    if (placed != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return dos::ApiretFromErrno(error, dos::NotFound::Path);
    }
    return NO_ERROR;
}
