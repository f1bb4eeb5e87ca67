// Internal interface of the file services of platform/dos: the copy of a host file or tree
// that DosCopy and the cross-volume DosMove share, the removal of a host tree, and the
// process-wide write-verification switch. Only the files of platform/dos include it.
#pragma once

#include "platform/os2def.h"

#include <functional>
#include <string>

namespace dos {

// True while DosSetVerify has write verification on.
bool VerifyWrites();
// True while verification is on and the calling thread has not taken over the syncing in
// batches (DosSetVerifyBatched): each copy is then made durable before it answers.
bool VerifyEachWrite();
// Whether the calling thread has taken over the syncing in batches.
bool VerifyWritesBatched();

// True once the calling thread's copy cancel flag (DosSetCopyCancel) is set.
bool CopyCancelled();

// What happens to an existing target.
enum class Existing {
    Refuse,   // the target must not exist (ERROR_ACCESS_DENIED when it does)
    Replace,  // a file is replaced; a directory receives the source's entries (merge)
    Append,   // a file receives the source's contents after its own
};

// Whose the copies are: the caller's (a copy) or the source's owner and set-id bits (a move).
enum class Ownership { Caller, Source };

// Whether the copy is made durable (fsync of files and directories) before success.
enum class Durability { Buffered, Synced };

// Extended attributes that the target cannot take: dropped, or the copy fails.
enum class Attributes { BestEffort, Required };

// A source that is itself a symbolic link, pipe, socket or device: followed as a copy
// follows it (a link to a file copies the file; a pipe is refused), or kept as the entry it
// is, as a move keeps it (the link travels as a link, the node is made anew).
enum class TopEntry { Follow, Keep };

// Pipes, sockets and devices inside a tree are made anew at the target. Where the target
// refuses one (a device without the right to make it, a file system without such nodes), a
// copy goes on without it; a move must fail instead, since its source is deleted after.
enum class Specials { SkipRefused, Required };

// Directories on another mount inside the tree (a bind mount, a volume mounted there): a copy
// takes their contents; a move refuses them (ERROR_SHARING_VIOLATION), since removing its
// source would reach into what is not part of the tree.
enum class Mounts { Enter, Refuse };

struct CopyOptions {
    Existing existing = Existing::Refuse;
    Ownership ownership = Ownership::Caller;
    Durability durability = Durability::Buffered;
    Attributes attributes = Attributes::BestEffort;
    TopEntry top = TopEntry::Follow;
    Specials specials = Specials::SkipRefused;
    Mounts mounts = Mounts::Enter;
    unsigned long long mountId = 0;  // set by CopyHostEntry: the mount of the source tree
    // The source's own status (a link not followed) when the caller has just taken it: a
    // regular file is then copied without a second look at its name.
    const struct stat* sourceStatus = nullptr;
    // The caller knows the target's name to be free (it made the directory and put every
    // other name there): the target is not looked at first, and a name taken meanwhile is
    // still refused when the copy takes it (the existing option must be Refuse).
    bool targetFree = false;
};

// Copies the host file, symbolic link or directory tree source to the host path target.
// Files are written into an unnamed file (or, where the file system has none, a hidden
// ".ostrel-copy-PID-XXXXXX" beside the target) and new directories are built under such a
// hidden name; each takes its name at the end, so a failed copy leaves no half-written target
// and an existing target whole. A named temporary left by a killed copy is removed by the
// next copy into its directory. Holes of a sparse file stay holes. Links inside a tree are
// copied as links; a top-level link to a file copies the file (unless options.top keeps it).
// An existing target that is a link to a file is written through (its file is replaced or
// appended to, the link stays), as cp does. Refuses a copy onto the same file
// (ERROR_SHARING_VIOLATION) and a directory into itself (ERROR_ACCESS_DENIED).
APIRET CopyHostEntry(const std::string& source, const std::string& target, const CopyOptions& options);

// Removes a host file, link or whole directory tree (links are removed, never followed). It
// never leaves the mount the tree starts on: a directory mounted inside it, even one of the
// same file system (a bind mount), is left whole and answered with ERROR_SHARING_VIOLATION.
APIRET RemoveHostTree(const std::string& path);

// The text of a symbolic link, whatever its length; 0 or the errno.
int ReadLinkText(const std::string& path, std::string& text);

// Makes a named temporary entry of ours in the directory: `create` is tried on fresh names
// (".ostrel-copy-PID-XXXXXX") until it succeeds or fails other than with EEXIST. The directory
// is noted and swept of the temporaries of writers that are gone, as for a copy's own.
// 0 or the errno; `path` gets the name made.
int MakeCopyTemporary(const std::string& directory, std::string& path,
                      const std::function<bool(const std::string&)>& create);

}  // namespace dos
