// DosQueryDriveForm: the drive form of a path typed as a Linux user types one, absolute,
// relative to the host's working directory or beginning with "~" for the home directory. The
// path need not exist (it may end in a wildcard mask); "." and ".." are applied as the shell's
// cd applies them, before the drive is chosen.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Home()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    struct passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

std::string WorkingDirectory()
{
    std::string buffer(QSV_MAX_PATH_VALUE + 1, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return {};
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// "/a/./b/../c" as "/a/c"; ".." at the root stays at the root.
std::string Normalized(const std::string& absolute)
{
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= absolute.size()) {
        size_t end = absolute.find('/', pos);
        if (end == std::string::npos)
            end = absolute.size();
        std::string part = absolute.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

}  // namespace

APIRET DosQueryDriveForm(const std::string& hostPath, std::string& drivePath)
{
    if (hostPath.empty() || hostPath.size() > QSV_MAX_PATH_VALUE || hostPath.find('\0') != std::string::npos) {
        return ERROR_INVALID_NAME;
    }
    std::string absolute;
    if (hostPath[0] == '/') {
        absolute = hostPath;
    } else if (hostPath == "~" || hostPath.rfind("~/", 0) == 0) {
        const std::string home = Home();
        if (home.empty())
            return ERROR_PATH_NOT_FOUND;
        absolute = home + hostPath.substr(1);
    } else {
        const std::string cwd = WorkingDirectory();
        if (cwd.empty())
            return ERROR_PATH_NOT_FOUND;
        absolute = cwd + "/" + hostPath;
    }
    std::string form = dos::DriveFormOf(Normalized(absolute));
    if (form.empty())
        return ERROR_PATH_NOT_FOUND;
    drivePath = std::move(form);
    return NO_ERROR;
}
