// DosCreateDir and DosDeleteDir: one directory named in drive form.
// An existing name and a directory that still holds entries are refused with
// ERROR_ACCESS_DENIED, as the old control program answered; a directory that is the current
// directory of a drive is refused too, so no drive is left standing in a removed directory.
#include "platform/dos/dosint.h"
#include "platform/dos/drivestate.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// True when the host directory is the current directory of some drive (drive roots
// included: a root is its drive's current directory at the start).
bool IsCurrentDirectory(const struct stat& directory)
{
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const dos::Drive* drive = dos::FindDrive(letter);
        std::string current;
        if (drive == nullptr || !dos::CurrentDirectoryOf(letter, current)) {
            continue;
        }
        std::replace(current.begin(), current.end(), '\\', '/');
        std::string host = drive->hostRoot;
        if (!current.empty()) {
            host += (host == "/" ? "" : "/") + current;
        }
        struct stat status;
        if (::stat(host.c_str(), &status) == 0 && status.st_dev == directory.st_dev &&
            status.st_ino == directory.st_ino) {
            return true;
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosCreateDir: the extended attributes of the old call are not supported and ignored.

APIRET DosCreateDir(const std::string& path, void* /*extendedAttributes*/)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(path, std::string(), handed, [=] { return DosCreateDir(path, nullptr); }))
        return handed;
    dos::ResolvedPath resolved;
    if (APIRET rc = dos::ResolvePath(path, dos::Lookup::ForCreate, resolved)) {
        return rc;
    }
    if (::mkdir(resolved.hostPath.c_str(), 0777) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    }
    return NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// DosDeleteDir: a missing directory, or a name that is not a directory, is
// ERROR_PATH_NOT_FOUND. A symbolic link to a directory is removed as a link.

APIRET DosDeleteDir(const std::string& path)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(path, std::string(), handed, [=] { return DosDeleteDir(path); }))
        return handed;
    dos::ResolvedPath resolved;
    if (APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved)) {
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
    }
    const char* host = resolved.hostPath.c_str();
    struct stat status;
    if (::lstat(host, &status) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    }
    if (S_ISLNK(status.st_mode)) {
        struct stat target;
        if (::stat(host, &target) != 0 || !S_ISDIR(target.st_mode)) {
            return ERROR_PATH_NOT_FOUND;
        }
        return ::unlink(host) == 0 ? NO_ERROR : dos::ApiretFromErrno(errno, dos::NotFound::Path);
    }
    if (!S_ISDIR(status.st_mode)) {
        return ERROR_PATH_NOT_FOUND;
    }
    if (IsCurrentDirectory(status)) {
        return ERROR_CURRENT_DIRECTORY;
    }
    if (::rmdir(host) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    }
    return NO_ERROR;
}
