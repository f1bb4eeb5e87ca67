// Making and removing directories on temporary drives: every missing level made, a file in
// the way, a name the file system refuses made under its 8.3 form with the deeper levels
// below it, failures logged; the removal's path rule, the working directory leaving the tree
// first, the boxes by mask and by code (recorded through the automation hook, also for a box
// asked for on a worker thread), and the way back after a removal on another drive.
#include "files/dirpath.h"

#include "core/workerboxes.h"

#include "core/state.h"
#include "files/filemask.h"
#include "items/currentdir.h"
#include "platform/doscalls.h"
#include "platform/pmautomate.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

class DirPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        InstallFileMask("*");
        // The program stands in this test's tree, not in a previous test's.
        App().currentPath = "D:\\";
        ASSERT_EQ(ChangeDirectory("D:\\"), NO_ERROR);
    }
    void TearDown() override { InstallFileMask("*"); }

    bool IsDirectory(const std::string& relative) const
    {
        struct stat info {};
        return ::stat(drives.Host('D', relative).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    std::string Log() const { return testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG")); }
    void Enter(const char* path) { ASSERT_EQ(ChangeDirectory(path), NO_ERROR) << path; }

    testsupport::TempDrives drives{"CD"};
};

// ---------------------------------------------------------------------------------------
// MakeDirectoryPath

struct MakeCase {
    const char* what;
    const char* path;
    int result;
    const char* made;  // a directory that must exist afterwards, relative to D:'s root
};

TEST_F(DirPathTest, MakeDirectoryPathCases)
{
    ASSERT_TRUE(MakeDirs(drives.Host('D', "HAVE/THIS")));
    ASSERT_TRUE(WriteFile(drives.Host('D', "HAVE/FILE"), "x"));
    const std::string longName(300, 'n');
    const std::string longPath = "D:\\HAVE\\" + longName + "\\DEEP\\";
    const MakeCase cases[] = {
        {"every level missing", "D:\\NEW\\A\\B\\", MAKE_PATH_DONE, "NEW/A/B"},
        {"without the trailing backslash", "D:\\NEW2\\A", MAKE_PATH_DONE, "NEW2/A"},
        {"every level there", "D:\\HAVE\\THIS\\", MAKE_PATH_DONE, "HAVE/THIS"},
        {"the rest below an existing level", "D:\\HAVE\\THIS\\MORE\\", MAKE_PATH_DONE, "HAVE/THIS/MORE"},
        {"a doubled backslash names no level", "D:\\HAVE\\\\TWICE\\", MAKE_PATH_DONE, "HAVE/TWICE"},
        {"a file stands in the way", "D:\\HAVE\\FILE\\SUB\\", MAKE_PATH_FAILED, "HAVE"},
        {"a file as the last level", "D:\\HAVE\\FILE", MAKE_PATH_FAILED, "HAVE"},
        // The name is too long for the file system: the level is made as NNNNNNNN and the
        // deeper level below it; the level above keeps its name.
        {"a refused name made in its 8.3 form", longPath.c_str(), MAKE_PATH_DONE, "HAVE/nnnnnnnn/DEEP"},
        {"the drive alone", "D:\\", MAKE_PATH_DONE, ""},
    };
    for (const MakeCase& c : cases) {
        EXPECT_EQ(MakeDirectoryPath(c.path), c.result) << c.what;
        EXPECT_TRUE(IsDirectory(c.made)) << c.what;
    }
    EXPECT_FALSE(IsDirectory("HAVE/FILE/SUB"));
}

// A level that cannot be looked at for a reason other than its absence ends the walk with
// a log line and the answer 0, as the callers expect; a level that cannot be made answers 1.
TEST_F(DirPathTest, MakeDirectoryPathLogsWhatItCannotDo)
{
    EXPECT_EQ(MakeDirectoryPath("Q:\\NOT\\MAPPED\\"), MAKE_PATH_DONE);
    EXPECT_NE(Log().find("  Seeking Info For Path: Q:\\NOT"), std::string::npos) << Log();

    ASSERT_TRUE(MakeDirs(drives.Host('D', "LOCKED")));
    ASSERT_TRUE(WriteFile(drives.Host('C', "OSTRELPM.DBG"), Log()));
    ASSERT_TRUE(testsupport::OpenTreeToEveryone(drives.Root()));
    ASSERT_EQ(::chmod(drives.Host('D', "LOCKED").c_str(), 0555), 0);
    int result = MAKE_PATH_DONE;
    {
        testsupport::PermissionsApply asUser;
        ASSERT_TRUE(asUser.Ok());
        result = MakeDirectoryPath("D:\\LOCKED\\NEW\\");
    }
    EXPECT_EQ(result, MAKE_PATH_FAILED);
    EXPECT_FALSE(IsDirectory("LOCKED/NEW"));
    EXPECT_NE(Log().find("DosCreateDir(): 5"), std::string::npos) << Log();
}

// ---------------------------------------------------------------------------------------
// DeleteEmptyDirectory

TEST_F(DirPathTest, DeleteEmptyDirectoryTakesOnlyAbsolutePathsWithAnUpperCaseDrive)
{
    ASSERT_TRUE(MakeDirs(drives.Host('D', "X")));
    AutomationStart();
    for (const char* path : {"d:\\X\\", "D:\\", "D:X\\", "X\\", "", "1:\\X\\"})
        EXPECT_EQ(DeleteEmptyDirectory(path), -1) << path;
    std::vector<ShownWindow> shown = AutomationShown();
    AutomationStop();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(IsDirectory("X"));
}

// The directory the window shows goes: the working directory moves up out of it first, and
// stays there afterwards, on the same drive.
TEST_F(DirPathTest, DeleteTheDirectoryShownLeavesItForItsParent)
{
    ASSERT_TRUE(MakeDirs(drives.Host('D', "A/B/C")));
    Enter("D:\\A\\B\\C\\");
    Enter("D:\\A\\B\\");
    AutomationStart();
    EXPECT_EQ(DeleteEmptyDirectory("D:\\A\\B\\C\\"), NO_ERROR);
    Enter("D:\\A\\B\\");
    EXPECT_EQ(DeleteEmptyDirectory("D:\\A\\B\\"), NO_ERROR);
    std::vector<ShownWindow> shown = AutomationShown();
    AutomationStop();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(IsDirectory("A/B"));
    EXPECT_EQ(App().currentPath, "D:\\A\\");
}

// On another drive the drive's own current directory leaves the tree, and the program goes
// back to where it was.
TEST_F(DirPathTest, DeleteOnAnotherDriveReturnsToTheDirectoryShown)
{
    ASSERT_TRUE(MakeDirs(drives.Host('D', "A/B")));
    ASSERT_TRUE(MakeDirs(drives.Host('C', "HOME")));
    Enter("D:\\A\\B\\");
    Enter("C:\\HOME\\");
    EXPECT_EQ(DeleteEmptyDirectory("D:\\A\\B\\"), NO_ERROR);
    EXPECT_EQ(App().currentPath, "C:\\HOME\\");
    std::string directory;
    ASSERT_EQ(DosQueryCurrentDir(4, directory), NO_ERROR);
    EXPECT_EQ(directory, "A");
    EXPECT_FALSE(IsDirectory("A/B"));
}

struct DeleteBoxCase {
    const char* what;
    const char* mask;
    const char* relative;  // made before the removal, holding a file when full
    bool full;
    LONG result;
    const char* text;  // "" when no box is shown
};

TEST_F(DirPathTest, DeleteFailuresAreShownOnlyUnderTheMaskStar)
{
    const std::string longName(300, 'n');
    const std::string longPath = "D:\\" + longName + "\\";
    const std::string cannotDelete = "Cannot Delete " + longPath + " (206)";
    const DeleteBoxCase cases[] = {
        {"directory still holding a file", "*", "FULL", true, ERROR_ACCESS_DENIED,
         "Access was denied in deleting D:\\FULL\\ : The directory may be in use by another process"},
        {"a directory that is not there", "*", nullptr, false, ERROR_PATH_NOT_FOUND,
         "Access was denied in deleting D:\\NONE\\ : The directory may be in use by another process"},
        {"another code", "*", nullptr, false, ERROR_FILENAME_EXCED_RANGE, cannotDelete.c_str()},
        {"another mask may have left files on purpose", "*.TXT", "FULL", true, ERROR_ACCESS_DENIED, ""},
        {"a pattern list as well", "*;*.C", "FULL", true, ERROR_ACCESS_DENIED, ""},
    };
    ASSERT_TRUE(WriteFile(drives.Host('D', "FULL/KEEP.DOC"), "x"));
    for (const DeleteBoxCase& c : cases) {
        InstallFileMask(c.mask);
        const std::string path = c.relative != nullptr ? std::string("D:\\") + c.relative + "\\"
            : c.result == ERROR_PATH_NOT_FOUND         ? std::string("D:\\NONE\\")
                                                       : longPath;
        AutomationStart();
        EXPECT_EQ(DeleteEmptyDirectory(path), c.result) << c.what;
        std::vector<ShownWindow> shown = AutomationShown();
        AutomationStop();
        if (*c.text == '\0') {
            EXPECT_TRUE(shown.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.what << ": " << shown.back().title << " / " << shown.back().text;
        EXPECT_EQ(shown[0].kind, ShownWindow::Kind::MessageBox) << c.what;
        EXPECT_EQ(shown[0].title, "DELETE ERROR") << c.what;
        EXPECT_EQ(shown[0].text, c.text) << c.what;
        EXPECT_EQ(shown[0].style, 0x20u) << c.what;
    }
    EXPECT_TRUE(IsDirectory("FULL"));
    // Only the other code is also written to the debug log.
    EXPECT_NE(Log().find(cannotDelete), std::string::npos);
    EXPECT_EQ(Log().find("Access was denied"), std::string::npos);
}

// A worker's box is shown by the window thread, which goes on serving its messages, while the
// worker waits for it.
TEST_F(DirPathTest, WorkersBoxIsShownByTheWindowThread)
{
    AppState& app = App();
    if (app.anchorBlock == 0) {
        app.anchorBlock = WinInitialize(0);
        app.messageQueue = WinCreateMsgQueue(app.anchorBlock, 0);
    }
    WorkerBoxesStart();
    ASSERT_TRUE(WriteFile(drives.Host('D', "FULL/KEEP.DOC"), "x"));
    AutomationStart();
    std::atomic<bool> done{false};
    LONG result = 0;
    std::thread worker([&] {
        result = DeleteEmptyDirectory("D:\\FULL\\");
        done = true;
    });
    for (int round = 0; round < 20000 && !done; ++round) {
        QMSG message;
        while (WinPeekMsg(app.anchorBlock, &message, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(app.anchorBlock, &message);
        DosSleep(1);
    }
    worker.join();
    std::vector<ShownWindow> shown = AutomationShown();
    AutomationStop();
    EXPECT_EQ(result, ERROR_ACCESS_DENIED);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "DELETE ERROR");
}

}  // namespace
