// Network locations mounted through the engines the desktop has: GVfs (gio mount, its FUSE
// view under $XDG_RUNTIME_DIR/gvfs) where it is installed, else sshfs for sftp:// into a
// directory of the program's runtime directory. A location is checked strictly before any
// engine sees it and reaches the engine as one argument, never through a shell. Passwords
// are the engines' business (their keyring, ssh's agent or askpass): nothing here takes one.
// Serves DosCheckNetworkLocation, DosMountNetworkLocation, DosUnmountNetworkLocation.
#include "platform/dos/dosboxwire.h"
#include "platform/dos/dosint.h"
#include "platform/dos/mounts.h"
#include "platform/doscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kGvfsDaemon = "/usr/libexec/gvfsd";  // where Debian's gvfs puts it

struct Location {
    std::string scheme;  // "sftp", "smb", "dav", "davs"
    std::string user;    // "" when none was given
    std::string host;    // a name or an address
    std::string port;    // digits, "" for the default
    std::string path;    // "" or "/..." (for smb the share comes first)
};

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsUserCharacter(char c)
{
    return IsHostCharacter(c) || c == '_';
}

// Path characters: letters, digits and the few marks of ordinary names; percent escapes for
// the rest. No blank, no quote, no shell or option character has a way in.
bool IsPathCharacter(char c)
{
    return IsUserCharacter(c) || c == '/' || c == '~' || c == '%' || c == '+' || c == ',' || c == '=' || c == '@';
}

bool AllOf(const std::string& text, bool (*test)(char))
{
    for (char c : text) {
        if (!test(c))
            return false;
    }
    return true;
}

bool Parse(const std::string& url, Location& location)
{
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos || url.size() > 1024)
        return false;
    location.scheme = url.substr(0, colon);
    if (location.scheme != "sftp" && location.scheme != "smb" && location.scheme != "dav" && location.scheme != "davs")
        return false;
    const std::string rest = url.substr(colon + 3);
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    location.path = slash == std::string::npos ? std::string() : rest.substr(slash);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        location.user = authority.substr(0, at);
        authority = authority.substr(at + 1);
        // A password in the location would end up in the profile and in the process list.
        if (location.user.empty() || !AllOf(location.user, IsUserCharacter) || location.user[0] == '-')
            return false;
    }
    const std::size_t portColon = authority.find(':');
    location.host = authority.substr(0, portColon);
    if (portColon != std::string::npos) {
        location.port = authority.substr(portColon + 1);
        if (location.port.empty() || location.port.size() > 5 ||
            location.port.find_first_not_of("0123456789") != std::string::npos || std::stoi(location.port) == 0 ||
            std::stoi(location.port) > 65535)
            return false;
    }
    if (location.host.empty() || !AllOf(location.host, IsHostCharacter) || location.host[0] == '-' ||
        location.host[0] == '.')
        return false;
    if (!AllOf(location.path, IsPathCharacter) || location.path.find("/../") != std::string::npos ||
        (location.path.size() >= 3 && location.path.compare(location.path.size() - 3, 3, "/..") == 0))
        return false;
    // A share is what smb serves: smb://host alone names no directory.
    if (location.scheme == "smb" && (location.path.size() < 2 || location.path[1] == '/'))
        return false;
    return true;
}

bool Exists(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos)
            end = directories.size();
        const std::string candidate = directories.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Runs an engine with its arguments as given, no shell; its output goes to the debug log's
// neighbour, the terminal the program was started from. The exit status, -1 when it could not run.
int Run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool UseGvfs()
{
    const char* engine = std::getenv("OSTREL_NET_ENGINE");
    if (engine != nullptr && std::string(engine) == "sshfs")
        return false;
    return OnPath("gio") && Exists(kGvfsDaemon);
}

std::string GvfsView()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::string(runtime != nullptr && runtime[0] == '/' ? runtime : "/run/user/" + std::to_string(::getuid())) +
           "/gvfs";
}

std::set<std::string> EntriesOf(const std::string& directory)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

// The directory sshfs mounts a location on: one per location, named from it.
std::string SshfsMountPoint(const Location& location)
{
    const std::string runtime = dos::DosRuntimeDirectory();
    if (runtime.empty())
        return {};
    std::string name = location.user + "@" + location.host + "-" + location.port + location.path;
    for (char& c : name) {
        if (!IsUserCharacter(c) && c != '@')
            c = '_';
    }
    const std::string base = runtime + "/net";
    ::mkdir(base.c_str(), 0700);
    const std::string point = base + "/" + name;
    ::mkdir(point.c_str(), 0700);
    return point;
}

// GVfs's FUSE view names a mount by its server ("sftp:host=H,port=P,user=U", its keys in
// that order) and shows the server's whole tree under it: the location's own directory is
// that name and the location's path.
std::string GvfsName(const Location& location)
{
    std::string name = location.scheme + ":host=" + location.host;
    if (!location.port.empty())
        name += ",port=" + location.port;
    if (!location.user.empty())
        name += ",user=" + location.user;
    return name;
}

// The path part of a location as the FUSE view spells it: percent escapes decoded; for smb
// the share, which the view's name holds, left out. False when an escape would climb out.
bool ViewPath(const Location& location, std::string& path)
{
    std::string raw = location.path;
    if (location.scheme == "smb") {
        const std::size_t slash = raw.find('/', 1);
        raw = slash == std::string::npos ? std::string() : raw.substr(slash);
    } else if (location.scheme != "sftp") {
        raw.clear();  // dav keeps its path in the view's name (prefix=...)
    }
    path.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
            path += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += raw[i];
        }
    }
    const bool climbs = path.find("/../") != std::string::npos || path.find('\0') != std::string::npos ||
        (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0) || path == "..";
    return !climbs;
}

APIRET MountWithGvfs(const std::string& url, const Location& location, std::string& hostRoot, ULONG& engine)
{
    std::string path;
    if (!ViewPath(location, path))
        return ERROR_INVALID_NAME;
    const std::string view = GvfsView();
    const std::set<std::string> before = EntriesOf(view);
    // Mounted before (by the desktop or an earlier run; gio refuses to mount it again):
    // shown, but not ours to take away.
    std::string name = GvfsName(location);
    if (before.count(name) != 0) {
        engine = NETMOUNT_FOUND;
    } else {
        if (Run({"gio", "mount", url}) != 0)
            return ERROR_BAD_NETPATH;
        name.clear();
        for (const std::string& entry : EntriesOf(view)) {
            if (before.count(entry) == 0)
                name = entry;
        }
        if (name.empty())
            return ERROR_PATH_NOT_FOUND;  // mounted, but the view does not show it
    }
    hostRoot = view + "/" + name + path;
    return NO_ERROR;
}

APIRET MountWithSshfs(const Location& location, std::string& hostRoot)
{
    if (!OnPath("sshfs"))
        return ERROR_NOT_SUPPORTED;
    const std::string point = SshfsMountPoint(location);
    if (point.empty())
        return ERROR_PATH_NOT_FOUND;
    // Still mounted from an earlier run (sshfs outlives the program): taken as it is.
    const std::vector<dos::MountRecord> mounts = dos::ReadMounts();
    if (const dos::MountRecord* mount = dos::FindMountOf(mounts, point);
        mount != nullptr && mount->mountPoint == point && mount->fsType == "fuse.sshfs") {
        hostRoot = point;
        return NO_ERROR;
    }
    std::vector<std::string> arguments = {"sshfs", "-o", "reconnect,ServerAliveInterval=15,ServerAliveCountMax=3"};
    if (const char* config = std::getenv("OSTREL_SSH_CONFIG"); config != nullptr && config[0] == '/') {
        arguments.push_back("-F");
        arguments.push_back(config);
    }
    if (!location.port.empty()) {
        arguments.push_back("-p");
        arguments.push_back(location.port);
    }
    const std::string remote =
        (location.user.empty() ? "" : location.user + "@") + location.host + ":" + location.path;
    arguments.push_back(remote);
    arguments.push_back(point);
    if (Run(arguments) != 0) {
        ::rmdir(point.c_str());
        return ERROR_BAD_NETPATH;
    }
    hostRoot = point;
    return NO_ERROR;
}

}  // namespace

// =======================================================================================
// DosCheckNetworkLocation

APIRET DosCheckNetworkLocation(const std::string& url)
{
    Location location;
    return Parse(url, location) ? NO_ERROR : ERROR_INVALID_NAME;
}

// =======================================================================================
// DosMountNetworkLocation
// Blocks while the engine connects (and asks for a password through its own agent): call
// it off the window thread.

APIRET DosMountNetworkLocation(const std::string& url, std::string& hostRoot, ULONG* engine)
{
    Location location;
    if (!Parse(url, location) || engine == nullptr)
        return engine == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_NAME;
    if (UseGvfs()) {
        *engine = NETMOUNT_GVFS;
        return MountWithGvfs(url, location, hostRoot, *engine);
    }
    if (location.scheme != "sftp")
        return ERROR_NOT_SUPPORTED;  // smb and dav need GVfs (gvfs-backends)
    *engine = NETMOUNT_SSHFS;
    return MountWithSshfs(location, hostRoot);
}

// =======================================================================================
// DosUnmountNetworkLocation
// Only what this program mounted comes here: the callers keep the engine and the directory
// of each mapping they made.

APIRET DosUnmountNetworkLocation(const std::string& url, const std::string& hostRoot, ULONG engine)
{
    Location location;
    if (!Parse(url, location))
        return ERROR_INVALID_NAME;
    if (engine == NETMOUNT_FOUND)
        return NO_ERROR;  // someone else's mount stays
    if (engine == NETMOUNT_GVFS)
        return Run({"gio", "mount", "-u", url}) == 0 ? NO_ERROR : ERROR_BAD_NETPATH;
    if (engine != NETMOUNT_SSHFS)
        return ERROR_INVALID_PARAMETER;
    // Only a directory of our own runtime directory is ever unmounted this way.
    const std::string runtime = dos::DosRuntimeDirectory();
    if (runtime.empty() || hostRoot.compare(0, runtime.size() + 5, runtime + "/net/") != 0 ||
        hostRoot.find("/..") != std::string::npos)
        return ERROR_ACCESS_DENIED;
    if (Run({"fusermount3", "-u", hostRoot}) != 0 && Run({"fusermount", "-u", hostRoot}) != 0)
        return ERROR_SHARING_VIOLATION;
    ::rmdir(hostRoot.c_str());
    return NO_ERROR;
}
