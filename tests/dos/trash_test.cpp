// DosMoveToTrash: entries and their .trashinfo files as the freedesktop trash specification
// gives them, in the home trash and in a volume's own trash, with strange names, repeated
// names, links and trees, and the volumes whose trash cannot be used.
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

bool Exists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

// The DeletionDate line's time, or -1 when the line is not "YYYY-MM-DDThh:mm:ss".
std::time_t DeletionTime(const std::string& info)
{
    std::smatch match;
    static const std::regex line("\nDeletionDate=(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)\n");
    if (!std::regex_search(info, match, line))
        return -1;
    return testsupport::LocalTime(std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4]),
                                  std::stoi(match[5]), std::stoi(match[6]));
}

class DosMoveToTrashTest : public ::testing::Test {
protected:
    std::string HomeTrash() const { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash"; }
    // The info file's text expected for a host path and its deletion time.
    static std::string Info(const std::string& encodedPath, const std::string& written)
    {
        const std::size_t date = written.find("\nDeletionDate=");
        return "[Trash Info]\nPath=" + encodedPath + (date == std::string::npos ? "\n" : written.substr(date));
    }

    testsupport::TempDrives drives{"CDE"};
};

TEST_F(DosMoveToTrashTest, HomeVolumeEntriesGoToTheHomeTrash)
{
    struct Case {
        const char* what;
        std::string name;     // on D:
        std::string encoded;  // how its name stands in Path=
    };
    const Case cases[] = {
        {"a plain name", "REPORT.TXT", "REPORT.TXT"},
        {"blanks and percent", "my file 100%.txt", "my%20file%20100%25.txt"},
        {"non-ASCII bytes", "caf\xC3\xA9 \xFF.txt", "caf%C3%A9%20%FF.txt"},
    };
    for (const Case& c : cases) {
        const std::string host = drives.Host('D', c.name);
        ASSERT_TRUE(WriteFile(host, c.what)) << c.what;
        const std::time_t before = std::time(nullptr);
        ASSERT_EQ(DosMoveToTrash("D:\\" + c.name), NO_ERROR) << c.what;
        EXPECT_FALSE(Exists(host)) << c.what;
        EXPECT_EQ(ReadFile(HomeTrash() + "/files/" + c.name), c.what) << c.what;
        const std::string info = ReadFile(HomeTrash() + "/info/" + c.name + ".trashinfo");
        const std::string directory = drives.DriveRoot('D');
        EXPECT_EQ(info, Info(directory + "/" + c.encoded, info)) << c.what;
        const std::time_t when = DeletionTime(info);
        EXPECT_GE(when, before - 1) << c.what << ": " << info;
        EXPECT_LE(when, std::time(nullptr) + 1) << c.what;
    }
}

TEST_F(DosMoveToTrashTest, TheSameNameTwiceKeepsBoth)
{
    for (const char* contents : {"first", "second"}) {
        ASSERT_TRUE(WriteFile(drives.Host('D', "SAME.TXT"), contents));
        ASSERT_EQ(DosMoveToTrash("D:\\SAME.TXT"), NO_ERROR) << contents;
    }
    EXPECT_EQ(ReadFile(HomeTrash() + "/files/SAME.TXT"), "first");
    EXPECT_EQ(ReadFile(HomeTrash() + "/files/SAME.TXT.2"), "second");
    const std::string path = "Path=" + drives.DriveRoot('D') + "/SAME.TXT\n";
    EXPECT_NE(ReadFile(HomeTrash() + "/info/SAME.TXT.trashinfo").find(path), std::string::npos);
    EXPECT_NE(ReadFile(HomeTrash() + "/info/SAME.TXT.2.trashinfo").find(path), std::string::npos);
}

TEST_F(DosMoveToTrashTest, TreesGoWholeAndLinksAsThemselves)
{
    ASSERT_TRUE(WriteFile(drives.Host('D', "TREE/SUB/IN.TXT"), "in"));
    ASSERT_TRUE(WriteFile(drives.Host('D', "TARGET/KEEP.TXT"), "keep"));
    ASSERT_EQ(::symlink(drives.Host('D', "TARGET").c_str(), drives.Host('D', "LINK").c_str()), 0);
    EXPECT_EQ(DosMoveToTrash("D:\\TREE"), NO_ERROR);
    EXPECT_EQ(DosMoveToTrash("D:\\LINK"), NO_ERROR);
    EXPECT_EQ(ReadFile(HomeTrash() + "/files/TREE/SUB/IN.TXT"), "in");
    struct stat status;
    ASSERT_EQ(::lstat((HomeTrash() + "/files/LINK").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(ReadFile(drives.Host('D', "TARGET/KEEP.TXT")), "keep");
    EXPECT_EQ(DosMoveToTrash("D:\\NONE.TXT"), ERROR_FILE_NOT_FOUND);
}

TEST_F(DosMoveToTrashTest, AMissingDataHomeIsMadeNotTheWorkingDirectory)
{
    const std::string dataHome = drives.Root() + "/fresh/share";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    const std::string work = drives.Root() + "/work";
    ASSERT_TRUE(testsupport::MakeDirs(work));
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(work.c_str()), 0);
    ASSERT_TRUE(WriteFile(drives.Host('D', "A.TXT"), "a"));
    EXPECT_EQ(DosMoveToTrash("D:\\A.TXT"), NO_ERROR);
    EXPECT_EQ(ReadFile(dataHome + "/Trash/files/A.TXT"), "a");
    EXPECT_FALSE(Exists(work + "/files"));
    EXPECT_FALSE(Exists(work + "/info"));
    ASSERT_EQ(::chdir(previous), 0);
}

// Another volume: a tmpfs mounted as drive E (root only).
class OtherVolumeTrashTest : public DosMoveToTrashTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a volume needs root";
        root_ = drives.DriveRoot('E');
        ASSERT_EQ(::mount("tmpfs", root_.c_str(), "tmpfs", 0, "size=4m"), 0);
        mounted_ = true;
    }
    void TearDown() override
    {
        if (mounted_)
            ::umount2(root_.c_str(), MNT_DETACH);
    }
    std::string root_;
    bool mounted_ = false;
};

TEST_F(OtherVolumeTrashTest, UsesTheVolumesOwnTrashWithRelativePaths)
{
    const std::string uid = std::to_string(::getuid());
    ASSERT_TRUE(WriteFile(root_ + "/DIR/A B.TXT", "a"));
    ASSERT_EQ(DosMoveToTrash("E:\\DIR\\A B.TXT"), NO_ERROR);
    const std::string trash = root_ + "/.Trash-" + uid;
    EXPECT_EQ(ReadFile(trash + "/files/A B.TXT"), "a");
    const std::string info = ReadFile(trash + "/info/A B.TXT.trashinfo");
    EXPECT_EQ(info, Info("DIR/A%20B.TXT", info));
    struct stat status;
    ASSERT_EQ(::stat(trash.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_FALSE(Exists(HomeTrash() + "/files/A B.TXT"));
}

TEST_F(OtherVolumeTrashTest, ASharedStickyTrashIsUsedAndAnUnsafeOneIsNot)
{
    const std::string uid = std::to_string(::getuid());
    ASSERT_EQ(::mkdir((root_ + "/.Trash").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((root_ + "/.Trash").c_str(), 01777), 0);
    ASSERT_TRUE(WriteFile(root_ + "/S.TXT", "s"));
    ASSERT_EQ(DosMoveToTrash("E:\\S.TXT"), NO_ERROR);
    EXPECT_EQ(ReadFile(root_ + "/.Trash/" + uid + "/files/S.TXT"), "s");

    ASSERT_EQ(::chmod((root_ + "/.Trash").c_str(), 0777), 0);  // no sticky bit: not safe
    ASSERT_TRUE(WriteFile(root_ + "/N.TXT", "n"));
    ASSERT_EQ(DosMoveToTrash("E:\\N.TXT"), NO_ERROR);
    EXPECT_EQ(ReadFile(root_ + "/.Trash-" + uid + "/files/N.TXT"), "n");
}

TEST_F(OtherVolumeTrashTest, AnUnusableTrashIsReported)
{
    const std::string uid = std::to_string(::getuid());
    ASSERT_TRUE(WriteFile(root_ + "/.Trash-" + uid, "a file in the way"));
    ASSERT_TRUE(WriteFile(root_ + "/A.TXT", "a"));
    EXPECT_EQ(DosMoveToTrash("E:\\A.TXT"), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(ReadFile(root_ + "/A.TXT"), "a");
}

}  // namespace
