// The durability of a transfer in batches: the copies a job has placed are made durable
// together (one sync of each target file system per batch of files or bytes) instead of one
// fsync per file, and the sources of a move are deleted only once the batch that holds their
// copies is on disk. Worker thread only; one batch per job.
#pragma once

#include "platform/os2def.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TransferBatch {
public:
    // Removes an emptied source directory (a full path ending with a backslash).
    using DirectoryRemover = std::function<void(const std::string& path)>;
    // By default the removal runs on the calling thread (DeleteEmptyDirectory).
    explicit TransferBatch(DirectoryRemover remover = {});

    // A batch is made durable after this many files or bytes, whichever comes first.
    static constexpr ULONG kFiles = 4096;
    static constexpr ULONGLONG kBytes = ULONGLONG{4} << 30;

    // A file or link was placed in targetDirectory (a full directory path) with its bytes.
    void Placed(const std::string& targetDirectory, ULONGLONG bytes);
    // The source file of a move, deleted once its copy is durable.
    void DeleteLater(const std::string& path);
    // The source directory of a move (ending with a backslash), removed once the deletions
    // queued before it are done.
    void RemoveDirectoryLater(const std::string& path);
    // Syncs every target file system the batch wrote to, then deletes what waits. When a sync
    // fails nothing is deleted: the sources stay beside copies that may not last. Answers
    // the first failing sync's code, else 0.
    APIRET Flush();

private:
    struct Removal {
        std::string path;
        bool directory = false;
    };
    void FlushWhenFull();

    void RemoveDirectory(const std::string& path);

    DirectoryRemover remover_;                                    // empty: DeleteEmptyDirectory on this thread
    ULONG files_ = 0;                                             // placed since the last flush
    ULONGLONG bytes_ = 0;                                         // their bytes
    std::string lastDirectory_;                                   // the directory last placed in, asked about once
    std::vector<std::pair<ULONGLONG, std::string>> fileSystems_;  // id and a directory on it
    std::vector<Removal> removals_;                               // in the order queued
};
