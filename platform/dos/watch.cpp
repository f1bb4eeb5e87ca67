// DosWatchDirectories and DosCloseWatch: one inotify instance and one thread per watch. The
// thread sleeps in poll() until the host reports something or the watch is closed, so a watch
// costs no processor time while nothing changes; each batch of host events it reads becomes one
// report. The watch limit is the user's max_user_watches, of which a watch takes at most half.
// Serves: DosWatchDirectories, DosCloseWatch.
#include "platform/watch.h"
#include "platform/dos/dosint.h"
#include "platform/dos/volumewait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

// What the host reports as a change of an entry; access and open are left out, so that the
// program's own scans never wake its watch.
constexpr uint32_t kEntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
constexpr const char* kLimitFile = "/proc/sys/fs/inotify/max_user_watches";

// One watch: its inotify instance, the event that ends it and the thread that reads both.
struct Watch {
    int inotify = -1;  // the inotify descriptor
    int wake = -1;     // eventfd written by DosCloseWatch
    PFNWATCH report = nullptr;
    void* context = nullptr;
    std::set<int> watching;  // watch descriptors of the current set (the caller's thread only)
    std::thread reader;      // runs Read until wake is written

    ~Watch()
    {
        if (inotify >= 0)
            close(inotify);
        if (wake >= 0)
            close(wake);
    }
};

// The open watches by handle. Never destroyed: a program that ends without closing its
// watches (an internal error, an assertion) must not have their running threads torn down
// under them while it exits.
using WatchTable = std::map<HWATCH, std::unique_ptr<Watch>>;
WatchTable& watches = *new WatchTable;
std::mutex tableLock;  // guards the table and the counter
HWATCH nextHandle = 1;

// The changes one batch of host events stands for.
ULONG ChangesIn(const char* buffer, ssize_t length)
{
    ULONG changes = 0;
    for (ssize_t offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        if (event->mask & IN_Q_OVERFLOW)
            changes |= WATCH_OVERFLOW;
        if (event->mask & kSelfEvents)
            changes |= WATCH_GONE;
        if (event->mask & kEntryEvents)
            changes |= WATCH_ENTRIES;
        offset += ssize_t(sizeof(inotify_event) + event->len);
    }
    return changes;
}

void Read(Watch* watch)
{
    alignas(inotify_event) char buffer[64 * 1024];
    pollfd waits[2] = {{watch->inotify, POLLIN, 0}, {watch->wake, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents != 0)
            return;
        const ssize_t length = read(watch->inotify, buffer, sizeof buffer);
        if (length < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (length <= 0)
            return;
        const ULONG changes = ChangesIn(buffer, length);
        if (changes != 0)
            watch->report(watch->context, changes);
    }
}

// The user's watch limit: max_user_watches, lowered by OSTREL_WATCH_LIMIT when that is set
// to a smaller number. 0 when neither can be read.
ULONG WatchLimit()
{
    unsigned long limit = 0;
    std::ifstream file(kLimitFile);
    file >> limit;
    if (const char* lower = std::getenv("OSTREL_WATCH_LIMIT"); lower != nullptr && *lower != 0) {
        const unsigned long value = std::strtoul(lower, nullptr, 10);
        if (limit == 0 || value < limit)
            limit = value;
    }
    return ULONG(limit);
}

// The host path of a drive-form directory; its code when it cannot be found. A directory on
// a network or FUSE volume is not watched (ERROR_NOT_SUPPORTED): inotify hears nothing of
// what other machines change there, and its look-up of the path would hang with the server.
APIRET HostDirectory(const std::string& directory, std::string& host)
{
    std::string spelled;
    if (dos::SpelledHostPath(directory, spelled) == NO_ERROR && !dos::HangProneMountOf(spelled).empty())
        return ERROR_NOT_SUPPORTED;
    dos::ResolvedPath resolved;
    const APIRET rc = dos::ResolvePath(directory, dos::Lookup::Existing, resolved);
    if (rc != NO_ERROR)
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
    host = resolved.hostPath;
    return NO_ERROR;
}

// Adds one directory to the instance: its watch descriptor, or -1 with errno set. A directory
// the instance watches already keeps its descriptor, so that changing the set loses no report
// of a directory that stays in it.
int AddDirectory(int inotify, const std::string& host)
{
    const uint32_t mask = kEntryEvents | kSelfEvents | IN_ONLYDIR | IN_EXCL_UNLINK;
    return inotify_add_watch(inotify, host.c_str(), mask);
}

APIRET FirstFailure(int error)
{
    if (error == ENOTDIR || error == ENOENT)
        return ERROR_PATH_NOT_FOUND;
    if (error == ENOSPC)
        return ERROR_TOO_MANY_OPEN_FILES;
    return dos::ApiretFromErrno(error, dos::NotFound::Path);
}

// The other directories, as far as the limit goes, into `added`; false when they did not fit.
bool AddOthers(int inotify, const std::vector<std::string>& directories, const WATCHINFO& info, std::set<int>& added)
{
    if (info.limit != 0 && directories.size() > info.limit / 2)
        return false;
    for (std::size_t i = 1; i < directories.size(); ++i) {
        std::string host;
        if (HostDirectory(directories[i], host) != NO_ERROR)
            continue;
        const int descriptor = AddDirectory(inotify, host);
        if (descriptor >= 0)
            added.insert(descriptor);
        else if (errno == ENOSPC)
            return false;
    }
    return true;
}

// Makes the instance watch the directories, as far as they fit, and nothing else. When the
// first cannot be watched its code comes back and the set stays as it was.
APIRET WatchSet(Watch& watch, const std::vector<std::string>& directories, WATCHINFO& info)
{
    std::string first;
    APIRET rc = HostDirectory(directories[0], first);
    if (rc != NO_ERROR)
        return rc;
    const int firstDescriptor = AddDirectory(watch.inotify, first);
    if (firstDescriptor < 0)
        return FirstFailure(errno);
    std::set<int> added{firstDescriptor};
    if (!AddOthers(watch.inotify, directories, info, added)) {
        // What the attempt took goes back to the user's other programs.
        info.fellBack = TRUE;
        for (int descriptor : added) {
            if (descriptor != firstDescriptor)
                inotify_rm_watch(watch.inotify, descriptor);
        }
        added = {firstDescriptor};
    }
    for (int descriptor : watch.watching) {
        if (added.count(descriptor) == 0)
            inotify_rm_watch(watch.inotify, descriptor);
    }
    watch.watching = std::move(added);
    info.watched = ULONG(watch.watching.size());
    return NO_ERROR;
}

APIRET OpenWatch(Watch& watch)
{
    watch.inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch.inotify < 0)
        return errno == EMFILE || errno == ENFILE ? ERROR_TOO_MANY_OPEN_FILES : dos::ApiretFromErrno(errno);
    watch.wake = eventfd(0, EFD_CLOEXEC);
    return watch.wake >= 0 ? NO_ERROR : ERROR_TOO_MANY_OPEN_FILES;
}

}  // namespace

// =======================================================================================
// DosWatchDirectories

APIRET DosWatchDirectories(const std::vector<std::string>& directories, PFNWATCH report, void* context, HWATCH* watch,
                           WATCHINFO* info)
{
    if (directories.empty() || watch == nullptr || (*watch == 0 && report == nullptr))
        return ERROR_INVALID_PARAMETER;
    WATCHINFO taken;
    taken.requested = ULONG(directories.size());
    taken.limit = WatchLimit();
    if (*watch != 0) {
        std::lock_guard guard(tableLock);
        auto found = watches.find(*watch);
        if (found == watches.end())
            return ERROR_INVALID_HANDLE;
        const APIRET rc = WatchSet(*found->second, directories, taken);
        if (rc == NO_ERROR && info != nullptr)
            *info = taken;
        return rc;
    }
    auto record = std::make_unique<Watch>();
    APIRET rc = OpenWatch(*record);
    if (rc == NO_ERROR)
        rc = WatchSet(*record, directories, taken);
    if (rc != NO_ERROR)
        return rc;
    record->report = report;
    record->context = context;
    record->reader = std::thread(Read, record.get());
    std::lock_guard guard(tableLock);
    *watch = nextHandle++;
    watches.emplace(*watch, std::move(record));
    if (info != nullptr)
        *info = taken;
    return NO_ERROR;
}

// =======================================================================================
// DosCloseWatch

APIRET DosCloseWatch(HWATCH watch)
{
    std::unique_ptr<Watch> record;
    {
        std::lock_guard guard(tableLock);
        auto found = watches.find(watch);
        if (found == watches.end())
            return ERROR_INVALID_HANDLE;
        record = std::move(found->second);
        watches.erase(found);
    }
    // An eventfd write of one can only fail when the counter is full, which one write per
    // watch never reaches.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(record->wake, &one, sizeof one);
    if (record->reader.joinable())
        record->reader.join();
    return NO_ERROR;
}
