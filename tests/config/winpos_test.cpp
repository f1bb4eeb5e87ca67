// The main window's saved position: the usability test, the steps aside for instances already
// running and the flags a record is applied with, as tables; then through real main windows
// made by the start-up steps (profile C:\OSTRELPM.INI on temporary drives): a stored record
// restored on the first size or, when it does not fit, ignored; another instance's offset;
// the minimized case both ways; saving on 4165 and at system shutdown, the latter only
// without another instance, and a minimized frame saving its restore place.
#include "config/winpos.h"

#include "app/client.h"
#include "app/cmdline.h"
#include "app/layout.h"
#include "resources/messages.h"
#include "app/startup.h"
#include "app/startupdialog.h"
#include "core/state.h"
#include "config/profile.h"
#include "dragdrop/title.h"
#include "items/item.h"
#include "platform/pmautomate.h"
#include "platform/pmprf.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"
#include "tests/support/program_reset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testsupport::TempDrives;

// A screen of 800 by 600 with characters 8 wide and 16 high. The tables below follow from it: the
// smallest usable window is 16 by 32, and one step aside is 24 to the right and 32 down.
constexpr PositionMetrics kScreen{800, 600, 8, 16};

// The origin is the bottom left corner of the screen, as Presentation Manager counts, so y is the
// window's lower edge and moving down makes it smaller.
SavedWindowPos Record(SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs = 0)
{
    SavedWindowPos position;
    position.fs = fs;
    position.x = x;
    position.y = y;
    position.cx = cx;
    position.cy = cy;
    return position;
}

// ---------------------------------------------------------------------------------------
// The rules as tables.

TEST(WindowPositionRules, UsableOnlyWhenItFitsTheScreenAndShowsTwoCharactersOfTwoRows)
{
    struct Case {
        const char* name;
        SavedWindowPos position;
        BOOL usable;
    };
    // Pairs of values sit on either side of a limit, such as 800 and 801 for the width or 31 and
    // 32 for the height. The position is judged by the window's lower left corner alone: x = 800
    // still passes, although 800 + 400 reaches far beyond the screen.
    const Case cases[] = {
        {"inside the screen", Record(10, 20, 400, 300), TRUE},
        {"the whole screen", Record(0, 0, 800, 600), TRUE},
        {"wider than the screen (saved at a higher resolution)", Record(0, 0, 801, 300), FALSE},
        {"taller than the screen", Record(0, 0, 400, 601), FALSE},
        {"narrower than two characters", Record(10, 20, 15, 300), FALSE},
        {"exactly two characters wide", Record(10, 20, 16, 300), TRUE},
        {"lower than two rows", Record(10, 20, 400, 31), FALSE},
        {"exactly two rows high", Record(10, 20, 400, 32), TRUE},
        {"left of the screen", Record(-1, 20, 400, 300), FALSE},
        {"right of the screen", Record(801, 20, 400, 300), FALSE},
        {"at the right edge", Record(800, 20, 400, 300), TRUE},
        {"below the screen", Record(10, -1, 400, 300), FALSE},
        {"above the screen", Record(10, 601, 400, 300), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPositionUsable(c.position, kScreen), c.usable) << c.name;
}

TEST(WindowPositionRules, EachInstanceStepsThreeCharactersRightAndTwoRowsDown)
{
    struct Case {
        const char* name;
        SavedWindowPos position;
        ULONG instances;
        SHORT x, y;  // expected
    };
    // One step from 100, 300 gives 124, 268. From x = 390 the right edge would be at 390 + 24 +
    // 400 = 814, past 800, so x goes to 0. From y = 20 the step gives -12, so y becomes 600 - 200
    // = 400. The axes wrap independently. The last case shows that steps are taken one at a time:
    // x wraps to 0 on the first and reaches 24 on the second.
    const Case cases[] = {
        {"no other instance", Record(100, 300, 400, 200), 0, 100, 300},
        {"one", Record(100, 300, 400, 200), 1, 124, 268},
        {"two", Record(100, 300, 400, 200), 2, 148, 236},
        {"the right edge passed: back to the left edge", Record(390, 300, 400, 200), 1, 0, 268},
        {"the bottom passed: up to the top", Record(100, 20, 400, 200), 1, 124, 400},
        {"both edges in one step", Record(390, 20, 400, 200), 1, 0, 400},
        {"a wrap, then a plain step", Record(390, 300, 400, 200), 2, 24, 236},
    };
    for (const Case& c : cases) {
        // The offset is applied in place, so a copy is moved and the case keeps the original size
        // for comparison.
        SavedWindowPos position = c.position;
        OffsetForInstances(position, c.instances, kScreen);
        EXPECT_EQ(position.x, c.x) << c.name;
        EXPECT_EQ(position.y, c.y) << c.name;
        EXPECT_EQ(position.cx, c.position.cx) << c.name << ": the size stays";
        EXPECT_EQ(position.cy, c.position.cy) << c.name << ": the size stays";
    }
}

TEST(WindowPositionRules, FlagsAStoredRecordIsAppliedWith)
{
    struct Case {
        const char* name;
        USHORT saved;
        OtherInstances others;
        ULONG flags;
    };
    // The results read as an exclusive or of the saved flags with a fixed set. A normal or
    // maximized window toggles MOVE, SIZE and NOADJUST, so a saved NOADJUST goes off. A minimized
    // window on its own toggles just MOVE. Beside another instance MINIMIZE is dropped and the
    // window gets MOVE and SIZE.
    const Case cases[] = {
        {"normal window", 0, OtherInstances::None, SWP_MOVE | SWP_SIZE | SWP_NOADJUST},
        {"normal window saved with NOADJUST", SWP_NOADJUST, OtherInstances::None, SWP_MOVE | SWP_SIZE},
        {"maximized window", SWP_MAXIMIZE, OtherInstances::None, SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE | SWP_NOADJUST},
        {"normal window, another instance", 0, OtherInstances::Running, SWP_MOVE | SWP_SIZE | SWP_NOADJUST},
        {"minimized, alone: comes back minimized", SWP_MINIMIZE, OtherInstances::None, SWP_MINIMIZE | SWP_MOVE},
        {"minimized with MOVE: MOVE toggles off", SWP_MINIMIZE | SWP_MOVE, OtherInstances::None, SWP_MINIMIZE},
        {"minimized, another instance: restored at the saved size", SWP_MINIMIZE, OtherInstances::Running,
         SWP_MOVE | SWP_SIZE},
        {"a bit this system does not know is dropped", 0x8000, OtherInstances::None,
         SWP_MOVE | SWP_SIZE | SWP_NOADJUST},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestoreFlags(c.saved, c.others), c.flags) << c.name;
}

// ---------------------------------------------------------------------------------------
// Through real main windows.

// What the first size of the window did, seen from the client procedure.
struct FirstSize {
    // Tells a window that never got a first size from one whose restore was refused; both have
    // applied at FALSE.
    bool seen = false;
    BOOL applied = FALSE;
    SWP before;  // the frame before the restore
    SWP after;   // and after it
};

// A window procedure is a plain function without access to the fixture, so the result is passed
// through this one static object. SetUp clears it for each test.
FirstSize& FirstSizeSeen()
{
    static FirstSize seen;
    return seen;
}

// The client procedure with the restore at the first size, where the window's layout calls
// it: what happened there is kept for the test.
MRESULT RestoringClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    AppState& app = App();
    if (msg == WM_SIZE && app.firstSize != 0) {
        // Cleared before the restore, because resizing the frame sends the client another WM_SIZE
        // from inside that call. The nested message must take the ordinary path and lay the window
        // out instead of restoring again.
        app.firstSize = 0;
        FirstSize& seen = FirstSizeSeen();
        seen.seen = true;
        // The record describes the frame, while this procedure belongs to the client, so the
        // parent is the window to measure.
        const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
        WinQueryWindowPos(frame, &seen.before);
        seen.applied = RestoreWindowPosition(hwnd);
        WinQueryWindowPos(frame, &seen.after);
        // After a restore the size in this message is out of date and the nested WM_SIZE has done
        // the layout. Otherwise the message goes on below and the first size is laid out as it
        // came.
        if (seen.applied)
            return 0;
    }
    return ClientWindowProc(hwnd, msg, mp1, mp2);
}

// Lies in the directory that SetUp names in OSTREL_PATH, so the tests and the program read and
// write the same profile.
constexpr const char* kProfile = "C:\\OSTRELPM.INI";

// A test first stores a record and adds other instances, then calls StartWindow, and afterwards
// looks at the frame, the layout and the profile. The order matters, since the record and the task
// list are consulted while the main window is being made.
class WinPosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives_.Ok());
        setenv("OSTREL_PATH", "C:\\", 1);
        // This is a path of the host system, unlike the drive paths around it.
        setenv("OSTREL_RUNTIME_DIR", (drives_.Root() + "/run").c_str(), 1);
        setenv("HELP", "C:\\", 1);
        // Without this a test whose window got no first size would see the result of the one
        // before.
        FirstSizeSeen() = FirstSize{};
        // A window from an earlier test of this process leaves its state behind.
        testsupport::FreshProgramState();
        Layout() = WindowLayout{};
        AutomationStart();
    }
    void TearDown() override
    {
        AppState& app = App();
        // The handle is 0 when a test stopped before its main window was made.
        if (app.frameWindow != 0)
            WinDestroyWindow(app.frameWindow);
        app.frameWindow = 0;
        // An entry left in the task list could be counted as a running instance by a later test of
        // the same process.
        for (HSWITCH handle : others_)
            WinRemoveSwitchEntry(handle);
        AutomationStop();
    }

    // The start-up steps up to the shown window, starting in D:\.
    bool StartWindow(PFNWP client = RestoringClient)
    {
        ApplyCommandLine({"ostrel32", "D:\\"});
        // The buffers and the window system come before anything that makes a window. A failing
        // step ends the start, and the caller's ASSERT_TRUE stops the test.
        if (!SizePathBuffers() || !StartWindowSystem(client))
            return false;
        // Loaded before the main window so that the tests can see it go: its handle must be 0 once
        // the first layout is done.
        App().startupDialog = LoadStartupDialog();
        if (!CreateSemaphores())
            return false;
        CreateHelpInstance();
        // The first WM_SIZE has been handled by the time this returns, which is why tests read
        // FirstSizeSeen directly after StartWindow.
        return CreateMainWindow();
    }
    // Instances already running, as their task-list entries show them.
    void OtherInstancesRun(int count)
    {
        for (int i = 0; i < count; ++i) {
            SWCNTRL entry;
            // The number keeps the titles apart: a count of 2 gives D:\OTHER0\* and D:\OTHER1\*.
            const std::string title = "Ostrel/PM - D:\\OTHER" + std::to_string(i) + "\\*";
            title.copy(entry.szSwtitle, sizeof entry.szSwtitle - 1);
            const HSWITCH handle = WinAddSwitchEntry(&entry);
            // A fatal failure leaves this function but not the calling test, which then goes on
            // with fewer instances.
            ASSERT_NE(handle, 0u);
            others_.push_back(handle);
        }
    }
    // Has to run before StartWindow to have an effect on the window. A failed write is reported
    // without returning, so the profile is still closed.
    static void StoreRecord(const SavedWindowPos& position)
    {
        const SavedWindowPosBytes bytes = SavedWindowPosPack(position);
        const HINI profile = PrfOpenProfile(0, kProfile);
        ASSERT_NE(profile, 0u);
        EXPECT_TRUE(
            PrfWriteProfileData(profile, PROFILE_APPLICATION, KEY_WINDOWPOS, bytes.data(), ULONG(bytes.size())));
        PrfCloseProfile(profile);
    }
    // WINDOWPOS as stored now; false when absent or of another length.
    static bool StoredRecord(SavedWindowPos* position)
    {
        const HINI profile = PrfOpenProfile(0, kProfile);
        if (profile == 0)
            return false;
        // The spare byte lets a value that is too long show itself by its length, rather than pass
        // as a record of the right size.
        BYTE bytes[SAVED_WINDOW_POS_SIZE + 1];
        // Goes in as the size of the buffer and comes back as the number of bytes read.
        ULONG length = sizeof bytes;
        const BOOL found = PrfQueryProfileData(profile, PROFILE_APPLICATION, KEY_WINDOWPOS, bytes, &length);
        PrfCloseProfile(profile);
        return found && SavedWindowPosUnpack(bytes, length, position);
    }
    static SWP Frame()
    {
        SWP now;
        WinQueryWindowPos(App().frameWindow, &now);
        return now;
    }
    static SIZEL Client()
    {
        RECTL rect;
        WinQueryWindowRect(App().clientWindow, &rect);
        // A window's own rectangle starts at 0, 0, so its right and top edges are the width and
        // height.
        return SIZEL{rect.xRight, rect.yTop};
    }
    // A record well inside the screen, two rows and three characters clear of its edges.
    static SavedWindowPos InsideRecord(USHORT fs = 0)
    {
        // On a screen of 800 by 600 this gives x 100, y 300, width 400 and height 200. Two steps
        // of 24 and 32 then end at 148, 236 without a wrap.
        const PositionMetrics screen = CurrentPositionMetrics();
        return Record(SHORT(screen.screenWidth / 8), SHORT(screen.screenHeight / 2), SHORT(screen.screenWidth / 2),
                      SHORT(screen.screenHeight / 3), fs);
    }

    // C holds the profile and D is the starting directory. As a member it is made before SetUp and
    // outlives TearDown, so the drives are still there while the window is destroyed.
    TempDrives drives_{"CD"};
    std::vector<HSWITCH> others_;
};

// Without other instances there is no offset, so the frame must stand exactly where the record
// says.
TEST_F(WinPosTest, UsableRecordIsRestoredAndTheNewSizeLaidOut)
{
    const SavedWindowPos stored = InsideRecord();
    StoreRecord(stored);
    ASSERT_TRUE(StartWindow());
    const FirstSize& first = FirstSizeSeen();
    ASSERT_TRUE(first.seen);
    EXPECT_TRUE(first.applied);
    const SWP frame = Frame();
    EXPECT_EQ(frame.x, stored.x);
    EXPECT_EQ(frame.y, stored.y);
    EXPECT_EQ(frame.cx, stored.cx);
    EXPECT_EQ(frame.cy, stored.cy);
    EXPECT_EQ(frame.fl & SWP_MINIMIZE, 0u);
    // The size that followed was handled as an ordinary one: the layout has the client's
    // real size and the start-up dialog has gone.
    const SIZEL client = Client();
    EXPECT_EQ(Layout().width, client.cx);
    EXPECT_EQ(Layout().height, client.cy);
    EXPECT_EQ(App().startupDialog, 0u);
    EXPECT_EQ(App().anotherInstance, 0);
}

// Runs the program's own client procedure in place of RestoringClient. FirstSizeSeen stays empty
// here, so the proof is the cleared firstSize and the place of the frame.
TEST_F(WinPosTest, TheWindowsOwnFirstSizeRestoresTheRecord)
{
    const SavedWindowPos stored = InsideRecord();
    StoreRecord(stored);
    OtherInstancesRun(1);
    ASSERT_TRUE(StartWindow(ClientWindowProc));
    EXPECT_EQ(App().firstSize, 0);
    EXPECT_EQ(App().anotherInstance, 1);
    // The expected place comes from the program's own offset rule, which the table above checks
    // with numbers. What is tested here is that the start applies it once for one running
    // instance.
    SavedWindowPos expected = stored;
    OffsetForInstances(expected, 1, CurrentPositionMetrics());
    const SWP frame = Frame();
    EXPECT_EQ(frame.x, expected.x);
    EXPECT_EQ(frame.y, expected.y);
    EXPECT_EQ(frame.cx, stored.cx);
    EXPECT_EQ(frame.cy, stored.cy);
    EXPECT_EQ(Layout().width, Client().cx);
    EXPECT_EQ(App().startupDialog, 0u);
}

// One window per case: a test process runs one main window with its scan thread.
struct UnfitCase {
    const char* name;
    SavedWindowPos (*record)(SHORT w, SHORT h);  // from the screen's size; null: no record
};

// Each record breaks one limit and keeps the other values acceptable, so a failure points at a
// single rule. The sizes are worked out from the real screen at run time. The names become parts
// of test names, so they are limited to letters, digits and underscores.
const UnfitCase kUnfitCases[] = {
    {"NoRecord", nullptr},
    {"WiderThanTheScreen", [](SHORT w, SHORT h) { return Record(0, 0, SHORT(w + 1), SHORT(h / 2)); }},
    {"TallerThanTheScreen", [](SHORT w, SHORT h) { return Record(0, 0, SHORT(w / 2), SHORT(h + 1)); }},
    {"SmallerThanTwoCharacters", [](SHORT, SHORT h) { return Record(10, 10, 1, SHORT(h / 2)); }},
    {"RightOfTheScreen", [](SHORT w, SHORT h) { return Record(SHORT(w + 10), 10, SHORT(w / 2), SHORT(h / 2)); }},
    {"BelowTheScreen", [](SHORT w, SHORT h) { return Record(10, -50, SHORT(w / 2), SHORT(h / 2)); }},
};

class UnfitRecordTest : public WinPosTest, public ::testing::WithParamInterface<UnfitCase> {};

TEST_P(UnfitRecordTest, IsIgnoredAndTheFirstSizeLaysOut)
{
    const PositionMetrics screen = CurrentPositionMetrics();
    // With a null function the profile gets no record at all.
    if (GetParam().record != nullptr)
        StoreRecord(GetParam().record(SHORT(screen.screenWidth), SHORT(screen.screenHeight)));
    ASSERT_TRUE(StartWindow());
    const FirstSize& first = FirstSizeSeen();
    ASSERT_TRUE(first.seen);
    EXPECT_FALSE(first.applied);
    // A refused record must leave the frame untouched, so its place and size are the same on both
    // sides of the restore call.
    EXPECT_EQ(first.after.x, first.before.x);
    EXPECT_EQ(first.after.y, first.before.y);
    EXPECT_EQ(first.after.cx, first.before.cx);
    EXPECT_EQ(first.after.cy, first.before.cy);
    EXPECT_EQ(Layout().width, Client().cx);
    EXPECT_EQ(App().startupDialog, 0u);
}

INSTANTIATE_TEST_SUITE_P(WinPos, UnfitRecordTest, ::testing::ValuesIn(kUnfitCases),
                         [](const ::testing::TestParamInfo<UnfitCase>& info) { return info.param.name; });

TEST_F(WinPosTest, SecondInstanceStepsAsideAndDoesNotSaveAtShutdown)
{
    const SavedWindowPos stored = InsideRecord();
    StoreRecord(stored);
    OtherInstancesRun(2);
    ASSERT_TRUE(StartWindow());
    EXPECT_EQ(App().anotherInstance, 1);
    SavedWindowPos expected = stored;
    OffsetForInstances(expected, 2, CurrentPositionMetrics());
    // If the offset left x alone, the checks below could not tell the stored record from the moved
    // window's own place.
    ASSERT_NE(expected.x, stored.x);
    const SWP frame = Frame();
    EXPECT_EQ(frame.x, expected.x);
    EXPECT_EQ(frame.y, expected.y);
    EXPECT_EQ(frame.cx, stored.cx);
    EXPECT_EQ(frame.cy, stored.cy);

    // System shutdown leaves the first instance's record alone ...
    WinSendMsg(App().frameWindow, WM_SAVEAPPLICATION, 0, 0);
    // Read twice: first it must still hold the stored place, then, after the explicit save, the
    // place two steps aside.
    SavedWindowPos now;
    ASSERT_TRUE(StoredRecord(&now));
    EXPECT_EQ(now.x, stored.x);
    EXPECT_EQ(now.y, stored.y);
    // ... Save Position/Size does not.
    WinSendMsg(App().clientWindow, UM_SAVE_POSITION, 0, 0);
    ASSERT_TRUE(StoredRecord(&now));
    EXPECT_EQ(now.x, expected.x);
    EXPECT_EQ(now.y, expected.y);
    EXPECT_EQ(now.cx, stored.cx);
    EXPECT_EQ(now.cy, stored.cy);
}

TEST_F(WinPosTest, OtherInstancesCountedAlsoWithoutARecord)
{
    OtherInstancesRun(1);
    ASSERT_TRUE(StartWindow());
    // Nothing is applied without a record, yet the count must still be taken, because
    // anotherInstance keeps this window from saving at shutdown.
    EXPECT_FALSE(FirstSizeSeen().applied);
    EXPECT_EQ(App().anotherInstance, 1);
    WinSendMsg(App().frameWindow, WM_SAVEAPPLICATION, 0, 0);
    SavedWindowPos now;
    EXPECT_FALSE(StoredRecord(&now)) << "a second instance writes no position at shutdown";
}

TEST_F(WinPosTest, WindowSavedMinimizedComesBackMinimizedWithItsRestorePlace)
{
    // Alone, this flag is turned into MINIMIZE and MOVE, so the frame becomes an icon and the
    // record's place and size go to its restore fields.
    const SavedWindowPos stored = InsideRecord(SWP_MINIMIZE);
    StoreRecord(stored);
    ASSERT_TRUE(StartWindow());
    const HWND frame = App().frameWindow;
    EXPECT_NE(Frame().fl & SWP_MINIMIZE, 0u);
    // The restore fields are unsigned 16-bit words, so the signed record values are converted
    // before they are compared.
    EXPECT_EQ(WinQueryWindowUShort(frame, QWS_XRESTORE), USHORT(stored.x));
    EXPECT_EQ(WinQueryWindowUShort(frame, QWS_YRESTORE), USHORT(stored.y));
    EXPECT_EQ(WinQueryWindowUShort(frame, QWS_CXRESTORE), USHORT(stored.cx));
    EXPECT_EQ(WinQueryWindowUShort(frame, QWS_CYRESTORE), USHORT(stored.cy));
    // Nothing resized the client, so the first size itself laid the window out.
    EXPECT_EQ(Layout().width, Client().cx);
    EXPECT_EQ(App().startupDialog, 0u);

    // Saving it again while minimized stores the restore place, not the icon's.
    WinSendMsg(App().clientWindow, UM_SAVE_POSITION, 0, 0);
    SavedWindowPos now;
    ASSERT_TRUE(StoredRecord(&now));
    EXPECT_NE(now.fs & SWP_MINIMIZE, 0);
    EXPECT_EQ(now.x, stored.x);
    EXPECT_EQ(now.y, stored.y);
    EXPECT_EQ(now.cx, stored.cx);
    EXPECT_EQ(now.cy, stored.cy);
}

TEST_F(WinPosTest, WindowSavedMinimizedComesBackRestoredBesideAnotherInstance)
{
    // The same record as in the test before; the running instance alone makes the difference. The
    // flags become MOVE and SIZE without MINIMIZE, and the place is moved one step aside.
    const SavedWindowPos stored = InsideRecord(SWP_MINIMIZE);
    StoreRecord(stored);
    OtherInstancesRun(1);
    ASSERT_TRUE(StartWindow());
    SavedWindowPos expected = stored;
    OffsetForInstances(expected, 1, CurrentPositionMetrics());
    const SWP frame = Frame();
    EXPECT_EQ(frame.fl & SWP_MINIMIZE, 0u);
    EXPECT_EQ(frame.x, expected.x);
    EXPECT_EQ(frame.y, expected.y);
    EXPECT_EQ(frame.cx, stored.cx);
    EXPECT_EQ(frame.cy, stored.cy);
    EXPECT_EQ(Layout().width, Client().cx);
}

TEST_F(WinPosTest, ShutdownSavesTheFramesPlaceAndAMinimizedFrameItsRestorePlace)
{
    ASSERT_TRUE(StartWindow());
    const HWND frame = App().frameWindow;
    // Not stored beforehand: the profile has no record here, so whatever is read back later was
    // written by the shutdown message.
    const SavedWindowPos moved = InsideRecord();
    WinSetWindowPos(frame, HWND_TOP, moved.x, moved.y, moved.cx, moved.cy, SWP_MOVE | SWP_SIZE);

    // The frame hands WM_SAVEAPPLICATION to the client, as at system shutdown.
    WinSendMsg(frame, WM_SAVEAPPLICATION, 0, 0);
    SavedWindowPos now;
    ASSERT_TRUE(StoredRecord(&now));
    EXPECT_EQ(now.fs & SWP_MINIMIZE, 0);
    EXPECT_EQ(now.x, moved.x);
    EXPECT_EQ(now.y, moved.y);
    EXPECT_EQ(now.cx, moved.cx);
    EXPECT_EQ(now.cy, moved.cy);
    // The record also carries the handle of the frame it was taken from.
    EXPECT_EQ(now.hwnd, frame);

    // Without MOVE and SIZE in the flags the zeros are ignored, so the frame keeps the moved place
    // as the one to restore.
    WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    ASSERT_NE(Frame().fl & SWP_MINIMIZE, 0u);
    WinSendMsg(frame, WM_SAVEAPPLICATION, 0, 0);
    ASSERT_TRUE(StoredRecord(&now));
    EXPECT_NE(now.fs & SWP_MINIMIZE, 0);
    // The same numbers as before minimizing; the icon's own position must not reach the record.
    EXPECT_EQ(now.x, moved.x);
    EXPECT_EQ(now.y, moved.y);
    EXPECT_EQ(now.cx, moved.cx);
    EXPECT_EQ(now.cy, moved.cy);
}

}  // namespace
