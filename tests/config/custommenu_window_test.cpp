// The custom menu in the real main window of ostrel32: built from the profile while the
// window is created, its first ten entries answering Ctrl+1 ... Ctrl+9 and Ctrl+0 with the
// command language receiving their commands, the eleventh answering no key; and a stored
// quick-change list whose directories are longer than the old buffers loads whole.
#include "config/listeditors.h"
#include "config/profile.h"
#include "platform/pmdlg.h"
#include "platform/pmprf.h"
#include "tests/app/mainwindow_fixture.h"

namespace {

std::vector<std::string>& Commands()
{
    static std::vector<std::string> commands;
    return commands;
}

void RecordCommand(const std::string& text)
{
    Commands().push_back(text);
    ItemListFree(&App().commandEntries);
}

class CustomMenuWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Commands().clear();
        std::string menu;
        for (int i = 1; i <= 11; ++i)
            menu += "Entry" + std::to_string(i) + "*command " + std::to_string(i) + "\n";
        const HINI profile = PrfOpenProfile(0, "C:\\OSTRELPM.INI");
        ASSERT_NE(profile, 0u);
        EXPECT_TRUE(PrfWriteProfileString(profile, PROFILE_APPLICATION, KEY_FCMDLIST, menu.c_str()));
        EXPECT_TRUE(
            PrfWriteProfileString(profile, PROFILE_APPLICATION, KEY_QDLIST, (kLongDirectory + "\nD:\\\n").c_str()));
        PrfCloseProfile(profile);
    }
    void TearDown() override
    {
        SetCommandRunner(nullptr);
        MainWindowTest::TearDown();
    }

    static void CtrlKey(int key, const char* text)
    {
        Hold(Qt::Key_Control);
        Type(key, text);
        Release(Qt::Key_Control);
    }

    inline static const std::string kLongDirectory =
        "D:\\" + std::string(230, 'L') + "\\" + std::string(230, 'M') + "\\";
};

TEST_F(CustomMenuWindowTest, CtrlDigitsRunTheFirstTenEntries)
{
    ASSERT_TRUE(StartIn("D:\\"));
    WaitForScan();
    SetCommandRunner(RecordCommand);
    const HWND menuBar = WinWindowFromID(App().frameWindow, FID_MENU);
    char text[64] = {};
    WinSendMsg(menuBar, MM_QUERYITEMTEXT, MPFROM2SHORT(809, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "Entry10\tCtrl-0") << "the menu was built while the window was made";
    WinSendMsg(menuBar, MM_QUERYITEMTEXT, MPFROM2SHORT(810, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "Entry11");

    CtrlKey(Qt::Key_1, "1");
    CtrlKey(Qt::Key_9, "9");
    CtrlKey(Qt::Key_0, "0");
    EXPECT_EQ(Commands(), (std::vector<std::string>{"command 1", "command 9", "command 10"}));
}

TEST_F(CustomMenuWindowTest, LongQuickChangeDirectoriesLoadWhole)
{
    ASSERT_TRUE(StartIn("D:\\"));
    ASSERT_NE(App().quickDirList, nullptr);
    ASSERT_NE(App().quickDirList->first, nullptr);
    EXPECT_EQ(std::string(ItemName(App().quickDirList->first)), kLongDirectory);
}

}  // namespace
