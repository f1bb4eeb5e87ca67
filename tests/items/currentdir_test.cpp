// The current directory on temporary drives: every form of path ChangeDirectory takes, its
// box and its way back when a directory cannot be entered (also when the previous directory
// and its parents have gone, and when its whole drive has), the start-up query, and the
// directory each drive remembers.
#include "items/currentdir.h"

#include "core/state.h"
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "platform/pmautomate.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CurrentDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        MakeTrees();
        WinInitialize(0);
        AutomationStart();
        savedPath = App().currentPath;
    }
    void TearDown() override
    {
        AutomationStop();
        App().currentPath = savedPath;
    }

    // C:\A\B and D:\SRC\LIB.
    void MakeTrees()
    {
        ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "A/B")));
        ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "SRC/LIB")));
    }
    // Puts the program in a directory; the result must be a clean change.
    void StartIn(const std::string& path)
    {
        ASSERT_EQ(ChangeDirectory(path.c_str()), NO_ERROR) << path;
        ASSERT_EQ(App().currentPath, path);
        AutomationStart();  // forget anything shown so far
    }
    static ULONG CurrentDisk()
    {
        ULONG disk = 0;
        ULONG map = 0;
        DosQueryCurrentDisk(&disk, &map);
        return disk;
    }
    static std::string CurrentDirOf(ULONG disk)
    {
        std::string dir;
        DosQueryCurrentDir(disk, dir);
        return dir;
    }

    testsupport::TempDrives drives{"CD"};
    std::string savedPath;
};

struct ChangeCase {
    const char* name;
    const char* start;
    std::vector<std::string> vanish;  // host trees removed after the start: "C:A/B"
    const char* path;
    APIRET rc;
    const char* currentPath;
    ULONG disk;
    const char* directory;  // the disk's current directory afterwards
    const char* box;        // title of the box shown, null when none
};

TEST_F(CurrentDirTest, ChangeDirectoryTakesEveryFormOfPathAndFallsBack)
{
    const ChangeCase cases[] = {
        {"parent at the root", "C:\\", {}, "..\\", NO_ERROR, "C:\\", 3, "", nullptr},
        {"parent", "C:\\A\\B\\", {}, "..\\", NO_ERROR, "C:\\A\\", 3, "A", nullptr},
        {"parent up to the root", "C:\\A\\", {}, "..\\", NO_ERROR, "C:\\", 3, "", nullptr},
        {"full path on another drive", "C:\\A\\", {}, "D:\\SRC\\", NO_ERROR, "D:\\SRC\\", 4, "SRC", nullptr},
        {"full path in lower case", "C:\\", {}, "d:\\src\\lib\\", NO_ERROR, "D:\\SRC\\LIB\\", 4, "SRC\\LIB", nullptr},
        {"path from the drive's root", "C:\\A\\B\\", {}, "\\A\\", NO_ERROR, "C:\\A\\", 3, "A", nullptr},
        {"the drive's root", "D:\\SRC\\", {}, "\\", NO_ERROR, "D:\\", 4, "", nullptr},
        {"sub-directory", "C:\\A\\", {}, "B\\", NO_ERROR, "C:\\A\\B\\", 3, "A\\B", nullptr},
        {"sub-directory without its backslash", "C:\\A\\", {}, "B", NO_ERROR, "C:\\A\\B\\", 3, "A\\B", nullptr},
        {"missing directory",
         "C:\\A\\",
         {},
         "NOPE\\",
         ERROR_PATH_NOT_FOUND,
         "C:\\A\\",
         3,
         "A",
         "Cannot Change to Directory C:\\A\\NOPE"},
        {"drive not in the map",
         "C:\\A\\",
         {},
         "Q:\\",
         ERROR_INVALID_DRIVE,
         "C:\\A\\",
         3,
         "A",
         "Cannot Change to Directory Q:\\"},
        {"missing directory on another drive",
         "C:\\A\\B\\",
         {},
         "D:\\NOPE\\",
         ERROR_PATH_NOT_FOUND,
         "C:\\A\\B\\",
         3,
         "A\\B",
         "Cannot Change to Directory D:\\NOPE"},
        {"previous directory gone",
         "C:\\A\\B\\",
         {"C:A/B"},
         "X\\",
         ERROR_PATH_NOT_FOUND,
         "C:\\A\\",
         3,
         "A",
         "Cannot Change to Directory C:\\A\\B\\X"},
        {"previous directory and its parents gone",
         "D:\\SRC\\LIB\\",
         {"D:SRC"},
         "X\\",
         ERROR_PATH_NOT_FOUND,
         "D:\\",
         4,
         "",
         "Cannot Change to Directory D:\\SRC\\LIB\\X"},
        {"parent of a directory that has gone with it",
         "C:\\A\\B\\",
         {"C:A"},
         "..\\",
         ERROR_PATH_NOT_FOUND,
         "C:\\",
         3,
         "",
         "Cannot Change to Directory C:\\A"},
    };
    for (const ChangeCase& c : cases) {
        MakeTrees();  // again after a case that removed some
        StartIn(c.start);
        for (const std::string& tree : c.vanish)
            ASSERT_TRUE(testsupport::RemoveTree(drives.Host(tree[0], tree.substr(2)))) << c.name;
        EXPECT_EQ(ChangeDirectory(c.path), c.rc) << c.name;
        EXPECT_EQ(App().currentPath, c.currentPath) << c.name;
        EXPECT_EQ(CurrentDisk(), c.disk) << c.name;
        EXPECT_EQ(CurrentDirOf(c.disk), c.directory) << c.name;
        std::vector<ShownWindow> shown = AutomationShown();
        if (c.box == nullptr) {
            EXPECT_TRUE(shown.empty()) << c.name;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.name;
            EXPECT_EQ(shown[0].title, c.box) << c.name;
            EXPECT_EQ(shown[0].text, "Error Code = " + std::to_string(c.rc)) << c.name;
        }
    }
}

TEST_F(CurrentDirTest, ANullPathChangesNothing)
{
    StartIn("C:\\A\\");
    EXPECT_EQ(ChangeDirectory(nullptr), NO_ERROR);
    EXPECT_EQ(App().currentPath, "C:\\A\\");
}

// When the previous directory's whole drive has gone, the program ends up at the root of C:
// rather than trying the lost drive again and again.
TEST_F(CurrentDirTest, ALostDriveFallsBackToTheRootOfC)
{
    StartIn("D:\\SRC\\");
    ::setenv("OSTREL_DRIVES", ("C=" + drives.DriveRoot('C')).c_str(), 1);
    dos::ReloadDriveMap();
    ASSERT_EQ(DosSetDefaultDisk(4), ERROR_INVALID_DRIVE);
    EXPECT_EQ(ChangeDirectory("LIB\\"), ERROR_INVALID_DRIVE);
    EXPECT_EQ(App().currentPath, "C:\\");
    EXPECT_EQ(CurrentDisk(), 3u);
    EXPECT_EQ(AutomationShown().size(), 1u);
}

std::vector<std::pair<std::string, APIRET>> gReported;
void Record(const std::string& caption, APIRET rc)
{
    gReported.emplace_back(caption, rc);
}

TEST_F(CurrentDirTest, AnInstalledReporterTellsTheUserInsteadOfTheBox)
{
    StartIn("C:\\A\\");
    gReported.clear();
    SetChangeFailureReporter(Record);
    EXPECT_EQ(ChangeDirectory("NOPE\\"), ERROR_PATH_NOT_FOUND);
    SetChangeFailureReporter(nullptr);
    ASSERT_EQ(gReported.size(), 1u);
    EXPECT_EQ(gReported[0].first, "Cannot Change to Directory C:\\A\\NOPE");
    EXPECT_EQ(gReported[0].second, ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(AutomationShown().empty());
}

TEST_F(CurrentDirTest, LocateCurrentDirectoryReadsTheCurrentDriveAndDirectory)
{
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("\\SRC\\LIB"), NO_ERROR);
    LocateCurrentDirectory();
    EXPECT_EQ(App().currentPath, "D:\\SRC\\LIB\\");
    ASSERT_EQ(DosSetCurrentDir("\\"), NO_ERROR);
    LocateCurrentDirectory();
    EXPECT_EQ(App().currentPath, "D:\\");
}

TEST_F(CurrentDirTest, EachDriveRemembersItsDirectoryWhileItExists)
{
    EXPECT_STREQ(DriveCurrentDirectory('D'), "D:\\") << "never left anywhere";
    StartIn("D:\\SRC\\LIB\\");
    StartIn("C:\\A\\");
    EXPECT_STREQ(DriveCurrentDirectory('D'), "D:\\SRC\\LIB\\");
    EXPECT_STREQ(DriveCurrentDirectory('d'), "D:\\SRC\\LIB\\") << "lower-case letter";
    EXPECT_STREQ(DriveCurrentDirectory('C'), "C:\\A\\") << "the current drive";
    EXPECT_STREQ(DriveCurrentDirectory('Q'), "Q:\\") << "a drive not in the map";

    ASSERT_TRUE(testsupport::RemoveTree(drives.Host('D', "SRC/LIB")));
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "SRC/LIB"), "now a file"));
    EXPECT_STREQ(DriveCurrentDirectory('D'), "D:\\") << "replaced by a file";
    ASSERT_TRUE(testsupport::RemoveTree(drives.Host('D', "SRC")));
    EXPECT_STREQ(DriveCurrentDirectory('D'), "D:\\") << "deleted";
}

}  // namespace
