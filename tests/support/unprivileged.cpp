// Permission bits for tests that run as root. See unprivileged.h.
#include "tests/support/unprivileged.h"

#include <ftw.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr uid_t kNobody = 65534;

int OpenOne(const char* path, const struct stat* info, int type, struct FTW*)
{
    if (type == FTW_SL)
        return 0;
    const mode_t mode = (type == FTW_D || type == FTW_DNR) ? 0777 : 0666;
    (void)info;
    return ::chmod(path, mode) == 0 ? 0 : -1;
}

}  // namespace

PermissionsApply::PermissionsApply()
{
    if (::geteuid() != 0)
        return;
    changed_ = true;
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    // setfsuid answers the previous identity; asking again tells whether the change held.
    ok_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
}

PermissionsApply::~PermissionsApply()
{
    if (!changed_)
        return;
    ::setfsuid(0);
    ::setfsgid(0);
}

bool OpenTreeToEveryone(const std::string& hostRoot)
{
    return ::nftw(hostRoot.c_str(), OpenOne, 32, FTW_PHYS) == 0;
}

}  // namespace testsupport
