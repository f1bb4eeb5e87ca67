// Making a job's copies durable in batches and deleting a move's sources after them.
#include "operations/transferbatch.h"

#include "app/diagnostics.h"
#include "files/dirpath.h"
#include "platform/doscalls.h"

TransferBatch::TransferBatch(DirectoryRemover remover) : remover_(std::move(remover)) {}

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
    if (files_ >= kFiles || bytes_ >= kBytes)
        Flush();
}

APIRET TransferBatch::Flush()
{
    APIRET failed = NO_ERROR;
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
    std::vector<Removal> removals;
    removals.swap(removals_);
    if (failed != NO_ERROR)
        return failed;
    for (const Removal& removal : removals) {
        if (removal.directory)
            RemoveDirectory(removal.path);
        else
            DosDelete(removal.path);
    }
    return NO_ERROR;
}
