// Making a job's copies durable in batches and deleting a move's sources after them.
#include "operations/transferbatch.h"

#include "core/diagnostics.h"
#include "files/dirpath.h"
#include "platform/doscalls.h"

TransferBatch::TransferBatch(DirectoryRemover remover) : remover_(std::move(remover)) {}

// A std::thread destroyed while joinable ends the program, so a running sync is joined here.
// Removals still queued are dropped without being carried out; only Flush deletes sources.
TransferBatch::~TransferBatch()
{
    WaitForBackgroundSync();
}

APIRET TransferBatch::WaitForBackgroundSync()
{
    if (!background_.joinable())
        return NO_ERROR;
    // The join comes before the read because the thread writes backgroundFailed_ without a lock.
    // Resetting the code afterwards means each failure is answered once.
    background_.join();
    const APIRET rc = backgroundFailed_;
    backgroundFailed_ = NO_ERROR;
    CHECK_RC("DosSyncFileSystem", rc, NO_ERROR);
    return rc;
}

void TransferBatch::SyncInBackground()
{
    // One at a time: what waits to be written stays within about two batches.
    if (const APIRET rc = WaitForBackgroundSync(); rc != NO_ERROR && failedBefore_ == NO_ERROR)
        failedBefore_ = rc;
    // The thread gets its own list of paths, since fileSystems_ is cleared below and refilled by
    // Placed while the sync still runs.
    std::vector<std::string> paths;
    for (const auto& [id, path] : fileSystems_)
        paths.push_back(path);
    files_ = 0;
    bytes_ = 0;
    fileSystems_.clear();
    // Forgetting the directory makes the next Placed ask for its file system again. Otherwise more
    // files in the same directory would leave fileSystems_ empty, and the next batch would sync
    // nothing for them.
    lastDirectory_.clear();
    background_ = std::thread([this, paths = std::move(paths)] {
        for (const std::string& path : paths) {
            const APIRET rc = DosSyncFileSystem(path);
            // Later paths are still synced after a failure; only the first code is kept.
            if (rc != NO_ERROR && backgroundFailed_ == NO_ERROR)
                backgroundFailed_ = rc;
        }
    });
}

void TransferBatch::RemoveDirectory(const std::string& path)
{
    if (remover_)
        remover_(path);
    else
        DeleteEmptyDirectory(path);
}

void TransferBatch::Placed(const std::string& targetDirectory, ULONGLONG bytes)
{
    ++files_;
    bytes_ += bytes;
    if (targetDirectory != lastDirectory_) {
        lastDirectory_ = targetDirectory;
        ULONGLONG id = 0;
        if (DosQueryFileSystemId(targetDirectory, &id) == NO_ERROR) {
            bool known = false;
            // Two directories on one file system share an id, so the batch syncs it once through
            // whichever was placed in first.
            for (const auto& [known_id, path] : fileSystems_)
                known = known || known_id == id;
            if (!known)
                fileSystems_.emplace_back(id, targetDirectory);
        }
    }
    FlushWhenFull();
}

void TransferBatch::DeleteLater(const std::string& path)
{
    removals_.push_back({path, false});
}

void TransferBatch::RemoveDirectoryLater(const std::string& path)
{
    // With nothing queued before it, the directory need not wait for a sync.
    if (removals_.empty()) {
        RemoveDirectory(path);
        return;
    }
    removals_.push_back({path, true});
}

void TransferBatch::FlushWhenFull()
{
    if (files_ < kFiles && bytes_ < kBytes)
        return;
    // Sources to delete wait for their sync; copies alone need not hold the copying up.
    if (removals_.empty())
        SyncInBackground();
    else
        Flush();
}

APIRET TransferBatch::Flush()
{
    // A failure left by an earlier background sync counts against this flush too, and being the
    // oldest it is the code returned.
    APIRET failed = failedBefore_;
    failedBefore_ = NO_ERROR;
    if (const APIRET rc = WaitForBackgroundSync(); rc != NO_ERROR && failed == NO_ERROR)
        failed = rc;
    if (files_ != 0) {
        for (const auto& [id, path] : fileSystems_) {
            const APIRET rc = DosSyncFileSystem(path);
            if (CHECK_RC("DosSyncFileSystem", rc, NO_ERROR) != 0 && failed == NO_ERROR)
                failed = rc;
        }
    }
    files_ = 0;
    bytes_ = 0;
    fileSystems_.clear();
    lastDirectory_.clear();
    // The queue is emptied before the outcome is known, so after a failed sync these sources stay
    // for good: a later successful Flush does not delete them.
    std::vector<Removal> removals;
    removals.swap(removals_);
    if (failed != NO_ERROR)
        return failed;
    // Queue order matters: a directory queued after its files is empty by the time its turn comes.
    for (const Removal& removal : removals) {
        if (removal.directory)
            RemoveDirectory(removal.path);
        else
            DosDelete(removal.path);
    }
    return NO_ERROR;
}
