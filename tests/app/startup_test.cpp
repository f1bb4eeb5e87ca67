// The start-up sequence through the real client procedure: window creation runs the first
// scan before the window is first sized and shown, the start-up dialog shows its date and
// status and closes at the first ordinary size, the title names the start directory, the
// missing help library is reported once, the focus message follows creation, WM_CLOSE ends
// the loop; an internal error from the window or a worker ends the program with exit code 99.
// Window creation reads the profile (C:\OSTRELPM.INI): the stored sort, mask and preferences
// take effect and a mask on the command line wins over the stored one; WM_CLOSE keeps the
// quick-change list and the command history, the Exit command does not.
#include "app/startup.h"

#include "app/cleanup.h"
#include "app/client.h"
#include "app/cmdline.h"
#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "app/layout.h"
#include "app/menustate.h"
#include "resources/messages.h"
#include "app/startupdialog.h"
#include "core/state.h"
#include "config/profile.h"
#include "dragdrop/title.h"
#include "items/drives.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/pmautomate.h"
#include "platform/pmdlg.h"
#include "platform/pmprf.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"
#include "tests/support/program_reset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::TempDrives;

// What the client saw, with the state of the lists at that moment.
struct Seen {
    ULONG msg = 0;
    bool scanBusy = false;
    ULONG entries = 0;  // items of fileList, 0 while there is none
};

std::vector<Seen>& SeenMessages()
{
    static std::vector<Seen> seen;
    return seen;
}

MRESULT RecordingClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const AppState& app = App();
    SeenMessages().push_back(Seen{msg, app.scanBusy != 0, app.fileList != nullptr ? ItemListCount(app.fileList) : 0});
    return ClientWindowProc(hwnd, msg, mp1, mp2);
}

// The start-up steps up to the running window, on drives C: and D:, starting in D:\.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives_.Ok());
        ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "SRC")));
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "README"), "text"));
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "NOTES.TXT"), "text"));
        setenv("OSTREL_RUNTIME_DIR", (drives_.Root() + "/run").c_str(), 1);
        setenv("HELP", "C:\\", 1);
        SeenMessages().clear();
        // A window from an earlier test of this process leaves its state behind.
        testsupport::FreshProgramState();
        Layout() = WindowLayout{};
    }
    // Everything before the message loop; false when a step failed.
    bool StartWindow(const std::string& argument = "D:\\")
    {
        ApplyCommandLine({"ostrel32", argument});
        if (!SizePathBuffers() || !StartWindowSystem(RecordingClient))
            return false;
        App().startupDialog = LoadStartupDialog();
        startupDialog_ = App().startupDialog;
        if (!CreateSemaphores())
            return false;
        CreateHelpInstance();
        return CreateMainWindow();
    }
    static std::vector<ULONG> Numbers()
    {
        std::vector<ULONG> numbers;
        for (const Seen& seen : SeenMessages())
            numbers.push_back(seen.msg);
        return numbers;
    }
    // The first time the client saw the message at or after position `from`, -1 when never.
    static std::ptrdiff_t IndexOf(ULONG msg, std::size_t from = 0)
    {
        const std::vector<ULONG> numbers = Numbers();
        for (std::size_t i = from; i < numbers.size(); ++i) {
            if (numbers[i] == msg)
                return std::ptrdiff_t(i);
        }
        return -1;
    }

    // The profile the window reads, C:\OSTRELPM.INI (OSTREL_PATH is C:\).
    static void StoreNumber(const char* key, USHORT value)
    {
        const BYTE bytes[2] = {BYTE(value & 0xFF), BYTE(value >> 8)};
        const HINI profile = PrfOpenProfile(0, "C:\\OSTRELPM.INI");
        ASSERT_NE(profile, 0u);
        EXPECT_TRUE(PrfWriteProfileData(profile, PROFILE_APPLICATION, key, bytes, sizeof bytes));
        PrfCloseProfile(profile);
    }
    // A null text removes the key.
    static void StoreText(const char* key, const char* text)
    {
        const HINI profile = PrfOpenProfile(0, "C:\\OSTRELPM.INI");
        ASSERT_NE(profile, 0u);
        EXPECT_TRUE(PrfWriteProfileString(profile, PROFILE_APPLICATION, key, text));
        PrfCloseProfile(profile);
    }
    // The stored text of a key, "(absent)" when there is none.
    static std::string StoredText(const char* key)
    {
        const HINI profile = PrfOpenProfile(0, "C:\\OSTRELPM.INI");
        char text[256] = "";
        const ULONG copied = PrfQueryProfileString(profile, PROFILE_APPLICATION, key, nullptr, text, sizeof text);
        PrfCloseProfile(profile);
        return copied == 0 ? "(absent)" : text;
    }
    static std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        for (const Item* item = App().fileList != nullptr ? App().fileList->first : nullptr; item != nullptr;
             item = item->next)
            names.push_back(ItemPlainName(item));
        return names;
    }
    static ItemList* ListOf(std::initializer_list<const char*> texts)
    {
        ItemList* list = ItemListCreate();
        for (const char* text : texts)
            ItemListAppend(list, ItemCreate(text, 0));
        return list;
    }

    TempDrives drives_{"CD"};
    HWND startupDialog_ = 0;
};

TEST_F(StartupTest, WindowCreationScansFirstThenShowsTheListing)
{
    AutomationStart();
    ASSERT_TRUE(StartWindow());
    AppState& app = App();

    // WM_CREATE came first and ran the whole first scan: the first size already found the
    // listing built and no scan pending.
    ASSERT_FALSE(SeenMessages().empty());
    EXPECT_EQ(SeenMessages().front().msg, WM_CREATE);
    const std::ptrdiff_t firstSize = IndexOf(WM_SIZE);
    ASSERT_GT(firstSize, 0);
    EXPECT_FALSE(SeenMessages()[firstSize].scanBusy);
    EXPECT_EQ(SeenMessages()[firstSize].entries, 3u) << "SRC\\, README and NOTES.TXT";
    ASSERT_NE(app.driveList, nullptr);
    EXPECT_NE(DriveListFind(app.driveList, 'C'), nullptr);
    EXPECT_NE(DriveListFind(app.driveList, 'D'), nullptr);

    // The start-up dialog showed the build date and "Checking Disk Drives", then the first
    // ordinary size closed it.
    char text[64];
    WinQueryDlgItemText(startupDialog_, ID_STARTUP_DATE, sizeof text, text);
    EXPECT_STREQ(text, "May 30 1993");
    WinQueryDlgItemText(startupDialog_, ID_STARTUP_STATUS, sizeof text, text);
    EXPECT_STREQ(text, "Checking Disk Drives");
    EXPECT_EQ(app.startupDialog, 0u);

    std::string title;
    WinQueryWindowText(app.frameWindow, title);
    EXPECT_EQ(title, "Ostrel/PM - D:\\*");
    EXPECT_NE(switchHandle, 0u);
    EXPECT_EQ(CountInstances(), 1u);

    int helpBoxes = 0;
    for (const ShownWindow& shown : AutomationShown()) {
        if (shown.kind == ShownWindow::Kind::MessageBox && shown.title == "Help File Not Found") {
            ++helpBoxes;
            EXPECT_EQ(shown.text, "Please ensure that OSTREL32.HLP is in a Directory Specified in HELP= in CONFIG.SYS");
        }
    }
    EXPECT_EQ(helpBoxes, 1);

    // The loop delivers the focus message posted by WM_CREATE before the close posted now;
    // closing ends the loop.
    WinPostMsg(app.clientWindow, WM_CLOSE, 0, 0);
    RunMessageLoop();
    const std::ptrdiff_t focus = IndexOf(UM_TAKE_FOCUS);
    const std::ptrdiff_t close = IndexOf(WM_CLOSE);
    EXPECT_GT(focus, firstSize);
    EXPECT_GT(close, focus);
    EXPECT_GT(IndexOf(UM_TEMPFILE_CLEANUP), close);

    WinDestroyWindow(app.frameWindow);
    EXPECT_GE(IndexOf(WM_DESTROY), 0);
    EXPECT_EQ(switchHandle, 0u) << "the task-list entry goes with the window";
    EXPECT_EQ(CountInstances(), 0u);
    AutomationStop();
}

TEST_F(StartupTest, LaterScanTitlesFollowTheDirectory)
{
    AutomationStart();
    ASSERT_TRUE(StartWindow());
    AppState& app = App();
    // A scan finished while the loop runs gives the window a new title and a new layout.
    app.currentPath = "D:\\SRC\\";
    WinPostMsg(app.clientWindow, UM_SCAN_FINISHED, 0, 0);
    WinPostMsg(app.clientWindow, WM_CLOSE, 0, 0);
    RunMessageLoop();
    std::string title;
    WinQueryWindowText(app.frameWindow, title);
    EXPECT_EQ(title, "Ostrel/PM - D:\\SRC\\*");
    const std::ptrdiff_t finished = IndexOf(UM_SCAN_FINISHED);
    ASSERT_GE(finished, 0);
    EXPECT_GT(IndexOf(WM_SIZE, std::size_t(finished)), finished) << "4161 lays the window out again";
    WinDestroyWindow(app.frameWindow);
    AutomationStop();
}

// One window per case: a test process runs one main window with its scan thread.
struct ProfileReadCase {
    const char* name;
    const char* argument;
    const char* mask;  // file mask text after creation
    std::vector<std::string> listed;
};

class ProfileReadTest : public StartupTest, public ::testing::WithParamInterface<ProfileReadCase> {};

TEST_P(ProfileReadTest, StoredSettingsTakeEffectAndTheCommandLineMaskWins)
{
    const ProfileReadCase& c = GetParam();
    StoreNumber(KEY_SORT, 2);
    StoreText(KEY_MASK, "*.TXT");
    StoreNumber(KEY_DDDEFAULT, 0);
    StoreNumber(KEY_DIRDELDEFAULT, 0);
    AutomationStart();
    ASSERT_TRUE(StartWindow(c.argument));
    AppState& app = App();
    EXPECT_EQ(app.sortOrder, 2);
    EXPECT_EQ(app.fileMask, c.mask);
    EXPECT_EQ(Listed(), c.listed) << "the first scan already used the mask";
    EXPECT_EQ(app.dragDropDefault, 0) << "the preferences are read as well";
    EXPECT_EQ(app.promptDirectoryDelete, 0);
    EXPECT_EQ(app.sortTopToBottom, 1) << "an absent preference keeps its start value";
    WinDestroyWindow(app.frameWindow);
    AutomationStop();
}

INSTANTIATE_TEST_SUITE_P(Startup, ProfileReadTest,
                         ::testing::Values(ProfileReadCase{"StoredMask", "D:\\", "*.TXT", {"SRC\\", "NOTES.TXT"}},
                                           ProfileReadCase{
                                               "CommandLineMask", "D:\\READ*", "READ*", {"SRC\\", "README"}}),
                         [](const ::testing::TestParamInfo<ProfileReadCase>& info) { return info.param.name; });

// The check marks of the settings the profile set match them once the window is up: the
// stored sort order and the long display.
TEST_F(StartupTest, CheckMarksMatchTheStoredSettings)
{
    StoreNumber(KEY_SORT, 2);
    StoreNumber(KEY_SHORTDISPLAY, 0);
    AutomationStart();
    ASSERT_TRUE(StartWindow());
    AppState& app = App();
    EXPECT_EQ(app.shortDisplay, 0);
    EXPECT_EQ(MenuItemChecked(IDM_LIST_ATTRIBUTES), 1) << "the long display shows the attributes";
    EXPECT_EQ(MenuItemChecked(IDM_SORT_DATE), 1);
    EXPECT_EQ(MenuItemChecked(IDM_SORT_NAME), 0);
    WinSendMsg(app.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_LIST_ATTRIBUTES), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_EQ(app.shortDisplay, 1);
    EXPECT_EQ(MenuItemChecked(IDM_LIST_ATTRIBUTES), 0) << "the command moves the mark from the loaded state";
    WinDestroyWindow(app.frameWindow);
    AutomationStop();
}

enum class WayOut { Close, Exit };

struct WayOutCase {
    const char* name;
    WayOut way;
    const char* quickDirs;  // QDLIST afterwards
    const char* history;    // CMDLIST afterwards
};

class WayOutTest : public StartupTest, public ::testing::WithParamInterface<WayOutCase> {};

TEST_P(WayOutTest, CloseKeepsTheQuickDirectoriesAndHistoryExitDoesNot)
{
    const WayOutCase& c = GetParam();
    AutomationStart();
    ASSERT_TRUE(StartWindow());
    AppState& app = App();
    app.quickDirList = ListOf({"D:\\SRC\\", "C:\\"});
    app.commandHistory = ListOf({"dir", "ls -l"});
    if (c.way == WayOut::Close) {
        WinPostMsg(app.clientWindow, WM_CLOSE, 0, 0);
    } else {
        AutomationQueueMessageBox(MBID_YES);
        ConfirmExit(app.clientWindow);
    }
    RunMessageLoop();
    EXPECT_EQ(StoredText(KEY_QDLIST), c.quickDirs);
    EXPECT_EQ(StoredText(KEY_CMDLIST), c.history);
    WinDestroyWindow(app.frameWindow);
    AutomationStop();
}

INSTANTIATE_TEST_SUITE_P(Startup, WayOutTest,
                         ::testing::Values(WayOutCase{"CloseWindow", WayOut::Close, "D:\\SRC\\\nC:\\\n",
                                                      "dir\nls -l\n"},
                                           WayOutCase{"ExitCommand", WayOut::Exit, "(absent)", "(absent)"}),
                         [](const ::testing::TestParamInfo<WayOutCase>& info) { return info.param.name; });

TEST_F(StartupTest, InternalErrorEndsWithExitCode99)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AutomationStart();
            if (StartWindow()) {
                WinPostMsg(App().clientWindow, UM_INTERNAL_ERROR, 0, 0);
                RunMessageLoop();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(99), "");
    EXPECT_EXIT(
        {
            AutomationStart();
            if (StartWindow()) {
                std::thread worker([] { RaiseInternalError(); });
                worker.join();
                RunMessageLoop();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(99), "");
}

}  // namespace
