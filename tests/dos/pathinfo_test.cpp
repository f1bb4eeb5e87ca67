// DosQueryPathInfo and DosSetPathInfo: status through symbolic links, times left alone or set,
// attributes that survive a round trip; the full name of a path, one for every name of it.
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using testsupport::LocalTime;
using testsupport::WriteFile;

class PathInfoTest : public testsupport::TempDrivesTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ASSERT_TRUE(WriteFile(drives.Host('D', "Docs/Report.txt"), "hello", LocalTime(1993, 5, 30, 10, 20, 30)));
        xattrs = setxattr(drives.Host('D', "Docs").c_str(), "user.ostrel-probe", "1", 1, 0) == 0;
    }
    bool xattrs = false;
};

TEST_F(PathInfoTest, QueryGivesSizeTimesAndAttributes)
{
    FILESTATUS3 info;
    ASSERT_EQ(DosQueryPathInfo("d:\\docs\\report.TXT", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.cbFile, 5u);
    EXPECT_EQ(info.attrFile, FILE_ARCHIVED);
    EXPECT_EQ(info.fdateLastWrite.year, 13u);
    EXPECT_EQ(info.fdateLastWrite.month, 5u);
    EXPECT_EQ(info.fdateLastWrite.day, 30u);
    EXPECT_EQ(info.ftimeLastWrite.hours, 10u);
    EXPECT_EQ(info.ftimeLastWrite.minutes, 20u);
    EXPECT_EQ(info.ftimeLastWrite.twosecs, 15u);
    ASSERT_EQ(DosQueryPathInfo("D:\\Docs", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile & FILE_DIRECTORY, FILE_DIRECTORY);
    ASSERT_EQ(DosQueryPathInfo("D:\\", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile & FILE_DIRECTORY, FILE_DIRECTORY);
}

TEST_F(PathInfoTest, QueryFailures)
{
    FILESTATUS3 info;
    EXPECT_EQ(DosQueryPathInfo("D:\\Docs\\none.txt", FIL_STANDARD, &info), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosQueryPathInfo("D:\\Nowhere\\none.txt", FIL_STANDARD, &info), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosQueryPathInfo("D:\\Docs\\Report.txt", 2, &info), ERROR_INVALID_LEVEL);
    EXPECT_EQ(DosQueryPathInfo("Q:\\x", FIL_STANDARD, &info), ERROR_INVALID_DRIVE);
    FILESTATUS3 set;
    EXPECT_EQ(DosSetPathInfo("D:\\Docs\\Report.txt", 3, &set, 0), ERROR_INVALID_LEVEL);
}

TEST_F(PathInfoTest, QueryFollowsLinksAndADanglingLinkAnswersForItself)
{
    ASSERT_EQ(symlink("Report.txt", drives.Host('D', "Docs/link").c_str()), 0);
    ASSERT_EQ(symlink("gone", drives.Host('D', "Docs/dangling").c_str()), 0);
    FILESTATUS3 info;
    ASSERT_EQ(DosQueryPathInfo("D:\\Docs\\link", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.cbFile, 5u);
    ASSERT_EQ(DosQueryPathInfo("D:\\Docs\\dangling", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.cbFile, 4u);
    EXPECT_EQ(info.attrFile & FILE_DIRECTORY, 0u);
}

TEST_F(PathInfoTest, FullNameIsTheFileSystemsOwnForEveryNameOfAPath)
{
    ASSERT_EQ(symlink("Docs", drives.Host('D', "Papers").c_str()), 0);
    ASSERT_EQ(DosSetCurrentDir("D:\\Docs"), NO_ERROR);
    struct Case {
        const char* path;
        APIRET rc;
        const char* fullName;
    };
    const Case cases[] = {
        {"D:\\Docs", NO_ERROR, "D:\\Docs"},
        {"d:\\DOCS\\", NO_ERROR, "D:\\Docs"},
        {"D:\\Docs\\report.TXT", NO_ERROR, "D:\\Docs\\Report.txt"},
        {"D:\\Papers\\Report.txt", NO_ERROR, "D:\\Docs\\Report.txt"},
        {"D:report.txt", NO_ERROR, "D:\\Docs\\Report.txt"},
        {"D:\\", NO_ERROR, "D:\\"},
        {"D:\\Docs\\none", ERROR_FILE_NOT_FOUND, ""},
        {"Q:\\Docs", ERROR_INVALID_DRIVE, ""},
    };
    for (const Case& c : cases) {
        std::string fullName;
        EXPECT_EQ(DosQueryPathInfo(c.path, FIL_QUERYFULLNAME, fullName), c.rc) << c.path;
        EXPECT_EQ(fullName, c.fullName) << c.path;
    }
    std::string fullName;
    EXPECT_EQ(DosQueryPathInfo("D:\\Docs", FIL_STANDARD, fullName), ERROR_INVALID_LEVEL);
}

TEST_F(PathInfoTest, ZeroTimesAreLeftAloneAndOthersAreSet)
{
    struct stat before {};
    ASSERT_EQ(stat(drives.Host('D', "Docs/Report.txt").c_str(), &before), 0);
    FILESTATUS3 info;
    ASSERT_EQ(DosQueryPathInfo("D:\\Docs\\Report.txt", FIL_STANDARD, &info), NO_ERROR);
    FILESTATUS3 change = info;
    change.fdateLastAccess = FDATE{};
    change.ftimeLastAccess = FTIME{};
    change.fdateLastWrite = FDATE{2, 3, 30};  // 2 March 2010
    change.ftimeLastWrite = FTIME{5, 4, 3};   // 03:04:10
    change.cbFile = 999;                      // ignored
    ASSERT_EQ(DosSetPathInfo("D:\\Docs\\Report.txt", FIL_STANDARD, &change, 0), NO_ERROR);
    struct stat after {};
    ASSERT_EQ(stat(drives.Host('D', "Docs/Report.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, LocalTime(2010, 3, 2, 3, 4, 10));
    EXPECT_EQ(after.st_atime, before.st_atime) << "an all-zero pair leaves its time alone";
    EXPECT_EQ(after.st_size, 5);
    change.fdateLastWrite = FDATE{31, 2, 30};  // 31 February: no date
    EXPECT_EQ(DosSetPathInfo("D:\\Docs\\Report.txt", FIL_STANDARD, &change, 0), ERROR_INVALID_PARAMETER);
}

TEST_F(PathInfoTest, AttributesSurviveARoundTrip)
{
    if (!xattrs)
        GTEST_SKIP() << "the temporary volume takes no user extended attributes";
    const ULONG cases[] = {
        FILE_READONLY | FILE_ARCHIVED,  FILE_HIDDEN, FILE_SYSTEM | FILE_HIDDEN | FILE_READONLY, FILE_NORMAL,
        FILE_ARCHIVED | FILE_DIRECTORY,  // the directory bit is ignored on a file
    };
    for (ULONG wanted : cases) {
        FILESTATUS3 info;
        ASSERT_EQ(DosQueryPathInfo("D:\\Docs\\Report.txt", FIL_STANDARD, &info), NO_ERROR);
        info.attrFile = wanted;
        EXPECT_EQ(DosSetPathInfo("D:\\Docs\\Report.txt", FIL_STANDARD, &info, 0), NO_ERROR) << wanted;
        ASSERT_EQ(DosQueryPathInfo("D:\\Docs\\Report.txt", FIL_STANDARD, &info), NO_ERROR);
        EXPECT_EQ(info.attrFile, wanted & ~FILE_DIRECTORY) << wanted;
    }
    FILESTATUS3 info;
    ASSERT_EQ(DosQueryPathInfo("D:\\Docs", FIL_STANDARD, &info), NO_ERROR);
    info.attrFile = FILE_HIDDEN;  // without the directory bit: still a directory
    EXPECT_EQ(DosSetPathInfo("D:\\Docs", FIL_STANDARD, &info, 0), NO_ERROR);
    ASSERT_EQ(DosQueryPathInfo("D:\\Docs", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_DIRECTORY | FILE_HIDDEN);
}

}  // namespace
