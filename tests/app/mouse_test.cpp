// The mouse in the main window, as Qt mouse events on the real client: plain, Ctrl, Shift
// and Ctrl+Shift clicks, button-2 clicks, swiping, clicks beside every entry, double-clicks
// that enter a directory or its parent, and drive buttons with and without remembered
// directories (double-click, Alt-click, plain click).
#include "app/mouse.h"

#include "items/currentdir.h"
#include "items/drives.h"
#include "tests/app/mainwindow_fixture.h"

#include <cstdio>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

// D:\GRID\ with two directories (ALPHA holds a file) and twenty files; C:\SUB\ for drive
// changes.
class MouseTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(WriteFile(drives_.Host('D', "GRID/ALPHA/INSIDE.TXT"), "x"));
        ASSERT_TRUE(MakeDirs(drives_.Host('D', "GRID/BETA")));
        ASSERT_TRUE(MakeDirs(drives_.Host('C', "SUB")));
        for (int i = 1; i <= 20; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "GRID/F%02d.TXT", i);
            ASSERT_TRUE(WriteFile(drives_.Host('D', name), "x"));
        }
        ASSERT_TRUE(StartIn("D:\\GRID\\"));
    }

    static POINTL At(int index) { return PointOfEntry(Entry(size_t(index))); }
    static const Item* Button(char letter) { return DriveListFind(App().driveList, letter); }

    // Back to D:\GRID\ with the lists rebuilt, after a case that left it.
    static void Return()
    {
        ChangeDirectory("D:\\GRID\\");
        RequestFullScan();
        WaitForScan();
    }
};

TEST_F(MouseTest, ClicksMoveTheCursorAndMark)
{
    enum Hand { Plain, Ctrl, Shift, CtrlShift };
    struct Case {
        const char* name;
        Hand hand;
        Qt::MouseButton button;
        int cursor;              // before
        std::vector<int> marks;  // before
        int clicked;
        std::vector<int> marked;  // after; the cursor is on the clicked entry
    } const cases[] = {
        {"a plain click selects the entry alone", Plain, Qt::LeftButton, 4, {4, 6}, 8, {8}},
        {"Ctrl+click adds a mark", Ctrl, Qt::LeftButton, 4, {4, 6}, 8, {4, 6, 8}},
        {"Ctrl+click on a marked entry removes its mark", Ctrl, Qt::LeftButton, 4, {4, 6}, 6, {4}},
        {"Shift+click marks from the cursor on, keeping marks", Shift, Qt::LeftButton, 4, {4, 12}, 7, {4, 5, 6, 7, 12}},
        {"Shift+click before the cursor marks the same range", Shift, Qt::LeftButton, 7, {}, 4, {4, 5, 6, 7}},
        {"Ctrl+Shift+click marks the range, then unmarks the clicked entry",
         CtrlShift,
         Qt::LeftButton,
         4,
         {4},
         7,
         {4, 5, 6}},
        {"a button-2 click on a marked entry unmarks it alone", Plain, Qt::RightButton, 4, {4, 6}, 6, {4}},
        {"a button-2 click on an unmarked entry marks it", Plain, Qt::RightButton, 4, {4}, 9, {4, 9}},
        // The press already put the cursor there, so the range is the clicked entry alone.
        {"Shift with button 2 marks the clicked entry", Shift, Qt::RightButton, 4, {4}, 6, {4, 6}},
    };
    for (const Case& c : cases) {
        Place(c.cursor, c.marks);
        if (c.hand == Ctrl || c.hand == CtrlShift)
            Hold(Qt::Key_Control);
        if (c.hand == Shift || c.hand == CtrlShift)
            Hold(Qt::Key_Shift);
        Click(At(c.clicked), c.button);
        ReleaseAll();
        EXPECT_EQ(CursorIndex(), c.clicked) << c.name;
        EXPECT_EQ(MarkedIndexes(), c.marked) << c.name;
        EXPECT_EQ(App().currentPath, "D:\\GRID\\") << c.name << ": a single click opens nothing";
    }
}

TEST_F(MouseTest, ClicksBesideEveryEntryChangeNothing)
{
    Place(4, {4, 6});
    // Between the grid and the drive row: no entry and no drive button.
    const POINTL gap{5, Layout().gridHeight + 3};
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        Click(gap, button);
        DoubleClick(gap, button);
    }
    EXPECT_EQ(CursorIndex(), 4);
    EXPECT_EQ(MarkedIndexes(), (std::vector<int>{4, 6}));
    EXPECT_EQ(App().currentPath, "D:\\GRID\\");
}

TEST_F(MouseTest, SwipingMarksWhatThePointerPasses)
{
    struct Case {
        const char* name;
        bool shift;
        bool ctrl;
        std::vector<int> marked;
        int cursor;
    } const cases[] = {
        // The move right after the press is ignored, as after every press.
        {"a swipe from 2 over 3 to 4", false, false, {2, 3, 4}, 4},
        {"Shift held: the range from the cursor entry on", true, false, {1, 2, 3, 4}, 4},
        {"Ctrl held: no swipe, the press waits for its release", false, true, {1}, 1},
    };
    for (const Case& c : cases) {
        Place(1, {1});
        if (c.ctrl)
            Hold(Qt::Key_Control);
        if (c.shift)
            Hold(Qt::Key_Shift);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(2));
        for (int index : {2, 3, 4})
            Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(index));
        Settle();
        EXPECT_EQ(MarkedIndexes(), c.marked) << c.name;
        EXPECT_EQ(CursorIndex(), c.cursor) << c.name;
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(4));
        ReleaseAll();
        Settle();
    }
}

// A fast swipe reports only a few of the entries it crosses: three pointer moves, the first
// ignored after the press, reach an entry six further on; everything between is marked.
TEST_F(MouseTest, AFastSwipeMarksEveryEntryItCrosses)
{
    Place(1, {1});
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(2));
    for (int index : {2, 5, 8})
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(index));
    Settle();
    EXPECT_EQ(MarkedIndexes(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(CursorIndex(), 8);
    // Back over marked entries: nothing is unmarked.
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(4));
    Settle();
    EXPECT_EQ(MarkedIndexes(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(4));
    Settle();
}

TEST_F(MouseTest, DoubleClicksEnterDirectories)
{
    struct Case {
        const char* name;
        const char* start;
        const char* entry;
        const char* path;    // afterwards
        const char* listed;  // an entry the new listing holds
    } const cases[] = {
        {"a directory", "D:\\GRID\\", "ALPHA\\", "D:\\GRID\\ALPHA\\", "INSIDE.TXT"},
        {"the parent entry", "D:\\GRID\\ALPHA\\", "..\\", "D:\\GRID\\", "BETA\\"},
        {"a file opens no directory", "D:\\GRID\\", "F03.TXT", "D:\\GRID\\", "F03.TXT"},
    };
    for (const Case& c : cases) {
        ChangeDirectory(c.start);
        RequestFullScan();
        WaitForScan();
        const int index = IndexOfName(c.entry);
        ASSERT_GE(index, 0) << c.name;
        DoubleClick(At(index));
        WaitForScan();
        EXPECT_EQ(App().currentPath, c.path) << c.name;
        EXPECT_GE(IndexOfName(c.listed), 0) << c.name;
    }
}

// Going up puts the cursor (and the only mark) on the directory the user came from; going
// into a directory or elsewhere leaves it on the first entry.
TEST_F(MouseTest, GoingUpPutsTheCursorOnTheDirectoryLeft)
{
    ASSERT_TRUE(MakeDirs(drives_.Host('D', "GRID/BETA/DEEP")));
    struct Case {
        const char* name;
        const char* start;
        const char* entry;   // double-clicked
        const char* cursor;  // the entry with the cursor afterwards
    } const cases[] = {
        {"the parent entry", "D:\\GRID\\BETA\\", "..\\", "BETA\\"},
        {"into a directory", "D:\\GRID\\", "ALPHA\\", "..\\"},
    };
    for (const Case& c : cases) {
        ChangeDirectory(c.start);
        RequestFullScan();
        WaitForScan();
        const int index = IndexOfName(c.entry);
        ASSERT_GE(index, 0) << c.name;
        DoubleClick(At(index));
        WaitForScan();
        Settle();
        EXPECT_EQ(CursorIndex(), IndexOfName(c.cursor)) << c.name;
        EXPECT_EQ(MarkedIndexes(), std::vector<int>{IndexOfName(c.cursor)}) << c.name;
    }
    // Two levels up at once, to the drive's root: the directory of the root the way led through.
    ChangeDirectory("D:\\GRID\\BETA\\DEEP\\");
    RequestFullScan();
    WaitForScan();
    ChangeDirectory("D:\\");
    RequestFullScan();
    WaitForScan();
    Settle();
    EXPECT_EQ(CursorIndex(), IndexOfName("GRID\\"));
    // A refresh of the same directory keeps the first entry.
    RequestFullScan();
    WaitForScan();
    Settle();
    EXPECT_EQ(CursorIndex(), 0);
}

TEST_F(MouseTest, DriveButtonsChangeDrive)
{
    // C: was last left in C:\SUB\.
    ChangeDirectory("C:\\SUB\\");
    Return();
    enum Gesture { DoubleClickIt, AltClickIt, ClickIt };
    struct Case {
        const char* name;
        USHORT remember;
        Gesture gesture;
        char drive;
        const char* path;
    } const cases[] = {
        {"another drive goes to its root", 0, DoubleClickIt, 'C', "C:\\"},
        {"remembered: another drive returns to where it was left", 1, DoubleClickIt, 'C', "C:\\SUB\\"},
        {"remembered: the current drive goes to its root", 1, DoubleClickIt, 'D', "D:\\"},
        {"the current drive goes to its root", 0, DoubleClickIt, 'D', "D:\\"},
        {"Alt+click acts at once", 0, AltClickIt, 'C', "C:\\"},
        {"a plain click does nothing", 0, ClickIt, 'C', "D:\\GRID\\"},
    };
    for (const Case& c : cases) {
        App().rememberDirectories = c.remember;
        const Item* button = Button(c.drive);
        ASSERT_NE(button, nullptr) << c.name;
        const POINTL at = PointOfDrive(button);
        if (c.gesture == AltClickIt)
            Hold(Qt::Key_Alt);
        if (c.gesture == DoubleClickIt)
            DoubleClick(at);
        else
            Click(at);
        ReleaseAll();
        WaitForScan();
        EXPECT_EQ(App().currentPath, c.path) << c.name;
        const Item* current = Button(App().currentPath[0]);
        ASSERT_NE(current, nullptr) << c.name;
        EXPECT_TRUE(current->flags & ITEM_MARKED) << c.name << ": the shown drive's button is marked";
        // Back where the cases start, with C: remembered in C:\SUB\ again.
        if (App().currentPath != "D:\\GRID\\") {
            ChangeDirectory("C:\\SUB\\");
            Return();
        }
    }
    App().rememberDirectories = 0;
}

TEST_F(MouseTest, ClicksWhileAScanRunsLeaveTheListsAlone)
{
    Place(4, {4});
    AppState& app = App();
    DosRequestMutexSem(app.scanMutex, 1000);
    app.scanBusy = 1;
    DosReleaseMutexSem(app.scanMutex);
    const POINTL at = At(8);
    Click(at);
    Click(at, Qt::RightButton);
    DoubleClick(at);
    DoubleClick(PointOfDrive(Button('C')));
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(1));
    for (int index : {1, 2, 3})
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(index));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(3));
    Settle();
    DosRequestMutexSem(app.scanMutex, 1000);
    app.scanBusy = 0;
    DosReleaseMutexSem(app.scanMutex);
    EXPECT_EQ(CursorIndex(), 4);
    EXPECT_EQ(MarkedIndexes(), std::vector<int>{4});
    EXPECT_EQ(app.currentPath, "D:\\GRID\\");
}

}  // namespace
