// The temporary-file clean-up (UM_TEMPFILE_CLEANUP): a file whose first line is the title of
// a running task stays, a finished one is deleted and leaves the list, a file that is gone
// stays listed; the quit follows only when asked. WM_CLOSE saves the two lists and quits.
#include "tests/app/command_fixture.h"

#include "app/cleanup.h"
#include "platform/pmshl.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>

namespace {

using CleanupTest = CommandTest;

HSWITCH AddTask(const std::string& title)
{
    SWCNTRL entry;
    std::strncpy(entry.szSwtitle, title.c_str(), sizeof entry.szSwtitle - 1);
    return WinAddSwitchEntry(&entry);
}

TEST_F(CleanupTest, KeepsFilesOfRunningTasksAndDeletesTheOthers)
{
    const std::string long45(45, 'x');
    struct Case {
        const char* name;
        std::string firstLine;  // the file's first line, without its line end
        std::string task;       // a running task's title, "" for none
        bool kept;
    };
    const Case cases[] = {
        {"running session", "dir /s", "dir /s", true},
        {"finished session", "make all", "", false},
        {"title of another task", "make all", "make", false},
        {"title differs in case", "make", "MAKE", false},
        {"DOS drive line", "D:", "dir", false},
        {"long line against its session title", long45, long45, false},
        {"long line against its first 39 characters", long45, long45.substr(0, 39), true},
    };
    AppState& app = App();
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "$$OST0.CMD"), c.firstLine + "\n@pause\n")) << c.name;
        app.tempFileList = ItemListCreate();
        ItemListAppend(app.tempFileList, ItemCreate("C:\\$$OST0.CMD", 0));
        const HSWITCH task = c.task.empty() ? 0 : AddTask(c.task);
        WinSendMsg(app.clientWindow, UM_TEMPFILE_CLEANUP, 0, 0);
        const bool exists = !testsupport::ReadFile(drives_.Host('C', "$$OST0.CMD")).empty();
        EXPECT_EQ(exists, c.kept) << c.name;
        EXPECT_EQ(ItemListCount(app.tempFileList), c.kept ? 1u : 0u) << c.name;
        if (task != 0)
            WinRemoveSwitchEntry(task);
        ItemListFree(&app.tempFileList);
    }
    EXPECT_FALSE(QuitPosted()) << "mp1 0 cleans up without quitting";
}

TEST_F(CleanupTest, WalksTheListInOrderAndQuitsWhenAsked)
{
    AppState& app = App();
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "$$OST1.CMD"), "running\n"));
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "$$OST2.BAT"), "C:\nCD \\\n"));
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "$$OST4.CMD"), "done\n"));
    app.tempFileList = ItemListCreate();
    for (const char* name : {"C:\\$$OST1.CMD", "C:\\$$OST2.BAT", "C:\\$$OST3.CMD", "C:\\$$OST4.CMD"})
        ItemListAppend(app.tempFileList, ItemCreate(name, 0));
    const HSWITCH task = AddTask("running");

    WinSendMsg(app.clientWindow, UM_TEMPFILE_CLEANUP, MPFROMLONG(CLEANUP_AND_QUIT), 0);
    std::vector<std::string> left;
    for (const Item* item = app.tempFileList->first; item != nullptr; item = item->next)
        left.push_back(ItemName(item));
    EXPECT_EQ(left, (std::vector<std::string>{"C:\\$$OST1.CMD", "C:\\$$OST3.CMD"}))
        << "the running one and the one that cannot be opened stay";
    EXPECT_TRUE(QuitPosted());
    WinRemoveSwitchEntry(task);
}

TEST_F(CleanupTest, NoListStillQuits)
{
    WinSendMsg(App().clientWindow, UM_TEMPFILE_CLEANUP, MPFROMLONG(CLEANUP_AND_QUIT), 0);
    EXPECT_TRUE(QuitPosted());
}

TEST_F(CleanupTest, CloseSavesTheTwoListsAndQuitsEvenWhileScanning)
{
    AppState& app = App();
    app.profilePath = "C:\\OSTRELPM.INI";
    app.quickDirList = ItemListCreate();
    ItemListAppend(app.quickDirList, ItemCreate("D:\\SRC\\", 0));
    app.commandHistory = ItemListCreate();
    ItemListAppend(app.commandHistory, ItemCreate("make all", 0));
    app.scanBusy = 1;
    WinSendMsg(app.clientWindow, WM_CLOSE, 0, 0);
    const std::string profile = testsupport::ReadFile(drives_.Host('C', "OSTRELPM.INI"));
    EXPECT_NE(profile.find("QDLIST"), std::string::npos) << profile;
    EXPECT_NE(profile.find("CMDLIST"), std::string::npos) << profile;
    EXPECT_TRUE(QuitPosted());
    EXPECT_TRUE(AutomationShown().empty()) << "closing does not ask";
}

}  // namespace

namespace {

// The command files an earlier run left on the temporary-files drive go at the next start:
// those of the prefix whose sessions have ended, written over a minute ago. A running task's
// file, one just written (another instance's session may be about to read it) and files of
// other names stay.
TEST_F(CleanupTest, LeftOverCommandFilesOfEarlierRunsGoAtStart)
{
    struct Case {
        const char* name;
        const char* file;
        bool old;   // written two minutes ago
        bool kept;
    } const cases[] = {
        {"an ended session's file", "$$OST3.CMD", true, false},
        {"a DOS session's file", "$$OST12.BAT", true, false},
        {"a running session's file", "$$OST4.CMD", true, true},
        {"a file just written", "$$OST5.CMD", false, true},
        {"not a number", "$$OSTX.CMD", true, true},
        {"another extension", "$$OST6.TXT", true, true},
        {"another stem", "OTHER7.CMD", true, true},
    };
    for (const Case& c : cases) {
        const std::string host = drives_.Host('C', c.file);
        ASSERT_TRUE(testsupport::WriteFile(host, std::string(c.name) + "\n@pause\n")) << c.name;
        if (c.old) {
            const timespec times[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0) << c.name;
        }
    }
    const HSWITCH task = AddTask("a running session's file");
    App().tempFilePrefix = "C:\\$$OST";
    RemoveLeftOverCommandFiles();
    WinRemoveSwitchEntry(task);
    for (const Case& c : cases)
        EXPECT_EQ(!testsupport::ReadFile(drives_.Host('C', c.file)).empty(), c.kept) << c.name;
}

}  // namespace
