// The per-user switch-list registry: one small file per entry in a private directory, written
// atomically (temporary file, then rename), read by every instance of the program. Owns the
// runtime directory, the file format and the pruning of entries whose process has ended.
// Does not merge in the desktop's windows (switchlist.cpp does).
#include "platform/dos/privatedir.h"
#include "platform/pm/switchlist.h"
#include "platform/pm/utf8text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kRegistryFolder[] = "switchlist";
constexpr char kEntryPrefix[] = "sw-";
constexpr char kTemporaryPrefix[] = ".tmp-";
// An entry file is a handful of short lines; anything larger is not one of ours.
constexpr off_t kMaxEntryBytes = 4096;
constexpr std::size_t kTitleBytes = MAXNAMEL + 3;

// Handles carry their creator's process id above a per-process counter, so two instances
// never hand out the same handle and no shared counter is needed.
constexpr unsigned kCounterBits = 10;
constexpr HSWITCH kCounterMask = (HSWITCH(1) << kCounterBits) - 1;

struct OwnHandles {
    std::mutex lock;
    HSWITCH counter = 0;
    std::set<HSWITCH> live;  // handles this process added and has not removed
};

OwnHandles& Own()
{
    static OwnHandles handles;
    return handles;
}

std::string RegistryDirectory()
{
    std::string base = pm::RuntimeDirectory();
    if (base.empty())
        return "";
    std::string directory = base + "/" + kRegistryFolder;
    return dos::PrivateDirectory(directory) ? directory : "";
}

template <typename Number> bool ParseNumber(const std::string& text, Number& value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

unsigned long long NowNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned long long>(now.tv_sec) * 1000000000ull + static_cast<unsigned long long>(now.tv_nsec);
}

// The start time of a live process (field 22 of /proc/PID/stat), 0 when it has ended or is
// a zombie: a session's process that ended but was not yet reaped no longer runs.
unsigned long long ProcessStartTime(PID process)
{
    std::string path = "/proc/" + std::to_string(process) + "/stat";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[1024];
    ssize_t length = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (length <= 0)
        return 0;
    std::string stat(buffer, std::size_t(length));
    // The command name in parentheses may hold blanks and parentheses: fields follow the last ")".
    std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size())
        return 0;
    // Fields from the third (the state) on, separated by single blanks.
    std::vector<std::string> fields;
    for (std::size_t at = paren + 2; at < stat.size();) {
        std::size_t blank = stat.find(' ', at);
        fields.push_back(stat.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
        at = blank == std::string::npos ? stat.size() : blank + 1;
    }
    constexpr std::size_t kState = 0, kStartTime = 22 - 3;
    if (fields.size() <= kStartTime || fields[kState] == "Z" || fields[kState] == "X")
        return 0;
    unsigned long long started = 0;
    return ParseNumber(fields[kStartTime], started) ? started : 0;
}

bool ProcessRuns(const pm::SwitchRecord& record)
{
    if (record.process == 0 || (kill(pid_t(record.process), 0) != 0 && errno == ESRCH))
        return false;
    unsigned long long started = ProcessStartTime(record.process);
    return started != 0 && (record.started == 0 || started == record.started);
}

std::string EntryName(HSWITCH handle)
{
    return kEntryPrefix + std::to_string(handle);
}

std::string Serialise(const pm::SwitchRecord& record)
{
    std::string text;
    text += "process " + std::to_string(record.process) + "\n";
    text += "started " + std::to_string(record.started) + "\n";
    text += "created " + std::to_string(record.created) + "\n";
    text += "hwnd " + std::to_string(record.hwnd) + "\n";
    text += "visibility " + std::to_string(record.visibility) + "\n";
    text += "jump " + std::to_string(record.jump) + "\n";
    text += "title " + record.title + "\n";
    return text;
}

// Reads the fields it knows; false when a number is malformed or the process is missing.
bool Parse(const std::string& text, pm::SwitchRecord& record)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        std::string key = line.substr(0, blank), value = line.substr(blank + 1);
        bool ok = true;
        if (key == "process")
            ok = ParseNumber(value, record.process);
        else if (key == "started")
            ok = ParseNumber(value, record.started);
        else if (key == "created")
            ok = ParseNumber(value, record.created);
        else if (key == "hwnd")
            ok = ParseNumber(value, record.hwnd);
        else if (key == "visibility")
            ok = ParseNumber(value, record.visibility);
        else if (key == "jump")
            ok = ParseNumber(value, record.jump);
        else if (key == "title")
            record.title = pm::SwitchTitle(value);
        if (!ok)
            return false;
    }
    return record.process != 0;
}

// Writes the entry under a temporary name and renames it into place, so a reader sees the
// old entry or the new one, never half of one.
bool WriteRecord(const pm::SwitchRecord& record)
{
    std::string directory = RegistryDirectory();
    if (directory.empty())
        return false;
    std::string temporary =
        directory + "/" + kTemporaryPrefix + std::to_string(getpid()) + "-" + std::to_string(record.handle);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string text = Serialise(record);
    bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), (directory + "/" + EntryName(record.handle)).c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool ReadRecordFile(int directoryFd, const char* name, pm::SwitchRecord& record)
{
    int fd = openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    std::string text;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == getuid() &&
        status.st_size <= kMaxEntryBytes) {
        text.resize(std::size_t(status.st_size));
        ssize_t length = read(fd, text.data(), text.size());
        text.resize(length > 0 ? std::size_t(length) : 0);
    }
    close(fd);
    return !text.empty() && Parse(text, record);
}

// A temporary file left by a writer that died before its rename.
bool StaleTemporary(const std::string& name)
{
    unsigned long writer = 0;
    std::string rest = name.substr(std::char_traits<char>::length(kTemporaryPrefix));
    std::size_t dash = rest.find('-');
    if (dash == std::string::npos || !ParseNumber(rest.substr(0, dash), writer))
        return false;
    return kill(pid_t(writer), 0) != 0 && errno == ESRCH;
}

HSWITCH NewHandle()
{
    OwnHandles& own = Own();
    std::lock_guard guard(own.lock);
    const HSWITCH base = HSWITCH(getpid()) << kCounterBits;
    for (HSWITCH tries = 0; tries < kCounterMask; ++tries) {
        own.counter = (own.counter % kCounterMask) + 1;
        HSWITCH handle = base | own.counter;
        if (own.live.insert(handle).second)
            return handle;
    }
    return 0;
}

bool OwnsHandle(HSWITCH handle)
{
    OwnHandles& own = Own();
    std::lock_guard guard(own.lock);
    return own.live.count(handle) != 0;
}

void ForgetHandle(HSWITCH handle)
{
    OwnHandles& own = Own();
    std::lock_guard guard(own.lock);
    own.live.erase(handle);
}

// The stored form of what the program passed.
pm::SwitchRecord RecordFrom(const SWCNTRL& entry, HSWITCH handle, unsigned long long created)
{
    pm::SwitchRecord record;
    record.handle = handle;
    record.process = entry.idProcess != 0 ? entry.idProcess : PID(getpid());
    record.started = ProcessStartTime(record.process);
    record.created = created;
    record.hwnd = entry.hwnd;
    record.visibility = entry.uchVisibility;
    record.jump = entry.fbJump;
    record.title = pm::SwitchTitle(std::string(entry.szSwtitle, strnlen(entry.szSwtitle, sizeof entry.szSwtitle)));
    return record;
}

// Reads the entry this process wrote under the handle (for its creation time).
bool ReadOwnRecord(HSWITCH handle, pm::SwitchRecord& record)
{
    std::string directory = RegistryDirectory();
    int directoryFd = directory.empty() ? -1 : open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0)
        return false;
    bool found = ReadRecordFile(directoryFd, EntryName(handle).c_str(), record);
    close(directoryFd);
    return found;
}

}  // namespace

namespace pm {

std::string RuntimeDirectory()
{
    if (const char* overridden = std::getenv("OSTREL_RUNTIME_DIR"); overridden != nullptr && overridden[0] == '/')
        return dos::PrivateDirectory(overridden) ? overridden : "";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        std::string directory = std::string(runtime) + "/ostrel";
        if (dos::PrivateDirectory(directory))
            return directory;
    }
    std::string fallback = "/tmp/ostrel-" + std::to_string(getuid());
    return dos::PrivateDirectory(fallback) ? fallback : "";
}

std::string SwitchTitle(const std::string& title)
{
    std::string clean = title;
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return CutUtf8(clean, kTitleBytes);
}

std::vector<SwitchRecord> ReadSwitchRegistry()
{
    std::vector<SwitchRecord> records;
    std::string directory = RegistryDirectory();
    DIR* listing = directory.empty() ? nullptr : opendir(directory.c_str());
    if (listing == nullptr)
        return records;
    const int directoryFd = dirfd(listing);
    while (dirent* item = readdir(listing)) {
        std::string name = item->d_name;
        if (name.rfind(kTemporaryPrefix, 0) == 0) {
            if (StaleTemporary(name))
                unlinkat(directoryFd, name.c_str(), 0);
            continue;
        }
        HSWITCH handle = 0;
        if (name.rfind(kEntryPrefix, 0) != 0 ||
            !ParseNumber(name.substr(std::char_traits<char>::length(kEntryPrefix)), handle))
            continue;
        SwitchRecord record;
        if (!ReadRecordFile(directoryFd, name.c_str(), record))
            continue;  // unreadable or not ours: skipped, the listing goes on
        record.handle = handle;
        if (!ProcessRuns(record)) {
            unlinkat(directoryFd, name.c_str(), 0);
            continue;
        }
        records.push_back(std::move(record));
    }
    closedir(listing);
    std::sort(records.begin(), records.end(), [](const SwitchRecord& a, const SwitchRecord& b) {
        return a.created != b.created ? a.created < b.created : a.handle < b.handle;
    });
    return records;
}

HSWITCH AddSessionSwitchEntry(PID process, const std::string& title)
{
    if (process == 0)
        return 0;
    SWCNTRL entry;
    entry.idProcess = process;
    std::string cut = SwitchTitle(title);
    cut.copy(entry.szSwtitle, sizeof entry.szSwtitle - 1);
    return WinAddSwitchEntry(&entry);
}

}  // namespace pm

// ---------------------------------------------------------------------------------------
// WinAddSwitchEntry, WinChangeSwitchEntry, WinRemoveSwitchEntry

HSWITCH WinAddSwitchEntry(const SWCNTRL* entry)
{
    if (entry == nullptr)
        return 0;
    HSWITCH handle = NewHandle();
    if (handle == 0)
        return 0;
    if (!WriteRecord(RecordFrom(*entry, handle, NowNanoseconds()))) {
        ForgetHandle(handle);
        return 0;
    }
    return handle;
}

ULONG WinChangeSwitchEntry(HSWITCH handle, const SWCNTRL* entry)
{
    if (entry == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (!OwnsHandle(handle))
        return ERROR_INVALID_HANDLE;
    // The entry keeps its place in the list.
    pm::SwitchRecord previous;
    unsigned long long created = ReadOwnRecord(handle, previous) ? previous.created : NowNanoseconds();
    return WriteRecord(RecordFrom(*entry, handle, created)) ? NO_ERROR : ERROR_ACCESS_DENIED;
}

ULONG WinRemoveSwitchEntry(HSWITCH handle)
{
    if (!OwnsHandle(handle))
        return ERROR_INVALID_HANDLE;
    ForgetHandle(handle);
    std::string directory = RegistryDirectory();
    if (directory.empty() || (unlink((directory + "/" + EntryName(handle)).c_str()) != 0 && errno != ENOENT))
        return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}
