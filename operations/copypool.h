// The copies of a transfer carried out on a few threads beside its worker. Creating, filling
// and naming a file is mostly waiting on the file system, and a file system serves several
// such calls at once (a tree of small files copies three to four times faster on four
// threads). The worker still decides everything in order (the conflict rules, every prompt
// and box); the pool only runs the copies it has decided on, and hands the results back in
// the order they were given, so that each error is reported as if the copies had run one
// after the other.
#pragma once

#include "platform/os2def.h"
#include "platform/treewalk.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class CopyPool {
public:
    // One copy as the worker decided it.
    struct Task {
        std::string sourcePath;  // the entry to copy
        std::string targetPath;  // where it goes
        std::string pendingKey;  // the target as the drive's case rule compares names
        bool knownFree = false;  // the target's name is free in a directory the job made
        ULONG fileNumber = 0;    // the job's number of the file, for the dialog's counter
        // The directory of a tree the source was listed in ("" for the user's own entries),
        // with the id it had: the copy is made only while the path still leads there.
        std::string listedDirectory;
        DIRECTORYID listedId;
        // The result, set by the thread that ran it.
        APIRET rc = NO_ERROR;  // kSpecial: a pipe, socket or device, not opened
        ULONG kind = 0;        // ENTRY_FILE or ENTRY_LINK as found
        ULONGLONG bytes = 0;   // the file's bytes (0 for a link)
        bool ran = false;      // false: dropped by a cancel before it started
    };
    // The result of a task whose source is a pipe, socket or device.
    static constexpr APIRET kSpecial = 0xFFFF;
    // The result of a task whose listed directory's path leads elsewhere now, or whose entry
    // of a tree has become a directory since the walk listed it: not copied.
    static constexpr APIRET kMoved = 0xFFFE;

    // The number of copying threads for this machine (0: copy on the worker alone).
    static unsigned ThreadsForMachine();

    // bytesDone grows by each copied file's bytes as soon as it is copied. Once cancel (the
    // job's flag; null: none) is set, no queued copy starts and the running ones stop between
    // blocks, their temporaries removed.
    CopyPool(unsigned threads, std::atomic<ULONGLONG>& bytesDone, const std::atomic<USHORT>* cancel = nullptr);
    ~CopyPool();
    CopyPool(const CopyPool&) = delete;
    CopyPool& operator=(const CopyPool&) = delete;

    // Copies queued at most, finished or not: enough to keep every thread busy, few enough
    // that a cancel stops soon.
    static constexpr std::size_t kQueued = 32;

    // Queues a copy (the caller takes the oldest first while the queue is Full).
    void Submit(Task task);
    bool Full() const;
    // Whether a queued copy, finished or not, goes to this target (pendingKey form).
    bool Pending(const std::string& pendingKey) const;
    // Takes the oldest copy when it has finished (with wait, once it has); false when there
    // is none or (without wait) the oldest still runs.
    bool TakeOldest(Task& task, bool wait);
    // Hold waits until no copy runs and starts none until Release: a copy that found the
    // disk full can be tried again alone.
    void Hold();
    void Release();
    // Copies not started yet are dropped (they come back with ran false).
    void DropWaiting();
    // How many copies run at this moment.
    unsigned Running() const;
    // The oldest copy not yet taken (its paths and number; rc and the rest not yet known):
    // the file the dialog shows as in progress. False when none is queued.
    bool Oldest(Task& task) const;

private:
    struct Slot {
        Task task;
        bool finished = false;  // or dropped
    };
    void Work();
    bool Cancelled() const { return dropping_ || (cancel_ != nullptr && cancel_->load() != 0); }
    static void Run(Task& task);

    std::atomic<ULONGLONG>& bytesDone_;
    const std::atomic<USHORT>* cancel_;  // the job's cancel flag, or null
    mutable std::mutex mutex_;
    std::condition_variable work_;             // a slot to start, or the end
    std::condition_variable finished_;         // a slot finished, or room in the queue
    std::deque<std::shared_ptr<Slot>> slots_;  // in the order given
    std::size_t nextToStart_ = 0;              // index into slots_
    std::unordered_map<std::string, unsigned> pending_;
    unsigned running_ = 0;  // copies started and not finished
    bool holding_ = false;
    bool dropping_ = false;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
