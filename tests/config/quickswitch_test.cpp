// The quick-switch dialog (397) through command 399 and the automation hook: Switch to with a
// chosen or typed directory, a double-click as Switch to, Delete acting on the list at once,
// Cancel and Esc leaving the directory alone.
#include "resources/commandids.h"
#include "config/quickdir.h"
#include "tests/config/listeditor_fixture.h"

namespace {

constexpr USHORT DLG_QUICK_SWITCH = 397;
constexpr USHORT ID_SWITCH_CANCEL = 394;
constexpr USHORT ID_SWITCH_TO = 395;
constexpr USHORT ID_SWITCH_LIST = 396;
constexpr USHORT ID_SWITCH_ENTRY = 398;
constexpr USHORT ID_SWITCH_DELETE = 482;

class QuickSwitchTest : public ListEditorTest {
protected:
    void SetUp() override
    {
        ListEditorTest::SetUp();
        for (const char* dir : {"A", "B", "b"})
            ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', dir)));
        ASSERT_EQ(DosSetCurrentDir("D:\\"), NO_ERROR);
        App().currentPath = "D:\\";
        PushQuickDir("D:\\b\\");
        PushQuickDir("D:\\B\\");
        PushQuickDir("D:\\A\\");
    }
};

TEST_F(QuickSwitchTest, SwitchToTheChosenOrTypedDirectory)
{
    struct Case {
        const char* name;
        DialogScript script;
        const char* directory;  // currentPath afterwards
        bool rescan;
    };
    const Case cases[] = {
        {"chosen", DialogScript(DLG_QUICK_SWITCH).selectItem(ID_SWITCH_LIST, 2).click(ID_SWITCH_TO), "D:\\b\\", true},
        {"typed without backslash",
         DialogScript(DLG_QUICK_SWITCH).setText(ID_SWITCH_ENTRY, "D:\\B").click(ID_SWITCH_TO), "D:\\B\\", true},
        {"double-click", DialogScript(DLG_QUICK_SWITCH).selectItem(ID_SWITCH_LIST, 0).enterItem(ID_SWITCH_LIST),
         "D:\\A\\", true},
        {"empty field", DialogScript(DLG_QUICK_SWITCH).click(ID_SWITCH_TO).click(ID_SWITCH_CANCEL), "D:\\A\\", false},
        {"cancel", DialogScript(DLG_QUICK_SWITCH).selectItem(ID_SWITCH_LIST, 1).click(ID_SWITCH_CANCEL), "D:\\A\\",
         false},
        {"esc", DialogScript(DLG_QUICK_SWITCH).selectItem(ID_SWITCH_LIST, 1).key(VK_ESC), "D:\\A\\", false},
    };
    for (const Case& c : cases) {
        AutomationQueueDialog(c.script);
        EXPECT_EQ(Run(IDM_QUICK_CHANGE), c.rescan) << c.name;
        EXPECT_EQ(App().currentPath, c.directory) << c.name;
    }
    EXPECT_EQ(AutomationPending(), 0u);
}

TEST_F(QuickSwitchTest, DeleteRemovesTheEntryAtOnce)
{
    AutomationQueueDialog(DialogScript(DLG_QUICK_SWITCH)
                              .selectItem(ID_SWITCH_LIST, 1)
                              .click(ID_SWITCH_DELETE)
                              .click(ID_SWITCH_DELETE)
                              .click(ID_SWITCH_CANCEL));
    EXPECT_FALSE(Run(IDM_QUICK_CHANGE));
    EXPECT_EQ(Texts(App().quickDirList), (std::vector<std::string>{"D:\\A\\", "D:\\b\\"}))
        << "the second Delete had no selected entry";
    EXPECT_EQ(App().currentPath, "D:\\");
}

}  // namespace
