// DosQueryProgramFile: the program file a process's first command-line word names, in drive
// form. The host starts a program by a path that may be relative to its working directory or
// a bare name found on its PATH, and such a path may hold blanks; the program needs the file
// itself to find its own directory and to start a second copy of itself.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsRegularFile(const std::string& hostPath)
{
    struct stat status {};
    return ::stat(hostPath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The absolute, symbolic-link-free host path of a file, "" when it cannot be resolved.
std::string CanonicalHostPath(const std::string& hostPath)
{
    char* resolved = ::realpath(hostPath.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// A bare name is looked up on the host's PATH as the shell found it.
std::string FindOnHostPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return {};
    std::string list = path;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        // An empty entry stands for the working directory.
        std::string candidate(list, start, end - start);
        if (candidate.empty())
            candidate.push_back('.');
        candidate += '/';
        candidate += name;
        if (IsRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// The host file a word names: a drive-form path through the drive map, a host path as it
// stands, a bare name on the PATH.
std::string HostFileOf(const std::string& word)
{
    if (word.size() >= 3 && word[1] == ':' && word[2] == '\\') {
        dos::ResolvedPath resolved;
        if (dos::ResolvePath(word, dos::Lookup::Existing, resolved) != NO_ERROR)
            return {};
        return IsRegularFile(resolved.hostPath) ? resolved.hostPath : std::string();
    }
    if (word.find('/') == std::string::npos)
        return FindOnHostPath(word);
    return IsRegularFile(word) ? word : std::string();
}

}  // namespace

// =======================================================================================
// DosQueryProgramFile

APIRET DosQueryProgramFile(const std::string& word, std::string& fullPath)
{
    fullPath.clear();
    if (word.empty() || word.size() > QSV_MAX_PATH_VALUE)
        return ERROR_FILE_NOT_FOUND;
    std::string host = HostFileOf(word);
    if (host.empty())
        return ERROR_FILE_NOT_FOUND;
    std::string canonical = CanonicalHostPath(host);
    if (canonical.empty())
        return ERROR_FILE_NOT_FOUND;
    std::string driveForm = dos::DriveFormOf(canonical);
    if (driveForm.empty())
        return ERROR_FILE_NOT_FOUND;
    fullPath = driveForm;
    return NO_ERROR;
}
