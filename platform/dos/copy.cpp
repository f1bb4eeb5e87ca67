// DosCopy and the host copy engine behind it (also used by DosMove across host volumes).
// Owns the copying of contents (reflink, then copy_file_range, then read/write), mode, times
// and user extended attributes (the stored DOS attribute bits among them), and the
// temporary-name-then-rename placement that keeps a failed copy from touching its target.
// It does not decide which entries a user's copy takes: the copy/move worker lists them.
#include "platform/doscalls.h"
#include "platform/dos/attributes.h"
#include "platform/dos/dosint.h"
#include "platform/dos/hostpath.h"
#include "platform/dos/fileops.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Temporary entries are hidden ("." first) so a listing taken meanwhile does not show them.
constexpr const char* kTemporaryPrefix = ".ostrel-";
constexpr std::size_t kChunk = std::size_t{1} << 30;       // bytes asked of one copy_file_range
constexpr std::size_t kBufferSize = std::size_t{1} << 20;  // bytes of the read/write fallback

// An owned file descriptor, closed at the end of its scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(); }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    // Closes now and reports the error of the close (network file systems report late
    // write failures there).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

APIRET FileCode(int error) {
    return dos::ApiretFromErrno(error, dos::NotFound::File);
}

APIRET PathCode(int error) {
    return dos::ApiretFromErrno(error, dos::NotFound::Path);
}




// Read-only in the sense of the file attributes: the owner may not write.
bool IsReadOnly(const struct stat& status) {
    return (status.st_mode & S_IWUSR) == 0;
}

std::string RandomSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, 'X');
    for (char& c : suffix) {
        c = kLetters[pick(generator)];
    }
    return suffix;
}

// Creates a fresh hidden name in directory with create(path), which returns false with
// errno set on failure; names already taken are skipped. Returns 0 or the errno.
template <typename Create>
int CreateTemporary(const std::string& directory, std::string& path, Create create) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = dos::HostJoin(directory, kTemporaryPrefix + RandomSuffix());
        if (create(path)) {
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

// Moves the finished temporary entry to its name. A target that was absent must still be
// absent: a name created meanwhile by someone else is not replaced.
int Place(const std::string& temporary, const std::string& target, bool replace) {
    if (replace) {
        return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // The file system cannot refuse an existing name by itself; test, then rename.
    struct stat status;
    if (::lstat(target.c_str(), &status) == 0) {
        return EEXIST;
    }
    return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

int SyncDirectory(const std::string& directory) {
    Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) {
        return errno;
    }
    // Some file systems cannot sync a directory; their entries are as durable as they get.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != EROFS) {
        return errno;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Contents

int CopyByReadWrite(int in, int out) {
    std::vector<char> buffer(kBufferSize);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) {
            return 0;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            done += put;
        }
    }
}

// Copies from the current offset of in to the current offset of out. A reflink shares the
// blocks where the file system can (only for an empty out); copy_file_range lets the kernel
// (or a network server) move the data; plain reads and writes are the last resort.
int CopyContents(int in, int out, bool outIsEmpty) {
    if (outIsEmpty && ::ioctl(out, FICLONE, in) == 0) {
        return 0;
    }
    for (bool first = true;; first = false) {
        const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
        if (moved > 0) {
            continue;
        }
        if (moved == 0) {
            // Some pseudo file systems answer 0 at once for files with contents; reading
            // tells the true end.
            return first ? CopyByReadWrite(in, out) : 0;
        }
        if (errno == EINTR) {
            continue;
        }
        const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                                 errno == EBADF || errno == EPERM;
        if (first && unsupported) {
            return CopyByReadWrite(in, out);
        }
        return errno;
    }
}

// ---------------------------------------------------------------------------------------
// Metadata

// Copies the user.* extended attributes (user.DOSATTRIB holds the stored attribute bits).
// Other namespaces belong to the system (security labels, ACLs) and stay the target's.
int CopyUserAttributes(int from, int to, dos::Attributes need) {
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::flistxattr(from, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP || need == dos::Attributes::BestEffort ? 0 : errno;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t listed = ::flistxattr(from, names.data(), names.size());
        if (listed >= 0) {
            names.resize(static_cast<std::size_t>(listed));
            break;
        }
        if (errno != ERANGE) {
            return need == dos::Attributes::BestEffort ? 0 : errno;
        }
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.rfind("user.", 0) != 0) {
            continue;
        }
        ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        }
        if (size < 0) {
            if (need == dos::Attributes::Required) {
                return errno;
            }
            continue;
        }
        if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0 &&
            need == dos::Attributes::Required) {
            return errno;
        }
    }
    return 0;
}

// Owner, mode and (when asked) times of the source, applied to the open copy. A copy is the
// caller's, so set-user-id and set-group-id bits are kept only with the source's owner.
int ApplyStatus(int fd, const struct stat& source, dos::Ownership ownership, bool setTimes) {
    bool ownerKept = false;
    if (ownership == dos::Ownership::Source) {
        ownerKept = ::fchown(fd, source.st_uid, source.st_gid) == 0;
    }
    const mode_t mode = source.st_mode & (ownerKept ? 07777 : 01777);
    if (::fchmod(fd, mode) != 0 && errno != EPERM && errno != EOPNOTSUPP) {
        return errno;
    }
    if (setTimes) {
        const struct timespec times[2] = {source.st_atim, source.st_mtim};
        if (::futimens(fd, times) != 0 && errno != EPERM) {
            return errno;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Files and links

// How the name of a file or link to be written stands before the copy.
struct TargetState {
    bool exists = false;
    struct stat status {};  // of the entry itself (not followed); valid when it exists
};

// Refuses what must not be replaced: the source itself under any name (also through a link
// or a hard link), a directory, any entry without a replace or append option, and a file
// that is read-only (the caller clears that attribute first when it means to replace it).
APIRET InspectFileTarget(const struct stat& source, const std::string& target, dos::Existing existing,
                         TargetState& state) {
    if (::lstat(target.c_str(), &state.status) != 0) {
        if (errno == ENOENT) {
            state.exists = false;
            return NO_ERROR;
        }
        return PathCode(errno);
    }
    state.exists = true;
    struct stat followed;
    const bool resolves = ::stat(target.c_str(), &followed) == 0;
    if (dos::SameEntry(source, state.status) || (resolves && dos::SameEntry(source, followed))) {
        return ERROR_SHARING_VIOLATION;
    }
    if (S_ISDIR(state.status.st_mode) || (resolves && S_ISDIR(followed.st_mode))) {
        return ERROR_ACCESS_DENIED;
    }
    if (existing == dos::Existing::Refuse) {
        return ERROR_ACCESS_DENIED;
    }
    if (resolves && IsReadOnly(followed)) {
        return ERROR_ACCESS_DENIED;
    }
    return NO_ERROR;
}

// Fills the open temporary file out: contents, attributes, owner, mode and times.
// Appending starts with the old target's contents and keeps the old target's identity.
int FillFile(int in, const struct stat& inStatus, const std::string& source, const std::string& target, bool append,
             int out, const std::string& temporary, const dos::CopyOptions& options) {
    Descriptor old;
    struct stat oldStatus {};
    if (append) {
        old.Reset(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (!old.Valid() || ::fstat(old.Get(), &oldStatus) != 0) {
            return errno;
        }
        if (int error = CopyContents(old.Get(), out, true)) {
            return error;
        }
        if (::lseek(out, 0, SEEK_END) < 0) {
            return errno;
        }
    }
    if (int error = CopyContents(in, out, !append)) {
        return error;
    }
    // Attributes come before the mode: a file made read-only no longer takes them.
    if (int error = CopyUserAttributes(append ? old.Get() : in, out, options.attributes)) {
        return error;
    }
    // The stored attribute bits also cross between volumes that keep them differently (the
    // FAT attribute byte of vfat, the extended attribute elsewhere).
    if (dos::CopyStoredAttributes(append ? target : source, temporary) != NO_ERROR &&
        options.attributes == dos::Attributes::Required) {
        return ENOTSUP;
    }
    if (append) {
        return ApplyStatus(out, oldStatus, dos::Ownership::Source, false);
    }
    return ApplyStatus(out, inStatus, options.ownership, true);
}

enum class DirectorySync { Now, ByCaller };

APIRET CopyRegularFile(const std::string& source, int openFlags, const std::string& target,
                       const dos::CopyOptions& options, DirectorySync directorySync) {
    // O_NONBLOCK: a name swapped for a pipe since it was examined must not hang the open.
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | openFlags));
    struct stat inStatus;
    if (!in.Valid() || ::fstat(in.Get(), &inStatus) != 0) {
        return FileCode(errno);
    }
    if (!S_ISREG(inStatus.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    TargetState state;
    if (APIRET rc = InspectFileTarget(inStatus, target, options.existing, state)) {
        return rc;
    }
    const bool append = state.exists && options.existing == dos::Existing::Append;

    std::string temporary;
    Descriptor out;
    int error = CreateTemporary(dos::HostParentOf(target), temporary, [&out](const std::string& path) {
        out.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        return out.Valid();
    });
    if (error != 0) {
        return PathCode(error);
    }
    error = FillFile(in.Get(), inStatus, source, target, append, out.Get(), temporary, options);
    if (error == 0 && options.durability == dos::Durability::Synced && ::fsync(out.Get()) != 0) {
        error = errno;
    }
    if (const int closeError = out.Close(); error == 0) {
        error = closeError;
    }
    if (error == 0) {
        error = Place(temporary, target, state.exists);
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error == EEXIST ? ERROR_ACCESS_DENIED : FileCode(error);
    }
    if (options.durability == dos::Durability::Synced && directorySync == DirectorySync::Now) {
        if (const int syncError = SyncDirectory(dos::HostParentOf(target))) {
            return FileCode(syncError);
        }
    }
    return NO_ERROR;
}

int ReadLink(const std::string& path, std::string& content) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t size = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (size < 0) {
            return errno;
        }
        if (static_cast<std::size_t>(size) < buffer.size()) {
            content.assign(buffer.data(), static_cast<std::size_t>(size));
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// A symbolic link is copied as a link with the same text; what it points to is not touched.
APIRET CopyLink(const std::string& source, const std::string& target, const dos::CopyOptions& options,
                DirectorySync directorySync) {
    struct stat status;
    if (::lstat(source.c_str(), &status) != 0) {
        return FileCode(errno);
    }
    std::string content;
    if (int error = ReadLink(source, content)) {
        return FileCode(error);
    }
    TargetState state;
    if (::lstat(target.c_str(), &state.status) == 0) {
        state.exists = true;
        if (dos::SameEntry(status, state.status)) {
            return ERROR_SHARING_VIOLATION;
        }
        if (S_ISDIR(state.status.st_mode) || options.existing == dos::Existing::Refuse) {
            return ERROR_ACCESS_DENIED;
        }
    } else if (errno != ENOENT) {
        return PathCode(errno);
    }
    std::string temporary;
    int error = CreateTemporary(dos::HostParentOf(target), temporary, [&content](const std::string& path) {
        return ::symlink(content.c_str(), path.c_str()) == 0;
    });
    if (error != 0) {
        return PathCode(error);
    }
    if (options.ownership == dos::Ownership::Source) {
        (void)::lchown(temporary.c_str(), status.st_uid, status.st_gid);
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    (void)::utimensat(AT_FDCWD, temporary.c_str(), times, AT_SYMLINK_NOFOLLOW);
    error = Place(temporary, target, state.exists);
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error == EEXIST ? ERROR_ACCESS_DENIED : FileCode(error);
    }
    if (options.durability == dos::Durability::Synced && directorySync == DirectorySync::Now) {
        if (const int syncError = SyncDirectory(dos::HostParentOf(target))) {
            return FileCode(syncError);
        }
    }
    return NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// Directory trees

int ReadNames(const std::string& directory, std::vector<std::string>& names) {
    DIR* stream = ::opendir(directory.c_str());
    if (stream == nullptr) {
        return errno;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
        errno = 0;
    }
    const int error = errno;
    ::closedir(stream);
    return error;
}

// Removes a tree this engine built: its directories may already carry the source's
// read-only modes, so each is made writable before it is emptied.
void RemoveTemporaryTree(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    ::chmod(path.c_str(), 0700);
    std::vector<std::string> names;
    ReadNames(path, names);
    for (const std::string& name : names) {
        RemoveTemporaryTree(dos::HostJoin(path, name));
    }
    ::rmdir(path.c_str());
}

APIRET CopyDirectoryNew(const std::string& source, const struct stat& status, const std::string& target,
                        const dos::CopyOptions& options);
APIRET CopyDirectoryInto(const std::string& source, const std::string& target, const dos::CopyOptions& options);

// Copies one entry found inside a source directory: links as links, never followed.
// Entries that are neither files, links nor directories (pipes, sockets, devices) have no
// contents a copy could take and are left out.
APIRET CopyTreeEntry(const std::string& source, const std::string& target, const dos::CopyOptions& options) {
    struct stat status;
    if (::lstat(source.c_str(), &status) != 0) {
        return errno == ENOENT ? NO_ERROR : FileCode(errno);  // gone meanwhile: nothing to copy
    }
    if (S_ISREG(status.st_mode)) {
        return CopyRegularFile(source, O_NOFOLLOW, target, options, DirectorySync::ByCaller);
    }
    if (S_ISLNK(status.st_mode)) {
        return CopyLink(source, target, options, DirectorySync::ByCaller);
    }
    if (!S_ISDIR(status.st_mode)) {
        return NO_ERROR;
    }
    struct stat existing;
    if (::lstat(target.c_str(), &existing) != 0) {
        return errno == ENOENT ? CopyDirectoryNew(source, status, target, options) : PathCode(errno);
    }
    if (!S_ISDIR(existing.st_mode) || options.existing != dos::Existing::Replace) {
        return ERROR_ACCESS_DENIED;
    }
    if (dos::SameEntry(status, existing)) {
        return ERROR_SHARING_VIOLATION;
    }
    return CopyDirectoryInto(source, target, options);
}

// Copies every entry of source into the existing directory target.
APIRET CopyDirectoryInto(const std::string& source, const std::string& target, const dos::CopyOptions& options) {
    std::vector<std::string> names;
    if (int error = ReadNames(source, names)) {
        return PathCode(error);
    }
    for (const std::string& name : names) {
        if (APIRET rc = CopyTreeEntry(dos::HostJoin(source, name), dos::HostJoin(target, name), options)) {
            return rc;
        }
    }
    if (options.durability == dos::Durability::Synced) {
        if (int error = SyncDirectory(target)) {
            return PathCode(error);
        }
    }
    return NO_ERROR;
}

// The directory's own attributes, owner, mode and times, once its entries are in.
int FinishDirectory(const std::string& source, const struct stat& status, const std::string& built,
                    const dos::CopyOptions& options) {
    Descriptor from(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Descriptor to(::open(built.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!to.Valid()) {
        return errno;
    }
    if (from.Valid()) {
        if (int error = CopyUserAttributes(from.Get(), to.Get(), options.attributes)) {
            return error;
        }
    }
    if (int error = ApplyStatus(to.Get(), status, options.ownership, true)) {
        return error;
    }
    if (options.durability == dos::Durability::Synced && ::fsync(to.Get()) != 0 && errno != EINVAL) {
        return errno;
    }
    return 0;
}

// A directory that does not exist yet is built whole under a temporary name and appears
// under its own name only when complete.
APIRET CopyDirectoryNew(const std::string& source, const struct stat& status, const std::string& target,
                        const dos::CopyOptions& options) {
    std::string temporary;
    int error = CreateTemporary(dos::HostParentOf(target), temporary,
                                [](const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; });
    if (error != 0) {
        return PathCode(error);
    }
    // The new directory holds nothing to replace; its entries are synced with it.
    dos::CopyOptions inside = options;
    inside.existing = dos::Existing::Refuse;
    APIRET rc = NO_ERROR;
    std::vector<std::string> names;
    if ((error = ReadNames(source, names)) != 0) {
        rc = PathCode(error);
    }
    for (std::size_t i = 0; rc == NO_ERROR && i < names.size(); ++i) {
        rc = CopyTreeEntry(dos::HostJoin(source, names[i]), dos::HostJoin(temporary, names[i]), inside);
    }
    if (rc == NO_ERROR && (error = FinishDirectory(source, status, temporary, options)) != 0) {
        rc = FileCode(error);
    }
    if (rc == NO_ERROR && (error = Place(temporary, target, false)) != 0) {
        rc = error == EEXIST ? ERROR_ACCESS_DENIED : FileCode(error);
    }
    if (rc != NO_ERROR) {
        RemoveTemporaryTree(temporary);
    }
    return rc;
}

APIRET CopyDirectoryTop(const std::string& source, const struct stat& status, const std::string& target,
                        const dos::CopyOptions& options) {
    struct stat existing;
    if (::lstat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT) {
            return PathCode(errno);
        }
        if (dos::HostLiesInside(target, status)) {
            return ERROR_ACCESS_DENIED;
        }
        APIRET rc = CopyDirectoryNew(source, status, target, options);
        if (rc == NO_ERROR && options.durability == dos::Durability::Synced) {
            if (int error = SyncDirectory(dos::HostParentOf(target))) {
                return FileCode(error);
            }
        }
        return rc;
    }
    struct stat followed;
    if (dos::SameEntry(status, existing) || (::stat(target.c_str(), &followed) == 0 && dos::SameEntry(status, followed))) {
        return ERROR_SHARING_VIOLATION;
    }
    if (!S_ISDIR(existing.st_mode) || options.existing != dos::Existing::Replace) {
        return ERROR_ACCESS_DENIED;
    }
    if (dos::HostLiesInside(dos::HostJoin(target, "x"), status)) {
        return ERROR_ACCESS_DENIED;
    }
    return CopyDirectoryInto(source, target, options);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The host copy engine

APIRET dos::CopyHostEntry(const std::string& source, const std::string& target, const CopyOptions& options) {
    struct stat status;
    if (::stat(source.c_str(), &status) != 0) {
        const int error = errno;
        struct stat link;
        if (::lstat(source.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return CopyLink(source, target, options, DirectorySync::Now);  // a dangling link
        }
        return FileCode(error);
    }
    if (S_ISDIR(status.st_mode)) {
        return CopyDirectoryTop(source, status, target, options);
    }
    if (S_ISREG(status.st_mode)) {
        return CopyRegularFile(source, 0, target, options, DirectorySync::Now);
    }
    // Pipes, sockets and devices have no end a file copy could read to.
    return ERROR_ACCESS_DENIED;
}

namespace {

// Removes a tree without leaving its file system: a volume mounted inside it is busy, and
// emptying it would destroy what is not part of the tree.
APIRET RemoveTreeOnDevice(const std::string& path, dev_t device) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        return FileCode(errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return ::unlink(path.c_str()) == 0 ? NO_ERROR : FileCode(errno);
    }
    if (status.st_dev != device) {
        return ERROR_SHARING_VIOLATION;
    }
    std::vector<std::string> names;
    if (int error = ReadNames(path, names)) {
        return PathCode(error);
    }
    for (const std::string& name : names) {
        if (APIRET rc = RemoveTreeOnDevice(dos::HostJoin(path, name), device)) {
            return rc;
        }
    }
    return ::rmdir(path.c_str()) == 0 ? NO_ERROR : PathCode(errno);
}

}  // namespace

APIRET dos::RemoveHostTree(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        return FileCode(errno);
    }
    return RemoveTreeOnDevice(path, status.st_dev);
}

// ---------------------------------------------------------------------------------------
// DosCopy

APIRET DosCopy(const std::string& source, const std::string& target, ULONG options) {
    if ((options & ~(DCPY_EXISTING | DCPY_APPEND | DCPY_FAILEAS)) != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    dos::ResolvedPath from;
    if (APIRET rc = dos::ResolvePath(source, dos::Lookup::Existing, from)) {
        return rc;
    }
    dos::ResolvedPath to;
    if (APIRET rc = dos::ResolvePath(target, dos::Lookup::ForCreate, to)) {
        return rc;
    }
    dos::CopyOptions copy;
    copy.existing = (options & DCPY_APPEND) != 0     ? dos::Existing::Append
                    : (options & DCPY_EXISTING) != 0 ? dos::Existing::Replace
                                                     : dos::Existing::Refuse;
    copy.ownership = dos::Ownership::Caller;
    copy.durability = dos::VerifyEachWrite() ? dos::Durability::Synced : dos::Durability::Buffered;
    copy.attributes = (options & DCPY_FAILEAS) != 0 ? dos::Attributes::Required : dos::Attributes::BestEffort;
    return dos::CopyHostEntry(from.hostPath, to.hostPath, copy);
}
