// The Size Information window as command 257 opens it: modeless, owned by the main frame,
// opened once however often the command comes, forgotten and announced closed after OK.
#include "app/commandids.h"
#include "operations/sizeinfowindow.h"
#include "tests/app/command_fixture.h"

namespace {

using SizeInfoWindowTest = CommandTest;

TEST_F(SizeInfoWindowTest, OpensOnceAndForgetsItselfOnOk)
{
    AppState& app = App();
    // The hook records a modeless dialog that a script waits for; this one does nothing.
    AutomationQueueDialog(DialogScript(DLG_SIZE_INFORMATION));
    AutomationQueueDialog(DialogScript(DLG_SIZE_INFORMATION));
    Run(IDM_SIZE_INFORMATION);
    const HWND window = app.sizeInfoDialog;
    ASSERT_NE(window, 0u);
    Run(IDM_SIZE_INFORMATION);
    EXPECT_EQ(app.sizeInfoDialog, window) << "the open window is only activated";

    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(AutomationPending(), 1u) << "the second command made no window";
    EXPECT_EQ(shown[0].id, DLG_SIZE_INFORMATION);
    EXPECT_FALSE(shown[0].modal);
    EXPECT_EQ(shown[0].owner, app.frameWindow);

    WinSendMsg(window, WM_COMMAND, MPFROMSHORT(ID_SIZE_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    EXPECT_EQ(app.sizeInfoDialog, 0u);
    ULONG posts = 0;
    DosQueryEventSem(app.sizeWindowClosed, &posts);
    EXPECT_EQ(posts, 1u);
    EXPECT_FALSE(WinIsWindow(app.anchorBlock, window)) << "closed windows do not pile up";

    Run(IDM_SIZE_INFORMATION);
    EXPECT_NE(app.sizeInfoDialog, 0u) << "opens again after closing";
    EXPECT_EQ(AutomationShown().size(), 2u);
}

}  // namespace
