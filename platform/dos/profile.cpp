// The profile functions (PrfOpenProfile, PrfCloseProfile, PrfQueryProfileSize,
// PrfQueryProfileString, PrfQueryProfileData, PrfWriteProfileString, PrfWriteProfileData,
// PrfBeginWrites, PrfEndWrites):
// the table of open profiles, the argument checks, and the one parse per file version that
// every handle shares (read again when another program's write replaced the file). The format,
// the lock and the atomic replacement are profilefile.cpp's.
#include "platform/dos/dosint.h"
#include "platform/dos/profilefile.h"
#include "platform/pmprf.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

// The window layer's last-error slot (platform/pm/lasterror.cpp). The profile links without
// the window layer, so the slot is reached through a weak reference: a program that can ask
// WinGetLastError links the slot and gets our reasons; one without it has only the result.
namespace pm {
__attribute__((weak)) BOOL Fail(ERRORID error);
}

namespace {

using SharedText = std::shared_ptr<const dos::ProfileText>;

struct OpenProfile {
    std::string hostPath;  // the file on the host, with a symbolic link to it resolved
    std::mutex lock;       // one call at a time on this handle
    SharedText text;       // the file as last read or written (never null)
    dos::FileStamp stamp;  // which version of the file `text` is
    int writeSets = 0;     // PrfBeginWrites not yet ended: writes are held while above 0
    std::vector<std::function<bool(dos::ProfileText&)>> held;  // the held writes, in order
};

// A write that cannot get the file's lock (another process holds it, a stopped instance
// perhaps) fails after dos::kProfileLockWait. For kLockMemory after that, writes to the file
// wait only kShortLockWait, so a save of many keys waits long once, not once per key.
constexpr std::chrono::milliseconds kShortLockWait{200};
constexpr std::chrono::seconds kLockMemory{30};

std::mutex tableLock;
std::map<HINI, std::shared_ptr<OpenProfile>> openProfiles;
HINI nextHandle = 1;

// The last parsed version of each file, shared by every handle on it.
struct ParsedFile {
    dos::FileStamp stamp;
    SharedText text;
};
std::mutex parsedLock;
std::map<std::string, ParsedFile> parsedFiles;
std::map<std::string, std::chrono::steady_clock::time_point> lockTimeouts;  // guarded by parsedLock

std::chrono::milliseconds LockWaitFor(const std::string& hostPath)
{
    std::lock_guard guard(parsedLock);
    auto found = lockTimeouts.find(hostPath);
    if (found != lockTimeouts.end() && std::chrono::steady_clock::now() - found->second < kLockMemory)
        return kShortLockWait;
    return dos::kProfileLockWait;
}

void RememberLockTimeout(const std::string& hostPath)
{
    std::lock_guard guard(parsedLock);
    lockTimeouts[hostPath] = std::chrono::steady_clock::now();
}

void RememberParsed(const std::string& hostPath, const dos::FileStamp& stamp, const SharedText& text)
{
    if (!stamp.exists)
        return;
    std::lock_guard guard(parsedLock);
    parsedFiles[hostPath] = ParsedFile{stamp, text};
}

// The text of the file as it is now: the shared parse when the file has not changed since,
// else a new read. Answers the read's code.
APIRET LoadText(const std::string& hostPath, SharedText& text, dos::FileStamp& stamp)
{
    const dos::FileStamp now = dos::StampOfFile(hostPath);
    if (now.exists) {
        std::lock_guard guard(parsedLock);
        auto found = parsedFiles.find(hostPath);
        if (found != parsedFiles.end() && found->second.stamp == now) {
            text = found->second.text;
            stamp = now;
            return NO_ERROR;
        }
    }
    auto read = std::make_shared<dos::ProfileText>();
    dos::FileStamp readStamp;
    if (APIRET rc = dos::ReadProfileFile(hostPath, *read, readStamp))
        return rc;
    text = std::move(read);
    stamp = readStamp;
    RememberParsed(hostPath, stamp, text);
    return NO_ERROR;
}

BOOL Fail(ERRORID error)
{
    if (pm::Fail != nullptr)
        pm::Fail(error);
    return FALSE;
}

std::shared_ptr<OpenProfile> FindProfile(HINI hini)
{
    std::lock_guard guard(tableLock);
    auto found = openProfiles.find(hini);
    return found == openProfiles.end() ? nullptr : found->second;
}

// A link to the profile (a dotfile kept elsewhere) stays a link: writes replace its target.
std::string ResolvedFile(const std::string& hostPath)
{
    struct stat status {};
    if (lstat(hostPath.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return hostPath;
    char resolved[PATH_MAX];
    return realpath(hostPath.c_str(), resolved) != nullptr ? std::string(resolved) : hostPath;
}

bool DirectoryExists(const std::string& hostPath)
{
    std::size_t slash = hostPath.rfind('/');
    std::string directory = slash == 0 || slash == std::string::npos ? "/" : hostPath.substr(0, slash);
    struct stat status {};
    return stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Takes in another program's write, if there was one since we last looked. A file that cannot
// be read just now leaves the last text in place.
void Refresh(OpenProfile& profile)
{
    if (dos::StampOfFile(profile.hostPath) == profile.stamp)
        return;
    SharedText text;
    dos::FileStamp stamp;
    if (LoadText(profile.hostPath, text, stamp) == NO_ERROR) {
        profile.text = std::move(text);
        profile.stamp = stamp;
    }
}

// Writes through UpdateProfileFile, starting from the handle's text when the file is still
// that version; the text and stamp of the file as left become the handle's and the shared
// parse.
APIRET Update(OpenProfile& profile, const std::function<bool(dos::ProfileText&)>& change)
{
    auto text = std::make_shared<dos::ProfileText>();
    dos::FileStamp stamp;
    APIRET rc = dos::UpdateProfileFile(profile.hostPath, change, *text, stamp, LockWaitFor(profile.hostPath),
                                       profile.text.get(), profile.stamp);
    if (rc == ERROR_LOCK_VIOLATION)
        RememberLockTimeout(profile.hostPath);
    if (rc != NO_ERROR)
        return rc;
    profile.text = std::move(text);
    profile.stamp = stamp;
    RememberParsed(profile.hostPath, profile.stamp, profile.text);
    return NO_ERROR;
}

const std::string* QueryValue(OpenProfile& profile, const char* application, const char* key)
{
    Refresh(profile);
    return dos::FindProfileValue(*profile.text, application, key);
}

// Sets (value non-null), deletes the key (value null) or deletes the application (key null).
BOOL WriteValue(HINI hini, const char* application, const char* key, const std::string* value, dos::ProfileForm form)
{
    if (application == nullptr || *application == '\0' || (key != nullptr && *key == '\0'))
        return Fail(PMERR_INI_INVALID_PARAMETERS);
    std::shared_ptr<OpenProfile> profile = FindProfile(hini);
    if (profile == nullptr)
        return Fail(PMERR_INVALID_INI_FILE_HANDLE);
    std::lock_guard guard(profile->lock);
    // The change owns copies of its texts: a held write is made after the caller's are gone.
    const std::string app(application);
    const std::optional<std::string> name = key != nullptr ? std::optional<std::string>(key) : std::nullopt;
    const std::optional<std::string> bytes = value != nullptr ? std::optional<std::string>(*value) : std::nullopt;
    auto change = [app, name, bytes, form](dos::ProfileText& text) {
        if (!name)
            return dos::DeleteProfileApplication(text, app);
        return dos::SetProfileValue(text, app, *name, bytes ? &*bytes : nullptr, form);
    };
    if (profile->writeSets > 0) {
        profile->held.push_back(std::move(change));
        return TRUE;
    }
    if (Update(*profile, change) != NO_ERROR)
        return Fail(PMERR_INI_WRITE_FAILED);
    return TRUE;
}

// Makes the held writes in one replacement of the file; they are dropped either way.
APIRET WriteHeld(OpenProfile& profile)
{
    if (profile.held.empty())
        return NO_ERROR;
    auto held = std::move(profile.held);
    profile.held.clear();
    auto changeAll = [&held](dos::ProfileText& text) {
        bool changed = false;
        for (const auto& change : held)
            changed = change(text) || changed;
        return changed;
    };
    return Update(profile, changeAll);
}

}  // namespace

HINI PrfOpenProfile(HAB, const std::string& fileName)
{
    if (fileName.empty())
        return Fail(PMERR_INI_INVALID_PARAMETERS);
    dos::ResolvedPath resolved;
    if (dos::ResolvePath(fileName, dos::Lookup::ForCreate, resolved) != NO_ERROR)
        return Fail(PMERR_INI_OPEN_FAILED);
    auto profile = std::make_shared<OpenProfile>();
    profile->hostPath = ResolvedFile(resolved.hostPath);
    if (!DirectoryExists(profile->hostPath))
        return Fail(PMERR_INI_OPEN_FAILED);
    dos::RemoveStaleProfileTemporary(profile->hostPath);
    if (LoadText(profile->hostPath, profile->text, profile->stamp) != NO_ERROR)
        return Fail(PMERR_INI_OPEN_FAILED);
    // The file is made at open, as the old call made it, so a directory that cannot hold it
    // shows at once rather than at the first write.
    if (!profile->stamp.exists) {
        auto makeEmpty = [](dos::ProfileText&) { return true; };
        if (Update(*profile, makeEmpty) != NO_ERROR)
            return Fail(PMERR_INI_OPEN_FAILED);
    }
    std::lock_guard guard(tableLock);
    HINI handle = nextHandle++;
    openProfiles[handle] = std::move(profile);
    return handle;
}

BOOL PrfCloseProfile(HINI hini)
{
    std::shared_ptr<OpenProfile> profile;
    {
        std::lock_guard guard(tableLock);
        auto found = openProfiles.find(hini);
        if (found == openProfiles.end())
            return Fail(PMERR_INVALID_INI_FILE_HANDLE);
        profile = std::move(found->second);
        openProfiles.erase(found);
    }
    // Writes still held when the profile closes are made now, as an end of the set would.
    std::lock_guard guard(profile->lock);
    profile->writeSets = 0;
    if (WriteHeld(*profile) != NO_ERROR)
        return Fail(PMERR_INI_WRITE_FAILED);
    return TRUE;
}

BOOL PrfBeginWrites(HINI hini)
{
    std::shared_ptr<OpenProfile> profile = FindProfile(hini);
    if (profile == nullptr)
        return Fail(PMERR_INVALID_INI_FILE_HANDLE);
    std::lock_guard guard(profile->lock);
    ++profile->writeSets;
    return TRUE;
}

BOOL PrfEndWrites(HINI hini)
{
    std::shared_ptr<OpenProfile> profile = FindProfile(hini);
    if (profile == nullptr)
        return Fail(PMERR_INVALID_INI_FILE_HANDLE);
    std::lock_guard guard(profile->lock);
    if (profile->writeSets == 0)
        return Fail(PMERR_INI_INVALID_PARAMETERS);
    if (--profile->writeSets > 0)
        return TRUE;
    if (WriteHeld(*profile) != NO_ERROR)
        return Fail(PMERR_INI_WRITE_FAILED);
    return TRUE;
}

BOOL PrfQueryProfileSize(HINI hini, const char* application, const char* key, ULONG* size)
{
    if (application == nullptr || key == nullptr || size == nullptr)
        return Fail(PMERR_INI_INVALID_PARAMETERS);
    std::shared_ptr<OpenProfile> profile = FindProfile(hini);
    if (profile == nullptr)
        return Fail(PMERR_INVALID_INI_FILE_HANDLE);
    std::lock_guard guard(profile->lock);
    const std::string* value = QueryValue(*profile, application, key);
    if (value == nullptr)
        return Fail(PMERR_INI_KEY_NOT_FOUND);
    *size = static_cast<ULONG>(value->size());
    return TRUE;
}

ULONG PrfQueryProfileString(HINI hini, const char* application, const char* key, const char* defaultText, void* buffer,
                            ULONG bufferMax)
{
    if (application == nullptr || key == nullptr || buffer == nullptr || bufferMax == 0)
        return Fail(PMERR_INI_INVALID_PARAMETERS);
    std::shared_ptr<OpenProfile> profile = FindProfile(hini);
    if (profile == nullptr)
        return Fail(PMERR_INVALID_INI_FILE_HANDLE);
    std::string text;
    {
        std::lock_guard guard(profile->lock);
        const std::string* value = QueryValue(*profile, application, key);
        if (value == nullptr && defaultText == nullptr)
            return Fail(PMERR_INI_KEY_NOT_FOUND);
        text = value != nullptr ? *value : std::string(defaultText);
    }
    // A text ends at its first NUL; a value stored as data may have none.
    std::size_t length = std::min<std::size_t>(std::strlen(text.c_str()), bufferMax - 1);
    std::memcpy(buffer, text.data(), length);
    static_cast<char*>(buffer)[length] = '\0';
    return static_cast<ULONG>(length + 1);
}

BOOL PrfQueryProfileData(HINI hini, const char* application, const char* key, void* buffer, ULONG* bufferLength)
{
    if (application == nullptr || key == nullptr || bufferLength == nullptr || (buffer == nullptr && *bufferLength > 0))
        return Fail(PMERR_INI_INVALID_PARAMETERS);
    std::shared_ptr<OpenProfile> profile = FindProfile(hini);
    if (profile == nullptr)
        return Fail(PMERR_INVALID_INI_FILE_HANDLE);
    std::lock_guard guard(profile->lock);
    const std::string* value = QueryValue(*profile, application, key);
    if (value == nullptr)
        return Fail(PMERR_INI_KEY_NOT_FOUND);
    const ULONG copied = std::min<ULONG>(*bufferLength, static_cast<ULONG>(value->size()));
    if (copied > 0)
        std::memcpy(buffer, value->data(), copied);
    *bufferLength = copied;
    if (copied < value->size())
        return Fail(PMERR_INI_BUFFER_TOO_SMALL);
    return TRUE;
}

BOOL PrfWriteProfileString(HINI hini, const char* application, const char* key, const char* text)
{
    if (text == nullptr)
        return WriteValue(hini, application, key, nullptr, dos::ProfileForm::Text);
    const std::string value(text, std::strlen(text) + 1);
    return WriteValue(hini, application, key, &value, dos::ProfileForm::Text);
}

BOOL PrfWriteProfileData(HINI hini, const char* application, const char* key, const void* data, ULONG length)
{
    if (data == nullptr)
        return WriteValue(hini, application, key, nullptr, dos::ProfileForm::Data);
    const std::string value(static_cast<const char*>(data), length);
    return WriteValue(hini, application, key, &value, dos::ProfileForm::Data);
}
