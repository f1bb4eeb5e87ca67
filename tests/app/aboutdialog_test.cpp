// The About dialog: the texts it writes in when it opens, and OK and Esc ending it.
#include "app/aboutdialog.h"
#include "resources/commandids.h"
#include "tests/app/command_fixture.h"

namespace {

using AboutDialogTest = CommandTest;

TEST_F(AboutDialogTest, OpensWithDateProfileAndWidth)
{
    App().profilePath = "C:\\PROFILE\\OSTRELPM.INI";
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, App().frameWindow, AboutDialogProc, 0, DLG_ABOUT, nullptr);
    ASSERT_NE(dialog, 0u);
    std::string text;
    WinQueryDlgItemText(dialog, ID_ABOUT_PRODUCT, text);
    EXPECT_EQ(text, "Ostrel/PM  (4.5) : 32-bit");
    WinQueryDlgItemText(dialog, ID_ABOUT_DATE, text);
    EXPECT_EQ(text, "May 30 1993");
    WinQueryDlgItemText(dialog, ID_ABOUT_PROFILE, text);
    EXPECT_EQ(text, "C:\\PROFILE\\OSTRELPM.INI");
    WinDestroyWindow(dialog);
}

TEST_F(AboutDialogTest, EndsWithOkOrEsc)
{
    struct Case {
        const char* name;
        DialogScript script;
        ULONG result;
    };
    const Case cases[] = {
        {"OK", DialogScript(DLG_ABOUT).click(ID_ABOUT_OK), ID_ABOUT_OK},
        {"Esc", DialogScript(DLG_ABOUT).key(VK_ESC), ID_ABOUT_OK},
    };
    for (const Case& c : cases) {
        AutomationStart();
        AutomationQueueDialog(c.script);
        Run(IDM_ABOUT);
        const std::vector<ShownWindow> shown = AutomationShown();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].title, "About Ostrel/PM") << c.name;
        EXPECT_EQ(shown[0].result, c.result) << c.name;
        EXPECT_TRUE(shown[0].answered) << c.name << ": ended by the script, not by the hook";
    }
}

}  // namespace
