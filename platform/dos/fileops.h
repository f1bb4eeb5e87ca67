// Internal interface of the file services of platform/dos: the copy of a host file or tree
// that DosCopy and the cross-volume DosMove share, the removal of a host tree, and the
// process-wide write-verification switch. Only the files of platform/dos include it.
#pragma once

#include "platform/os2def.h"

#include <string>

namespace dos {

// True while DosSetVerify has write verification on.
bool VerifyWrites();
// True while verification is on and the calling thread has not taken over the syncing in
// batches (DosSetVerifyBatched): each copy is then made durable before it answers.
bool VerifyEachWrite();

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

struct CopyOptions {
    Existing existing = Existing::Refuse;
    Ownership ownership = Ownership::Caller;
    Durability durability = Durability::Buffered;
    Attributes attributes = Attributes::BestEffort;
};

// Copies the host file, symbolic link or directory tree source to the host path target.
// Files and new directories are built under a hidden temporary name beside the target and
// renamed into place at the end, so a failed copy leaves no half-written target and an
// existing target whole. Links inside a tree are copied as links; a top-level link to a
// file copies the file. Refuses a copy onto the same file (ERROR_SHARING_VIOLATION) and a
// directory into itself (ERROR_ACCESS_DENIED).
APIRET CopyHostEntry(const std::string& source, const std::string& target, const CopyOptions& options);

// Removes a host file, link or whole directory tree (links are removed, never followed).
APIRET RemoveHostTree(const std::string& path);

}  // namespace dos
