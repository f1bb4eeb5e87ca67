// The durability of a transfer in batches: the copies a job has placed are made durable
// together (one sync of each target file system per batch of files or bytes) instead of one
// fsync per file, and the sources of a move are deleted only once the batch that holds their
// copies is on disk. A full batch with nothing to delete after it is synced on a thread of its
// own while the copying goes on (one such sync at a time); the end of the job waits for it.
// Worker thread only; one batch per job.
#pragma once

#include "platform/os2def.h"

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TransferBatch {
public:
    // Removes an emptied source directory (a full path ending with a backslash).
    using DirectoryRemover = std::function<void(const std::string& path)>;
    // By default the removal runs on the calling thread (DeleteEmptyDirectory).
    explicit TransferBatch(DirectoryRemover remover = {});
    ~TransferBatch();
    TransferBatch(const TransferBatch&) = delete;
    TransferBatch& operator=(const TransferBatch&) = delete;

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
    // Waits for a sync still running on its own thread, syncs every target file system the
    // batch wrote to since, then deletes what waits. When a sync fails nothing is deleted: the
    // sources stay beside copies that may not last. Answers the first failing sync's code
    // (the thread's included), else 0.
    APIRET Flush();

private:
    struct Removal {
        std::string path;
        bool directory = false;
    };
    void FlushWhenFull();
    // Syncs the batch's file systems on a thread of its own and starts the next batch.
    void SyncInBackground();
    // The code of the sync on its own thread once it has ended (0 when none ran or it worked).
    APIRET WaitForBackgroundSync();

    void RemoveDirectory(const std::string& path);

    DirectoryRemover remover_;                                    // empty: DeleteEmptyDirectory on this thread
    ULONG files_ = 0;                                             // placed since the last flush
    ULONGLONG bytes_ = 0;                                         // their bytes
    std::string lastDirectory_;                                   // the directory last placed in, asked about once
    std::vector<std::pair<ULONGLONG, std::string>> fileSystems_;  // id and a directory on it
    std::vector<Removal> removals_;                               // in the order queued
    std::thread background_;                                      // the sync of the batch before, if running
    APIRET backgroundFailed_ = NO_ERROR;                          // its first failing code (set by it)
    APIRET failedBefore_ = NO_ERROR;                              // a failed sync since the last Flush
};
