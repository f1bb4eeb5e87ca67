// One directory of a tree walk, read with the scan's rules (find pattern, attribute filter,
// mask patterns, the directories-only pass), each entry handed to the walk with its kind.
// Unlike the scan's own pass it tells a link to a directory from the directory, so no walk
// ever goes through a link. Used by the tree view, the sub-directory sizes, CountFiles and the
// delete worker; the listing of one directory is scan.h's.
#pragma once

#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/treewalk.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

// What an entry found by a walk is.
enum class WalkEntry {
    File,           // a file, a link to a file, or a dangling link
    Directory,      // a directory the walk may go into
    LinkDirectory,  // a symbolic link to a directory: listed as itself, never walked
    MountPoint,     // a directory where another file system or mount is mounted: never walked
};

// Receives each entry in the order the directory is read; the record lives for the call only.
using WalkSink = std::function<void(const FILEFINDBUF& find, WalkEntry kind)>;

// One pass over a directory (a full path ending with a backslash): every entry matching the
// find pattern and the search attribute, and one of the patterns when a list is given; "."
// and ".." are never handed on. An attribute of exactly 0x10 or 0x16 passes directories only.
// Returns the number of directories handed on (links to directories included, as the scan
// counts them). A search that ends with a code other than 0 and ERROR_NO_MORE_FILES writes
// "DosFindFirst/Next Return Code %lu for directory %s" with the directory to the debug log;
// the entries found before stay handed on. *endCode, when given, gets that last code. With
// failures given, such a code is added there instead of logged, for the caller to log with
// LogWalkFailure when its turn comes (a walk on several threads keeps its log in order so).
ULONG WalkPass(std::string_view directory, const std::string& pattern, ULONG attribute, const ItemList* patterns,
               const WalkSink& sink, APIRET* endCode = nullptr, std::vector<APIRET>* failures = nullptr);

// Writes the debug log's line for a search of directory that ended with rc.
void LogWalkFailure(std::string_view directory, APIRET rc);

// A directory read as the directory scan reads one: a first pass with the pattern (the mask,
// or "*" when the mask holds several patterns, which then filter), and, when it handed on no
// directory, a second pass over the directories alone with directoriesAttribute and no
// patterns. So directories are walked whatever the mask, unless the mask itself took some.
// Failures, when given, gets the failed searches' codes instead of the log, as for WalkPass.
void WalkLevel(std::string_view directory, const std::string& pattern, ULONG attribute, const ItemList* patterns,
               ULONG directoriesAttribute, const WalkSink& sink, std::vector<APIRET>* failures = nullptr);

// The same two passes over an open directory of a descriptor walk (platform/treewalk.h), whose
// drive-form path `shown` names it in the debug log. A link is handed on as itself (a link to a
// directory as LinkDirectory), a mount point as MountPoint.
ULONG WalkPass(HTREE tree, std::string_view shown, const std::string& pattern, ULONG attribute,
               const ItemList* patterns, const WalkSink& sink, APIRET* endCode = nullptr,
               std::vector<APIRET>* failures = nullptr);
void WalkLevel(HTREE tree, std::string_view shown, const std::string& pattern, ULONG attribute,
               const ItemList* patterns, ULONG directoriesAttribute, const WalkSink& sink,
               std::vector<APIRET>* failures = nullptr);

// Opens the directory at `path` (a full path ending with a backslash) for a walk: from the open
// directory parent by its last name, or by its path when parent is 0 (the top, which may be
// reached through a link: the walk starts where the user stands). A failure is
// logged as a search of it would be (or added to failures), except a mount point or a link
// met in its place (ERROR_NOT_SAME_DEVICE, ERROR_DIRECTORY), which the walk passes over.
APIRET WalkOpen(HTREE parent, const std::string& path, TreeHandle& directory, std::vector<APIRET>* failures = nullptr);

// The find pattern of a first pass for a mask: "*" when the program filters by its pattern
// list, the mask itself otherwise.
std::string WalkPattern(const std::string& mask, const ItemList* patterns);

// The names (as stored) of the symbolic links to directories in a directory, read in one pass
// over all its entries. Lets a walk that starts from a list someone else read tell links apart.
std::unordered_set<std::string> LinkedDirectoriesIn(std::string_view directory);

// The threads a walk reads its directories on. Reading a directory is a handful of system
// calls per entry and the directories of a tree are independent, so a walk queues one job
// per directory and several threads work them off; a job may queue the jobs of the
// directories it finds. Threads are started only as jobs wait for them (a walk of one small
// directory starts one), and the thread that waits works off jobs too, so a walk goes on even
// when no thread can be had. Every thread has its own search handle (HDIR_SYSTEM).
class WalkWorkers {
public:
    WalkWorkers();
    ~WalkWorkers();  // waits for every job queued
    WalkWorkers(const WalkWorkers&) = delete;
    WalkWorkers& operator=(const WalkWorkers&) = delete;

    // Queues a job; jobs start in the order they were queued.
    void Queue(std::function<void()> job);
    // Works off jobs on the calling thread until done() holds; done() is asked with the
    // workers' lock held, after each job ends, so what a job did before it ended is seen.
    void WaitUntil(const std::function<bool()>& done);
    // Waits until no job is queued or running.
    void WaitIdle();

private:
    void Work();
    // Runs the first queued job with the lock given back for the while.
    void RunFirst(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;                        // guards everything below
    std::condition_variable queued_;          // for the threads: a job was queued, or the end came
    std::condition_variable changed_;         // for a waiter: a job was queued or ended
    std::deque<std::function<void()>> jobs_;  // queued, not yet started
    std::vector<std::thread> threads_;        // started so far, at most kMaxThreads
    unsigned idle_ = 0;                       // threads waiting for a job
    unsigned running_ = 0;                    // jobs started and not yet ended
    unsigned waiting_ = 0;                    // callers of WaitUntil waiting on changed_
    bool ending_ = false;                     // the workers are going away
};
