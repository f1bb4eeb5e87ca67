// Where the profile is found: OSTREL_PATH with blanks and semicolons, refused on a removable
// drive; the PATH search with "." and "OS2" entries and drives that may not hold the profile;
// the placement dialog accepting, refusing and cancelled; the acceptance rule; and the first
// start on Linux in the XDG configuration directory without a dialog.
#include "platform/pmdlg.h"
#include "tests/config/profile_fixture.h"

#include <cstdlib>

namespace {

class ProfileLocateTest : public ProfileFixture {
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        ::unsetenv("OSTREL_PATH");
    }
    void TearDown() override
    {
        ::setenv("PATH", savedPath_.c_str(), 1);
        ProfileFixture::TearDown();
    }
    // PATH in host form: entries given as "<letter>:dir" become the drive's host directory.
    void SetPath(const std::vector<const char*>& entries)
    {
        std::string path;
        for (const char* entry : entries) {
            if (!path.empty())
                path += ':';
            std::string text = entry;
            if (text.size() >= 2 && text[1] == ':')
                text = drives.Host(text[0], text.substr(2));
            path += text;
        }
        ::setenv("PATH", path.c_str(), 1);
    }
    std::vector<ULONG> ShownDialogs() const
    {
        std::vector<ULONG> ids;
        for (const ShownWindow& shown : AutomationShown())
            if (shown.kind == ShownWindow::Kind::Dialog)
                ids.push_back(shown.id);
        return ids;
    }

private:
    std::string savedPath_;
};

struct EnvironmentCase {
    const char* name;
    const char* value;      // OSTREL_PATH
    const char* directory;  // the directory on C: that exists
    bool fileExists;        // a profile with SORT 3 is there already
    const char* profilePath;
};

TEST_F(ProfileLocateTest, OstrelPathNamesTheDirectoryWithBlanksAndSemicolonsTrimmed)
{
    const EnvironmentCase cases[] = {
        {"blanks and two semicolons, new", "  C:\\CFG;;  ", "CFG", false, "C:\\CFG\\OSTRELPM.INI"},
        {"existing profile", "C:\\CFG\\", "CFG", true, "C:\\CFG\\OSTRELPM.INI"},
        {"a blank inside the name", " C:\\MY CFG ; ", "MY CFG", false, "C:\\MY CFG\\OSTRELPM.INI"},
    };
    for (const EnvironmentCase& c : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', c.directory))) << c.name;
        const std::string file = drives.Host('C', std::string(c.directory) + "/OSTRELPM.INI");
        if (c.fileExists) {
            ASSERT_TRUE(testsupport::WriteFile(file, "[OSTRELPM]\nSORT=hex:0300\n")) << c.name;
        }
        ::setenv("OSTREL_PATH", c.value, 1);
        AutomationQueueDialog(DialogScript(DLG_INSTALL));
        LocateProfile(0);
        EXPECT_EQ(App().profilePath, c.profilePath) << c.name;
        EXPECT_EQ(App().sortOrder, c.fileExists ? 3 : 1) << c.name;
        // A new profile gets the default lists; an existing one is only read.
        EXPECT_EQ(testsupport::ReadFile(file).find("FCMDLIST=") != std::string::npos, !c.fileExists) << c.name;
        EXPECT_EQ(ShownDialogs(), c.fileExists ? std::vector<ULONG>{} : std::vector<ULONG>{DLG_INSTALL}) << c.name;
        EXPECT_EQ(profileHandle, 0u) << c.name;
        ::unsetenv("OSTREL_PATH");
    }
}

TEST_F(ProfileLocateTest, OstrelPathOffALocalFixedDriveEndsTheProgram)
{
    for (const char* value : {"A:\\CFG", "/not/on/any/drive", "Q:\\NO\\SUCH\\DRIVE"}) {
        ::setenv("OSTREL_PATH", value, 1);
        EXPECT_EXIT(LocateProfile(0), testing::ExitedWithCode(99), "") << value;
    }
}

struct SearchCase {
    const char* name;
    std::vector<const char*> path;      // PATH entries ("<letter>:dir" on a drive)
    std::vector<const char*> profiles;  // "<letter>:dir" directories holding a profile
    ULONG currentDrive;                 // 1 = A
    const char* currentPath;            // the listed directory, "" for none
    const char* found;
};

TEST_F(ProfileLocateTest, ThePathSearchTakesTheFirstLocalFixedDirectoryWithTheFile)
{
    const SearchCase cases[] = {
        {"a single dot is the listed directory", {"."}, {"D:WORK"}, 3, "D:\\WORK\\", "D:\\WORK\\OSTRELPM.INI"},
        {"OS2 without a drive is on the current drive", {"OS2"}, {"D:OS2"}, 4, "", "D:\\OS2\\OSTRELPM.INI"},
        {"a removable drive is passed over", {"A:CFG", "C:CFG"}, {"A:CFG", "C:CFG"}, 3, "", "C:\\CFG\\OSTRELPM.INI"},
        {"one-character entries are skipped", {"x", "D:BIN"}, {"D:BIN"}, 3, "", "D:\\BIN\\OSTRELPM.INI"},
        {"entries without the file are passed over", {"C:EMPTY", "D:BIN"}, {"D:BIN"}, 3, "", "D:\\BIN\\OSTRELPM.INI"},
    };
    for (const SearchCase& c : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "EMPTY")));
        for (const char* where : c.profiles) {
            ASSERT_TRUE(testsupport::WriteFile(drives.Host(where[0], std::string(where + 2) + "/OSTRELPM.INI"),
                                               "[OSTRELPM]\nSORT=hex:0200\n"))
                << c.name;
        }
        SetPath(c.path);
        ASSERT_EQ(DosSetDefaultDisk(c.currentDrive), NO_ERROR) << c.name;
        App().currentPath = c.currentPath;
        LocateProfile(0);
        EXPECT_EQ(App().profilePath, c.found) << c.name;
        EXPECT_EQ(App().sortOrder, 2) << c.name;
        EXPECT_TRUE(AutomationShown().empty()) << c.name;
    }
}

TEST_F(ProfileLocateTest, ThePlacementDialogProposesAndAcceptsAPathDirectory)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "OS2")));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "BIN")));
    SetPath({"A:CFG", "C:OS2", "D:BIN"});
    EXPECT_EQ(ProposeIniDirectory(), "C:\\OS2");
    AutomationQueueDialog(DialogScript(DLG_INI_DIRECTORY).setText(ID_INI_ENTRY, "C:\\OS2\\").click(ID_INI_OK));
    AutomationQueueDialog(DialogScript(DLG_INSTALL));
    LocateProfile(0);
    EXPECT_EQ(App().profilePath, "C:\\OS2\\OSTRELPM.INI");
    EXPECT_NE(testsupport::ReadFile(drives.Host('C', "OS2/OSTRELPM.INI")).find("DROPLIST="), std::string::npos);
    EXPECT_EQ(ShownDialogs(), (std::vector<ULONG>{DLG_INI_DIRECTORY, DLG_INSTALL}));
    EXPECT_TRUE(Boxes().empty());
}

// Host directories that no drive holds are never proposed; the proposal is accepted as it stands.
TEST_F(ProfileLocateTest, ThePlacementDialogProposesOnlyDriveFormDirectories)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "BIN")));
    ::setenv("PATH", ("/usr/local/sbin:/usr/bin:" + drives.Host('D', "BIN")).c_str(), 1);
    const std::string proposed = ProposeIniDirectory();
    EXPECT_EQ(proposed, "D:\\BIN");
    EXPECT_EQ(AcceptIniDirectory(proposed), 1);
}

TEST_F(ProfileLocateTest, ThePlacementDialogRefusesADirectoryOutsideThePathAndStaysOpen)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "WORK/MYDIR")));
    SetPath({"C:OS2", "D:WORK/MYDIR"});
    App().currentPath = "D:\\WORK\\";
    AutomationQueueDialog(DialogScript(DLG_INI_DIRECTORY)
                              .setText(ID_INI_ENTRY, "C:\\ELSEWHERE")
                              .click(ID_INI_OK)
                              .setText(ID_INI_ENTRY, "MYDIR")
                              .click(ID_INI_OK));
    AutomationQueueDialog(DialogScript(DLG_INSTALL));
    LocateProfile(0);
    EXPECT_EQ(App().profilePath, "D:\\WORK\\MYDIR\\OSTRELPM.INI");
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Ostrel/PM INI File Placement Error");
    EXPECT_EQ(boxes[0].text.rfind("OSTRELPM.INI is used to store configuration information.  It should be placed in a "
                                  "directory specified in OSTREL_PATH=",
                                  0),
              0u);
    EXPECT_EQ(boxes[0].style, MB_OK | MB_MOVEABLE);
}

TEST_F(ProfileLocateTest, CancellingThePlacementDialogEndsTheProgram)
{
    SetPath({"C:OS2"});
    AutomationQueueDialog(DialogScript(DLG_INI_DIRECTORY).click(ID_INI_CANCEL));
    EXPECT_EXIT(LocateProfile(0), testing::ExitedWithCode(99), "");
    AutomationStart();
    AutomationQueueDialog(DialogScript(DLG_INI_DIRECTORY).key(VK_ESC, ID_INI_ENTRY));
    EXPECT_EXIT(LocateProfile(0), testing::ExitedWithCode(99), "");
}

struct AcceptCase {
    const char* name;
    const char* ostrelPath;  // null: unset
    const char* text;
    int accepted;
};

TEST_F(ProfileLocateTest, AcceptanceNeedsAWholePathEntryOrOstrelPathOnALocalFixedDrive)
{
    SetPath({"C:OS2", "D:BIN", "A:CFG"});
    const AcceptCase cases[] = {
        {"entry with a trailing backslash", nullptr, "C:\\OS2\\", 1},
        {"entry as written", nullptr, "C:\\OS2", 1},
        {"other case", nullptr, "c:\\os2", 1},
        {"with the file name", nullptr, "C:\\OS2\\OSTRELPM.INI", 1},
        {"last entry", nullptr, "D:\\BIN", 1},
        {"only a prefix of an entry", nullptr, "C:\\OS", 0},
        {"below an entry", nullptr, "C:\\OS2\\SUB", 0},
        {"not in PATH", nullptr, "C:\\ELSEWHERE", 0},
        {"in PATH on a removable drive", nullptr, "A:\\CFG", 0},
        {"OSTREL_PATH itself", "D:\\CFG;; ", "D:\\CFG\\", 1},
        {"not OSTREL_PATH although in PATH", "D:\\CFG", "C:\\OS2", 0},
        {"OSTREL_PATH on a removable drive", "A:\\CFG", "A:\\CFG", 0},
    };
    for (const AcceptCase& c : cases) {
        if (c.ostrelPath != nullptr)
            ::setenv("OSTREL_PATH", c.ostrelPath, 1);
        else
            ::unsetenv("OSTREL_PATH");
        EXPECT_EQ(AcceptIniDirectory(c.text), c.accepted) << c.name;
    }
    ::unsetenv("OSTREL_PATH");
}

TEST_F(ProfileLocateTest, AFirstStartOnLinuxUsesTheConfigDirectoryWithoutADialog)
{
    ::unsetenv("OSTREL_NO_DEFAULT_PATH");
    ::setenv("XDG_CONFIG_HOME", drives.Host('C', "home/.config").c_str(), 1);
    AutomationQueueDialog(DialogScript(DLG_INSTALL));
    LocateProfile(0);
    ::setenv("OSTREL_NO_DEFAULT_PATH", "1", 1);
    EXPECT_EQ(App().profilePath, "C:\\home\\.config\\ostrel\\OSTRELPM.INI");
    EXPECT_NE(testsupport::ReadFile(drives.Host('C', "home/.config/ostrel/OSTRELPM.INI")).find("FCMDLIST="),
              std::string::npos);
    EXPECT_EQ(ShownDialogs(), std::vector<ULONG>{DLG_INSTALL});
}

// The README's own map, OSTREL_DRIVES=C=...,D=..., holds no drive for the configuration
// directory: the first start makes the profile on the system drive, without the placement
// dialog.
TEST_F(ProfileLocateTest, AFirstStartWithAReplacedMapNeedsNoDialogEither)
{
    ::unsetenv("OSTREL_NO_DEFAULT_PATH");
    ::setenv("PATH", "/usr/local/sbin:/usr/bin", 1);
    AutomationQueueDialog(DialogScript(DLG_INSTALL));
    LocateProfile(0);
    ::setenv("OSTREL_NO_DEFAULT_PATH", "1", 1);
    EXPECT_EQ(App().profilePath, "C:\\OSTRELPM.INI");
    EXPECT_NE(testsupport::ReadFile(drives.Host('C', "OSTRELPM.INI")).find("FCMDLIST="), std::string::npos);
    EXPECT_EQ(ShownDialogs(), std::vector<ULONG>{DLG_INSTALL});
}

}  // namespace
