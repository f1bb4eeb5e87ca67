// PrivateDirectory, the check the DOS box socket and the switch-list registry make before they
// put anything in their runtime directory: each case prepares what stands at the name, and
// the check must take only a real directory of this user closed to everyone else, make a
// missing one private, and leave whatever it refuses untouched.
#include "platform/dos/privatedir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Prepared { Nothing, NoParent, Private, GroupOpen, OthersOpen, Link, File, OtherUser };

struct Case {
    const char* what;
    Prepared prepared;
    bool accepted;
    mode_t modeAfter;  // the permission bits the name has after the check; 0: not a directory
};

class PrivateDirectoryTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ostrel-privatedir-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + base_ + "'").c_str()); }

    // Puts at base_/dir what the case names; returns the path the check is given.
    std::string Prepare(Prepared prepared)
    {
        const std::string path = base_ + "/dir";
        switch (prepared) {
        case Prepared::Nothing: break;
        case Prepared::NoParent: return base_ + "/missing/dir";
        case Prepared::Private: mkdir(path.c_str(), 0700); break;
        case Prepared::GroupOpen: mkdir(path.c_str(), 0700), chmod(path.c_str(), 0750); break;
        case Prepared::OthersOpen: mkdir(path.c_str(), 0700), chmod(path.c_str(), 0701); break;
        case Prepared::Link:
            mkdir((base_ + "/target").c_str(), 0700);
            EXPECT_EQ(symlink((base_ + "/target").c_str(), path.c_str()), 0);
            break;
        case Prepared::File: close(open(path.c_str(), O_CREAT | O_WRONLY, 0600)); break;
        case Prepared::OtherUser:
            mkdir(path.c_str(), 0700);
            EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
            break;
        }
        return path;
    }

    std::string base_;
};

TEST_P(PrivateDirectoryTest, TakesOnlyThisUsersClosedDirectory)
{
    const Case& c = GetParam();
    if (c.prepared == Prepared::OtherUser && geteuid() != 0)
        GTEST_SKIP() << "giving a directory to another user needs root";
    const std::string path = Prepare(c.prepared);
    EXPECT_EQ(dos::PrivateDirectory(path), c.accepted) << c.what;
    struct stat status {};
    const bool exists = lstat(path.c_str(), &status) == 0;
    if (c.modeAfter == 0) {
        EXPECT_FALSE(exists && S_ISDIR(status.st_mode)) << c.what << ": no directory may stand there";
    } else {
        ASSERT_TRUE(exists && S_ISDIR(status.st_mode)) << c.what;
        EXPECT_EQ(status.st_mode & 07777, c.modeAfter) << c.what << ": the bits were changed";
    }
    if (c.prepared == Prepared::OtherUser) {
        EXPECT_EQ(status.st_uid, 65534u) << c.what << ": the directory was taken over";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrivateDirectoryTest,
                         ::testing::Values(Case{"missing: made private", Prepared::Nothing, true, 0700},
                                           Case{"parent missing: nothing made", Prepared::NoParent, false, 0},
                                           Case{"already private", Prepared::Private, true, 0700},
                                           Case{"open to the group", Prepared::GroupOpen, false, 0750},
                                           Case{"open to others", Prepared::OthersOpen, false, 0701},
                                           Case{"a link to a private directory", Prepared::Link, false, 0},
                                           Case{"a plain file", Prepared::File, false, 0},
                                           Case{"another user's", Prepared::OtherUser, false, 0700}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

}  // namespace
