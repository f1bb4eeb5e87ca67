// DosFindFirst, DosFindNext, DosFindClose: reading a directory one entry per call, with the
// wildcard rules and the attribute filter of the old file systems. Each search keeps its
// directory open and reads entries relative to its descriptor; an entry that vanishes
// between reading and examining it is skipped, never the end of the listing.
// Entries are read and examined in batches ahead of the calls that hand them out. Examining
// (a status and the stored attributes: up to two system calls per entry) is most of the cost
// of a large listing, so a large batch is examined on several threads at once; the first
// batch is small and examined on the caller's thread, so a small directory costs what it
// always did. A search that reads a large directory whole remembers the stored bits it found
// (see storedmemo.h), and the next search of it reads only those of entries changed since.
#include "platform/dos/find.h"
#include "platform/dos/attributes.h"
#include "platform/dos/dosint.h"
#include "platform/dos/filetimes.h"
#include "platform/dos/storedmemo.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <memory>
#include <new>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace {

char Fold(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "*" takes any run, "?" any one character or, at the end of the part, none.
bool MatchPart(std::string_view pattern, std::string_view name)
{
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?'))
        ++p;
    return p == pattern.size();
}

}  // namespace

namespace dos {

bool FindPatternMatches(std::string_view pattern, std::string_view name)
{
    if (pattern == "*" || pattern == "*.*")
        return true;
    size_t patternDot = pattern.rfind('.');
    if (patternDot == std::string_view::npos)
        return MatchPart(pattern, name);
    size_t nameDot = (name == "." || name == "..") ? std::string_view::npos : name.rfind('.');
    std::string_view base = nameDot == std::string_view::npos ? name : name.substr(0, nameDot);
    std::string_view extension = nameDot == std::string_view::npos ? std::string_view() : name.substr(nameDot + 1);
    return MatchPart(pattern.substr(0, patternDot), base) && MatchPart(pattern.substr(patternDot + 1), extension);
}

}  // namespace dos

namespace {

// Batches grow from a few entries, examined at once on the caller's thread, to thousands,
// examined by several threads; a batch of at least kParallelBatch names is shared out.
constexpr size_t kFirstBatch = 64;
constexpr size_t kLargestBatch = 16384;
constexpr size_t kParallelBatch = 1024;
constexpr size_t kNamesPerThread = 512;  // fewer per thread would cost more to start than they save
constexpr unsigned kMaxThreads = 8;
// Entries whose stored bits are remembered cost one system call instead of two; while most of
// the last batch were, half as many threads keep pace, and fewer threads waste less time
// contending for the directory the calls all look into.
constexpr unsigned kMaxThreadsRecalled = 4;

// The stored bits of one examined entry, to be remembered when it is handed out.
struct Remembered {
    bool valid = false;     // the bits may be remembered
    bool recalled = false;  // they were remembered already, and not read
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec changed {};
    ULONG bits = 0;
};

// One search in progress.
struct FindState {
    std::mutex mutex;                  // a created handle may be used from several threads
    DIR* dir = nullptr;                // the open directory, null when every entry has been read
    std::string hostDirectory;         // host path of the directory
    std::string pattern;               // the last component of the search specification
    bool everyName = false;            // the pattern takes every name ("*", "*.*")
    ULONG attribute = 0;               // the search attribute: which of hidden, system, directory to return
    bool atRoot = false;               // the directory is a drive's root: "." and ".." are not entries
    std::vector<std::string> names;    // the names of the last batch, as read
    std::vector<FILEFINDBUF> records;  // what examining them found (the name comes on hand-out)
    std::vector<char> keep;            // whether each is listed
    std::vector<Remembered> remembered;                   // the stored bits each has, to remember
    std::shared_ptr<const dos::StoredBitsMemo> memo;      // the bits remembered before, consulted
    std::unique_ptr<dos::StoredBitsMemo> remembering;     // the bits this search remembers
    bool large = false;                                   // a full batch was read: more than a few entries
    size_t readCount = 0;                                 // names read before the last batch
    size_t recalled = 0;                                  // entries of the last batch whose bits were remembered
    size_t lastBatch = 0;                                 // names the last batch read
    std::ptrdiff_t drift = 0;                             // memo place of an entry less its place in the reading
    size_t readyAt = 0;                // the next of them to hand out
    size_t batch = kFirstBatch;        // names the next batch reads
    APIRET readError = NO_ERROR;       // a failure of reading, reported once the batch is handed out
    // A directory on a volume that can stop answering is read whole on a thread of its own
    // (PrereadSearch); its entries are then handed out from here.
    bool preread = false;                     // the search hands out prereadRecords
    std::vector<FILEFINDBUF> prereadRecords;  // every entry found, in reading order
    size_t prereadAt = 0;                     // the next of them to hand out
    APIRET prereadEnd = ERROR_NO_MORE_FILES;  // what the search answers after the last

    ~FindState() { Close(); }
    void Close()
    {
        if (dir != nullptr)
            ::closedir(dir);
        dir = nullptr;
        // The batch's buffers go with the search: a thread's own handle lives as long as it.
        std::vector<std::string>().swap(names);
        std::vector<FILEFINDBUF>().swap(records);
        std::vector<char>().swap(keep);
        std::vector<Remembered>().swap(remembered);
        memo.reset();
        remembering.reset();
        large = false;
        readCount = 0;
        recalled = 0;
        lastBatch = 0;
        drift = 0;
        readyAt = 0;
        batch = kFirstBatch;
        readError = NO_ERROR;
        preread = false;
        std::vector<FILEFINDBUF>().swap(prereadRecords);
        prereadAt = 0;
        prereadEnd = ERROR_NO_MORE_FILES;
    }
};

thread_local FindState systemHandle;  // HDIR_SYSTEM: every thread has its own

struct HandleTable {
    std::mutex mutex;
    std::map<HDIR, std::shared_ptr<FindState>> handles;
    HDIR next = 2;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

std::shared_ptr<FindState> CreatedHandle(HDIR handle)
{
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.handles.find(handle);
    return it == table.handles.end() ? nullptr : it->second;
}

HDIR NewHandle(std::shared_ptr<FindState> state)
{
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    while (table.next == HDIR_SYSTEM || table.next == HDIR_CREATE || table.next == 0 ||
           table.handles.count(table.next)) {
        ++table.next;
    }
    HDIR handle = table.next++;
    table.handles[handle] = std::move(state);
    return handle;
}

void DropHandle(HDIR handle)
{
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.handles.erase(handle);
}

// The local time of the entries' times. The three times of an entry, and the entries of a
// directory filled at one go, often share a second; converting each second once spares the
// time-zone look-up of the C library that each conversion takes.
class LocalTimes {
public:
    void Pack(std::time_t when, FDATE& date, FTIME& time, FDATETIME* full = nullptr)
    {
        Packed& slot = slots_[static_cast<size_t>(when) % kSlots];
        if (!slot.valid || slot.when != when) {
            slot.when = when;
            dos::PackLocalTime(when, slot.date, slot.time, &slot.full);
            slot.valid = true;
        }
        date = slot.date;
        time = slot.time;
        if (full != nullptr)
            *full = slot.full;
    }

private:
    struct Packed {
        bool valid = false;
        std::time_t when = 0;
        FDATE date{};
        FTIME time{};
        FDATETIME full{};
    };
    static constexpr size_t kSlots = 64;
    Packed slots_[kSlots];
};

void FillRecord(const struct stat& info, bool symbolicLink, ULONG attributes, LocalTimes& times, FILEFINDBUF& record)
{
    bool directory = S_ISDIR(info.st_mode);
    times.Pack(info.st_ctime, record.fdateCreation, record.ftimeCreation);
    times.Pack(info.st_atime, record.fdateLastAccess, record.ftimeLastAccess);
    times.Pack(info.st_mtime, record.fdateLastWrite, record.ftimeLastWrite, &record.lastWrite);
    record.cbFile = directory ? 0 : static_cast<ULONGLONG>(info.st_size);
    record.cbFileAlloc = directory ? 0 : static_cast<ULONGLONG>(info.st_blocks) * 512;
    record.attrFile = attributes;
    record.symbolicLink = symbolicLink;
}

// Examines one directory entry; false when it is to be skipped (vanished, filtered out).
// hostPath is a buffer holding the directory's host path and a slash, reused between entries.
bool ExamineEntry(const FindState& state, int dirFd, const std::string& nameText, std::string& hostPath, size_t prefix,
                  dos::VolumeFacts& volume, LocalTimes& times, const struct timespec& now, size_t& memoAt,
                  FILEFINDBUF& record, Remembered& remembered)
{
    const char* name = nameText.c_str();
    std::string_view entry(nameText);
    bool dotEntry = entry == "." || entry == "..";
    if (dotEntry && state.atRoot)
        return false;
    // The pattern is in drive form, so it meets the name in the form the entry is handed out in.
    if (!state.everyName &&
        !dos::FindPatternMatches(state.pattern, dos::NameNeedsTranslation(entry) ? dos::DriveNameOf(entry) : entry)) {
        return false;
    }
    struct stat info {};
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    bool link = S_ISLNK(info.st_mode);
    if (link) {
        struct stat target {};
        if (::fstatat(dirFd, name, &target, 0) == 0)
            info = target;  // else dangling: the link itself
    }
    hostPath.resize(prefix);
    hostPath += entry;
    // Bits remembered at the entry's present change time are the ones a read would give, on a
    // volume known to stamp every change of them (whose facts the first entry established).
    ULONG known = 0;
    const dos::StoredBitsMemo* memo = state.memo.get();
    const bool recall = memo != nullptr && memo->device() == info.st_dev && volume.known &&
        volume.device == info.st_dev && volume.changeStamped && memo->Find(memoAt, info.st_ino, info.st_ctim, known);
    dos::StoredBits found;
    ULONG attributes =
        dos::AttributesFromStatus(hostPath, nameText, info, volume, recall ? &known : nullptr, recall ? nullptr : &found);
    if (recall || (found.rememberable && dos::ChangeTimeSettled(info.st_ctim, now)))
        remembered = Remembered{true, recall, info.st_dev, info.st_ino, info.st_ctim, recall ? known : found.bits};
    // Hidden, system and directory entries only when asked for; read-only and archived always.
    if ((attributes & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY)) & ~state.attribute)
        return false;
    FillRecord(info, link, attributes, times, record);
    return true;
}

// Examines names[begin, end) into records; keep[i] tells whether entry i is listed.
// A thread of its own (not the caller's) opens the directory once more for itself: system
// calls relative to a descriptor that several threads share contend for its one count.
// drift is where in the memo the range's first entry is expected, less its place in the
// reading; it comes back as found at the range's end.
void ExamineRange(const FindState& state, const std::vector<std::string>& names, size_t begin, size_t end,
                  bool ownDescriptor, std::ptrdiff_t& drift, std::vector<FILEFINDBUF>& records, std::vector<char>& keep,
                  std::vector<Remembered>& remembered)
{
    const int shared = ::dirfd(state.dir);
    const int own = ownDescriptor ? ::openat(shared, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    const int dirFd = own >= 0 ? own : shared;
    std::string hostPath = state.hostDirectory == "/" ? "/" : state.hostDirectory + "/";
    const size_t prefix = hostPath.size();
    dos::VolumeFacts volume;
    volume.dirFd = dirFd;
    LocalTimes times;
    // Read before any entry's status: whatever changes an entry after it gets a later time.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (size_t i = begin; i < end; ++i) {
        const std::ptrdiff_t place = static_cast<std::ptrdiff_t>(state.readCount + i);
        size_t memoAt = static_cast<size_t>(std::max<std::ptrdiff_t>(0, place + drift));
        keep[i] = ExamineEntry(state, dirFd, names[i], hostPath, prefix, volume, times, now, memoAt, records[i],
                               remembered[i]);
        drift = static_cast<std::ptrdiff_t>(memoAt) - place;
    }
    if (own >= 0)
        ::close(own);
}

// recalledBefore: most entries of the batch before had their stored bits remembered.
unsigned ThreadsFor(size_t names, bool recalledBefore)
{
    if (names < kParallelBatch)
        return 1;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned most = recalledBefore ? kMaxThreadsRecalled : kMaxThreads;
    return static_cast<unsigned>(std::min<size_t>({cores, most, names / kNamesPerThread}));
}

// Examines every name, sharing them out among threads when there are many; each thread
// writes its own slice of the records.
// Answers the drift at the end of the names.
std::ptrdiff_t ExamineAll(const FindState& state, const std::vector<std::string>& names,
                          std::vector<FILEFINDBUF>& records, std::vector<char>& keep, std::vector<Remembered>& remembered)
{
    records.resize(names.size());
    keep.assign(names.size(), 0);
    remembered.assign(names.size(), Remembered{});
    const bool recalledBefore = state.lastBatch > 0 && state.recalled * 2 > state.lastBatch;
    unsigned threads = ThreadsFor(names.size(), recalledBefore);
    std::vector<std::thread> helpers;
    size_t slice = (names.size() + threads - 1) / threads;
    std::vector<std::ptrdiff_t> drifts(threads, state.drift);
    for (unsigned t = 1; t < threads; ++t) {
        size_t begin = std::min(names.size(), t * slice);
        size_t end = std::min(names.size(), begin + slice);
        try {
            helpers.emplace_back(ExamineRange, std::cref(state), std::cref(names), begin, end, true,
                                 std::ref(drifts[t]), std::ref(records), std::ref(keep), std::ref(remembered));
        } catch (const std::system_error&) {
            // No thread to be had: here.
            ExamineRange(state, names, begin, end, false, drifts[t], records, keep, remembered);
        }
    }
    ExamineRange(state, names, 0, std::min(names.size(), slice), false, drifts[0], records, keep, remembered);
    for (std::thread& helper : helpers)
        helper.join();
    return drifts.back();
}

// Reads the next batch of names and examines them; false when the directory has no more.
// The names stay with the search and move into the records as they are handed out, so that
// the threads that examine them allocate nothing that the caller's thread frees.
bool ReadBatch(FindState& state)
{
    if (state.dir == nullptr)
        return false;
    std::vector<std::string>& names = state.names;
    names.clear();
    names.reserve(state.batch);
    while (names.size() < state.batch) {
        errno = 0;
        struct dirent* entry = ::readdir(state.dir);
        if (entry == nullptr) {
            int error = errno;
            if (error != 0)
                state.readError = dos::ApiretFromErrno(error, dos::NotFound::Path);
            break;
        }
        names.emplace_back(entry->d_name);
    }
    bool more = names.size() == state.batch && state.readError == NO_ERROR;
    if (more)
        state.large = true;
    state.drift = ExamineAll(state, names, state.records, state.keep, state.remembered);
    state.readCount += names.size();
    state.lastBatch = names.size();
    state.recalled = static_cast<size_t>(std::count_if(state.remembered.begin(), state.remembered.end(),
                                                       [](const Remembered& entry) { return entry.recalled; }));
    state.readyAt = 0;
    state.batch = std::min(kLargestBatch, state.batch * 4);
    if (!more) {
        // Every name is read; the records wait, the error (if any) after them.
        ::closedir(state.dir);
        state.dir = nullptr;
    }
    return true;
}

// Remembers the stored bits of an entry handed out (or filtered out) by a search of a large
// directory that takes every name, on the volume of the first entry remembered: the memo
// then holds the whole directory once the search ends.
// position is the entry's place in the reading, which is its place in the memo.
void Remember(FindState& state, const Remembered& entry, size_t position)
{
    if (!state.large || !state.everyName)
        return;
    if (state.remembering == nullptr && !entry.valid)
        return;  // the memo starts at the first entry it can hold, the ones before skipped
    if (state.remembering == nullptr) {
        const dos::StoredBitsMemo* before = state.memo.get();
        const size_t expected = before != nullptr && before->device() == entry.device ? before->size() : kLargestBatch;
        try {
            state.remembering = std::make_unique<dos::StoredBitsMemo>(entry.device, std::max(expected, position));
            for (size_t skipped = 0; skipped < position; ++skipped)
                state.remembering->Skip();
        } catch (const std::bad_alloc&) {
            state.large = false;  // no memory to remember in: the next search reads every entry
            return;
        }
    }
    try {
        if (entry.valid && state.remembering->device() == entry.device)
            state.remembering->Add(entry.inode, entry.changed, entry.bits);
        else
            state.remembering->Skip();
    } catch (const std::bad_alloc&) {
        state.remembering.reset();
        state.large = false;
    }
}

APIRET NextPrereadEntry(FindState& state, FILEFINDBUF& record, ULONG& count)
{
    if (state.prereadAt < state.prereadRecords.size()) {
        record = std::move(state.prereadRecords[state.prereadAt++]);
        count = 1;
        return NO_ERROR;
    }
    const APIRET end = state.prereadEnd;
    state.Close();
    return end;
}

APIRET NextEntry(FindState& state, FILEFINDBUF& record, ULONG& count)
{
    count = 0;
    if (state.preread)
        return NextPrereadEntry(state, record, count);
    for (;;) {
        while (state.readyAt < state.records.size()) {
            size_t at = state.readyAt++;
            Remember(state, state.remembered[at], state.readCount - state.records.size() + at);
            if (!state.keep[at])
                continue;
            record = std::move(state.records[at]);
            if (dos::NameNeedsTranslation(state.names[at])) {
                record.achName = dos::DriveNameOf(state.names[at]);
            } else {
                record.achName = std::move(state.names[at]);
            }
            count = 1;
            return NO_ERROR;
        }
        if (!ReadBatch(state))
            break;
    }
    APIRET error = state.readError;
    if (error == NO_ERROR && state.remembering != nullptr) {
        try {
            dos::RememberStoredBits(std::move(state.remembering));
        } catch (const std::bad_alloc&) {
            state.remembering.reset();  // the next search reads every entry
        }
    }
    state.Close();
    return error != NO_ERROR ? error : ERROR_NO_MORE_FILES;
}

// Splits "D:\SRC\*.C" into its directory "D:\SRC" and pattern "*.C".
void SplitSpec(const std::string& spec, std::string& directory, std::string& pattern)
{
    size_t cut = spec.find_last_of("\\/");
    size_t driveEnd = spec.size() >= 2 && spec[1] == ':' ? 2 : 0;
    if (cut == std::string::npos) {
        directory = spec.substr(0, driveEnd);
        pattern = spec.substr(driveEnd);
    } else {
        directory = spec.substr(0, cut + 1);
        pattern = spec.substr(cut + 1);
    }
}

APIRET StartSearch(FindState& state, const std::string& fileSpec, ULONG attribute)
{
    state.Close();
    std::string directory;
    std::string pattern;
    SplitSpec(fileSpec, directory, pattern);
    if (pattern.size() > 255)
        return ERROR_FILENAME_EXCED_RANGE;
    dos::ResolvedPath resolved;
    APIRET rc = dos::ResolvePath(directory, dos::Lookup::Existing, resolved);
    if (rc == ERROR_FILE_NOT_FOUND)
        return ERROR_PATH_NOT_FOUND;
    if (rc != NO_ERROR)
        return rc;
    int fd = ::open(resolved.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    state.dir = ::fdopendir(fd);
    if (state.dir == nullptr) {
        int error = errno;
        ::close(fd);
        return dos::ApiretFromErrno(error, dos::NotFound::Path);
    }
    state.hostDirectory = resolved.hostPath;
    state.memo = dos::RememberedStoredBits();
    state.pattern = pattern;
    state.everyName = pattern == "*" || pattern == "*.*";
    state.attribute = attribute;
    state.atRoot = resolved.drivePath.size() == 3;
    // An empty pattern (a specification ending in a backslash) matches nothing.
    if (pattern.empty())
        state.Close();
    return NO_ERROR;
}

// What a whole reading of a directory found, kept by the thread that read it.
struct Preread {
    APIRET start = NO_ERROR;              // the answer of starting the search
    APIRET end = ERROR_NO_MORE_FILES;     // the answer after the last entry
    std::vector<FILEFINDBUF> records;     // every entry found
};

// The host directory a search would read, as spelled; "" when the path does not resolve.
std::string SearchedHostDirectory(const std::string& fileSpec)
{
    std::string directory;
    std::string pattern;
    SplitSpec(fileSpec, directory, pattern);
    std::string host;
    return dos::SpelledHostPath(directory, host) == NO_ERROR ? host : std::string();
}

// The search of a directory on a volume that can stop answering: every entry is read on a
// thread of its own, so that the caller waits only as long as it may (volumewait.h). A
// reading given up on goes on, unobserved, with its own search state.
APIRET PrereadSearch(FindState& state, const std::string& hostDirectory, const std::string& fileSpec, ULONG attribute)
{
    state.Close();
    auto read = std::make_shared<Preread>();
    APIRET refused = NO_ERROR;
    const bool answered = dos::AnswerFromVolume(
        hostDirectory,
        [read, fileSpec, attribute] {
            FindState search;
            read->start = StartSearch(search, fileSpec, attribute);
            while (read->start == NO_ERROR) {
                FILEFINDBUF record;
                ULONG count = 0;
                const APIRET rc = NextEntry(search, record, count);
                if (rc != NO_ERROR) {
                    read->end = rc;
                    break;
                }
                read->records.push_back(std::move(record));
            }
        },
        refused);
    if (!answered)
        return refused;
    if (read->start != NO_ERROR)
        return read->start;
    state.preread = true;
    state.prereadRecords = std::move(read->records);
    state.prereadEnd = read->end;
    return NO_ERROR;
}

}  // namespace

// =======================================================================================
// DosFindFirst
// A failed first search answers ERROR_NO_MORE_FILES when the directory exists but nothing in
// it matches, as the old call did, and ERROR_PATH_NOT_FOUND when the directory is missing.

APIRET DosFindFirst(const std::string& fileSpec, HDIR* handle, ULONG attribute, FILEFINDBUF* result, ULONG* searchCount)
{
    if (handle == nullptr || result == nullptr || searchCount == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::shared_ptr<FindState> created;
    FindState* state = &systemHandle;
    bool fresh = false;
    if (*handle == HDIR_CREATE) {
        created = std::make_shared<FindState>();
        fresh = true;
    } else if (*handle != HDIR_SYSTEM) {
        created = CreatedHandle(*handle);
        if (created == nullptr)
            return ERROR_INVALID_HANDLE;
    }
    if (created != nullptr)
        state = created.get();

    std::unique_lock<std::mutex> lock(state->mutex);
    const std::string hostDirectory = SearchedHostDirectory(fileSpec);
    APIRET rc = !hostDirectory.empty() && !dos::HangProneMountOf(hostDirectory).empty()
                    ? PrereadSearch(*state, hostDirectory, fileSpec, attribute)
                    : StartSearch(*state, fileSpec, attribute);
    ULONG count = 0;
    if (rc == NO_ERROR)
        rc = NextEntry(*state, *result, count);
    *searchCount = count;
    if (rc != NO_ERROR) {
        state->Close();
        return rc;
    }
    lock.unlock();
    if (fresh)
        *handle = NewHandle(created);
    return NO_ERROR;
}

// =======================================================================================
// DosFindNext

APIRET DosFindNext(HDIR handle, FILEFINDBUF* result, ULONG* searchCount)
{
    if (result == nullptr || searchCount == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::shared_ptr<FindState> created;
    FindState* state = &systemHandle;
    if (handle != HDIR_SYSTEM) {
        created = CreatedHandle(handle);
        if (created == nullptr)
            return ERROR_INVALID_HANDLE;
        state = created.get();
    }
    // The system handle is the calling thread's own: no other thread can reach it, so only a
    // created handle is locked (a listing asks for every entry on its own).
    std::unique_lock<std::mutex> lock(state->mutex, std::defer_lock);
    if (created != nullptr)
        lock.lock();
    ULONG count = 0;
    APIRET rc = NextEntry(*state, *result, count);
    *searchCount = count;
    return rc;
}

// =======================================================================================
// DosFindClose

APIRET DosFindClose(HDIR handle)
{
    if (handle == HDIR_SYSTEM) {
        std::lock_guard<std::mutex> lock(systemHandle.mutex);
        systemHandle.Close();
        return NO_ERROR;
    }
    std::shared_ptr<FindState> created = CreatedHandle(handle);
    if (created == nullptr)
        return ERROR_INVALID_HANDLE;
    DropHandle(handle);
    std::lock_guard<std::mutex> lock(created->mutex);
    created->Close();
    return NO_ERROR;
}
