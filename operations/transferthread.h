// The copy/move worker: `TransferThread` runs a job's entries in order, one step at a time
// as the conflict rules, the error table and the end of a job say, and `CopyTree` carries a
// directory's contents through a nested pass of the same job on the same thread. It talks to
// the user only through its progress dialog (UM_XFER_* messages, resources/messages.h) and ends
// every job by closing that dialog, which releases the job.
#pragma once

#include "platform/os2def.h"

#include <string>

struct TransferJob;

// Thread procedure (argument: the job); also run by CopyTree for a directory's contents.
void TransferThread(void* argument);

// Transfers the contents of the directory sourcePath into targetPath (both without a
// trailing backslash), creating it when missing.
void CopyTree(TransferJob& job, std::string& sourcePath, std::string& targetPath);

// The copy of one file or link, as the worker or a copying thread makes it: a link as the
// same link; a file into a name known to be free without a search for it, else over what
// stands there (the conflict rules have spoken).
APIRET TransferCopyEntry(const std::string& sourcePath, const std::string& targetPath, ULONG kind, bool knownFree);

// Waits for every copy the job's pool still runs and takes up their results in order (the
// boxes of their errors too); before any question or box of its own a pass asks this.
void TransferSettle(TransferJob& job);
// The same, only when a queued copy goes to targetPath (compared as the drive compares names).
void TransferSettleFor(TransferJob& job, const std::string& targetPath);

// How many threads copy files beside a job's worker (the default suits the machine; 0
// copies on the worker alone). Read when a job starts.
void TransferSetCopyThreads(unsigned int threads);

// The shortest time between two showings of the file in progress (100 ms unless set; 0
// shows every file).
void TransferSetProgressInterval(unsigned int milliseconds);

// The path cut after its last backslash, searched from its second-to-last character (a
// directory's own trailing backslash is not taken); the whole text when there is none.
std::string TransferDirectoryPart(const std::string& text);
// What follows that backslash: the last component, a directory keeping its backslash.
std::string TransferLastComponent(const std::string& text);
// The last component without a trailing backslash, lower-cased as the drive's case rule
// compares names (ASCII letters only).
std::string TransferFoldedName(const std::string& path);
