// One directory of a tree walk (see walklevel.h). The pass applies the scan's filters entry
// for entry, so a walk lists exactly what the scan would list, and adds only the distinction
// between a directory and a link to one.
#include "files/walklevel.h"

#include "core/diagnostics.h"
#include "files/listing.h"
#include "files/wildcard.h"

#include <algorithm>
#include <system_error>

namespace {

// Search attributes of a directories-only pass; directories only when exactly one of them.
// Every entry a directory holds: links are sought among all of them.
constexpr ULONG kEverything = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
// Threads of a walk: the reading is system calls on one disk, and beyond this many threads
// they only wait on each other in the file system.
constexpr unsigned kMaxThreads = 8;

WalkEntry KindOf(const FILEFINDBUF& find)
{
    if (!(find.attrFile & FILE_DIRECTORY))
        return WalkEntry::File;
    return find.symbolicLink ? WalkEntry::LinkDirectory : WalkEntry::Directory;
}

WalkEntry KindOf(const TREEENTRY& entry)
{
    switch (entry.kind) {
    case TreeEntryKind::Directory: return WalkEntry::Directory;
    case TreeEntryKind::MountPoint: return WalkEntry::MountPoint;
    case TreeEntryKind::Link:
        return (entry.find.attrFile & FILE_DIRECTORY) ? WalkEntry::LinkDirectory : WalkEntry::File;
    case TreeEntryKind::File: break;
    }
    return WalkEntry::File;
}

// Hands on an entry the pass takes; true when it counts as a directory of the level.
bool HandOn(const FILEFINDBUF& find, WalkEntry kind, bool directoriesOnly, const ItemList* patterns,
            const WalkSink& sink)
{
    const bool selfOrParent = find.achName == "." || find.achName == "..";
    if (selfOrParent || (kind == WalkEntry::File && directoriesOnly) ||
        (patterns != nullptr && !MatchesAnyPattern(patterns, find.achName)))
        return false;
    sink(find, kind);
    return kind != WalkEntry::File;
}

bool DirectoriesOnly(ULONG attribute)
{
    return attribute == kDirectoriesOnly || attribute == kDirectoriesOnlyWithHidden;
}

// Whether a first pass handed on everything a second would (see WalkLevel).
bool SecondPassNeeded(const std::string& pattern, ULONG attribute, const ItemList* patterns, ULONG directoriesAttribute,
                      ULONG directories, APIRET rc)
{
    const bool everyName = (pattern == "*" || pattern == "*.*") && patterns == nullptr;
    const ULONG filterBits = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
    if (everyName && (directoriesAttribute & filterBits & ~attribute) == 0)
        return false;
    const bool readable =
        rc == NO_ERROR || rc == ERROR_NO_MORE_FILES || rc == ERROR_FILENAME_EXCED_RANGE || rc == ERROR_INVALID_NAME;
    return directories == 0 && readable;
}

}  // namespace

// =======================================================================================
// WalkPass

ULONG WalkPass(std::string_view directory, const std::string& pattern, ULONG attribute, const ItemList* patterns,
               const WalkSink& sink, APIRET* endCode, std::vector<APIRET>* failures)
{
    const std::string_view dir = TrimBlanks(directory);
    const bool directoriesOnly = attribute == kDirectoriesOnly || attribute == kDirectoriesOnlyWithHidden;
    ULONG directories = 0;

    std::string spec(dir);
    spec += pattern;
    FILEFINDBUF find;
    HDIR handle = HDIR_SYSTEM;
    ULONG count = 1;
    APIRET rc = DosFindFirst(spec, &handle, attribute, &find, &count);
    while (rc == NO_ERROR) {
        const WalkEntry kind = KindOf(find);
        const bool selfOrParent = find.achName == "." || find.achName == "..";
        if (!selfOrParent && (kind != WalkEntry::File || !directoriesOnly) &&
            (patterns == nullptr || MatchesAnyPattern(patterns, find.achName))) {
            sink(find, kind);
            if (kind != WalkEntry::File)
                ++directories;
        }
        count = 1;
        rc = DosFindNext(handle, &find, &count);
    }
    // The directory that could not be read is named, not the one the window shows: in a walk
    // they differ, and the line is what tells the support contact which one it was.
    if (rc != NO_ERROR && rc != ERROR_NO_MORE_FILES) {
        if (failures != nullptr)
            failures->push_back(rc);
        else
            LogWalkFailure(dir, rc);
    }
    DosFindClose(handle);
    if (endCode != nullptr)
        *endCode = rc;
    return directories;
}

ULONG WalkPass(HTREE tree, std::string_view shown, const std::string& pattern, ULONG attribute,
               const ItemList* patterns, const WalkSink& sink, APIRET* endCode, std::vector<APIRET>* failures)
{
    std::vector<TREEENTRY> entries;
    const APIRET rc = DosReadTree(tree, pattern, attribute, entries);
    const bool directoriesOnly = DirectoriesOnly(attribute);
    ULONG directories = 0;
    for (const TREEENTRY& entry : entries) {
        if (HandOn(entry.find, KindOf(entry), directoriesOnly, patterns, sink))
            ++directories;
    }
    if (rc != NO_ERROR) {
        if (failures != nullptr)
            failures->push_back(rc);
        else
            LogWalkFailure(shown, rc);
    }
    if (endCode != nullptr)
        *endCode = rc == NO_ERROR ? ERROR_NO_MORE_FILES : rc;
    return directories;
}

// =======================================================================================
// LogWalkFailure

void LogWalkFailure(std::string_view directory, APIRET rc)
{
    LogFormatted("DosFindFirst/Next Return Code %lu for directory %s\n", static_cast<unsigned long>(rc),
                 std::string(TrimBlanks(directory)).c_str());
}

// =======================================================================================
// WalkLevel

void WalkLevel(std::string_view directory, const std::string& pattern, ULONG attribute, const ItemList* patterns,
               ULONG directoriesAttribute, const WalkSink& sink, std::vector<APIRET>* failures)
{
    APIRET rc = NO_ERROR;
    const ULONG directories = WalkPass(directory, pattern, attribute, patterns, sink, &rc, failures);
    // A first pass that took every name and every directory the second pass would take has
    // already handed on all there is: the second would find nothing new, and reading each
    // directory without sub-directories twice would double the cost of a walk.
    const bool everyName = (pattern == "*" || pattern == "*.*") && patterns == nullptr;
    const ULONG filterBits = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
    if (everyName && (directoriesAttribute & filterBits & ~attribute) == 0)
        return;
    // An unreadable directory has been logged; a second search of it would only log again. A
    // pattern the file system cannot take (too long, a refused character) only found nothing.
    const bool readable =
        rc == NO_ERROR || rc == ERROR_NO_MORE_FILES || rc == ERROR_FILENAME_EXCED_RANGE || rc == ERROR_INVALID_NAME;
    if (directories == 0 && readable)
        WalkPass(directory, "*", directoriesAttribute, nullptr, sink, nullptr, failures);
}

void WalkLevel(HTREE tree, std::string_view shown, const std::string& pattern, ULONG attribute,
               const ItemList* patterns, ULONG directoriesAttribute, const WalkSink& sink,
               std::vector<APIRET>* failures)
{
    APIRET rc = NO_ERROR;
    const ULONG directories = WalkPass(tree, shown, pattern, attribute, patterns, sink, &rc, failures);
    if (SecondPassNeeded(pattern, attribute, patterns, directoriesAttribute, directories, rc))
        WalkPass(tree, shown, "*", directoriesAttribute, nullptr, sink, nullptr, failures);
}

APIRET WalkOpen(HTREE parent, const std::string& path, TreeHandle& directory, std::vector<APIRET>* failures)
{
    APIRET rc = NO_ERROR;
    if (parent == 0) {
        rc = DosOpenTree(std::string(TrimBlanks(path)), directory.out(), TREE_FOLLOW_TOP);
    } else {
        std::string_view bare(path);
        if (!bare.empty() && bare.back() == '\\')
            bare.remove_suffix(1);
        const std::size_t slash = bare.rfind('\\');
        rc = DosOpenSubTree(parent, std::string(slash == std::string_view::npos ? bare : bare.substr(slash + 1)),
                            directory.out());
    }
    if (rc == NO_ERROR || rc == ERROR_NOT_SAME_DEVICE || rc == ERROR_DIRECTORY)
        return rc;
    if (failures != nullptr)
        failures->push_back(rc);
    else
        LogWalkFailure(path, rc);
    return rc;
}

std::string WalkPattern(const std::string& mask, const ItemList* patterns)
{
    return patterns != nullptr ? std::string("*") : mask;
}

// =======================================================================================
// LinkedDirectoriesIn

std::unordered_set<std::string> LinkedDirectoriesIn(std::string_view directory)
{
    std::unordered_set<std::string> links;
    WalkPass(directory, "*", kEverything, nullptr, [&links](const FILEFINDBUF& find, WalkEntry kind) {
        if (kind == WalkEntry::LinkDirectory)
            links.insert(find.achName);
    });
    return links;
}

// =======================================================================================
// WalkWorkers

WalkWorkers::WalkWorkers() = default;

WalkWorkers::~WalkWorkers()
{
    WaitIdle();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void WalkWorkers::Queue(std::function<void()> job)
{
    std::unique_lock<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    const unsigned limit = std::min(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
    if (jobs_.size() > idle_ && threads_.size() < limit) {
        try {
            threads_.emplace_back(&WalkWorkers::Work, this);
        } catch (const std::system_error&) {
            // No thread to be had: the threads there are, and the one that waits, do the work.
        }
    }
    const bool waiters = waiting_ != 0;
    lock.unlock();
    queued_.notify_one();
    if (waiters)
        changed_.notify_all();
}

void WalkWorkers::WaitUntil(const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done()) {
        if (jobs_.empty()) {
            ++waiting_;
            changed_.wait(lock);
            --waiting_;
            continue;
        }
        RunFirst(lock);
    }
}

void WalkWorkers::WaitIdle()
{
    WaitUntil([this] { return jobs_.empty() && running_ == 0; });
}

void WalkWorkers::RunFirst(std::unique_lock<std::mutex>& lock)
{
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    job();
    job = nullptr;  // what the job holds goes before the waiter hears that it ended
    lock.lock();
    --running_;
    if (waiting_ != 0)
        changed_.notify_all();
}

void WalkWorkers::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (!jobs_.empty()) {
            RunFirst(lock);
            continue;
        }
        if (ending_)
            return;
        ++idle_;
        queued_.wait(lock);
        --idle_;
    }
}
