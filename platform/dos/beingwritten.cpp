// The bytes of the files this process has open for writing below a directory, at this
// moment: the progress of a copy inside one large file, which the copying thread cannot
// report while its call runs. Temporary names and unnamed temporary files count alike.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Whether the descriptor was opened for writing, from its fdinfo flags (octal).
bool OpenForWriting(const std::string& number)
{
    std::FILE* file = std::fopen(("/proc/self/fdinfo/" + number).c_str(), "re");
    if (file == nullptr) {
        return false;
    }
    char line[128];
    bool writing = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned int flags = 0;
        if (std::sscanf(line, "flags: %o", &flags) == 1) {
            writing = (flags & O_ACCMODE) != O_RDONLY;
            break;
        }
    }
    std::fclose(file);
    return writing;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosQueryBytesBeingWritten

APIRET DosQueryBytesBeingWritten(const std::string& directory, ULONGLONG* bytes)
{
    if (bytes == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *bytes = 0;
    dos::ResolvedPath resolved;
    if (APIRET rc = dos::ResolvePath(directory, dos::Lookup::Existing, resolved)) {
        return rc;
    }
    const std::string prefix = resolved.hostPath == "/" ? "/" : resolved.hostPath + "/";
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (descriptors == nullptr) {
        return ERROR_NOT_SUPPORTED;
    }
    while (const dirent* entry = ::readdir(descriptors)) {
        const std::string number = entry->d_name;
        if (number == "." || number == "..") {
            continue;
        }
        char target[4096];
        const ssize_t length = ::readlink(("/proc/self/fd/" + number).c_str(), target, sizeof target - 1);
        if (length <= 0 || std::string(target, static_cast<std::size_t>(length)).rfind(prefix, 0) != 0) {
            continue;
        }
        struct stat status;
        if (::stat(("/proc/self/fd/" + number).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            OpenForWriting(number)) {
            *bytes += static_cast<ULONGLONG>(status.st_size);
        }
    }
    ::closedir(descriptors);
    return NO_ERROR;
}
