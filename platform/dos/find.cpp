// DosFindFirst, DosFindNext, DosFindClose: reading a directory one entry per call, with the
// wildcard rules and the attribute filter of the old file systems. Each search keeps its
// directory open and reads entries relative to its descriptor; an entry that vanishes
// between reading and examining it is skipped, never the end of the listing.
#include "platform/doscalls.h"
#include "platform/dos/attributes.h"
#include "platform/dos/dosint.h"
#include "platform/dos/filetimes.h"
#include "platform/dos/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "*" takes any run, "?" any one character or, at the end of the part, none.
bool MatchPart(std::string_view pattern, std::string_view name) {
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
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
    return p == pattern.size();
}

}  // namespace

namespace dos {

bool FindPatternMatches(std::string_view pattern, std::string_view name) {
    if (pattern == "*" || pattern == "*.*") return true;
    size_t patternDot = pattern.rfind('.');
    if (patternDot == std::string_view::npos) return MatchPart(pattern, name);
    size_t nameDot = (name == "." || name == "..") ? std::string_view::npos : name.rfind('.');
    std::string_view base = nameDot == std::string_view::npos ? name : name.substr(0, nameDot);
    std::string_view extension = nameDot == std::string_view::npos ? std::string_view() : name.substr(nameDot + 1);
    return MatchPart(pattern.substr(0, patternDot), base) && MatchPart(pattern.substr(patternDot + 1), extension);
}

}  // namespace dos

namespace {

// One search in progress.
struct FindState {
    std::mutex mutex;            // a created handle may be used from several threads
    DIR* dir = nullptr;          // the open directory, null when the search is over
    std::string hostDirectory;   // host path of the directory
    std::string pattern;         // the last component of the search specification
    ULONG attribute = 0;         // the search attribute: which of hidden, system, directory to return
    bool atRoot = false;         // the directory is a drive's root: "." and ".." are not entries

    ~FindState() { Close(); }
    void Close() {
        if (dir != nullptr) ::closedir(dir);
        dir = nullptr;
    }
};

thread_local FindState systemHandle;  // HDIR_SYSTEM: every thread has its own

struct HandleTable {
    std::mutex mutex;
    std::map<HDIR, std::shared_ptr<FindState>> handles;
    HDIR next = 2;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

std::shared_ptr<FindState> CreatedHandle(HDIR handle) {
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.handles.find(handle);
    return it == table.handles.end() ? nullptr : it->second;
}

HDIR NewHandle(std::shared_ptr<FindState> state) {
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    while (table.next == HDIR_SYSTEM || table.next == HDIR_CREATE || table.next == 0 || table.handles.count(table.next)) {
        ++table.next;
    }
    HDIR handle = table.next++;
    table.handles[handle] = std::move(state);
    return handle;
}

void DropHandle(HDIR handle) {
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.handles.erase(handle);
}

void FillRecord(const std::string& name, const struct stat& info, bool symbolicLink, ULONG attributes,
                FILEFINDBUF& record) {
    bool directory = S_ISDIR(info.st_mode);
    dos::PackLocalTime(info.st_ctime, record.fdateCreation, record.ftimeCreation);
    dos::PackLocalTime(info.st_atime, record.fdateLastAccess, record.ftimeLastAccess);
    dos::PackLocalTime(info.st_mtime, record.fdateLastWrite, record.ftimeLastWrite);
    record.cbFile = directory ? 0 : static_cast<ULONGLONG>(info.st_size);
    record.cbFileAlloc = directory ? 0 : static_cast<ULONGLONG>(info.st_blocks) * 512;
    record.attrFile = attributes;
    record.symbolicLink = symbolicLink;
    record.achName = name;
}

// Examines one directory entry; false when it is to be skipped (vanished, filtered out).
bool ExamineEntry(FindState& state, const char* name, FILEFINDBUF& record) {
    std::string_view entry(name);
    bool dotEntry = entry == "." || entry == "..";
    if (dotEntry && state.atRoot) return false;
    if (!dos::FindPatternMatches(state.pattern, entry)) return false;
    int dirFd = ::dirfd(state.dir);
    struct stat info{};
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    bool link = S_ISLNK(info.st_mode);
    if (link) {
        struct stat target{};
        if (::fstatat(dirFd, name, &target, 0) == 0) info = target;  // else dangling: the link itself
    }
    std::string hostPath = state.hostDirectory == "/" ? "/" + std::string(entry) : state.hostDirectory + "/" + name;
    ULONG attributes = dos::AttributesFromStatus(hostPath, std::string(entry), info);
    // Hidden, system and directory entries only when asked for; read-only and archived always.
    if ((attributes & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY)) & ~state.attribute) return false;
    FillRecord(std::string(entry), info, link, attributes, record);
    return true;
}

APIRET NextEntry(FindState& state, FILEFINDBUF& record, ULONG& count) {
    count = 0;
    while (state.dir != nullptr) {
        errno = 0;
        struct dirent* entry = ::readdir(state.dir);
        if (entry == nullptr) {
            int error = errno;
            state.Close();
            return error == 0 ? ERROR_NO_MORE_FILES : dos::ApiretFromErrno(error, dos::NotFound::Path);
        }
        if (ExamineEntry(state, entry->d_name, record)) {
            count = 1;
            return NO_ERROR;
        }
    }
    return ERROR_NO_MORE_FILES;
}

// Splits "D:\SRC\*.C" into its directory "D:\SRC" and pattern "*.C".
void SplitSpec(const std::string& spec, std::string& directory, std::string& pattern) {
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

APIRET StartSearch(FindState& state, const std::string& fileSpec, ULONG attribute) {
    state.Close();
    std::string directory;
    std::string pattern;
    SplitSpec(fileSpec, directory, pattern);
    if (pattern.size() > 255) return ERROR_FILENAME_EXCED_RANGE;
    dos::ResolvedPath resolved;
    APIRET rc = dos::ResolvePath(directory, dos::Lookup::Existing, resolved);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_PATH_NOT_FOUND;
    if (rc != NO_ERROR) return rc;
    int fd = ::open(resolved.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    state.dir = ::fdopendir(fd);
    if (state.dir == nullptr) {
        int error = errno;
        ::close(fd);
        return dos::ApiretFromErrno(error, dos::NotFound::Path);
    }
    state.hostDirectory = resolved.hostPath;
    state.pattern = pattern;
    state.attribute = attribute;
    state.atRoot = resolved.drivePath.size() == 3;
    // An empty pattern (a specification ending in a backslash) matches nothing.
    if (pattern.empty()) state.Close();
    return NO_ERROR;
}

}  // namespace

// =======================================================================================
// DosFindFirst
// A failed first search answers ERROR_NO_MORE_FILES when the directory exists but nothing in
// it matches, as the old call did, and ERROR_PATH_NOT_FOUND when the directory is missing.

APIRET DosFindFirst(const std::string& fileSpec, HDIR* handle, ULONG attribute, FILEFINDBUF* result,
                    ULONG* searchCount) {
    if (handle == nullptr || result == nullptr || searchCount == nullptr) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<FindState> created;
    FindState* state = &systemHandle;
    bool fresh = false;
    if (*handle == HDIR_CREATE) {
        created = std::make_shared<FindState>();
        fresh = true;
    } else if (*handle != HDIR_SYSTEM) {
        created = CreatedHandle(*handle);
        if (created == nullptr) return ERROR_INVALID_HANDLE;
    }
    if (created != nullptr) state = created.get();

    std::unique_lock<std::mutex> lock(state->mutex);
    APIRET rc = StartSearch(*state, fileSpec, attribute);
    ULONG count = 0;
    if (rc == NO_ERROR) rc = NextEntry(*state, *result, count);
    *searchCount = count;
    if (rc != NO_ERROR) {
        state->Close();
        return rc;
    }
    lock.unlock();
    if (fresh) *handle = NewHandle(created);
    return NO_ERROR;
}

// =======================================================================================
// DosFindNext

APIRET DosFindNext(HDIR handle, FILEFINDBUF* result, ULONG* searchCount) {
    if (result == nullptr || searchCount == nullptr) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<FindState> created;
    FindState* state = &systemHandle;
    if (handle != HDIR_SYSTEM) {
        created = CreatedHandle(handle);
        if (created == nullptr) return ERROR_INVALID_HANDLE;
        state = created.get();
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    ULONG count = 0;
    APIRET rc = NextEntry(*state, *result, count);
    *searchCount = count;
    return rc;
}

// =======================================================================================
// DosFindClose

APIRET DosFindClose(HDIR handle) {
    if (handle == HDIR_SYSTEM) {
        std::lock_guard<std::mutex> lock(systemHandle.mutex);
        systemHandle.Close();
        return NO_ERROR;
    }
    std::shared_ptr<FindState> created = CreatedHandle(handle);
    if (created == nullptr) return ERROR_INVALID_HANDLE;
    DropHandle(handle);
    std::lock_guard<std::mutex> lock(created->mutex);
    created->Close();
    return NO_ERROR;
}
