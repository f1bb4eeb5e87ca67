// Pushing onto the quick-change list: one entry per directory, newest first, upper case with
// a backslash, at most twenty; and command 400's box.
#include "app/commandids.h"
#include "config/quickdir.h"
#include "tests/app/command_fixture.h"

namespace {

using QuickDirTest = CommandTest;

std::vector<std::string> QuickDirs()
{
    std::vector<std::string> texts;
    if (App().quickDirList != nullptr) {
        for (const Item* item = App().quickDirList->first; item != nullptr; item = item->next)
            texts.push_back(ItemName(item));
    }
    return texts;
}

TEST_F(QuickDirTest, PushKeepsOneEntryPerDirectoryNewestFirst)
{
    PushQuickDir(" d:\\src ");
    PushQuickDir("C:\\");
    EXPECT_EQ(QuickDirs(), (std::vector<std::string>{"C:\\", "D:\\SRC\\"}));
    PushQuickDir("D:\\SRC\\");
    EXPECT_EQ(QuickDirs(), (std::vector<std::string>{"D:\\SRC\\", "C:\\"})) << "moved to the head, not doubled";
}

TEST_F(QuickDirTest, TheTwentyFirstPushesTheOldestOut)
{
    for (int i = 1; i <= 21; ++i)
        PushQuickDir("C:\\D" + std::to_string(i) + "\\");
    const std::vector<std::string> dirs = QuickDirs();
    ASSERT_EQ(dirs.size(), QUICK_DIR_MAX);
    EXPECT_EQ(dirs.front(), "C:\\D21\\");
    EXPECT_EQ(dirs.back(), "C:\\D2\\");
}

TEST_F(QuickDirTest, SaveDirectoryPushesAndSaysSo)
{
    App().currentPath = "D:\\SRC\\";
    Run(IDM_SAVE_DIRECTORY);
    EXPECT_EQ(QuickDirs(), (std::vector<std::string>{"D:\\SRC\\"}));
    ASSERT_EQ(AutomationShown().size(), 1u);
    const ShownWindow box = AutomationShown().front();
    EXPECT_EQ(box.title, "Save Directory");
    EXPECT_EQ(box.text, "Current Directory is saved; Switch back using Ctrl-Q");
    EXPECT_EQ(box.id, 1u);
    EXPECT_EQ(box.style, MB_OK | MB_MOVEABLE);
}

}  // namespace
