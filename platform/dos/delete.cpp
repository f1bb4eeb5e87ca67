// DosDelete: removes one file (or symbolic link) named in drive form.
// A read-only file is refused, as the old control program refused it, so the read-only
// attribute keeps protecting a file until the user clears it. Directories belong to
// DosDeleteDir (directories.cpp).
#include "platform/dos/dosint.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// ---------------------------------------------------------------------------------------
// DosDelete

APIRET DosDelete(const std::string& path)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(path, std::string(), handed, [=] { return DosDelete(path); }))
        return handed;
    dos::ResolvedPath resolved;
    if (APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved)) {
        return rc;
    }
    // The look-up usually took the entry's own status on its way: a delete of many files
    // then asks the file system once per file before the unlink, not twice.
    struct stat status = resolved.status;
    if (!resolved.statusKnown && ::lstat(resolved.hostPath.c_str(), &status) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::File);
    }
    if (S_ISDIR(status.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    // A session's command processor holds its command file open while it runs.
    if (dos::CommandFileInUse(status)) {
        return ERROR_SHARING_VIOLATION;
    }
    // A link is removed as an entry of its own: its target's data is not at stake, so the
    // target's read-only attribute does not hold it back.
    if (!S_ISLNK(status.st_mode) && (status.st_mode & S_IWUSR) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (::unlink(resolved.hostPath.c_str()) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::File);
    }
    return NO_ERROR;
}
