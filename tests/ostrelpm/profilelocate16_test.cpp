// Where ostrelpm finds its profile: an OSTREL_PATH on a removable drive is reported and passed
// over (the PATH, then the placement dialog), never the end of the start, and a new profile is
// made without the installation dialog.
#include "platform/pmdlg.h"
#include "tests/ostrelpm/ostrelpm_fixture.h"

#include <cstdlib>

namespace {

constexpr char kIgnoredText[] =
    "OSTRELPM.INI is used to store configuration information.  It should be placed in a directory that "
    "resides on a local non-removable drive. The The path currently specified for OSTREL_PATH ( A:\\CFG\\ ) "
    "specifies a directory on a remote or removable drive.  The OSTREL_PATH specification will be ignored.";

class ProfileLocate16Test : public OstrelPmProfileTest {
protected:
    void SetUp() override
    {
        OstrelPmProfileTest::SetUp();
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        ::setenv("OSTREL_PATH", "A:\\CFG", 1);
        ::setenv("PATH", drives.Host('C', "CFG").c_str(), 1);
        ASSERT_TRUE(testsupport::MakeDirs(drives.Host('A', "CFG")));
    }
    void TearDown() override
    {
        ::setenv("PATH", savedPath_.c_str(), 1);
        ::unsetenv("OSTREL_PATH");
        OstrelPmProfileTest::TearDown();
    }

private:
    std::string savedPath_;
};

TEST_F(ProfileLocate16Test, RemovableOstrelPathIsReportedAndThePathSearchGoesOn)
{
    ASSERT_TRUE(WriteProfile("[OSTRELPM]\nSORT=hex:0200\n"));
    LocateProfile(0);
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kIgnoredText);
    EXPECT_EQ(boxes[0].title, "Ostrel/PM INI File Placement Error");
    EXPECT_EQ(App().profilePath, "C:\\CFG\\OSTRELPM.INI");
    EXPECT_EQ(App().sortOrder, 2);
}

TEST_F(ProfileLocate16Test, WithoutAProfileOnThePathThePlacementDialogMakesOneQuietly)
{
    AutomationQueueMessageBox(MBID_OK);
    AutomationQueueDialog(DialogScript(DLG_INI_DIRECTORY).setText(ID_INI_ENTRY, "C:\\CFG\\").click(ID_INI_OK));
    LocateProfile(0);
    EXPECT_EQ(App().profilePath, "C:\\CFG\\OSTRELPM.INI");
    std::vector<ULONG> dialogs;
    for (const ShownWindow& shown : AutomationShown())
        if (shown.kind == ShownWindow::Kind::Dialog)
            dialogs.push_back(shown.id);
    EXPECT_EQ(dialogs, std::vector<ULONG>{DLG_INI_DIRECTORY});
    EXPECT_NE(ProfileText().find("ASSOCLIST=\"*.EXE~.start /"), std::string::npos) << ProfileText();
}

}  // namespace
