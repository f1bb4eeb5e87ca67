// DosCopy and the host copy engine behind it (also used by DosMove across host volumes).
// Owns the copying of contents (reflink, then copy_file_range, then read/write; holes kept),
// mode, times and user extended attributes (the stored DOS attribute bits among them), pipes,
// sockets and devices made anew, the unnamed-file-or-temporary-name placement that keeps a
// failed copy from touching its target, and the removal of temporaries a killed copy left.
// It does not decide which entries a user's copy takes: the copy/move worker lists them.
#include "platform/dos/attributes.h"
#include "platform/dos/dosboxwire.h"
#include "platform/dos/dosint.h"
#include "platform/dos/fileops.h"
#include "platform/dos/hostpath.h"
#include "platform/dos/mounts.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Temporary entries are hidden ("." first) so a listing taken meanwhile does not show them,
// and named ".ostrel-copy-PID-XXXXXX" so that whoever finds one a killed copy left can tell
// what it is and whose, and the next copy into that directory can remove it.
constexpr char kTemporaryPrefix[] = ".ostrel-copy-";
constexpr std::size_t kChunk = std::size_t{1} << 30;       // bytes asked of one copy_file_range at most
constexpr std::size_t kFirstChunk = std::size_t{4} << 20;  // ... at first
constexpr std::size_t kLeastChunk = std::size_t{256} << 10;  // ... at least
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
    void Reset(int fd = -1)
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    // Closes now and reports the error of the close (network file systems report late
    // write failures there).
    int Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

APIRET FileCode(int error)
{
    return dos::ApiretFromErrno(error, dos::NotFound::File);
}

APIRET PathCode(int error)
{
    return dos::ApiretFromErrno(error, dos::NotFound::Path);
}

int ReadNames(const std::string& directory, std::vector<std::string>& names)
{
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

// Removes a tree without leaving the mount it starts on: a directory mounted inside it is
// another file system's (or, through a bind mount, another part of this one's) and stays.
// Directories of a tree this engine built may carry the source's read-only modes, so with
// makeWritable each is made writable before it is emptied.
APIRET RemoveTreeOnMount(const std::string& path, unsigned long long mountId, bool makeWritable)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        return FileCode(errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return ::unlink(path.c_str()) == 0 ? NO_ERROR : FileCode(errno);
    }
    unsigned long long id = 0;
    if (!dos::MountIdOf(path, id)) {
        return PathCode(errno);
    }
    if (id != mountId) {
        return ERROR_SHARING_VIOLATION;
    }
    if (makeWritable) {
        ::chmod(path.c_str(), 0700);
    }
    std::vector<std::string> names;
    if (int error = ReadNames(path, names)) {
        return PathCode(error);
    }
    APIRET first = NO_ERROR;
    for (const std::string& name : names) {
        // What can be removed goes; the first refusal is the answer.
        if (APIRET rc = RemoveTreeOnMount(dos::HostJoin(path, name), mountId, makeWritable); first == NO_ERROR) {
            first = rc;
        }
    }
    if (first != NO_ERROR) {
        return first;
    }
    return ::rmdir(path.c_str()) == 0 ? NO_ERROR : PathCode(errno);
}

// Removes a tree this engine built (or a temporary a killed copy left).
void RemoveTemporaryTree(const std::string& path)
{
    unsigned long long mountId = 0;
    if (dos::MountIdOf(dos::HostParentOf(path), mountId)) {
        (void)RemoveTreeOnMount(path, mountId, true);
    }
}

// Read-only in the sense of the file attributes: the owner may not write.
bool IsReadOnly(const struct stat& status)
{
    return (status.st_mode & S_IWUSR) == 0;
}

std::string RandomSuffix()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, 'X');
    for (char& c : suffix) {
        c = kLetters[pick(generator)];
    }
    return suffix;
}

std::string TemporaryName()
{
    return kTemporaryPrefix + std::to_string(::getpid()) + "-" + RandomSuffix();
}

// The process id in a temporary name of ours, 0 for any other name.
pid_t WriterOf(const std::string& name)
{
    constexpr std::size_t kPrefixLength = sizeof kTemporaryPrefix - 1;
    if (name.compare(0, kPrefixLength, kTemporaryPrefix) != 0) {
        return 0;
    }
    long long pid = 0;
    std::size_t at = kPrefixLength;
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && at - kPrefixLength < 10; ++at) {
        pid = pid * 10 + (name[at] - '0');
    }
    const bool wellFormed = at > kPrefixLength && at < name.size() && name[at] == '-' && name.size() - at - 1 == 6;
    return wellFormed && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// The directories this process has already swept, so that a copy of many files into one
// directory reads it once, not once per file. A directory is known by its device, inode and
// birth time: a new directory may get the inode of a removed one.
using DirectoryIdentity = std::tuple<unsigned, unsigned, unsigned long long, long long, unsigned>;
std::mutex sweptLock;
std::set<DirectoryIdentity> sweptDirectories;

// True the first time a directory is seen (and when it cannot be told). The directory's
// device is left in device when it could be told.
bool FirstVisit(const std::string& directory, dev_t* device = nullptr)
{
    struct statx status {};
    if (::statx(AT_FDCWD, directory.c_str(), 0, STATX_INO | STATX_BTIME, &status) != 0) {
        return true;
    }
    if (device != nullptr) {
        *device = makedev(status.stx_dev_major, status.stx_dev_minor);
    }
    const bool born = (status.stx_mask & STATX_BTIME) != 0;
    const DirectoryIdentity identity{status.stx_dev_major, status.stx_dev_minor, status.stx_ino,
                                     born ? status.stx_btime.tv_sec : 0, born ? status.stx_btime.tv_nsec : 0};
    std::lock_guard guard(sweptLock);
    return sweptDirectories.insert(identity).second;
}

// A directory this engine has just made holds no one's leftovers.
void MarkSwept(const std::string& directory)
{
    FirstVisit(directory);
}

// Removes the temporaries of copies whose process is gone (killed half-way) from the
// directory, once per directory and process. A writer that is alive, or whose liveness
// cannot be told (another user's process), keeps its temporary; so does an entry this user
// does not own, since someone else may have put it there under our kind of name.
void SweepStaleTemporaries(const std::string& directory, dev_t* device = nullptr)
{
    if (!FirstVisit(directory, device)) {
        return;
    }
    std::vector<std::string> names;
    ReadNames(directory, names);
    const pid_t self = ::getpid();
    for (const std::string& name : names) {
        const pid_t writer = WriterOf(name);
        if (writer <= 0 || writer == self || ::kill(writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        const std::string path = dos::HostJoin(directory, name);
        struct stat entry;
        if (::lstat(path.c_str(), &entry) == 0 && entry.st_uid == ::geteuid()) {
            RemoveTemporaryTree(path);
        }
    }
}

// The journal of the directories this process makes named temporaries in: the runtime
// directory's "copy-temporaries-PID", each directory followed by a NUL (a name may hold a line
// feed). A directory is noted before its first temporary, so that the next start can sweep
// what a killed copy left where no later copy goes (DosSweepCopyTemporaries).
constexpr char kJournalPrefix[] = "copy-temporaries-";
std::mutex notedLock;
std::set<std::string> notedDirectories;

void NoteTemporaryDirectory(const std::string& directory)
{
    // Held until the note is written: a second thread copying into the directory must not
    // make its temporary there before the journal names the directory.
    std::lock_guard guard(notedLock);
    if (!notedDirectories.insert(directory).second) {
        return;
    }
    const std::string runtime = dos::DosRuntimeDirectory();
    if (runtime.empty()) {
        return;
    }
    const std::string journal = runtime + "/" + kJournalPrefix + std::to_string(::getpid());
    Descriptor fd(::open(journal.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Valid()) {
        const std::string line = directory + '\0';
        // One write: an append of a few hundred bytes is not split.
        [[maybe_unused]] const ssize_t wrote = ::write(fd.Get(), line.data(), line.size());
    }
}

// Creates a fresh hidden name in directory with create(path), which returns false with
// errno set on failure; names already taken are skipped. Returns 0 or the errno.
template <typename Create> int CreateTemporary(const std::string& directory, std::string& path, Create create)
{
    SweepStaleTemporaries(directory);
    NoteTemporaryDirectory(directory);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = dos::HostJoin(directory, TemporaryName());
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
int Place(const std::string& temporary, const std::string& target, bool replace)
{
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

// The file a copy is written into before it takes its name: an unnamed file (O_TMPFILE),
// so that a copy killed half-way leaves nothing behind, or, where the file system has no
// unnamed files, a named temporary.
struct TemporaryFile {
    Descriptor fd;
    std::string path;  // the named temporary, or /proc/self/fd/N of the unnamed file
    bool unnamed = false;
    dev_t device = 0;  // the device of its directory, when known
    bool deviceKnown = false;
};

// Set once an unnamed file has been reached through /proc: /proc stays for the process.
std::atomic<bool> procReachesDescriptors{false};

int OpenTemporaryFile(const std::string& directory, TemporaryFile& file)
{
    file.device = static_cast<dev_t>(-1);
    SweepStaleTemporaries(directory, &file.device);
    file.deviceKnown = file.device != static_cast<dev_t>(-1);
    file.fd.Reset(::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (file.fd.Valid()) {
        // The unnamed file gets its name through /proc; without /proc it could get none.
        file.path = "/proc/self/fd/" + std::to_string(file.fd.Get());
        struct stat status;
        if (procReachesDescriptors.load(std::memory_order_relaxed) || ::stat(file.path.c_str(), &status) == 0) {
            procReachesDescriptors.store(true, std::memory_order_relaxed);
            file.unnamed = true;
            return 0;
        }
        file.fd.Reset();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    return CreateTemporary(directory, file.path, [&file](const std::string& path) {
        file.fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        return file.fd.Valid();
    });
}

// Gives the finished file its name. An unnamed file is linked in, which refuses a name that
// exists; a link cannot replace a name, so for a replacement it is linked under a temporary
// name beside the target and renamed over it.
int PlaceFile(const TemporaryFile& file, const std::string& target, bool replace)
{
    if (!file.unnamed) {
        return Place(file.path, target, replace);
    }
    auto linkAs = [&file](const std::string& path) {
        return ::linkat(AT_FDCWD, file.path.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (!replace) {
        return linkAs(target) ? 0 : errno;
    }
    std::string named;
    if (int error = CreateTemporary(dos::HostParentOf(target), named, linkAs)) {
        return error;
    }
    if (::rename(named.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(named.c_str());
        return error;
    }
    return 0;
}

int SyncDirectory(const std::string& directory)
{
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

// The bytes asked of one copy_file_range: about what the disks move in a tenth of a second,
// so that a cancel is seen soon on a slow disk while a fast one is asked few times.
class ChunkPace {
public:
    std::size_t Ask() const { return size_; }
    void Start() { started_ = std::chrono::steady_clock::now(); }
    void Took()
    {
        const auto took = std::chrono::steady_clock::now() - started_;
        if (took < std::chrono::milliseconds(50) && size_ < kChunk) {
            size_ *= 2;
        } else if (took > std::chrono::milliseconds(200) && size_ > kLeastChunk) {
            size_ /= 2;
        }
    }

private:
    std::size_t size_ = kFirstChunk;
    std::chrono::steady_clock::time_point started_;
};

int CopyByReadWrite(int in, int out)
{
    std::vector<char> buffer(kBufferSize);
    for (;;) {
        if (dos::CopyCancelled()) {
            return ECANCELED;
        }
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

// Copies length bytes from offset from of in to offset to of out (fewer when in ends first).
int CopyRange(int in, off_t from, int out, off_t to, off_t length)
{
    bool kernelCopies = true;
    std::vector<char> buffer;
    ChunkPace pace;
    while (length > 0) {
        if (dos::CopyCancelled()) {
            return ECANCELED;
        }
        if (kernelCopies) {
            const std::size_t ask = static_cast<std::size_t>(std::min<off_t>(length, static_cast<off_t>(pace.Ask())));
            pace.Start();
            const ssize_t moved = ::copy_file_range(in, &from, out, &to, ask, 0);
            pace.Took();
            if (moved > 0) {
                length -= moved;
                continue;
            }
            if (moved == 0) {
                return 0;
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF &&
                errno != EPERM) {
                return errno;
            }
            kernelCopies = false;
            buffer.resize(kBufferSize);
        }
        const ssize_t got = ::pread(in, buffer.data(), std::min<std::size_t>(buffer.size(), length), from);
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
            const ssize_t put = ::pwrite(out, buffer.data() + done, static_cast<std::size_t>(got - done), to + done);
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            done += put;
        }
        from += got;
        to += got;
        length -= got;
    }
    return 0;
}

// A file with fewer blocks than its size holds has holes. Its data extents (SEEK_DATA,
// SEEK_HOLE) are copied to the same places after out's current offset and the holes are left
// unwritten, as cp --sparse=auto leaves them. Answers -1 when the file system cannot tell
// the extents, and the caller copies the whole file.
int CopySparse(int in, int out, off_t size)
{
    const off_t base = ::lseek(out, 0, SEEK_CUR);
    if (base < 0) {
        return errno;
    }
    off_t end = size;
    for (off_t at = 0;;) {
        const off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) {
                break;  // only a hole up to the end
            }
            return at == 0 && (errno == EINVAL || errno == EOPNOTSUPP) ? -1 : errno;
        }
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0) {
            return errno;
        }
        if (int error = CopyRange(in, data, out, base + data, hole - data)) {
            return error;
        }
        end = std::max(end, hole);
        at = hole;
    }
    // The holes at the end are made by the size alone.
    if (::ftruncate(out, base + end) != 0 || ::lseek(out, base + end, SEEK_SET) < 0) {
        return errno;
    }
    return 0;
}

// Copies from the current offset of in to the current offset of out. A reflink shares the
// blocks where the file system can (only for an empty out); a sparse file is copied by its
// extents; copy_file_range lets the kernel (or a network server) move the data; plain reads
// and writes are the last resort.
// The pair of devices between which a reflink was last refused as unsupported, so that a copy
// of many files between them does not ask again for each file.
struct CloneRefusal {
    dev_t from = 0;
    dev_t to = 0;
    bool known = false;
};
thread_local CloneRefusal cloneRefused;

// status is in's; outDevice is out's device, or -1 when not known.
int CopyContents(int in, const struct stat& status, int out, dev_t outDevice, bool outIsEmpty)
{
    const bool knownRefused = outDevice != static_cast<dev_t>(-1) && cloneRefused.known &&
        cloneRefused.from == status.st_dev && cloneRefused.to == outDevice;
    if (outIsEmpty && !knownRefused) {
        if (::ioctl(out, FICLONE, in) == 0) {
            return 0;
        }
        if ((errno == EOPNOTSUPP || errno == ENOTTY) && outDevice != static_cast<dev_t>(-1)) {
            cloneRefused = CloneRefusal{status.st_dev, outDevice, true};
        }
    }
    if (S_ISREG(status.st_mode) && status.st_blocks * 512 < status.st_size && ::lseek(in, 0, SEEK_CUR) == 0) {
        if (const int sparse = CopySparse(in, out, status.st_size); sparse >= 0) {
            return sparse;
        }
    }
    ChunkPace pace;
    for (bool first = true;; first = false) {
        if (dos::CopyCancelled()) {
            return ECANCELED;
        }
        pace.Start();
        const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, pace.Ask(), 0);
        pace.Took();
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
int CopyUserAttributes(int from, int to, dos::Attributes need)
{
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::flistxattr(from, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP || need == dos::Attributes::BestEffort ? 0 : errno;
        }
        if (size == 0) {
            return 0;  // most files have none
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
int ApplyStatus(int fd, const struct stat& source, dos::Ownership ownership, bool setTimes)
{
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
                         TargetState& state)
{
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
             const TemporaryFile& file, const dos::CopyOptions& options)
{
    const int out = file.fd.Get();
    const std::string& temporary = file.path;
    const dev_t outDevice = file.deviceKnown ? file.device : static_cast<dev_t>(-1);
    Descriptor old;
    struct stat oldStatus {};
    if (append) {
        old.Reset(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (!old.Valid() || ::fstat(old.Get(), &oldStatus) != 0) {
            return errno;
        }
        if (int error = CopyContents(old.Get(), oldStatus, out, outDevice, true)) {
            return error;
        }
        if (::lseek(out, 0, SEEK_END) < 0) {
            return errno;
        }
    }
    if (int error = CopyContents(in, inStatus, out, outDevice, !append)) {
        return error;
    }
    // Attributes come before the mode: a file made read-only no longer takes them.
    if (int error = CopyUserAttributes(append ? old.Get() : in, out, options.attributes)) {
        return error;
    }
    // The stored attribute bits also cross between volumes that keep them differently (the
    // FAT attribute byte of vfat, the extended attribute elsewhere). Between two volumes
    // that both keep them in user.DOSATTRIB, the attributes just copied carried them (a new
    // file has no value of its own to remove).
    const bool carried = !append && file.deviceKnown && !dos::KeepsFatBits(source, inStatus.st_dev) &&
        !dos::KeepsFatBits(dos::HostParentOf(target), file.device);
    if (!carried && dos::CopyStoredAttributes(append ? target : source, temporary) != NO_ERROR &&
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
                       const dos::CopyOptions& options, DirectorySync directorySync)
{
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
    const bool knownFree = options.targetFree && options.existing == dos::Existing::Refuse;
    if (APIRET rc = knownFree ? NO_ERROR : InspectFileTarget(inStatus, target, options.existing, state)) {
        return rc;
    }
    const bool append = state.exists && options.existing == dos::Existing::Append;
    // A link in the target's place is written through, as cp writes through it: its file is
    // replaced (or appended to) and the link stays. A dangling link has no file; it is replaced.
    std::string placeAt = target;
    if (state.exists && S_ISLNK(state.status.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(target.c_str(), resolved) != nullptr) {
            placeAt = resolved;
        }
    }

    TemporaryFile out;
    int error = OpenTemporaryFile(dos::HostParentOf(placeAt), out);
    if (error != 0) {
        return PathCode(error);
    }
    error = FillFile(in.Get(), inStatus, source, placeAt, append, out, options);
    if (error == 0 && dos::CopyCancelled()) {
        error = ECANCELED;  // a whole copy cancelled before it takes its name leaves none
    }
    if (error == 0 && options.durability == dos::Durability::Synced && ::fsync(out.fd.Get()) != 0) {
        error = errno;
    }
    // A named file is closed first (network file systems report late write failures there);
    // an unnamed one can be named only while it is open.
    if (!out.unnamed) {
        if (const int closeError = out.fd.Close(); error == 0) {
            error = closeError;
        }
    }
    if (error == 0) {
        error = PlaceFile(out, placeAt, state.exists);
    }
    if (out.unnamed) {
        if (const int closeError = out.fd.Close(); error == 0) {
            error = closeError;
        }
    }
    if (error != 0) {
        if (!out.unnamed) {
            ::unlink(out.path.c_str());
        }
        return error == EEXIST ? ERROR_ACCESS_DENIED : FileCode(error);
    }
    if (options.durability == dos::Durability::Synced && directorySync == DirectorySync::Now) {
        if (const int syncError = SyncDirectory(dos::HostParentOf(placeAt))) {
            return FileCode(syncError);
        }
    }
    return NO_ERROR;
}

int ReadLink(const std::string& path, std::string& content)
{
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

// Makes a node without contents anew at the target: a symbolic link with the text linkText
// when status is a link's, else a pipe, socket or device node of status's kind and device
// number. The node is made under a temporary name beside the target, given the source's
// owner, mode (a link has none of its own) and times, and only then renamed into place.
// refused tells that the target would not take a pipe, socket or device (rather than that
// its name was in the way).
APIRET PlaceNewNode(const struct stat& status, const std::string& linkText, const std::string& target,
                    const dos::CopyOptions& options, DirectorySync directorySync, bool& refused)
{
    refused = false;
    const bool link = S_ISLNK(status.st_mode);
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
    int error = CreateTemporary(dos::HostParentOf(target), temporary, [&](const std::string& path) {
        if (link) {
            return ::symlink(linkText.c_str(), path.c_str()) == 0;
        }
        return ::mknod(path.c_str(), (status.st_mode & S_IFMT) | 0600, status.st_rdev) == 0;
    });
    if (error != 0) {
        if (link) {
            return PathCode(error);
        }
        refused = error != ENOENT && error != ENOTDIR;
        return FileCode(error);
    }
    bool ownerKept = false;
    if (options.ownership == dos::Ownership::Source) {
        ownerKept = ::lchown(temporary.c_str(), status.st_uid, status.st_gid) == 0;
    }
    // chmod of a pipe or device changes the node; nothing is opened.
    if (!link && ::chmod(temporary.c_str(), status.st_mode & (ownerKept ? 07777 : 01777)) != 0 && errno != EPERM) {
        error = errno;
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    (void)::utimensat(AT_FDCWD, temporary.c_str(), times, AT_SYMLINK_NOFOLLOW);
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

// A symbolic link is copied as a link with the same text; what it points to is not touched.
APIRET CopyLink(const std::string& source, const std::string& target, const dos::CopyOptions& options,
                DirectorySync directorySync)
{
    struct stat status;
    if (::lstat(source.c_str(), &status) != 0) {
        return FileCode(errno);
    }
    std::string content;
    if (int error = ReadLink(source, content)) {
        return FileCode(error);
    }
    bool refused = false;
    return PlaceNewNode(status, content, target, options, directorySync, refused);
}

// A pipe, socket or device node is made anew at the target, as mv and cp -R make them: such
// a node has no contents, only its kind, device number, owner, mode and times. refused tells
// that the target would not take the node (rather than that its name was in the way).
APIRET CopySpecial(const struct stat& status, const std::string& target, const dos::CopyOptions& options,
                   DirectorySync directorySync, bool& refused)
{
    return PlaceNewNode(status, std::string(), target, options, directorySync, refused);
}

// ---------------------------------------------------------------------------------------
// Directory trees

APIRET CopyDirectoryNew(const std::string& source, const struct stat& status, const std::string& target,
                        const dos::CopyOptions& options);
APIRET CopyDirectoryInto(const std::string& source, const std::string& target, const dos::CopyOptions& options);

// Copies one entry found inside a source directory: links as links, never followed; pipes,
// sockets and devices made anew (a copy leaves out one the target refuses, a move fails).
APIRET CopyTreeEntry(const std::string& source, const std::string& target, const dos::CopyOptions& options)
{
    struct stat status;
    if (::lstat(source.c_str(), &status) != 0) {
        return errno == ENOENT ? NO_ERROR : FileCode(errno);  // gone meanwhile: nothing to copy
    }
    // A directory, or a file, mounted here (a bind mount among them) is not part of the tree.
    if (options.mounts == dos::Mounts::Refuse && !S_ISLNK(status.st_mode)) {
        unsigned long long id = 0;
        if (!dos::MountIdOf(source, id)) {
            return PathCode(errno);
        }
        if (id != options.mountId) {
            return ERROR_SHARING_VIOLATION;
        }
    }
    if (S_ISREG(status.st_mode)) {
        return CopyRegularFile(source, O_NOFOLLOW, target, options, DirectorySync::ByCaller);
    }
    if (S_ISLNK(status.st_mode)) {
        return CopyLink(source, target, options, DirectorySync::ByCaller);
    }
    if (!S_ISDIR(status.st_mode)) {
        bool refused = false;
        const APIRET rc = CopySpecial(status, target, options, DirectorySync::ByCaller, refused);
        return refused && options.specials == dos::Specials::SkipRefused ? NO_ERROR : rc;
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
APIRET CopyDirectoryInto(const std::string& source, const std::string& target, const dos::CopyOptions& options)
{
    std::vector<std::string> names;
    if (int error = ReadNames(source, names)) {
        return PathCode(error);
    }
    for (const std::string& name : names) {
        if (dos::CopyCancelled()) {
            return ERROR_INTERRUPT;
        }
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
                    const dos::CopyOptions& options)
{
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
                        const dos::CopyOptions& options)
{
    std::string temporary;
    int error = CreateTemporary(dos::HostParentOf(target), temporary,
                                [](const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; });
    if (error != 0) {
        return PathCode(error);
    }
    MarkSwept(temporary);
    // The new directory holds nothing to replace; its entries are synced with it.
    dos::CopyOptions inside = options;
    inside.existing = dos::Existing::Refuse;
    APIRET rc = NO_ERROR;
    std::vector<std::string> names;
    if ((error = ReadNames(source, names)) != 0) {
        rc = PathCode(error);
    }
    for (std::size_t i = 0; rc == NO_ERROR && i < names.size(); ++i) {
        if (dos::CopyCancelled()) {
            rc = ERROR_INTERRUPT;
            break;
        }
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
                        const dos::CopyOptions& options)
{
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
    if (dos::SameEntry(status, existing) ||
        (::stat(target.c_str(), &followed) == 0 && dos::SameEntry(status, followed))) {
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

int dos::ReadLinkText(const std::string& path, std::string& text)
{
    return ReadLink(path, text);
}

int dos::MakeCopyTemporary(const std::string& directory, std::string& path,
                           const std::function<bool(const std::string&)>& create)
{
    return CreateTemporary(directory, path, create);
}

// ---------------------------------------------------------------------------------------
// The host copy engine

APIRET dos::CopyHostEntry(const std::string& source, const std::string& target, const CopyOptions& given)
{
    CopyOptions options = given;
    if (options.mounts == Mounts::Refuse && !MountIdOf(source, options.mountId)) {
        return FileCode(errno);
    }
    struct stat status;
    if (options.top == TopEntry::Keep) {
        if (::lstat(source.c_str(), &status) != 0) {
            return FileCode(errno);
        }
        if (S_ISLNK(status.st_mode)) {
            return CopyLink(source, target, options, DirectorySync::Now);
        }
        if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
            bool refused = false;
            return CopySpecial(status, target, options, DirectorySync::Now, refused);
        }
    }
    // A file seen as a file is opened without following a link put in its place meanwhile.
    if (options.sourceStatus != nullptr && S_ISREG(options.sourceStatus->st_mode)) {
        return CopyRegularFile(source, O_NOFOLLOW, target, options, DirectorySync::Now);
    }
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

// A directory's mount is told by its mount id, not its device number: a bind mount of a
// directory of the same file system has the same device number.
APIRET dos::RemoveHostTree(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        return FileCode(errno);
    }
    unsigned long long mountId = 0;
    if (S_ISDIR(status.st_mode) && !MountIdOf(path, mountId)) {
        return PathCode(errno);
    }
    return RemoveTreeOnMount(path, mountId, false);
}

// ---------------------------------------------------------------------------------------
// DosCopy

APIRET DosCopy(const std::string& source, const std::string& target, ULONG options)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(source, target, handed, [=] { return DosCopy(source, target, options); }))
        return handed;
    if ((options & ~(DCPY_EXISTING | DCPY_APPEND | DCPY_FAILEAS)) != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    dos::ResolvedPath from;
    dos::ResolvedPath to;
    if (APIRET rc = dos::ResolveSourceAndTarget(source, target, from, to)) {
        return rc;
    }
    dos::CopyOptions copy;
    copy.existing = (options & DCPY_APPEND) != 0 ? dos::Existing::Append
        : (options & DCPY_EXISTING) != 0         ? dos::Existing::Replace
                                                 : dos::Existing::Refuse;
    copy.ownership = dos::Ownership::Caller;
    copy.durability = dos::VerifyEachWrite() ? dos::Durability::Synced : dos::Durability::Buffered;
    copy.attributes = (options & DCPY_FAILEAS) != 0 ? dos::Attributes::Required : dos::Attributes::BestEffort;
    return dos::CopyHostEntry(from.hostPath, to.hostPath, copy);
}

// ---------------------------------------------------------------------------------------
// DosSweepCopyTemporaries

void DosSweepCopyTemporaries()
{
    const std::string runtime = dos::DosRuntimeDirectory();
    if (runtime.empty()) {
        return;
    }
    std::vector<std::string> names;
    ReadNames(runtime, names);
    for (const std::string& name : names) {
        if (name.rfind(kJournalPrefix, 0) != 0) {
            continue;
        }
        const std::string pidText = name.substr(sizeof kJournalPrefix - 1);
        if (pidText.empty() || pidText.size() > 10 || pidText.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const long long pid = std::stoll(pidText);
        // A journal of a process that still runs (or may: another user's) is its own.
        if (pid <= 0 || pid > INT_MAX || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 ||
            errno != ESRCH) {
            continue;
        }
        const std::string journal = runtime + "/" + name;
        std::string text;
        {
            Descriptor fd(::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
            struct stat status;
            if (!fd.Valid() || ::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
                status.st_uid != ::geteuid()) {
                continue;
            }
            char buffer[65536];
            ssize_t got = 0;
            while (text.size() < (std::size_t{16} << 20) && (got = ::read(fd.Get(), buffer, sizeof buffer)) > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
            }
        }
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\0', at);
            if (end == std::string::npos) {
                break;  // a line the killed writer did not finish
            }
            const std::string directory = text.substr(at, end - at);
            if (!directory.empty() && directory[0] == '/') {
                SweepStaleTemporaries(directory);
            }
            at = end + 1;
        }
        ::unlink(journal.c_str());
    }
}
