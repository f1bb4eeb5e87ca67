// The directory window follows changes that other programs make on disk, through the real
// window procedure, the platform's watch and the scan thread: entries appear, change and
// vanish, the selection survives, a burst costs a few rescans, a vanished directory falls back
// as a failed rescan does, and nothing is rescanned while the setting is off or this program's
// own job writes.
#include "app/diskwatch.h"
#include "app/rescanpace.h"
#include "config/profile.h"
#include "items/currentdir.h"
#include "platform/pmdlg.h"
#include "platform/pmprf.h"
#include "resources/messages.h"
#include "tests/app/mainwindow_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::MakeDirs;
using testsupport::WriteFile;

// Runs a shell command as another process would change the disk.
void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// D:\WATCH\ holds sixty files: more rows than the grid shows, in several columns.
class FollowDiskTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        App().followDisk = 1;
        App().transferActive = 0;
        App().deleteActive = 0;
        ASSERT_TRUE(MakeDirs(drives_.Host('D', "WATCH/SUB")));
        for (int i = 1; i <= 60; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "WATCH/F%02d.TXT", i);
            ASSERT_TRUE(WriteFile(drives_.Host('D', name), "x"));
        }
    }

    void TearDown() override
    {
        App().followDisk = 1;
        App().transferActive = 0;
        App().deleteActive = 0;
        MainWindowTest::TearDown();
    }

    std::string Host(const std::string& relative) const { return drives_.Host('D', relative); }

    // Lets the window run until the condition holds, at most the time given; the time it took,
    // or -1 when it never held.
    static long WaitUntil(const std::function<bool()>& condition, long milliseconds = 3000)
    {
        const auto start = Clock::now();
        for (;;) {
            QCoreApplication::processEvents();
            const long spent =
                long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            if (!ScanIsBusy() && condition())
                return spent;
            if (spent > milliseconds)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Lets the window run for the time given.
    static void RunFor(long milliseconds)
    {
        WaitUntil([] { return false; }, milliseconds);
        Settle();
    }
    static bool Listed(const std::string& name) { return IndexOfName(name) >= 0; }

    // The scan messages the client received from the position mark of the message log on.
    static std::vector<LoggedMessage> ScanMessagesSince(std::size_t mark)
    {
        std::vector<LoggedMessage> found;
        for (const LoggedMessage& m : MessageLog::since(mark)) {
            if (m.hwnd == App().clientWindow && (m.msg == UM_SCAN_STARTED || m.msg == UM_SCAN_FINISHED))
                found.push_back(m);
        }
        return found;
    }
    // Lets the window run until the client has received `count` scan messages since mark.
    static long WaitForScanMessages(std::size_t mark, std::size_t count)
    {
        return WaitUntil([=] { return ScanMessagesSince(mark).size() >= count; });
    }

    // The plain names of the marked entries, of the cursor entry and of the entry that opens
    // the top row.
    static std::set<std::string> MarkedNames()
    {
        std::set<std::string> names;
        for (int index : MarkedIndexes())
            names.insert(NameOf(Entry(size_t(index))));
        return names;
    }
    static std::string CursorName() { return NameOf(ItemListCursorItem(Files())); }
    static std::string TopName()
    {
        const Item* found = nullptr;
        for (const Item* item : Entries()) {
            if (RowOf(item) == TopRow() && (found == nullptr || item->rect.xLeft < found->rect.xLeft))
                found = item;
        }
        return NameOf(found);
    }
};

// ---------------------------------------------------------------------------------------
// Entries follow another program's changes.

TEST_F(FollowDiskTest, EntriesAppearChangeAndVanishWithinASecond)
{
    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    ASSERT_EQ(FollowDiskWatched(), 1u);
    const std::string dir = Host("WATCH");
    struct Step {
        const char* what;
        std::string command;
        const char* present;  // listed afterwards, or null
        const char* absent;   // not listed afterwards, or null
    };
    const Step steps[] = {
        {"created", "touch " + dir + "/NEW.TXT", "NEW.TXT", nullptr},
        {"renamed", "mv " + dir + "/NEW.TXT " + dir + "/RENAMED.TXT", "RENAMED.TXT", "NEW.TXT"},
        {"deleted", "rm " + dir + "/RENAMED.TXT", nullptr, "RENAMED.TXT"},
        {"directory made", "mkdir " + dir + "/NEWDIR", "NEWDIR\\", nullptr},
    };
    for (const Step& step : steps) {
        // Each change comes alone, as a user's would, after the previous rescan's spacing.
        RunFor(RescanPace::kSpacing);
        Shell(step.command);
        const long took = WaitUntil([&] {
            return (step.present == nullptr || Listed(step.present)) &&
                (step.absent == nullptr || !Listed(step.absent));
        });
        EXPECT_GE(took, 0) << step.what << ": the listing did not follow";
        EXPECT_LT(took, 1000) << step.what;
    }
}

TEST_F(FollowDiskTest, CursorMarksAndTopRowSurviveARescanForAnUnrelatedFile)
{
    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    ASSERT_GT(Files()->rows, kRowsPerPage + 3) << "the listing must scroll";
    Place(IndexOfName("F20.TXT"), {IndexOfName("F07.TXT"), IndexOfName("F20.TXT"), IndexOfName("F33.TXT")}, 3);
    const std::set<std::string> marked = MarkedNames();
    const std::string top = TopName();
    ASSERT_EQ(CursorName(), "F20.TXT");
    ASSERT_FALSE(top.empty());

    // A name sorting before every other shifts every entry by one place.
    Shell("touch " + Host("WATCH") + "/A00.TXT");
    ASSERT_GE(WaitUntil([] { return Listed("A00.TXT"); }), 0);
    Settle();
    EXPECT_EQ(CursorName(), "F20.TXT");
    EXPECT_EQ(MarkedNames(), marked);
    EXPECT_EQ(TopName(), top) << "the top row opens with the same entry";
    EXPECT_EQ(Layout().topRow, TopRow()) << "the scroll bar's row follows";
}

TEST_F(FollowDiskTest, AnEntryThatGoesLeavesTheCursorInItsPlace)
{
    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    const int cursor = IndexOfName("F20.TXT");
    Place(cursor, {cursor});
    Shell("rm " + Host("WATCH") + "/F20.TXT");
    ASSERT_GE(WaitUntil([] { return !Listed("F20.TXT"); }), 0);
    EXPECT_EQ(CursorIndex(), cursor) << "the cursor stays where the entry stood";
    EXPECT_EQ(MarkedIndexes(), std::vector<int>{cursor}) << "and the mark goes with it";
}

TEST_F(FollowDiskTest, ABurstOfTenThousandFilesCostsAFewRescans)
{
    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    const size_t before = Entries().size();
    const ULONG rescans = FollowDiskRescans();
    const std::string dir = Host("WATCH");
    std::thread writer([dir] {
        for (int i = 0; i < 10000; ++i) {
            const std::string name = dir + "/B" + std::to_string(i) + ".DAT";
            const int fd = open(name.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0)
                close(fd);
        }
    });
    WaitUntil([] { return false; }, 50);
    writer.join();
    ASSERT_GE(WaitUntil([&] { return Entries().size() == before + 10000; }, 10000), 0);
    RunFor(RescanPace::kSpacing + 200);
    const ULONG spent = FollowDiskRescans() - rescans;
    EXPECT_GE(spent, 1u);
    EXPECT_LE(spent, 3u) << "a burst is gathered, not served file by file";
}

TEST_F(FollowDiskTest, AVanishedDirectoryFallsBackAsAFailedRescan)
{
    ASSERT_TRUE(StartIn("D:\\WATCH\\SUB\\"));
    AutomationQueueMessageBox(MBID_OK);
    Shell("rm -r " + Host("WATCH/SUB"));
    ASSERT_GE(WaitUntil([] { return App().currentPath == "D:\\"; }), 0);
    Settle();
    bool told = false;
    for (const ShownWindow& shown : AutomationShown())
        told = told ||
            (shown.kind == ShownWindow::Kind::MessageBox && shown.title == "Cannot Change to Directory D:\\WATCH\\SUB");
    EXPECT_TRUE(told) << "the user hears of it as after a failed Refresh";
    EXPECT_TRUE(Listed("WATCH\\")) << "the drive's root is listed";
    // The watch has moved to the root with the listing.
    Shell("touch " + drives_.Host('D', "ROOTFILE.TXT"));
    EXPECT_GE(WaitUntil([] { return Listed("ROOTFILE.TXT"); }), 0);
}

TEST_F(FollowDiskTest, TheTreeViewWatchesEveryListedDirectory)
{
    ASSERT_TRUE(WriteFile(Host("WATCH/SUB/DEEP/IN.TXT"), "x"));
    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(445), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    WaitForScan();
    ASSERT_TRUE(App().treeMode);
    EXPECT_EQ(FollowDiskWatched(), 3u) << "WATCH, SUB and DEEP";
    Shell("touch " + Host("WATCH/SUB/DEEP/NEW.TXT"));
    EXPECT_GE(WaitUntil([] { return IndexOfName("NEW.TXT") >= 0; }), 0) << "a change deep in the tree";
}

TEST_F(FollowDiskTest, ATreeBeyondTheWatchLimitFallsBackToItsTopWithALogLine)
{
    setenv("OSTREL_WATCH_LIMIT", "4", 1);
    ASSERT_TRUE(WriteFile(Host("WATCH/SUB/DEEP/IN.TXT"), "x"));
    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(445), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    WaitForScan();
    unsetenv("OSTREL_WATCH_LIMIT");
    EXPECT_EQ(FollowDiskWatched(), 1u);
    EXPECT_NE(
        testsupport::ReadFile(drives_.Host('C', "OSTRELPM.DBG"))
            .find("Following changes on disk in D:\\WATCH\\ alone: the tree's 3 directories exceed the watch limit 4"),
        std::string::npos);
    Shell("touch " + Host("WATCH/TOPFILE.TXT"));
    EXPECT_GE(WaitUntil([] { return IndexOfName("TOPFILE.TXT") >= 0; }), 0) << "the top is still followed";
}

TEST_F(FollowDiskTest, NoRescanWhileAProcedureWaitsInALoopOfItsOwn)
{
    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    const ULONG rescans = FollowDiskRescans();
    // A window whose procedure runs a loop of its own for a while, as a dialog or a box does
    // under a command; the change comes meanwhile.
    static std::string dir;
    static bool listedInside;
    static std::size_t mark;
    static std::vector<LoggedMessage> heardInside;
    dir = Host("WATCH");
    listedInside = true;
    mark = MessageLog::size();
    heardInside.clear();
    struct Looping {
        static MRESULT Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
        {
            if (msg != WM_USER)
                return WinDefWindowProc(hwnd, msg, mp1, mp2);
            Shell("touch " + dir + "/INSIDE.TXT");
            WaitUntil([] { return false; }, 1000);
            listedInside = Listed("INSIDE.TXT");
            heardInside = ScanMessagesSince(mark);
            return 0;
        }
    };
    ASSERT_TRUE(WinRegisterClass(App().anchorBlock, "FollowDiskLooping", Looping::Proc, 0, 0));
    const HWND looping =
        WinCreateWindow(HWND_OBJECT, "FollowDiskLooping", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    ASSERT_NE(looping, 0u);
    WinSendMsg(looping, WM_USER, 0, 0);
    EXPECT_FALSE(listedInside) << "held back while the loop ran";
    EXPECT_TRUE(SequenceIs(heardInside, {})) << "no scan began while the loop ran";
    EXPECT_EQ(FollowDiskRescans(), rescans);
    // Served once it is over: one rescan, announced and finished, that lists the file.
    EXPECT_GE(WaitForScanMessages(mark, 2), 0);
    EXPECT_TRUE(SequenceIs(ScanMessagesSince(mark), {UM_SCAN_STARTED, UM_SCAN_FINISHED}));
    EXPECT_TRUE(Listed("INSIDE.TXT"));
    WinDestroyWindow(looping);
}

TEST_F(FollowDiskTest, ADirectoryGoneBeforeItsWatchBeganFallsBackToo)
{
    // The listing shows the directory, which goes before the watch can begin on it.
    App().followDisk = 0;
    ASSERT_TRUE(StartIn("D:\\WATCH\\SUB\\"));
    Shell("rm -r " + Host("WATCH/SUB"));
    App().followDisk = 1;
    AutomationQueueMessageBox(MBID_OK);
    const std::size_t mark = MessageLog::size();
    FollowDiskScanFinished(App().clientWindow);
    // One rescan, which fails on the directory and lists the root in its stead.
    ASSERT_GE(WaitForScanMessages(mark, 2), 0);
    EXPECT_TRUE(SequenceIs(ScanMessagesSince(mark), {UM_SCAN_STARTED, UM_SCAN_FINISHED}));
    EXPECT_EQ(App().currentPath, "D:\\");
    // The root's watch begins when the scan of the root has finished: wait for it rather
    // than look at once.
    EXPECT_GE(WaitUntil([] { return FollowDiskWatched() == 1u; }), 0) << "the root is watched";
    EXPECT_EQ(FollowDiskRescans(), 1u);
}

// ---------------------------------------------------------------------------------------
// When the listing does not follow.

TEST_F(FollowDiskTest, TheSettingOffMeansNoRescan)
{
    // Stored as the Preferences dialog stores it.
    const BYTE off[2] = {0, 0};
    const HINI profile = PrfOpenProfile(0, "C:\\OSTRELPM.INI");
    ASSERT_NE(profile, 0u);
    ASSERT_TRUE(PrfWriteProfileData(profile, PROFILE_APPLICATION, KEY_FOLLOWDISK, off, sizeof off));
    PrfCloseProfile(profile);

    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    EXPECT_EQ(App().followDisk, 0);
    EXPECT_EQ(FollowDiskWatched(), 0u) << "nothing is watched";
    Shell("touch " + Host("WATCH") + "/QUIET.TXT");
    RunFor(1000);
    EXPECT_FALSE(Listed("QUIET.TXT"));
    EXPECT_EQ(FollowDiskRescans(), 0u);

    // Turned on again, the next directory rescan (as Preferences' OK asks for) starts the watch.
    App().followDisk = 1;
    RequestDirectoryScan();
    WaitForScan();
    EXPECT_EQ(FollowDiskWatched(), 1u);
    Shell("touch " + Host("WATCH") + "/LOUD.TXT");
    EXPECT_GE(WaitUntil([] { return Listed("LOUD.TXT"); }), 0);

    // The Preferences dialog's OK stores the setting.
    App().followDisk = 0;
    SaveFollowDisk();
    BYTE stored[2] = {9, 9};
    ULONG length = sizeof stored;
    const HINI again = PrfOpenProfile(0, "C:\\OSTRELPM.INI");
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(PrfQueryProfileData(again, PROFILE_APPLICATION, KEY_FOLLOWDISK, stored, &length));
    PrfCloseProfile(again);
    EXPECT_EQ(stored[0] | (stored[1] << 8), 0);
}

TEST_F(FollowDiskTest, NoRescanWhileTheProgramsOwnJobWrites)
{
    struct Case {
        const char* job;
        USHORT AppState::*flag;
    };
    const Case cases[] = {{"copy/move", &AppState::transferActive}, {"delete", &AppState::deleteActive}};
    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    for (const Case& c : cases) {
        const std::string name = std::string("JOB") + (c.flag == &AppState::transferActive ? "1" : "2") + ".TXT";
        const ULONG rescans = FollowDiskRescans();
        App().*c.flag = 1;
        Shell("touch " + Host("WATCH") + "/" + name);
        RunFor(1000);
        EXPECT_FALSE(Listed(name)) << c.job;
        EXPECT_EQ(FollowDiskRescans(), rescans) << c.job;
        // The job ends with its Refresh, which shows what it wrote; no rescan of ours follows.
        App().*c.flag = 0;
        WinPostMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(289), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        EXPECT_GE(WaitUntil([&] { return Listed(name); }), 0) << c.job;
        RunFor(RescanPace::kSpacing + 200);
        EXPECT_EQ(FollowDiskRescans(), rescans) << c.job;
    }
}

}  // namespace

namespace {

// The test below runs in a user namespace of its own whose inotify watch limit is 0 (the
// namespace's limit, /proc/sys/user/max_inotify_watches; the machine's stays as it is).
constexpr char kInWatchNamespace[] = "OSTREL_TEST_IN_WATCH_NAMESPACE";

int DebugLogCount(const std::string& log, const std::string& text)
{
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// With the user's watches used up the listing is rescanned on a timer instead, only while the
// window is seen, with one line in the debug log; once watches are free again the watch is
// set at the next change of directory and the timed rescans stop.
TEST_F(FollowDiskTest, AWatchThatCannotBeSetFallsBackToTimedRescans)
{
    if (std::getenv(kInWatchNamespace) == nullptr) {
        if (std::system("unshare -Ur sh -c 'echo 0 >/proc/sys/user/max_inotify_watches' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "a user namespace cannot be made or cannot lower its inotify watch limit (unshare -Ur)";
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const std::string command = std::string(kInWatchNamespace) +
            "=1 unshare -Ur sh -c 'echo 0 >/proc/sys/user/max_inotify_watches && exec \"$0\" "
            "--gtest_filter=FollowDiskTest.AWatchThatCannotBeSetFallsBackToTimedRescans' " +
            self;
        EXPECT_EQ(std::system(command.c_str()), 0) << "the run in the namespace failed";
        return;
    }
    ASSERT_TRUE(StartIn("D:\\WATCH\\"));
    EXPECT_EQ(FollowDiskWatched(), 0u);
    EXPECT_TRUE(FollowDiskPolling());
    const std::string line = "Cannot follow changes on disk in D:\\WATCH\\ (Return Code 4): rescanning it every";
    EXPECT_EQ(DebugLogCount(testsupport::ReadFile(drives_.Host('C', "OSTRELPM.DBG")), line), 1);

    Shell("touch " + Host("WATCH/NEW.TXT"));
    EXPECT_GE(WaitUntil([] { return Listed("NEW.TXT"); }, 8000), 0) << "the timed rescan did not come";

    // Hidden, the window is not rescanned; shown again, it is.
    WinShowWindow(App().frameWindow, FALSE);
    Shell("touch " + Host("WATCH/HIDDEN.TXT"));
    RunFor(4000);
    EXPECT_FALSE(Listed("HIDDEN.TXT")) << "a rescan while the window was hidden";
    WinShowWindow(App().frameWindow, TRUE);
    EXPECT_GE(WaitUntil([] { return Listed("HIDDEN.TXT"); }, 8000), 0);
    EXPECT_EQ(DebugLogCount(testsupport::ReadFile(drives_.Host('C', "OSTRELPM.DBG")), line), 1)
        << "one line, not one per rescan";

    // Watches free again: the next directory is watched.
    Shell("echo 1000 >/proc/sys/user/max_inotify_watches");
    ASSERT_EQ(ChangeDirectory("D:\\WATCH\\SUB\\"), NO_ERROR);
    RequestDirectoryScan();
    WaitForScan();
    EXPECT_GE(WaitUntil([] { return FollowDiskWatched() == 1u; }), 0) << "the watch was not tried again";
    EXPECT_FALSE(FollowDiskPolling());
    RunFor(RescanPace::kSpacing);
    Shell("touch " + Host("WATCH/SUB/WATCHED.TXT"));
    const long took = WaitUntil([] { return Listed("WATCHED.TXT"); });
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 1000) << "followed by the watch again";
}

}  // namespace
