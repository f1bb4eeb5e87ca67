// Temporary drive trees for tests. See tempdrives.h.
#include "tests/support/tempdrives.h"

#include "platform/dos/dosint.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

std::string TempBase()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path) == 0 || errno == ENOENT ? 0 : -1;
}

// A read-only directory (a test may leave one) would keep its entries: open it up first.
int OpenUp(const char* path, const struct stat* info, int type, struct FTW*)
{
    if (type == FTW_D || type == FTW_DNR)
        ::chmod(path, (info->st_mode & 07777) | S_IRWXU);
    return 0;
}

}  // namespace

TempDrives::TempDrives(std::string_view letters)
{
    std::string pattern = TempBase() + "/ostrel-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
        return;
    }
    root_ = pattern;
    std::string map;
    for (char letter : letters) {
        std::string dir = DriveRoot(letter);
        if (!MakeDirs(dir))
            ADD_FAILURE() << "cannot make " << dir;
        if (!map.empty())
            map += ',';
        map += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        map += '=';
        map += dir;
    }
    MakeDirs(ProfileDir());
    MakeDirs(root_ + "/xdg-data");
    MakeDirs(root_ + "/xdg-config");
    ::setenv("OSTREL_DRIVES", map.c_str(), 1);
    // A main window reads its profile while it is created, and only from a drive: with C:
    // mapped the profile lives in C:\, beside the debug file, as in the end-to-end tests.
    const bool hasC = letters.find_first_of("Cc") != std::string_view::npos;
    ::setenv("OSTREL_PATH", hasC ? "C:\\" : ProfileDir().c_str(), 1);
    ::setenv("OSTREL_NO_DEFAULT_PATH", "1", 1);
    ::setenv("XDG_DATA_HOME", (root_ + "/xdg-data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ + "/xdg-config").c_str(), 1);
    dos::ReloadDriveMap();
}

TempDrives::~TempDrives()
{
    if (!root_.empty() && !RemoveTree(root_))
        ADD_FAILURE() << "cannot remove " << root_;
}

std::string TempDrives::DriveRoot(char letter) const
{
    return root_ + "/drive_" + static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

std::string TempDrives::Host(char letter, std::string_view relative) const
{
    std::string path = DriveRoot(letter);
    if (!relative.empty()) {
        if (relative.front() != '/')
            path += '/';
        path += relative;
    }
    return path;
}

ScopedEnvironment::ScopedEnvironment(std::initializer_list<std::pair<std::string, std::string>> values)
{
    for (const auto& [name, value] : values) {
        const char* before = std::getenv(name.c_str());
        saved_.push_back(Saved{name, before != nullptr, before != nullptr ? before : ""});
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->wasSet)
            ::setenv(it->name.c_str(), it->value.c_str(), 1);
        else
            ::unsetenv(it->name.c_str());
    }
}

bool MakeDirs(const std::string& hostPath)
{
    if (hostPath.empty() || hostPath[0] != '/')
        return false;
    for (size_t slash = hostPath.find('/', 1);; slash = hostPath.find('/', slash + 1)) {
        std::string part = hostPath.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteFile(const std::string& hostPath, std::string_view contents, std::time_t modified)
{
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || (slash > 0 && !MakeDirs(hostPath.substr(0, slash))))
        return false;
    {
        std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!out)
            return false;
    }
    return modified == -1 || SetTimes(hostPath, modified, modified);
}

bool SetTimes(const std::string& hostPath, std::time_t accessed, std::time_t modified)
{
    struct timespec times[2] = {{accessed, 0}, {modified, 0}};
    return ::utimensat(AT_FDCWD, hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string ReadFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::time_t LocalTime(int year, int month, int day, int hours, int minutes, int seconds)
{
    struct tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hours;
    parts.tm_min = minutes;
    parts.tm_sec = seconds;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

bool RemoveTree(const std::string& hostPath)
{
    ::nftw(hostPath.c_str(), OpenUp, 16, FTW_PHYS);
    ::nftw(hostPath.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    struct stat info {};
    return ::lstat(hostPath.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace testsupport
