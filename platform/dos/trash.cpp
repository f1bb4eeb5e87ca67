// DosMoveToTrash: moves an entry into the desktop's trash as the freedesktop trash
// specification describes it, so that any desktop file manager lists and restores it. The
// home trash ($XDG_DATA_HOME/Trash) takes entries of the volume it lies on; every other
// volume has its own ($topdir/.Trash/$uid under a sticky shared .Trash, else
// $topdir/.Trash-$uid). Each entry gets info/NAME.trashinfo, created exclusively first (it
// reserves NAME), and only then is the entry renamed to files/NAME.
#include "platform/dos/dosint.h"
#include "platform/dos/hostpath.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The longest file name the host file systems take.
constexpr std::size_t kNameMax = 255;
constexpr const char* kInfoSuffix = ".trashinfo";

// A trash directory and how the paths in its info files are written.
struct TrashPlace {
    std::string directory;  // the trash itself, holding files/ and info/
    std::string topDir;     // the volume's top directory; empty for the home trash
};

std::string DataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const struct passwd* entry = ::getpwuid(::getuid());
        home = entry != nullptr ? entry->pw_dir : "/";
    }
    return std::string(home) + "/.local/share";
}

// Every missing level of an absolute host path made with mode 0700.
bool MakeLevels(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// A directory that is really one (no link may redirect the trash elsewhere), owned by the
// user when `owned` asks it, made (0700) when missing.
bool UsableDirectory(const std::string& path, bool owned)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    return !owned || status.st_uid == ::getuid();
}

bool UsableTrash(const std::string& trash)
{
    return UsableDirectory(trash, true) && UsableDirectory(trash + "/files", true) &&
        UsableDirectory(trash + "/info", true);
}

// The top directory of the volume holding a directory: the highest directory above it
// still on the same device.
std::string TopDirectoryOf(std::string directory, dev_t device)
{
    while (directory != "/") {
        const std::string parent = dos::HostParentOf(directory);
        struct stat status;
        if (::stat(parent.c_str(), &status) != 0 || status.st_dev != device)
            break;
        directory = parent;
    }
    return directory;
}

// The trash for an entry on the device; false when the volume has none the user may use.
bool TrashFor(const std::string& hostPath, dev_t device, TrashPlace& place)
{
    const std::string dataHome = DataHome();
    struct stat home;
    if (MakeLevels(dataHome) && ::stat(dataHome.c_str(), &home) == 0 && home.st_dev == device) {
        place = {dataHome + "/Trash", ""};
        return UsableTrash(place.directory);
    }
    const std::string topDir = TopDirectoryOf(dos::HostParentOf(hostPath), device);
    const std::string uid = std::to_string(::getuid());
    const std::string shared = dos::HostJoin(topDir, ".Trash");
    struct stat status;
    // A shared trash counts only as a real sticky directory, so no user can swap another's.
    if (::lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX)) {
        place = {shared + "/" + uid, topDir};
        if (UsableTrash(place.directory))
            return true;
    }
    place = {dos::HostJoin(topDir, ".Trash-" + uid), topDir};
    return UsableTrash(place.directory);
}

// The path as a URI path: unreserved characters and "/" as they are, every other byte %XX.
std::string PercentEncoded(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string DeletionDate()
{
    const std::time_t now = std::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The n-th candidate name for an entry: the name itself, then "name.2", "name.3", ...; cut
// (at a character boundary) so that its info file's name still fits the file system.
std::string Candidate(const std::string& name, unsigned n)
{
    const std::string suffix = n <= 1 ? "" : "." + std::to_string(n);
    std::size_t room = kNameMax - std::char_traits<char>::length(kInfoSuffix) - suffix.size();
    std::string base = name;
    if (base.size() > room) {
        while (room > 0 && (static_cast<unsigned char>(base[room]) & 0xC0) == 0x80)
            --room;
        base.resize(room);
    }
    return base + suffix;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Reserves a name with its info file and renames the entry into files/ under it.
APIRET MoveInto(const TrashPlace& place, const std::string& hostPath)
{
    std::string recorded = hostPath;
    if (!place.topDir.empty()) {
        recorded = place.topDir == "/" ? hostPath.substr(1) : hostPath.substr(place.topDir.size() + 1);
    }
    const std::string info =
        "[Trash Info]\nPath=" + PercentEncoded(recorded) + "\nDeletionDate=" + DeletionDate() + "\n";
    const std::string name = hostPath.substr(hostPath.find_last_of('/') + 1);
    for (unsigned n = 1; n < 100000; ++n) {
        const std::string candidate = Candidate(name, n);
        const std::string infoPath = place.directory + "/info/" + candidate + kInfoSuffix;
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return dos::ApiretFromErrno(errno, dos::NotFound::Path);
        }
        const bool written = WriteAll(fd, info);
        const int closeError = ::close(fd) != 0 ? errno : 0;
        if (!written || closeError != 0) {
            ::unlink(infoPath.c_str());
            return ERROR_WRITE_FAULT;
        }
        const std::string target = place.directory + "/files/" + candidate;
        struct stat status;
        if (::lstat(target.c_str(), &status) == 0) {
            // A stray entry without its info file holds the name: keep the reservation out of
            // the way (it names nothing) and try the next name.
            ::unlink(infoPath.c_str());
            continue;
        }
        if (::rename(hostPath.c_str(), target.c_str()) != 0) {
            const int error = errno;
            ::unlink(infoPath.c_str());
            return dos::ApiretFromErrno(error, dos::NotFound::File);
        }
        return NO_ERROR;
    }
    return ERROR_ACCESS_DENIED;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosMoveToTrash

APIRET DosMoveToTrash(const std::string& path)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(path, std::string(), handed, [=] { return DosMoveToTrash(path); }))
        return handed;
    dos::ResolvedPath resolved;
    if (APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved)) {
        return rc;
    }
    const std::string& host = resolved.hostPath;
    struct stat status;
    if (host == "/" || ::lstat(host.c_str(), &status) != 0) {
        return host == "/" ? ERROR_ACCESS_DENIED : dos::ApiretFromErrno(errno, dos::NotFound::File);
    }
    // The volume is the one of the directory holding the entry: a mount point cannot leave
    // its place, and the rename below then says so.
    struct stat parent;
    if (::stat(dos::HostParentOf(host).c_str(), &parent) != 0) {
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    }
    TrashPlace place;
    if (!TrashFor(host, parent.st_dev, place)) {
        return ERROR_NOT_SUPPORTED;
    }
    return MoveInto(place, host);
}
