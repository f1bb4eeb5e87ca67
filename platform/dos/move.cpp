// DosMove and DosMoveReplace: renaming a file or directory within one drive. Both run one
// move that differs only in what an existing target meets: DosMove refuses it; DosMoveReplace,
// for a rename the user has confirmed over a target, renames over it in one step, so the old
// target is never deleted before the new entry takes its place.
// One drive letter behaves as one volume: when the two names lie on different host file
// systems under the same drive, the entry is copied (as DosCopy copies, made durable) and
// only then is the source removed. Moves between drive letters are the caller's copy.
#include "platform/dos/dosint.h"
#include "platform/dos/fileops.h"
#include "platform/dos/hostpath.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

APIRET PathCode(int error)
{
    return dos::ApiretFromErrno(error, dos::NotFound::Path);
}

// The last component of a drive-form path as the caller wrote it ("A.TXT" of "D:\X\A.TXT").
std::string GivenName(const std::string& path)
{
    std::size_t end = path.size();
    while (end > 0 && (path[end - 1] == '\\' || path[end - 1] == '/')) {
        --end;
    }
    std::size_t begin = end;
    while (begin > 0 && path[begin - 1] != '\\' && path[begin - 1] != '/' && path[begin - 1] != ':') {
        --begin;
    }
    return path.substr(begin, end - begin);
}

int SyncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS ? errno : 0;
    ::close(fd);
    return error;
}

// Renames without replacing: answers EEXIST when the target name is taken. File systems
// that cannot refuse by themselves get a hard link (which refuses an existing name) or,
// for directories, a test just before the rename.
int RenameNoReplace(const std::string& from, const std::string& to, bool directory)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (!directory) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            return ::unlink(from.c_str()) == 0 ? 0 : errno;
        }
        if (errno == EEXIST || errno == EXDEV) {
            return errno;
        }
    }
    struct stat status;
    if (::lstat(to.c_str(), &status) == 0) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A name that differs from the source's only in case names the source itself on this
// drive: the entry is renamed to the new spelling.
APIRET RenameCase(const std::string& from, const struct stat& source, const std::string& to)
{
    if (to == from) {
        return NO_ERROR;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return NO_ERROR;
    }
    // A case-blind host file system (vfat) sees the new spelling as the existing entry.
    struct stat status;
    const bool sameFile = ::lstat(to.c_str(), &status) == 0 && dos::SameEntry(status, source);
    if ((errno == EEXIST || errno == EINVAL) && sameFile) {
        return ::rename(from.c_str(), to.c_str()) == 0 ? NO_ERROR : PathCode(errno);
    }
    return errno == EEXIST ? ERROR_ACCESS_DENIED : PathCode(errno);
}

// The two names lie on different host file systems: copy, make the copy durable, then
// remove the source. A copy that fails leaves no target and the source whole. Only what was
// copied is removed: links travel as links, pipes, sockets and devices are made anew (one
// the target refuses fails the move), and a mount inside the tree (a bind mount among them)
// fails the move before anything is removed.
APIRET MoveAcrossVolumes(const std::string& from, const struct stat& source, const std::string& to)
{
    dos::CopyOptions options;
    options.existing = dos::Existing::Refuse;
    options.ownership = dos::Ownership::Source;
    options.durability = dos::Durability::Synced;  // the source goes next; the copy must last
    options.top = dos::TopEntry::Keep;
    options.specials = dos::Specials::Required;
    options.mounts = dos::Mounts::Refuse;
    if (APIRET rc = dos::CopyHostEntry(from, to, options)) {
        return rc;
    }
    if (!S_ISDIR(source.st_mode)) {
        if (::unlink(from.c_str()) != 0) {
            // The source stays: take the copy back, so the move did not happen at all.
            const int error = errno;
            ::unlink(to.c_str());
            return PathCode(error);
        }
        return NO_ERROR;
    }
    // Part of a tree that cannot be removed stays in place beside the complete copy.
    return dos::RemoveHostTree(from);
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

// Renames over an existing target of the same kind that is another entry than the source.
APIRET ReplaceExisting(const std::string& from, const struct stat& moving, const std::string& to,
                       const struct stat& existing)
{
    const bool directory = S_ISDIR(moving.st_mode);
    if (directory != S_ISDIR(existing.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    // The read-only attribute protects a file from being replaced as from being deleted.
    if (!directory && !S_ISLNK(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (directory && dos::HostLiesInside(to, moving)) {
        return ERROR_ACCESS_DENIED;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return NO_ERROR;
    }
    if (errno == EXDEV && !directory) {
        return ReplaceAcrossVolumes(from, to);
    }
    return PathCode(errno);
}

// The move both calls share; `policy` is Existing::Refuse or Existing::Replace. A target that
// is missing, or is the source itself under another spelling, meets the same steps under both.
APIRET MoveEntry(const std::string& source, const std::string& target, dos::Existing policy)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(source, target, handed, [=] { return MoveEntry(source, target, policy); }))
        return handed;
    dos::ResolvedPath from;
    dos::ResolvedPath to;
    if (APIRET rc = dos::ResolveSourceAndTarget(source, target, from, to)) {
        return rc;
    }
    if (from.drive != to.drive) {
        return ERROR_NOT_SAME_DEVICE;
    }
    struct stat status;
    if (::lstat(from.hostPath.c_str(), &status) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::File);
    }
    const bool directory = S_ISDIR(status.st_mode);

    struct stat existing;
    if (::lstat(to.hostPath.c_str(), &existing) == 0) {
        if (policy == dos::Existing::Replace && !dos::SameEntry(status, existing)) {
            return ReplaceExisting(from.hostPath, status, to.hostPath, existing);
        }
        if (to.hostPath == from.hostPath) {
            const std::string name = GivenName(target);
            if (name.empty() || name == "." || name == "..") {
                return ERROR_ACCESS_DENIED;
            }
            const std::string parent = dos::HostParentOf(to.hostPath);
            return RenameCase(from.hostPath, status, (parent == "/" ? "" : parent) + "/" + name);
        }
        return ERROR_ACCESS_DENIED;  // also a second hard link of the same file
    } else if (errno != ENOENT) {
        return PathCode(errno);
    }
    if (directory && dos::HostLiesInside(to.hostPath, status)) {
        return ERROR_ACCESS_DENIED;  // a directory cannot move into itself
    }

    const int error = RenameNoReplace(from.hostPath, to.hostPath, directory);
    if (error == EXDEV) {
        return MoveAcrossVolumes(from.hostPath, status, to.hostPath);
    }
    if (error != 0) {
        return error == EEXIST ? ERROR_ACCESS_DENIED : PathCode(error);
    }
    if (dos::VerifyWrites()) {
        const std::string oldDirectory = dos::HostParentOf(from.hostPath);
        const std::string newDirectory = dos::HostParentOf(to.hostPath);
        int syncError = SyncDirectory(newDirectory);
        if (syncError == 0 && oldDirectory != newDirectory) {
            syncError = SyncDirectory(oldDirectory);
        }
        if (syncError != 0) {
            return PathCode(syncError);
        }
    }
    return NO_ERROR;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosMove

APIRET DosMove(const std::string& source, const std::string& target)
{
    return MoveEntry(source, target, dos::Existing::Refuse);
}

// ---------------------------------------------------------------------------------------
// DosMoveReplace

APIRET DosMoveReplace(const std::string& source, const std::string& target)
{
    return MoveEntry(source, target, dos::Existing::Replace);
}
