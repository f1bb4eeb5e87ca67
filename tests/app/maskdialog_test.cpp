// The Directory Mask dialog through the File Mask command and the automation hook: what is
// typed is tidied to one semicolon between masks and installed, the check box chooses the
// search attributes, "~Set *" and Cancel, Esc as Cancel.
#include "resources/commandids.h"
#include "app/maskdialog.h"
#include "tests/app/command_fixture.h"

namespace {

using MaskDialogTest = CommandTest;

TEST_F(MaskDialogTest, TypedMasksAreTidiedAndInstalled)
{
    struct Case {
        const char* typed;
        const char* mask;  // the installed mask text
        ULONG patterns;    // items of maskPatterns, 0 for none
    };
    const Case cases[] = {
        {"*.C", "*.C", 0},
        {"  *.C  ", "*.C", 0},
        {"*.C *.H", "*.C;*.H", 2},
        {"*.C , *.H", "*.C;*.H", 2},
        {"*.C;;,  ;*.H", "*.C;*.H", 2},
        {"*.C,*.H *.TXT", "*.C;*.H;*.TXT", 3},
        {"*.C ;", "*.C;", 1},
        {"   ", "", 0},
    };
    for (const Case& c : cases) {
        AutomationQueueDialog(DialogScript(DLG_MASK).setText(ID_MASK_ENTRY, c.typed).click(ID_MASK_OK));
        EXPECT_TRUE(Run(IDM_FILE_MASK)) << '"' << c.typed << "\": OK rescans";
        EXPECT_EQ(App().fileMask, c.mask) << '"' << c.typed << '"';
        const ULONG patterns = App().maskPatterns != nullptr ? ItemListCount(App().maskPatterns) : 0;
        EXPECT_EQ(patterns, c.patterns) << '"' << c.typed << '"';
    }
    EXPECT_EQ(AutomationPending(), 0u);
}

TEST_F(MaskDialogTest, CheckBoxChoosesTheSearchAttributes)
{
    struct Case {
        const char* name;
        USHORT before;  // search attributes when the dialog opens
        int tick;       // -1: leave the box as it opens
        USHORT after;
    };
    const Case cases[] = {
        {"tick", 0x31, 1, 0x37},
        {"untick", 0x37, 0, 0x31},
        {"opens ticked for system files", 0x37, -1, 0x37},
        {"opens clear", 0x31, -1, 0x31},
    };
    for (const Case& c : cases) {
        App().searchAttributes = c.before;
        DialogScript script(DLG_MASK);
        if (c.tick >= 0)
            script.check(ID_MASK_SYSTEM_HIDDEN, static_cast<USHORT>(c.tick));
        AutomationQueueDialog(script.click(ID_MASK_OK));
        Run(IDM_FILE_MASK);
        EXPECT_EQ(App().searchAttributes, c.after) << c.name;
    }
}

TEST_F(MaskDialogTest, CancelEscAndSetAll)
{
    App().fileMask = "*.TXT";
    AutomationQueueDialog(DialogScript(DLG_MASK).setText(ID_MASK_ENTRY, "*.C").click(ID_MASK_CANCEL));
    EXPECT_FALSE(Run(IDM_FILE_MASK)) << "Cancel asks for no rescan";
    EXPECT_EQ(App().fileMask, "*.TXT");

    AutomationQueueDialog(DialogScript(DLG_MASK).setText(ID_MASK_ENTRY, "*.C").key(VK_ESC));
    EXPECT_FALSE(Run(IDM_FILE_MASK)) << "Esc acts as Cancel";
    EXPECT_EQ(App().fileMask, "*.TXT");

    // The field opens with the current mask: OK alone keeps it.
    AutomationQueueDialog(DialogScript(DLG_MASK).click(ID_MASK_OK));
    Run(IDM_FILE_MASK);
    EXPECT_EQ(App().fileMask, "*.TXT");

    AutomationQueueDialog(DialogScript(DLG_MASK).click(ID_MASK_SET_ALL).click(ID_MASK_OK));
    Run(IDM_FILE_MASK);
    EXPECT_EQ(App().fileMask, "*");
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, "Directory Mask");
    EXPECT_EQ(shown.back().owner, App().frameWindow);
}

}  // namespace
