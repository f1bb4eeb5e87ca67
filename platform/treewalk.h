// Walking a directory tree by descriptors: every walk that changes or counts files (delete,
// the trash, copy, move, the counts and sizes, the tree view) opens each directory relative to
// the one above it, never follows a symbolic link and never leaves the mount its top is on.
// A directory is never looked up again by its path from the root, so a directory swapped for a
// link while a walk runs is met as the link it now is. Drive-form names in, return codes out.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

// An open directory of a walk (0 = none); each holds one descriptor until DosCloseTree.
using HTREE = ULONG;

// What an entry of a walked directory is, as itself (a link not followed).
enum class TreeEntryKind {
    File,        // a file or a special file
    Link,        // a symbolic link, to whatever or nothing: removed or copied as the link itself
    Directory,   // a directory on the walk's own mount: the walk may enter it
    MountPoint,  // a directory where another file system, or another mount of this one (a bind
                 // mount), is mounted: the walk leaves it alone
};

struct TREEENTRY {
    FILEFINDBUF find;    // as DosFindFirst gives it: a link's sizes, times and attributes are
                         // its target's, a dangling link's its own
    TreeEntryKind kind;  // what the walk does with it
};

// Opens the directory at a drive path as the top of a walk. ERROR_PATH_NOT_FOUND (3) when it
// is missing, ERROR_DIRECTORY (267) when its last component is a link or not a directory (a
// link is no tree); any other failure maps as DosFindFirst's.
// With TREE_FOLLOW_TOP a link named by the path itself is followed to its directory: the
// directory the user stands in, reached through a link, is the top of its own tree view.
constexpr ULONG TREE_FOLLOW_TOP = 0x0002;
APIRET DosOpenTree(const std::string& path, HTREE* tree, ULONG options = 0);
// Opens the sub-directory `name` of an open directory. ERROR_DIRECTORY (267) when the entry is
// no longer a directory (a link or a file now stands there), ERROR_NOT_SAME_DEVICE (17) when it
// is a mount point (checked on the opened directory itself, so a mount made after the entry
// was read is caught too).
APIRET DosOpenSubTree(HTREE parent, const std::string& name, HTREE* tree);
// Every entry of the directory that matches the find pattern and the search attribute, with
// the filters of DosFindFirst ("." and ".." left out). The entries are read afresh each call.
APIRET DosReadTree(HTREE tree, const std::string& pattern, ULONG attribute, std::vector<TREEENTRY>& entries);
// Removes the file, special file or link `name` of the directory (never through a link; a
// read-only file is refused as DosDelete refuses it, a link whatever its target). With
// TREE_LINK_ONLY anything but a link is refused (ERROR_DIRECTORY, 267) and stays.
constexpr ULONG TREE_LINK_ONLY = 0x0001;
APIRET DosDeleteInTree(HTREE tree, const std::string& name, ULONG options = 0);
// Removes the empty sub-directory `name` of the directory (a link there is refused, 267).
APIRET DosDeleteDirInTree(HTREE tree, const std::string& name);
// Whether a directory path (drive form) is a mount point of another file system or of another
// mount than its parent's; false when it cannot be examined.
bool DosIsMountPoint(const std::string& path);
// Which directory a path leads to: its device and inode. With TREE_NOT_A_LINK the path must
// name a directory itself, not a link to one (ERROR_DIRECTORY, 267, otherwise). A walk that
// took a directory's id when it listed it can tell later whether the path still leads there.
struct DIRECTORYID {
    ULONGLONG device = 0;  // st_dev
    ULONGLONG inode = 0;   // st_ino
    bool operator==(const DIRECTORYID&) const = default;
};
constexpr ULONG TREE_NOT_A_LINK = 0x0004;
APIRET DosQueryDirectoryId(const std::string& path, ULONG options, DIRECTORYID* id);
// The id of an open directory of a walk: the directory its entries were read from, whatever
// its path leads to now. ERROR_INVALID_HANDLE (6) for a handle not open.
APIRET DosQueryTreeId(HTREE tree, DIRECTORYID* id);
// Whether any file system is mounted at or below a directory path (drive form), by the mount
// table; false when the path cannot be resolved.
bool DosTreeHoldsMount(const std::string& path);
APIRET DosCloseTree(HTREE tree);

// Closes its handle when it goes.
class TreeHandle {
public:
    TreeHandle() = default;
    ~TreeHandle() { Close(); }
    TreeHandle(const TreeHandle&) = delete;
    TreeHandle& operator=(const TreeHandle&) = delete;
    HTREE* out() { Close(); return &handle_; }
    HTREE get() const { return handle_; }
    void Close()
    {
        if (handle_ != 0)
            DosCloseTree(handle_);
        handle_ = 0;
    }

private:
    HTREE handle_ = 0;
};
