// The environment as the program reads it, and the system values it asks for.
// Host variables are shown with their host paths in drive form, so the program can treat them
// as it treated the old environment: path lists joined by ";", one drive path per entry.
// OSTREL_PATH has a default (the XDG configuration directory) so a first start needs no dialog.
// Serves DosScanEnv and DosQuerySysInfo.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Variables whose value is a list of directories, ":"-separated on the host and ";"-separated
// in drive form: the program path, and the help path the help library is looked up on.
constexpr const char* kPathLists[] = {"PATH", "HELP"};

constexpr char kProfilePathVariable[] = "OSTREL_PATH";
constexpr char kNoDefaultVariable[] = "OSTREL_NO_DEFAULT_PATH";

bool IsPathList(const std::string& name)
{
    for (const char* list : kPathLists)
        if (name == list)
            return true;
    return false;
}

// One host path in drive form, or as it stands when it is not absolute or no drive holds it.
std::string ShownPath(const std::string& hostPath)
{
    if (hostPath.empty() || hostPath[0] != '/')
        return hostPath;
    std::string trimmed = hostPath;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    std::string driveForm = dos::DriveFormOf(trimmed);
    return driveForm.empty() ? hostPath : driveForm;
}

// "/usr/bin:/home/u/bin" as "Z:\USR\BIN;H:\bin" (empty entries stay empty).
std::string ShownPathList(const std::string& hostList)
{
    std::string shown;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = hostList.find(':', start);
        shown += ShownPath(hostList.substr(start, colon - start));
        if (colon == std::string::npos)
            break;
        shown += ';';
        start = colon + 1;
    }
    return shown;
}

// A value whose colons separate list entries is not one path; a single absolute path is shown
// on its drive.
std::string ShownValue(const std::string& value)
{
    return value.find(':') == std::string::npos ? ShownPath(value) : value;
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

// Creates a directory and its missing parents, each private to the user (0700).
bool MakeDirectories(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// What OSTREL_PATH stands for while it is unset: $XDG_CONFIG_HOME/ostrel, created when
// missing, in drive form. A replaced drive map may hold no drive for it; then the program's
// own system drive C:\ stands in, so that a first start still needs no dialog.
APIRET DefaultProfilePath(std::string& value)
{
    if (std::getenv(kNoDefaultVariable) != nullptr)
        return ERROR_ENVVAR_NOT_FOUND;
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        std::string home = HomeDirectory();
        if (home.empty())
            return ERROR_ENVVAR_NOT_FOUND;
        base = home + "/.config";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string directory = base + "/ostrel";
    if (!MakeDirectories(directory))
        return ERROR_ENVVAR_NOT_FOUND;
    std::string driveForm = dos::DriveFormOf(directory);
    if (driveForm.empty() && dos::FindDrive('C') != nullptr)
        driveForm = "C:\\";
    // On no drive the program could not reach it; the PATH search takes over.
    if (driveForm.empty())
        return ERROR_ENVVAR_NOT_FOUND;
    value = driveForm;
    return NO_ERROR;
}

// The values DosQuerySysInfo answers, by ordinal. Ordinals between those named have no
// meaning on this platform and read 0.
ULONG SysInfoValue(ULONG ordinal)
{
    switch (ordinal) {
    case QSV_MAX_PATH_LENGTH: return QSV_MAX_PATH_VALUE;
    // The numbering of the 32-bit releases: major 20, minor 40 or 45 ("Warp"); callers test
    // "below 20" for the 16-bit system.
    case QSV_VERSION_MAJOR: return 20;
    case QSV_VERSION_MINOR: return 45;
    default: return 0;
    }
}

}  // namespace

APIRET DosScanEnv(const std::string& name, std::string& value)
{
    if (name.empty() || name.find('=') != std::string::npos)
        return ERROR_ENVVAR_NOT_FOUND;
    const char* hostValue = std::getenv(name.c_str());
    if (hostValue == nullptr)
        return name == kProfilePathVariable ? DefaultProfilePath(value) : ERROR_ENVVAR_NOT_FOUND;
    value = IsPathList(name) ? ShownPathList(hostValue) : ShownValue(hostValue);
    return NO_ERROR;
}

APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buffer, ULONG bufferSize)
{
    if (buffer == nullptr || first == 0 || last < first || last > QSV_VERSION_MINOR)
        return ERROR_INVALID_PARAMETER;
    const ULONG count = last - first + 1;
    if (bufferSize < count * sizeof(ULONG))
        return ERROR_BUFFER_OVERFLOW;
    for (ULONG i = 0; i < count; ++i) {
        ULONG item = SysInfoValue(first + i);
        std::memcpy(static_cast<char*>(buffer) + i * sizeof(ULONG), &item, sizeof item);
    }
    return NO_ERROR;
}
