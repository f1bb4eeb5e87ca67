// Host-path helpers of hostpath.h that need more than a line.
#include "platform/dos/hostpath.h"

#include <climits>
#include <cstdlib>

namespace dos {

bool HostLiesInside(const std::string& target, const struct stat& directory)
{
    char resolved[PATH_MAX];
    if (::realpath(HostParentOf(target).c_str(), resolved) == nullptr) {
        return false;
    }
    for (std::string path = resolved;; path = HostParentOf(path)) {
        struct stat status;
        if (::stat(path.c_str(), &status) == 0 && SameEntry(status, directory)) {
            return true;
        }
        if (path == "/" || path == ".") {
            return false;
        }
    }
}

}  // namespace dos
