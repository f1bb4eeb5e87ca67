// Pushing onto the quick-change list: one entry per directory, newest first, each keeping its
// case and its whole length, at most twenty; command 400's box and command 401 (Ctrl+W).
#include "resources/commandids.h"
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
    PushQuickDir(" D:\\SRC ");
    PushQuickDir("C:\\");
    EXPECT_EQ(QuickDirs(), (std::vector<std::string>{"C:\\", "D:\\SRC\\"}));
    PushQuickDir("D:\\SRC\\");
    EXPECT_EQ(QuickDirs(), (std::vector<std::string>{"D:\\SRC\\", "C:\\"})) << "moved to the head, not doubled";
}

// On a file system that tells case apart, two directories that differ in case only are two
// entries, each keeping its own spelling; two spellings of one directory are one entry.
TEST_F(QuickDirTest, EntriesKeepTheirCaseAndDuplicatesAreTheSameDirectory)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "SRC")));
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "src")));
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "Only")));
    PushQuickDir("D:\\SRC\\");
    PushQuickDir("D:\\src\\");
    EXPECT_EQ(QuickDirs(), (std::vector<std::string>{"D:\\src\\", "D:\\SRC\\"}));
    PushQuickDir("D:\\Only\\");
    PushQuickDir("D:\\ONLY");
    EXPECT_EQ(QuickDirs(), (std::vector<std::string>{"D:\\Only\\", "D:\\src\\", "D:\\SRC\\"}))
        << "D:\\ONLY reaches D:\\Only, which moves to the head";
    // A vanished directory is only the text it was given.
    PushQuickDir("D:\\GONE\\");
    PushQuickDir("D:\\gone\\");
    EXPECT_EQ(QuickDirs().at(0), "D:\\gone\\");
    EXPECT_EQ(QuickDirs().at(1), "D:\\GONE\\");
}

TEST_F(QuickDirTest, LongDirectoriesAreKeptWhole)
{
    const std::string longName = "D:\\" + std::string(300, 'x') + "\\";
    PushQuickDir(longName);
    EXPECT_EQ(QuickDirs(), (std::vector<std::string>{longName}));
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

TEST_F(QuickDirTest, SaveDirectoryTwiceKeepsOneEntry)
{
    App().currentPath = "D:\\SRC\\";
    Run(IDM_SAVE_DIRECTORY);
    Run(IDM_SAVE_DIRECTORY);
    EXPECT_EQ(QuickDirs(), (std::vector<std::string>{"D:\\SRC\\"}));
}

// Ctrl+W goes to the most recent entry that is not the current directory, in its own case.
TEST_F(QuickDirTest, PreviousDirectoryChangesToTheOtherEntry)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "A")));
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "b")));
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "B")));
    ASSERT_EQ(DosSetCurrentDir("D:\\A"), NO_ERROR);
    App().currentPath = "D:\\A\\";
    PushQuickDir("D:\\b\\");
    PushQuickDir("D:\\A\\");
    EXPECT_TRUE(Run(IDM_PREVIOUS_DIRECTORY)) << "a rescan is asked for";
    EXPECT_EQ(App().currentPath, "D:\\b\\") << "not D:\\B\\, which is another directory";
    EXPECT_TRUE(Run(IDM_PREVIOUS_DIRECTORY));
    EXPECT_EQ(App().currentPath, "D:\\A\\");
}

}  // namespace
