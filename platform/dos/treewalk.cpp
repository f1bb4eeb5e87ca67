// The tree walker (see platform/treewalk.h): open directories of a walk held by descriptor,
// each entry examined relative to its directory without following it, and removals made with
// unlinkat on the directory that holds the entry. The top's device and mount id travel with
// every directory opened below it; a directory on another device or mount is a mount point and
// is never opened as part of the walk.
#include "platform/treewalk.h"

#include "platform/dos/attributes.h"
#include "platform/dos/dosint.h"
#include "platform/dos/filetimes.h"
#include "platform/dos/find.h"
#include "platform/dos/mounts.h"
#include "platform/doscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

// One open directory of a walk.
struct TreeNode {
    int fd = -1;                       // the directory, opened O_DIRECTORY|O_NOFOLLOW
    std::string hostPath;              // where it was when opened (for the stored attributes only)
    dev_t device = 0;                  // the device of the walk's top
    unsigned long long mountId = 0;    // the mount of the walk's top
    bool mountKnown = false;           // the kernel told the mount id
    bool atRoot = false;               // the directory is a drive's root
    ~TreeNode()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::mutex handlesMutex;                               // guards the two below
std::map<HTREE, std::shared_ptr<TreeNode>> handles;    // every open directory of every walk
HTREE nextHandle = 1;                                  // the next handle given out

std::shared_ptr<TreeNode> NodeOf(HTREE tree)
{
    std::lock_guard<std::mutex> lock(handlesMutex);
    auto found = handles.find(tree);
    return found == handles.end() ? nullptr : found->second;
}

HTREE NewHandle(std::shared_ptr<TreeNode> node)
{
    std::lock_guard<std::mutex> lock(handlesMutex);
    const HTREE handle = nextHandle++;
    if (nextHandle == 0)
        nextHandle = 1;
    handles.emplace(handle, std::move(node));
    return handle;
}

// The mount id of an entry (AT_EMPTY_PATH with an empty name: the directory itself).
bool MountIdAt(int dirFd, const char* name, unsigned long long& id)
{
    struct statx status {};
    const int flags = (*name == '\0' ? AT_EMPTY_PATH : 0) | AT_SYMLINK_NOFOLLOW;
    if (::statx(dirFd, name, flags, STATX_MNT_ID, &status) != 0 || (status.stx_mask & STATX_MNT_ID) == 0)
        return false;
    id = status.stx_mnt_id;
    return true;
}

// Whether an opened directory or an examined entry lies on the walk's own mount.
bool OnWalkMount(const TreeNode& top, dev_t device, int dirFd, const char* name)
{
    if (device != top.device)
        return false;
    unsigned long long id = 0;
    if (!top.mountKnown || !MountIdAt(dirFd, name, id))
        return true;
    return id == top.mountId;
}

std::string HostName(const std::string& name)
{
    return dos::HostNameOf(name);
}

// A name that would reach outside the directory: refused rather than looked up.
bool BadName(const std::string& name)
{
    return name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos;
}

void FillRecord(const struct stat& info, bool link, ULONG attributes, FILEFINDBUF& record)
{
    const bool directory = S_ISDIR(info.st_mode);
    dos::PackLocalTime(info.st_ctime, record.fdateCreation, record.ftimeCreation);
    dos::PackLocalTime(info.st_atime, record.fdateLastAccess, record.ftimeLastAccess);
    dos::PackLocalTime(info.st_mtime, record.fdateLastWrite, record.ftimeLastWrite, &record.lastWrite);
    record.cbFile = directory ? 0 : static_cast<ULONGLONG>(info.st_size);
    record.cbFileAlloc = directory ? 0 : static_cast<ULONGLONG>(info.st_blocks) * 512;
    record.attrFile = attributes;
    record.symbolicLink = link;
}

// Examines one entry; false when the filters leave it out or it vanished.
bool Examine(const TreeNode& node, const std::string& hostName, const std::string& pattern, ULONG attribute,
             dos::VolumeFacts& volume, TREEENTRY& entry)
{
    if (hostName == "." || hostName == "..")
        return false;
    const std::string driveName = dos::NameNeedsTranslation(hostName) ? dos::DriveNameOf(hostName) : hostName;
    if (!(pattern == "*" || pattern == "*.*") && !dos::FindPatternMatches(pattern, driveName))
        return false;
    struct stat own {};
    if (::fstatat(node.fd, hostName.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    struct stat info = own;
    const bool link = S_ISLNK(own.st_mode);
    if (link) {
        struct stat target {};
        if (::fstatat(node.fd, hostName.c_str(), &target, 0) == 0)
            info = target;  // what the listing shows; the walk still takes the link as itself
    }
    const std::string hostPath = (node.hostPath == "/" ? std::string() : node.hostPath) + "/" + hostName;
    const ULONG attributes = dos::AttributesFromStatus(hostPath, hostName, info, volume);
    if ((attributes & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY)) & ~attribute)
        return false;
    FillRecord(info, link, attributes, entry.find);
    entry.find.achName = driveName;
    if (link)
        entry.kind = TreeEntryKind::Link;
    else if (!S_ISDIR(own.st_mode))
        entry.kind = TreeEntryKind::File;
    else if (!OnWalkMount(node, own.st_dev, node.fd, hostName.c_str()))
        entry.kind = TreeEntryKind::MountPoint;
    else
        entry.kind = TreeEntryKind::Directory;
    return true;
}

APIRET NodeFromFd(int fd, const std::string& hostPath, const TreeNode* top, HTREE* tree)
{
    auto node = std::make_shared<TreeNode>();
    node->fd = fd;
    node->hostPath = hostPath;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    if (top == nullptr) {
        node->device = status.st_dev;
        node->mountKnown = MountIdAt(fd, "", node->mountId);
    } else {
        node->device = top->device;
        node->mountId = top->mountId;
        node->mountKnown = top->mountKnown;
    }
    *tree = NewHandle(std::move(node));
    return NO_ERROR;
}

// A directory's path as the walk's calls take it, with or without its trailing backslash,
// resolved to its host path; a missing one answers as a path not found.
APIRET ResolveDirectory(const std::string& path, dos::ResolvedPath& resolved)
{
    std::string bare = path;
    while (bare.size() > 3 && (bare.back() == '\\' || bare.back() == '/'))
        bare.pop_back();
    const APIRET rc = dos::ResolvePath(bare, dos::Lookup::Existing, resolved);
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
}

// An entry of an open directory of the walk, looked at as itself (a link is not followed):
// its node, its host name and its status; a missing entry answers with missing's code.
APIRET LookInTree(HTREE tree, const std::string& name, dos::NotFound missing, std::shared_ptr<TreeNode>& node,
                  std::string& hostName, struct stat& status)
{
    node = NodeOf(tree);
    if (node == nullptr)
        return ERROR_INVALID_HANDLE;
    hostName = HostName(name);
    if (BadName(hostName))
        return ERROR_INVALID_NAME;
    if (::fstatat(node->fd, hostName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return dos::ApiretFromErrno(errno, missing);
    return NO_ERROR;
}

}  // namespace

// =======================================================================================
// DosOpenTree

APIRET DosOpenTree(const std::string& path, HTREE* tree, ULONG options)
{
    if (tree == nullptr || (options & ~TREE_FOLLOW_TOP) != 0)
        return ERROR_INVALID_PARAMETER;
    *tree = 0;
    dos::ResolvedPath resolved;
    if (const APIRET rc = ResolveDirectory(path, resolved); rc != NO_ERROR)
        return rc;
    const int follow = (options & TREE_FOLLOW_TOP) ? 0 : O_NOFOLLOW;
    const int fd = ::open(resolved.hostPath.c_str(), O_RDONLY | O_DIRECTORY | follow | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR)
            return ERROR_DIRECTORY;
        return dos::ApiretFromErrno(error, dos::NotFound::Path);
    }
    const APIRET rc = NodeFromFd(fd, resolved.hostPath, nullptr, tree);
    if (rc == NO_ERROR)
        NodeOf(*tree)->atRoot = resolved.drivePath.size() == 3;
    else
        ::close(fd);
    return rc;
}

// =======================================================================================
// DosOpenSubTree

APIRET DosOpenSubTree(HTREE parent, const std::string& name, HTREE* tree)
{
    if (tree == nullptr)
        return ERROR_INVALID_PARAMETER;
    *tree = 0;
    const std::shared_ptr<TreeNode> node = NodeOf(parent);
    if (node == nullptr)
        return ERROR_INVALID_HANDLE;
    const std::string hostName = HostName(name);
    if (BadName(hostName))
        return ERROR_INVALID_NAME;
    const int fd = ::openat(node->fd, hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR)
            return ERROR_DIRECTORY;
        return dos::ApiretFromErrno(error, dos::NotFound::Path);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !OnWalkMount(*node, status.st_dev, fd, "")) {
        ::close(fd);
        return ERROR_NOT_SAME_DEVICE;
    }
    const std::string hostPath = (node->hostPath == "/" ? std::string() : node->hostPath) + "/" + hostName;
    const APIRET rc = NodeFromFd(fd, hostPath, node.get(), tree);
    if (rc != NO_ERROR)
        ::close(fd);
    return rc;
}

// =======================================================================================
// DosReadTree

APIRET DosReadTree(HTREE tree, const std::string& pattern, ULONG attribute, std::vector<TREEENTRY>& entries)
{
    entries.clear();
    const std::shared_ptr<TreeNode> node = NodeOf(tree);
    if (node == nullptr)
        return ERROR_INVALID_HANDLE;
    // A directory stream of its own, so that reads of one directory on several threads and
    // the removals made through the node's descriptor do not share a position.
    const int fd = ::openat(node->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        ::close(fd);
        return dos::ApiretFromErrno(error, dos::NotFound::Path);
    }
    dos::VolumeFacts volume;
    volume.dirFd = node->fd;
    APIRET rc = NO_ERROR;
    for (;;) {
        errno = 0;
        const struct dirent* found = ::readdir(dir);
        if (found == nullptr) {
            if (errno != 0)
                rc = dos::ApiretFromErrno(errno, dos::NotFound::Path);
            break;
        }
        TREEENTRY entry{};
        if (Examine(*node, found->d_name, pattern, attribute, volume, entry))
            entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return rc;
}

// =======================================================================================
// DosDeleteInTree

APIRET DosDeleteInTree(HTREE tree, const std::string& name, ULONG options)
{
    if ((options & ~TREE_LINK_ONLY) != 0)
        return ERROR_INVALID_PARAMETER;
    std::shared_ptr<TreeNode> node;
    std::string hostName;
    struct stat status {};
    if (const APIRET rc = LookInTree(tree, name, dos::NotFound::File, node, hostName, status); rc != NO_ERROR)
        return rc;
    if ((options & TREE_LINK_ONLY) && !S_ISLNK(status.st_mode))
        return ERROR_DIRECTORY;
    if (S_ISDIR(status.st_mode))
        return ERROR_ACCESS_DENIED;
    if (dos::CommandFileInUse(status))
        return ERROR_SHARING_VIOLATION;
    if (!S_ISLNK(status.st_mode) && (status.st_mode & S_IWUSR) == 0)
        return ERROR_ACCESS_DENIED;
    if (::unlinkat(node->fd, hostName.c_str(), 0) != 0)
        return dos::ApiretFromErrno(errno, dos::NotFound::File);
    return NO_ERROR;
}

// =======================================================================================
// DosDeleteDirInTree

APIRET DosDeleteDirInTree(HTREE tree, const std::string& name)
{
    std::shared_ptr<TreeNode> node;
    std::string hostName;
    struct stat status {};
    if (const APIRET rc = LookInTree(tree, name, dos::NotFound::Path, node, hostName, status); rc != NO_ERROR)
        return rc;
    if (!S_ISDIR(status.st_mode))
        return ERROR_DIRECTORY;
    // A mount point is never removed: it stays with what is mounted on it.
    if (!OnWalkMount(*node, status.st_dev, node->fd, hostName.c_str()))
        return ERROR_NOT_SAME_DEVICE;
    if (::unlinkat(node->fd, hostName.c_str(), AT_REMOVEDIR) != 0) {
        const int error = errno;
        if (error == EBUSY)
            return ERROR_NOT_SAME_DEVICE;  // the kernel's word for a mount point it would not remove
        return dos::ApiretFromErrno(error, dos::NotFound::Path);
    }
    return NO_ERROR;
}

// =======================================================================================
// DosIsMountPoint

bool DosIsMountPoint(const std::string& path)
{
    dos::ResolvedPath resolved;
    if (ResolveDirectory(path, resolved) != NO_ERROR || resolved.drivePath.size() <= 3)
        return false;
    const std::string& host = resolved.hostPath;
    // The kernel tells a mount's root itself (bind mounts included) in one call; older
    // kernels leave the attribute out of the mask, and the device and mount ids decide.
    struct statx own {};
    if (::statx(AT_FDCWD, host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MNT_ID, &own) != 0 ||
        !S_ISDIR(own.stx_mode))
        return false;
    if (own.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return (own.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    const std::size_t slash = host.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::string parent = slash == 0 ? std::string("/") : host.substr(0, slash);
    struct statx above {};
    if (::statx(AT_FDCWD, parent.c_str(), 0, STATX_TYPE | STATX_MNT_ID, &above) != 0)
        return false;
    if (own.stx_dev_major != above.stx_dev_major || own.stx_dev_minor != above.stx_dev_minor)
        return true;
    return (own.stx_mask & above.stx_mask & STATX_MNT_ID) != 0 && own.stx_mnt_id != above.stx_mnt_id;
}

// =======================================================================================
// DosQueryDirectoryId

APIRET DosQueryDirectoryId(const std::string& path, ULONG options, DIRECTORYID* id)
{
    if (id == nullptr || (options & ~TREE_NOT_A_LINK) != 0)
        return ERROR_INVALID_PARAMETER;
    dos::ResolvedPath resolved;
    if (const APIRET rc = ResolveDirectory(path, resolved); rc != NO_ERROR)
        return rc;
    struct stat status {};
    const int failed = (options & TREE_NOT_A_LINK) ? ::lstat(resolved.hostPath.c_str(), &status)
                                                   : ::stat(resolved.hostPath.c_str(), &status);
    if (failed != 0)
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    if (!S_ISDIR(status.st_mode))
        return ERROR_DIRECTORY;
    id->device = static_cast<ULONGLONG>(status.st_dev);
    id->inode = static_cast<ULONGLONG>(status.st_ino);
    return NO_ERROR;
}

// =======================================================================================
// DosQueryTreeId

APIRET DosQueryTreeId(HTREE tree, DIRECTORYID* id)
{
    if (id == nullptr)
        return ERROR_INVALID_PARAMETER;
    const std::shared_ptr<TreeNode> node = NodeOf(tree);
    if (node == nullptr)
        return ERROR_INVALID_HANDLE;
    struct stat status;
    if (::fstat(node->fd, &status) != 0)
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    id->device = static_cast<ULONGLONG>(status.st_dev);
    id->inode = static_cast<ULONGLONG>(status.st_ino);
    return NO_ERROR;
}

// =======================================================================================
// DosTreeHoldsMount

bool DosTreeHoldsMount(const std::string& path)
{
    dos::ResolvedPath resolved;
    if (ResolveDirectory(path, resolved) != NO_ERROR)
        return false;
    char real[PATH_MAX];
    if (::realpath(resolved.hostPath.c_str(), real) == nullptr)
        return false;
    const std::string top = std::string(real) == "/" ? std::string("/") : std::string(real) + "/";
    for (const dos::MountRecord& mount : dos::ReadMounts()) {
        const std::string point = mount.mountPoint == "/" ? std::string("/") : mount.mountPoint + "/";
        if (point.size() > top.size() && point.compare(0, top.size(), top) == 0)
            return true;
    }
    return false;
}

// =======================================================================================
// DosCloseTree

APIRET DosCloseTree(HTREE tree)
{
    std::shared_ptr<TreeNode> node;
    {
        std::lock_guard<std::mutex> lock(handlesMutex);
        auto found = handles.find(tree);
        if (found == handles.end())
            return ERROR_INVALID_HANDLE;
        node = std::move(found->second);
        handles.erase(found);
    }
    return NO_ERROR;
}
