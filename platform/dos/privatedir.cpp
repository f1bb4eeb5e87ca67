// PrivateDirectory (see privatedir.h). The directory is looked at with lstat after the mkdir,
// so that a link planted at the name, a directory someone else made first or one left open to
// others is refused rather than used.
#include "platform/dos/privatedir.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

bool PrivateDirectory(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == getuid() && (status.st_mode & 077) == 0;
}

}  // namespace dos
