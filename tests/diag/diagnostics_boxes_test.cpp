// The message-box helpers and the internal-error stop, answered through the automation hook:
// each box's title, text, style and owner, and the stop's exit code 99.
#include "core/diagnostics.h"
#include "platform/pmautomate.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Window procedure for the class that the main-frame test registers. It hands every message to the
// default handler, since that test needs a real window as owner and no behaviour from it.
MRESULT PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class DiagnosticsBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        hab = WinInitialize(0);
        // The hook has to run before a test shows a box: it answers the box, so no test waits for
        // a user.
        AutomationStart();
    }
    void TearDown() override
    {
        AutomationStop();
        DiagnosticsAttach(nullptr, 0, 0);
    }

    // The one box shown since the hook was started.
    ShownWindow OnlyBox()
    {
        std::vector<ShownWindow> shown = AutomationShown();
        EXPECT_EQ(shown.size(), 1u);
        // With nothing shown, the failed count is already recorded and an empty record is
        // returned, because back() on an empty vector is undefined.
        return shown.empty() ? ShownWindow{} : shown.back();
    }

    testsupport::TempDrives drives{"C"};
    HAB hab = 0;
};

struct BoxCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*show)();
    const char* title;
    const char* text;
    ULONG style;
};

TEST_F(DiagnosticsBoxesTest, BoxesShowTheirTextsOverTheDesktop)
{
    const BoxCase cases[] = {
        {"string message", [] { ShowStringMessage(HWND_DESKTOP, 8011, MB_OK | MB_ERROR); }, "Ostrel/PM",
         "Sharing Violation, Rename not done", MB_OK | MB_ERROR},
        {"help file", [] { ShowHelpFileBox(); }, "Help File Not Found",
         "Please ensure that OSTREL32.HLP is in a Directory Specified in HELP= in CONFIG.SYS", MB_OK | MB_MOVEABLE},
        {"error code without a main window", [] { ShowErrorCodeBox("Cannot Locate Current Directory", -5); },
         "Cannot Locate Current Directory", "Error Code = -5", MB_OK | MB_WARNING},
    };
    for (const BoxCase& c : cases) {
        // Starting the hook again for each case keeps OnlyBox at one box; without it the second
        // case would count two.
        AutomationStart();
        c.show();
        ShownWindow box = OnlyBox();
        EXPECT_EQ(box.kind, ShownWindow::Kind::MessageBox) << c.name;
        EXPECT_EQ(box.title, c.title) << c.name;
        EXPECT_EQ(box.text, c.text) << c.name;
        EXPECT_EQ(box.style, c.style) << c.name;
        EXPECT_EQ(box.owner, HWND_DESKTOP) << c.name;
    }
}

TEST_F(DiagnosticsBoxesTest, TheErrorCodeBoxBelongsToTheMainFrame)
{
    ASSERT_TRUE(WinRegisterClass(hab, "DiagnosticsBoxesTest", PlainProc, 0, 0));
    ULONG createFlags = FCF_TITLEBAR;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &createFlags, "DiagnosticsBoxesTest", "", 0, 0, 0, &client);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(client, 0u);
    // The client is attached, yet the owner expected below is the frame, so the helper has to get
    // from the client to its frame.
    DiagnosticsAttach(nullptr, client, 0);

    EXPECT_EQ(ShowErrorCodeBox("Cannot Change to Directory H:\\GONE", 3), MBID_OK);
    ShownWindow box = OnlyBox();
    EXPECT_EQ(box.title, "Cannot Change to Directory H:\\GONE");
    EXPECT_EQ(box.text, "Error Code = 3");
    EXPECT_EQ(box.owner, frame);
    WinDestroyWindow(frame);
}

TEST_F(DiagnosticsBoxesTest, TheInternalErrorBoxNamesTheDebugFile)
{
    ShowInternalErrorBox();
    ShownWindow box = OnlyBox();
    EXPECT_EQ(box.title, "Internal Program Error");
    // rfind with position 0 tests for a prefix only. The address that follows is left open, and
    // the ending is checked separately.
    EXPECT_EQ(
        box.text.rfind("An internal error was encountered in Ostrel/PM.  Please send the file C:\\OSTRELPM.DBG to ", 0),
        0u)
        << box.text;
    EXPECT_TRUE(box.text.ends_with(" for resolution\n")) << box.text;
    // A percent sign left in the text would mean that a placeholder of the message was not filled
    // in.
    EXPECT_EQ(box.text.find('%'), std::string::npos) << box.text;
    EXPECT_EQ(box.style, MB_OK | MB_WARNING);
    EXPECT_EQ(box.owner, HWND_DESKTOP);
}

TEST_F(DiagnosticsBoxesTest, TheInternalErrorStopEndsWithCode99)
{
    // The "threadsafe" style runs the test program afresh for the child instead of continuing from
    // a fork. The stop shows its box there, so the hook is started inside the statement too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AutomationStart();
            InternalErrorStop();
        },
        testing::ExitedWithCode(99), "");
}

}  // namespace
