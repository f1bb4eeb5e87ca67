// The copying threads of a transfer and the queue that hands their results back in order.
#include "operations/copypool.h"

#include "operations/transferthread.h"
#include "platform/doscalls.h"

#include <algorithm>

unsigned CopyPool::ThreadsForMachine()
{
    // Past four threads a file system gains little, and a desktop keeps its other work.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores < 2 ? 0 : std::min(cores, 4U);
}

CopyPool::CopyPool(unsigned threads, std::atomic<ULONGLONG>& bytesDone, const std::atomic<USHORT>* cancel)
    : bytesDone_(bytesDone), cancel_(cancel)
{
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

CopyPool::~CopyPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void CopyPool::Submit(Task task)
{
    auto slot = std::make_shared<Slot>();
    slot->task = std::move(task);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++pending_[slot->task.pendingKey];
        slots_.push_back(std::move(slot));
    }
    work_.notify_one();
}

bool CopyPool::Full() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_.size() >= kQueued;
}

bool CopyPool::Pending(const std::string& pendingKey) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.count(pendingKey) != 0;
}

bool CopyPool::TakeOldest(Task& task, bool wait)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (slots_.empty())
        return false;
    if (!slots_.front()->finished) {
        if (!wait)
            return false;
        finished_.wait(lock, [this] { return slots_.front()->finished; });
    }
    task = std::move(slots_.front()->task);
    slots_.pop_front();
    --nextToStart_;
    const auto key = pending_.find(task.pendingKey);
    if (key != pending_.end() && --key->second == 0)
        pending_.erase(key);
    return true;
}

void CopyPool::DropWaiting()
{
    std::lock_guard<std::mutex> lock(mutex_);
    dropping_ = true;
}

unsigned CopyPool::Running() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

bool CopyPool::Oldest(Task& task) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (slots_.empty())
        return false;
    const Task& oldest = slots_.front()->task;
    task.sourcePath = oldest.sourcePath;
    task.targetPath = oldest.targetPath;
    task.fileNumber = oldest.fileNumber;
    return true;
}

void CopyPool::Work()
{
    // The job syncs what it copied in batches: no fsync per file on this thread either.
    DosSetVerifyBatched(TRUE);
    // A cancel of the job stops this thread's copy between two blocks.
    DosSetCopyCancel(cancel_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || (!holding_ && nextToStart_ < slots_.size()); });
        if (holding_ || nextToStart_ >= slots_.size())
            return;  // stopping, and nothing left to start
        const std::shared_ptr<Slot> slot = slots_[nextToStart_++];
        if (Cancelled()) {
            slot->finished = true;  // a cancelled job starts nothing more
            finished_.notify_all();
            continue;
        }
        ++running_;
        lock.unlock();
        Run(slot->task);
        if (slot->task.rc == NO_ERROR)
            bytesDone_ += slot->task.bytes;
        lock.lock();
        --running_;
        slot->finished = true;
        finished_.notify_all();
    }
}

void CopyPool::Hold()
{
    std::unique_lock<std::mutex> lock(mutex_);
    holding_ = true;
    finished_.wait(lock, [this] { return running_ == 0; });
}

void CopyPool::Release()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = false;
    }
    work_.notify_all();
}

// What the worker would do for the file itself: look at what the source is (a pipe, socket
// or device is never opened), then copy a link as the same link and a file's contents.
void CopyPool::Run(Task& task)
{
    task.ran = true;
    DIRECTORYID now;
    if (!task.listedDirectory.empty() &&
        (DosQueryDirectoryId(task.listedDirectory, 0, &now) != NO_ERROR || now != task.listedId)) {
        task.rc = kMoved;
        return;
    }
    ULONG kind = ENTRY_NONE;
    ULONGLONG size = 0;
    task.rc = DosQueryEntryKind(task.sourcePath, &kind, &size);
    if (task.rc != NO_ERROR)
        return;
    task.kind = kind;
    if (kind == ENTRY_DIRECTORY && !task.listedDirectory.empty()) {
        // The walk listed no directory here: one put in the entry's place since is not
        // copied by its path, which may lead anywhere by now.
        task.rc = kMoved;
        return;
    }
    if (kind == ENTRY_SPECIAL) {
        task.rc = kSpecial;
        return;
    }
    task.bytes = kind == ENTRY_FILE ? size : 0;
    task.rc = TransferCopyEntry(task.sourcePath, task.targetPath, kind, task.knownFree);
}
