// DosMove: renames within a drive, refuses existing targets and other drives, renames by
// case alone, and crosses host file systems inside one drive by copy, then delete.
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* stream = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(stream)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(stream);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

bool IsLink(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A tmpfs mounted on a directory for the life of the object, when the test may mount.
class MountedVolume {
public:
    MountedVolume(const std::string& directory, const char* size) : directory_(directory) {
        const std::string options = std::string("size=") + size;
        mounted_ = ::geteuid() == 0 && testsupport::MakeDirs(directory) &&
                   ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~MountedVolume() {
        if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    std::string directory_;
    bool mounted_ = false;
};

using DosMoveTest = testsupport::TempDrivesTest;

TEST_F(DosMoveTest, RenamesFilesAndDirectoriesWithinADrive) {
    ASSERT_TRUE(WriteFile(drives.Host('C', "A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "DIR/IN.TXT"), "in"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "OTHER")));

    EXPECT_EQ(DosMove("C:\\A.TXT", "C:\\OTHER\\B.TXT"), NO_ERROR);
    EXPECT_FALSE(Exists(drives.Host('C', "A.TXT")));
    EXPECT_EQ(ReadFile(drives.Host('C', "OTHER/B.TXT")), "a");

    EXPECT_EQ(DosMove("C:\\DIR", "C:\\OTHER\\MOVED"), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('C', "OTHER/MOVED/IN.TXT")), "in");
    EXPECT_FALSE(Exists(drives.Host('C', "DIR")));
}

TEST_F(DosMoveTest, RefusesWhatCannotBeRenamed) {
    ASSERT_TRUE(WriteFile(drives.Host('C', "A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "B.TXT"), "b"));
    ASSERT_EQ(::link(drives.Host('C', "A.TXT").c_str(), drives.Host('C', "HARD.TXT").c_str()), 0);
    ASSERT_TRUE(WriteFile(drives.Host('C', "DIR/SUB/X.TXT"), "x"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "DIR2")));
    struct Case {
        const char* source;
        const char* target;
        APIRET expected;
    };
    const Case cases[] = {
        {"C:\\A.TXT", "C:\\B.TXT", ERROR_ACCESS_DENIED},        // an existing target
        {"C:\\A.TXT", "C:\\b.txt", ERROR_ACCESS_DENIED},        // found by the case rule
        {"C:\\A.TXT", "C:\\HARD.TXT", ERROR_ACCESS_DENIED},     // another name of the same file
        {"C:\\DIR", "C:\\DIR2", ERROR_ACCESS_DENIED},
        {"C:\\DIR", "C:\\DIR\\SUB\\INSIDE", ERROR_ACCESS_DENIED},  // into itself
        {"C:\\A.TXT", "D:\\A.TXT", ERROR_NOT_SAME_DEVICE},
        {"C:\\NONE.TXT", "C:\\C.TXT", ERROR_FILE_NOT_FOUND},
        {"C:\\A.TXT", "C:\\NODIR\\A.TXT", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosMove(c.source, c.target), c.expected) << c.source << " -> " << c.target;
    }
    EXPECT_EQ(ReadFile(drives.Host('C', "A.TXT")), "a");
    EXPECT_EQ(ReadFile(drives.Host('C', "B.TXT")), "b");
    EXPECT_EQ(ReadFile(drives.Host('C', "HARD.TXT")), "a");
    EXPECT_EQ(Names(drives.Host('C', "DIR")), std::vector<std::string>{"SUB"});
    EXPECT_EQ(Names(drives.DriveRoot('D')), std::vector<std::string>{});
}

TEST_F(DosMoveTest, RenamesByCaseAlone) {
    ASSERT_TRUE(WriteFile(drives.Host('C', "readme.txt"), "r"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "src")));
    EXPECT_EQ(DosMove("C:\\readme.txt", "C:\\README.TXT"), NO_ERROR);
    EXPECT_EQ(DosMove("C:\\src", "C:\\Src"), NO_ERROR);
    EXPECT_EQ(DosMove("C:\\README.TXT", "C:\\README.TXT"), NO_ERROR);
    EXPECT_EQ(Names(drives.DriveRoot('C')), (std::vector<std::string>{"README.TXT", "Src"}));
    EXPECT_EQ(ReadFile(drives.Host('C', "README.TXT")), "r");
}

TEST_F(DosMoveTest, CrossesHostFileSystemsByCopyThenDelete) {
    MountedVolume volume(drives.Host('C', "MNT"), "1m");
    if (!volume.Mounted()) {
        GTEST_SKIP() << "needs the right to mount a tmpfs inside the drive (run as root)";
    }
    const std::string source = drives.Host('C', "A.TXT");
    ASSERT_TRUE(WriteFile(source, "moved across"));
    ASSERT_EQ(::chmod(source.c_str(), 0604), 0);
    ASSERT_EQ(::setxattr(source.c_str(), "user.DOSATTRIB", "0x4", 3, 0), 0);
    const struct timespec times[2] = {{1300000000, 5}, {1400000000, 7}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/SUB/B.TXT"), "b"));
    ASSERT_EQ(::symlink("SUB/B.TXT", drives.Host('C', "TREE/LINK").c_str()), 0);

    ASSERT_EQ(DosMove("C:\\A.TXT", "C:\\MNT\\A.TXT"), NO_ERROR);
    const std::string moved = drives.Host('C', "MNT/A.TXT");
    struct stat status {};
    ASSERT_EQ(::stat(moved.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_EQ(status.st_mtim.tv_sec, 1400000000);
    EXPECT_EQ(status.st_mtim.tv_nsec, 7);
    char value[8] = {};
    EXPECT_EQ(::getxattr(moved.c_str(), "user.DOSATTRIB", value, sizeof value), 3);
    EXPECT_STREQ(value, "0x4");
    EXPECT_EQ(ReadFile(moved), "moved across");
    EXPECT_FALSE(Exists(source));

    ASSERT_EQ(DosMove("C:\\TREE", "C:\\MNT\\TREE"), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('C', "MNT/TREE/SUB/B.TXT")), "b");
    EXPECT_TRUE(IsLink(drives.Host('C', "MNT/TREE/LINK")));
    EXPECT_FALSE(Exists(drives.Host('C', "TREE")));

    // An existing target on the other file system is refused before anything is copied.
    ASSERT_TRUE(WriteFile(source, "again"));
    EXPECT_EQ(DosMove("C:\\A.TXT", "C:\\MNT\\A.TXT"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(moved), "moved across");
    EXPECT_EQ(ReadFile(source), "again");
}

TEST_F(DosMoveTest, FailedCrossingKeepsTheSource) {
    MountedVolume volume(drives.Host('C', "MNT"), "1m");
    if (!volume.Mounted()) {
        GTEST_SKIP() << "needs the right to mount a tmpfs inside the drive (run as root)";
    }
    const std::string big(3 << 20, 'x');
    ASSERT_TRUE(WriteFile(drives.Host('C', "BIG.DAT"), big));
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/SMALL.TXT"), "small"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/ZBIG.DAT"), big));

    EXPECT_EQ(DosMove("C:\\BIG.DAT", "C:\\MNT\\BIG.DAT"), ERROR_DISK_FULL);
    EXPECT_EQ(ReadFile(drives.Host('C', "BIG.DAT")), big);
    EXPECT_EQ(DosMove("C:\\TREE", "C:\\MNT\\TREE"), ERROR_DISK_FULL);
    EXPECT_EQ(ReadFile(drives.Host('C', "TREE/SMALL.TXT")), "small");
    EXPECT_EQ(ReadFile(drives.Host('C', "TREE/ZBIG.DAT")), big);
    EXPECT_EQ(Names(drives.Host('C', "MNT")), std::vector<std::string>{}) << "no partial target is left";
}

}  // namespace
