// What a path names and how two paths relate, by identity rather than by text: the kind of an
// entry (a link is not followed), whether two names reach the same file, whether a directory
// lies inside another. Drive letters, case variants, hard links and symbolic links all lead
// to the same device and inode, which is what the copy/move worker compares.
#include "platform/dos/dosint.h"
#include "platform/dos/hostpath.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace {

APIRET Resolve(const std::string& path, dos::ResolvedPath& resolved)
{
    return dos::ResolvePath(path, dos::Lookup::Existing, resolved);
}

ULONG KindOf(const struct stat& status)
{
    if (S_ISREG(status.st_mode)) {
        return ENTRY_FILE;
    }
    if (S_ISDIR(status.st_mode)) {
        return ENTRY_DIRECTORY;
    }
    if (S_ISLNK(status.st_mode)) {
        return ENTRY_LINK;
    }
    return ENTRY_SPECIAL;  // a pipe, a socket or a device node
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosQueryEntryKind

APIRET DosQueryEntryKind(const std::string& path, ULONG* kind, ULONGLONG* size)
{
    if (kind == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // A network or FUSE volume may not answer: the look then runs off this thread, into a
    // record of its own.
    auto found = std::make_shared<std::pair<ULONG, ULONGLONG>>(ENTRY_NONE, 0);
    APIRET handed = NO_ERROR;
    if (dos::HandOff(path, std::string(), handed,
                     [path, found] { return DosQueryEntryKind(path, &found->first, &found->second); })) {
        // After a refusal the record may still be written: it is read only after an answer.
        *kind = handed == NO_ERROR ? found->first : ENTRY_NONE;
        if (size != nullptr && handed == NO_ERROR) {
            *size = found->second;
        }
        return handed;
    }
    *kind = ENTRY_NONE;
    dos::ResolvedPath resolved;
    if (APIRET rc = Resolve(path, resolved)) {
        return rc;
    }
    // The look-up of an existing name has its status already.
    struct stat status = resolved.status;
    if (!resolved.statusKnown && ::lstat(resolved.hostPath.c_str(), &status) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::File);
    }
    *kind = KindOf(status);
    if (size != nullptr) {
        *size = static_cast<ULONGLONG>(status.st_size);
    }
    return NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// DosQuerySameEntry: the entries themselves, or a name that leads through a link to the other.

APIRET DosQuerySameEntry(const std::string& first, const std::string& second, BOOL* same)
{
    if (same == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *same = FALSE;
    auto answer = std::make_shared<BOOL>(FALSE);
    APIRET handed = NO_ERROR;
    if (dos::HandOff(first, second, handed, [first, second, answer] { return DosQuerySameEntry(first, second, answer.get()); })) {
        *same = handed == NO_ERROR ? *answer : FALSE;
        return handed;
    }
    dos::ResolvedPath a;
    dos::ResolvedPath b;
    if (APIRET rc = Resolve(first, a)) {
        return rc;
    }
    if (APIRET rc = Resolve(second, b)) {
        return rc;
    }
    struct stat entryA;
    struct stat entryB;
    if (::lstat(a.hostPath.c_str(), &entryA) != 0 || ::lstat(b.hostPath.c_str(), &entryB) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::File);
    }
    if (dos::SameEntry(entryA, entryB)) {
        *same = TRUE;
        return NO_ERROR;
    }
    // A link stands for itself on the first side (it is what is copied), but a second name
    // that is a link to the first entry would make a copy write over its own source.
    struct stat followedB;
    if (!S_ISLNK(entryA.st_mode) && ::stat(b.hostPath.c_str(), &followedB) == 0 && dos::SameEntry(entryA, followedB)) {
        *same = TRUE;
    }
    return NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// DosQueryPathInside: path is the directory itself or lies anywhere below it.

APIRET DosQueryPathInside(const std::string& path, const std::string& directory, BOOL* inside)
{
    if (inside == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *inside = FALSE;
    auto answer = std::make_shared<BOOL>(FALSE);
    APIRET handed = NO_ERROR;
    if (dos::HandOff(path, directory, handed,
                     [path, directory, answer] { return DosQueryPathInside(path, directory, answer.get()); })) {
        *inside = handed == NO_ERROR ? *answer : FALSE;
        return handed;
    }
    dos::ResolvedPath resolvedPath;
    dos::ResolvedPath resolvedDirectory;
    if (APIRET rc = Resolve(path, resolvedPath)) {
        return rc;
    }
    if (APIRET rc = Resolve(directory, resolvedDirectory)) {
        return rc;
    }
    struct stat status;
    if (::stat(resolvedDirectory.hostPath.c_str(), &status) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    }
    if (!S_ISDIR(status.st_mode)) {
        return NO_ERROR;
    }
    // HostLiesInside asks about the directory holding its argument: a name inside path.
    *inside = dos::HostLiesInside(dos::HostJoin(resolvedPath.hostPath, ".ostrel-inside"), status) ? TRUE : FALSE;
    return NO_ERROR;
}
