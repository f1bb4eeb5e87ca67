// The keys of the file operations in the real main window: Del and the accelerators reach
// their commands' dialogs, and a delete confirmed there leaves a listing read again without
// the entry.
#include "resources/commandids.h"
#include "operations/deletejob.h"
#include "tests/app/mainwindow_fixture.h"

namespace {

class OperationKeysTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        for (const char* name : {"ONE.TXT", "TWO.TXT"})
            ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', std::string("WORK/") + name), "x"));
        ASSERT_TRUE(StartIn("D:\\WORK\\"));
    }

    static void PressWithCtrl(int key, bool ctrl, const QString& text)
    {
        if (ctrl)
            Hold(Qt::Key_Control);
        Type(key, text);
        if (ctrl)
            Release(Qt::Key_Control);
    }
};

TEST_F(OperationKeysTest, KeysOpenTheirDialogs)
{
    struct Case {
        const char* name;
        int key;
        bool ctrl;
        QString text;
        ULONG dialog;
    } const cases[] = {
        {"Del", Qt::Key_Delete, false, {}, DLG_CONFIRM_DELETE}, {"Ctrl+D", Qt::Key_D, true, "\x04", DLG_CONFIRM_DELETE},
        {"Ctrl+O", Qt::Key_O, true, "\x0f", DLG_FILE_NAME},     {"Ctrl+R", Qt::Key_R, true, "\x12", DLG_FILE_NAME},
        {"Ctrl+Y", Qt::Key_Y, true, "\x19", DLG_NEW_DIRECTORY}, {"Ctrl+B", Qt::Key_B, true, "\x02", DLG_ATTRIBUTES},
    };
    const int one = IndexOfName("ONE.TXT");
    ASSERT_GE(one, 0);
    for (const Case& c : cases) {
        WaitForScan();
        Place(one, {one});
        AutomationStop();
        AutomationStart();
        AutomationQueueDialog(DialogScript(static_cast<USHORT>(c.dialog)).key(VK_ESC));
        PressWithCtrl(c.key, c.ctrl, c.text);
        const std::vector<ShownWindow> shown = AutomationShown();
        ASSERT_FALSE(shown.empty()) << c.name;
        EXPECT_EQ(shown[0].id, c.dialog) << c.name;
        EXPECT_TRUE(testsupport::ReadFile(drives_.Host('D', "WORK/ONE.TXT")) == "x") << c.name;
    }
}

TEST_F(OperationKeysTest, DelThenYesDeletesAndTheListingFollows)
{
    const int one = IndexOfName("ONE.TXT");
    ASSERT_GE(one, 0);
    Place(one, {one});
    AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
    Type(Qt::Key_Delete);
    for (int round = 0; round < 4000 && DeleteJobRunning(); ++round)
        Settle();
    // The job's refresh is posted as it ends; once it has arrived, its scan is waited for.
    Settle();
    WaitForScan();
    EXPECT_FALSE(DeleteJobRunning());
    EXPECT_EQ(IndexOfName("ONE.TXT"), -1);
    EXPECT_GE(IndexOfName("TWO.TXT"), 0);
    struct stat status;
    EXPECT_NE(::lstat(drives_.Host('D', "WORK/ONE.TXT").c_str(), &status), 0);
}

}  // namespace
