// The keyboard in the main window, typed as Qt key events into the real client: cursor keys
// with their wraps, jumps, line and page scrolling, Shift marking, type-ahead while Space is
// held, Ctrl+Shift+letter for a drive, the keys that send commands or open the Enter
// Command dialog, and keys while a scan runs; the mouse wheel's scrolling beside the keys'.
#include "app/keyboard.h"

#include "resources/messages.h"
#include "items/drives.h"
#include "tests/app/mainwindow_fixture.h"

#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <functional>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

// D:\GRID\ holds two directories and forty files: more rows than the grid shows, in several
// columns.
class GridKeysTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(MakeDirs(drives_.Host('D', "GRID/ALPHA")));
        ASSERT_TRUE(MakeDirs(drives_.Host('D', "GRID/BETA")));
        for (int i = 1; i <= 40; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "GRID/F%02d.TXT", i);
            ASSERT_TRUE(WriteFile(drives_.Host('D', name), "x"));
        }
        ASSERT_TRUE(StartIn("D:\\GRID\\"));
        ASSERT_GT(Files()->rows, kRowsPerPage + 2) << "the listing must be longer than the grid";
        ASSERT_GE(Entries().size(), size_t(3 * Files()->rows - 2)) << "at least three columns";
    }

    static int Last() { return int(Entries().size()) - 1; }
    // The top row after a jump that brings the entry's row to the top, 0 while it is in view
    // from the top.
    static LONG TopShowing(int index)
    {
        const LONG row = RowOf(Entry(size_t(index)));
        return row < kRowsPerPage ? 0 : row;
    }
    // The nearest entry in the same row, after or before in list order.
    static int SameRow(int index, bool after)
    {
        const std::vector<Item*> entries = Entries();
        const LONG y = entries[size_t(index)]->rect.yBottom;
        if (after) {
            for (size_t i = size_t(index) + 1; i < entries.size(); ++i) {
                if (entries[i]->rect.yBottom == y)
                    return int(i);
            }
        } else {
            for (int i = index - 1; i >= 0; --i) {
                if (entries[size_t(i)]->rect.yBottom == y)
                    return i;
            }
        }
        return index;
    }
    // The last entry of the first row (the row's end).
    static int EndOfFirstRow()
    {
        int index = 0;
        for (int next = SameRow(0, true); next != index; next = SameRow(index, true))
            index = next;
        return index;
    }
    static bool InView(int index, LONG top)
    {
        const LONG row = RowOf(Entry(size_t(index)));
        return row >= top && row < top + kRowsPerPage;
    }
};

TEST_F(GridKeysTest, CursorKeysMoveTheCursorAndScroll)
{
    const LONG rows = Files()->rows;
    const int last = Last();
    struct Case {
        const char* name;
        int start;
        LONG startTop;
        int key;
        int cursor;  // expected; the only mark is there too
        LONG top;    // expected top row
    } const cases[] = {
        {"Down moves to the next entry", 0, 0, Qt::Key_Down, 1, 0},
        {"Up on the first wraps to the last and brings its row to the top", 0, 0, Qt::Key_Up, last, TopShowing(last)},
        {"Down on the last wraps to the first and jumps to the top", last, TopShowing(last), Qt::Key_Down, 0, 0},
        {"Down at the foot of the grid scrolls one row", kRowsPerPage - 1, 0, Qt::Key_Down, kRowsPerPage, 1},
        {"Up at the head of a scrolled grid scrolls one row back", 1, 1, Qt::Key_Up, 0, 0},
        {"Down from a column's foot jumps to the next column's head", int(rows) - 1, rows - kRowsPerPage, Qt::Key_Down,
         int(rows), 0},
        {"Right moves along the row", 0, 0, Qt::Key_Right, SameRow(0, true), 0},
        {"Right at the row's end stays", EndOfFirstRow(), 0, Qt::Key_Right, EndOfFirstRow(), 0},
        {"Left in the first column stays", 1, 0, Qt::Key_Left, 1, 0},
        {"Left moves back along the row", SameRow(2, true), 0, Qt::Key_Left, 2, 0},
        {"Home goes to the first entry and the top", last, TopShowing(last), Qt::Key_Home, 0, 0},
        {"End goes to the last entry", 0, 0, Qt::Key_End, last, TopShowing(last)},
    };
    for (const Case& c : cases) {
        Place(c.start, {c.start}, c.startTop);
        ASSERT_EQ(TopRow(), c.startTop) << c.name;
        Type(c.key);
        EXPECT_EQ(CursorIndex(), c.cursor) << c.name;
        EXPECT_EQ(MarkedIndexes(), std::vector<int>{c.cursor}) << c.name;
        EXPECT_EQ(TopRow(), c.top) << c.name;
        EXPECT_EQ(Layout().pendingRows, 0) << c.name << ": the paint applied the line step";
    }
}

TEST_F(GridKeysTest, ShiftMarksAsTheCursorMoves)
{
    const int last = Last();
    const int right = SameRow(0, true);
    struct Case {
        const char* name;
        int start;
        int key;
        int presses;
        int cursor;
        int firstMarked;  // the marks are this entry to the last one marked
        int lastMarked;
    } const cases[] = {
        {"Shift+Down three times from entry 1", 1, Qt::Key_Down, 3, 4, 1, 4},
        {"Shift+Up twice from entry 6", 6, Qt::Key_Up, 2, 4, 4, 6},
        {"Shift+Right marks every entry it passes", 0, Qt::Key_Right, 1, right, 0, right},
        {"Shift+End marks to the end", last - 3, Qt::Key_End, 1, last, last - 3, last},
        {"Shift+Home marks to the start", 3, Qt::Key_Home, 1, 0, 0, 3},
    };
    for (const Case& c : cases) {
        Place(c.start, {c.start});
        Hold(Qt::Key_Shift);
        for (int i = 0; i < c.presses; ++i)
            Type(c.key);
        Release(Qt::Key_Shift);
        std::vector<int> expected;
        for (int i = c.firstMarked; i <= c.lastMarked; ++i)
            expected.push_back(i);
        EXPECT_EQ(CursorIndex(), c.cursor) << c.name;
        EXPECT_EQ(MarkedIndexes(), expected) << c.name;
    }
    // Without Shift the next step leaves the new entry alone marked.
    Type(Qt::Key_Down);
    EXPECT_EQ(MarkedIndexes(), std::vector<int>{1});
}

TEST_F(GridKeysTest, PageKeysBringTheCursorBackIntoTheGrid)
{
    const LONG rows = Files()->rows;
    struct Case {
        const char* name;
        int start;
        LONG startTop;
        int key;
        bool cursorStays;  // the cursor entry is still inside the grid afterwards
    } const cases[] = {
        {"Page Down scrolling the cursor out", 0, 0, Qt::Key_PageDown, false},
        {"Page Up scrolling the cursor out", int(rows) - 1, rows - kRowsPerPage, Qt::Key_PageUp, false},
        {"Page Down keeping the cursor in view", kRowsPerPage + 1, 0, Qt::Key_PageDown, true},
    };
    for (const Case& c : cases) {
        Place(c.start, {c.start, c.start + 1}, c.startTop);
        Type(c.key);
        const LONG top = TopRow();
        EXPECT_NE(top, c.startTop) << c.name << ": the grid scrolled";
        if (c.cursorStays) {
            EXPECT_EQ(CursorIndex(), c.start) << c.name;
            EXPECT_EQ(MarkedIndexes(), (std::vector<int>{c.start, c.start + 1})) << c.name;
            continue;
        }
        // Page Down: the first visible entry in list order; Page Up: the last one.
        int expected = -1;
        for (int i = 0; i <= Last(); ++i) {
            if (InView(i, top) && (expected == -1 || c.key == Qt::Key_PageUp))
                expected = i;
        }
        EXPECT_EQ(CursorIndex(), expected) << c.name;
        EXPECT_EQ(MarkedIndexes(), std::vector<int>{expected}) << c.name;
    }
}

// The wheel scrolls the listing: three rows a notch, a page a notch with Ctrl held, as the
// scroll bar's steps do; a fine-grained wheel scrolls once its turns add up to a notch.
TEST_F(GridKeysTest, TheWheelScrollsThreeRowsANotchAndAPageWithCtrl)
{
    auto wheel = [](int delta, Qt::KeyboardModifiers modifiers) {
        QWidget* widget = ClientWidget();
        const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
        Settle();
    };
    Place(0, {0}, 0);
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(TopRow(), 3) << "one notch down";
    wheel(-60, Qt::NoModifier);
    EXPECT_EQ(TopRow(), 3) << "half a notch waits";
    wheel(-60, Qt::NoModifier);
    EXPECT_EQ(TopRow(), 6) << "the second half makes a notch";
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(TopRow(), 3) << "one notch up";
    EXPECT_EQ(CursorIndex(), 0) << "the wheel moves the view, not the cursor";

    Place(0, {0}, 0);
    WinSendMsg(App().clientWindow, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_PAGEDOWN));
    Settle();
    const LONG pageTop = TopRow();
    ASSERT_GT(pageTop, 3);
    Place(0, {0}, 0);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(TopRow(), pageTop) << "Ctrl: a page a notch";
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(TopRow(), 0);
}

TEST_F(GridKeysTest, CommandKeysSendTheirCommands)
{
    struct Case {
        const char* name;
        int key;
        bool ctrl;
        USHORT command;
    } const cases[] = {
        {"Del", Qt::Key_Delete, false, 279},
        {"Ins", Qt::Key_Insert, false, 348},
        {"Ctrl+Ins", Qt::Key_Insert, true, 507},
    };
    for (const Case& c : cases) {
        MessageLog::clear();
        if (c.ctrl)
            Hold(Qt::Key_Control);
        Type(c.key);
        if (c.ctrl)
            Release(Qt::Key_Control);
        std::vector<USHORT> commands;
        for (const LoggedMessage& seen : MessageLog::all()) {
            if (seen.msg == WM_COMMAND)
                commands.push_back(seen.command());
        }
        EXPECT_EQ(commands, std::vector<USHORT>{c.command}) << c.name;
    }
}

TEST_F(GridKeysTest, KeysWhileAScanRunsOnlyTakeTheSnapshot)
{
    Place(1, {1, 2});
    AppState& app = App();
    // The flag alone, as a request sets it: the lists belong to the scan thread now.
    DosRequestMutexSem(app.scanMutex, 1000);
    app.scanBusy = 1;
    DosReleaseMutexSem(app.scanMutex);
    MessageLog::clear();
    const size_t shown = AutomationShown().size();
    Hold(Qt::Key_Shift);
    for (int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Delete, Qt::Key_Return})
        Type(key);
    Type(Qt::Key_A, "A");
    EXPECT_EQ(app.shiftDown, 1) << "the snapshot follows the keys";
    Release(Qt::Key_Shift);
    DosRequestMutexSem(app.scanMutex, 1000);
    app.scanBusy = 0;
    DosReleaseMutexSem(app.scanMutex);

    EXPECT_EQ(CursorIndex(), 1);
    EXPECT_EQ(MarkedIndexes(), (std::vector<int>{1, 2}));
    EXPECT_EQ(AutomationShown().size(), shown) << "no dialog";
    int snapshots = 0;
    for (const LoggedMessage& seen : MessageLog::all()) {
        EXPECT_NE(seen.msg, ULONG(WM_COMMAND));
        EXPECT_NE(seen.msg, ULONG(WM_VSCROLL));
        if (seen.msg == UM_KEY_SNAPSHOT)
            ++snapshots;
    }
    EXPECT_GT(snapshots, 0);
}

// Stands in for the Size Information window: counts the notices it gets.
int& SizeNotices()
{
    static int notices = 0;
    return notices;
}

MRESULT CountingSizeWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == UM_SIZE_INFO_REFRESH)
        ++SizeNotices();
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(GridKeysTest, EveryChangeOfTheMarksNotifiesTheSizeWindow)
{
    ASSERT_TRUE(WinRegisterClass(App().anchorBlock, "TestSizeInfo", CountingSizeWindow, 0, 0));
    const HWND window = WinCreateWindow(HWND_OBJECT, "TestSizeInfo", "", 0, 0, 0, 0, 0, 0, 0, 1, nullptr, nullptr);
    ASSERT_NE(window, 0u);
    App().sizeInfoDialog = window;
    struct Case {
        const char* name;
        int start;
        int key;
    } const cases[] = {
        {"Down", 0, Qt::Key_Down},
        {"Right", 0, Qt::Key_Right},
        {"End", 0, Qt::Key_End},
        // The cursor and the only mark move to a visible entry, so the counts change too.
        {"Page Down moving the cursor", 0, Qt::Key_PageDown},
    };
    for (const Case& c : cases) {
        Place(c.start, {c.start});
        SizeNotices() = 0;
        Type(c.key);
        EXPECT_GE(SizeNotices(), 1) << c.name;
    }
    App().sizeInfoDialog = 0;
    WinDestroyWindow(window);
}

// D:\FRUIT\ for the type-ahead search.
class TypeAheadTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        for (const char* name : {"APPLE.TXT", "APRIL.TXT", "APRON.TXT", "BANANA.TXT"})
            ASSERT_TRUE(WriteFile(drives_.Host('D', std::string("FRUIT/") + name), "x"));
        ASSERT_TRUE(StartIn("D:\\FRUIT\\"));
    }

    // Ctrl+Shift and a character as WM_CHAR straight to the client, with both keys held. The
    // window system's accelerator table (Ctrl+letter entries for either case) takes such a key
    // before it becomes WM_CHAR, so it is handed to the client the way the keyboard reports it.
    static void CtrlShiftCharacter(char character)
    {
        Hold(Qt::Key_Control);
        Hold(Qt::Key_Shift);
        WinSendMsg(App().clientWindow, WM_CHAR, MPFROMSHORT(KC_CHAR | KC_CTRL | KC_SHIFT),
                   MPFROM2SHORT(USHORT(static_cast<unsigned char>(character)), 0));
        Release(Qt::Key_Shift);
        Release(Qt::Key_Control);
    }
};

TEST_F(TypeAheadTest, SpaceAndLettersFindTheNextEntry)
{
    ASSERT_EQ(NameOf(Entry(0)), "..\\");
    ASSERT_EQ(CursorIndex(), 0);
    struct Step {
        const char* name;
        int key;           // Qt key, or 0 to press Space again after releasing it
        const char* text;  // the character typed
        const char* cursor;
        const char* typed;
    } const steps[] = {
        {"A finds the first A", Qt::Key_A, "a", "APPLE.TXT", "A"},
        {"P keeps the cursor entry, which is looked at first", Qt::Key_P, "p", "APPLE.TXT", "AP"},
        {"R moves on", Qt::Key_R, "r", "APRIL.TXT", "APR"},
        {"Space+Down finds the next match", Qt::Key_Down, "", "APRON.TXT", "APR"},
        {"Space+Down wraps round the list", Qt::Key_Down, "", "APRIL.TXT", "APR"},
        {"Space+Up finds the previous match, wrapping", Qt::Key_Up, "", "APRON.TXT", "APR"},
        {"no match leaves the cursor", Qt::Key_X, "x", "APRON.TXT", "APRX"},
        {"Space pressed again starts a new text", 0, "", "APRON.TXT", "APRX"},
        {"B after the restart", Qt::Key_B, "b", "BANANA.TXT", "B"},
        {"Space pressed again", 0, "", "BANANA.TXT", "B"},
        {"a new search begins behind the cursor, wrapping", Qt::Key_A, "a", "APPLE.TXT", "A"},
        {"Space pressed again, on the match", 0, "", "APPLE.TXT", "A"},
        {"the cursor entry itself is skipped by a new text", Qt::Key_A, "a", "APRIL.TXT", "A"},
    };
    Hold(Qt::Key_Space);
    // A held Space repeats; the repeats type no blanks.
    SendKey(QEvent::KeyPress, Qt::Key_Space, " ", true);
    SendKey(QEvent::KeyPress, Qt::Key_Space, " ", true);
    Settle();
    for (const Step& step : steps) {
        if (step.key == 0) {
            Release(Qt::Key_Space);
            Hold(Qt::Key_Space);
            SendKey(QEvent::KeyPress, Qt::Key_Space, " ", true);
            Settle();
        } else {
            Type(step.key, step.text);
        }
        EXPECT_EQ(NameOf(ItemListCursorItem(Files())), step.cursor) << step.name;
        EXPECT_EQ(MarkedIndexes(), std::vector<int>{IndexOfName(step.cursor)}) << step.name;
        EXPECT_EQ(App().typeAhead, step.typed) << step.name;
    }
    Release(Qt::Key_Space);
    EXPECT_TRUE(AutomationShown().empty()) << "typing with Space held opens no dialog";
}

TEST_F(TypeAheadTest, AMatchInViewNotifiesTheSizeWindow)
{
    ASSERT_TRUE(WinRegisterClass(App().anchorBlock, "TestSizeInfo", CountingSizeWindow, 0, 0));
    const HWND window = WinCreateWindow(HWND_OBJECT, "TestSizeInfo", "", 0, 0, 0, 0, 0, 0, 0, 1, nullptr, nullptr);
    ASSERT_NE(window, 0u);
    App().sizeInfoDialog = window;
    SizeNotices() = 0;
    Hold(Qt::Key_Space);
    Type(Qt::Key_B, "b");
    Release(Qt::Key_Space);
    EXPECT_EQ(NameOf(ItemListCursorItem(Files())), "BANANA.TXT");
    EXPECT_GE(SizeNotices(), 1);
    App().sizeInfoDialog = 0;
    WinDestroyWindow(window);
}

TEST_F(TypeAheadTest, ArrowsWithSpaceBeforeAnyTextDoNothing)
{
    App().typeAhead.clear();
    Place(2, {2});
    Hold(Qt::Key_Space);
    Type(Qt::Key_Down);
    Type(Qt::Key_Up);
    Release(Qt::Key_Space);
    EXPECT_EQ(CursorIndex(), 2);
    EXPECT_EQ(MarkedIndexes(), std::vector<int>{2});
}

// What the Enter Command dialog showed in its command field when it opened, read while it
// is up and then cancelled.
std::string CommandFieldOfNextDialog(const std::function<void()>& open)
{
    std::string field = "(no dialog)";
    QTimer poll;
    int rounds = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The dialog is the active window while it is up.
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        const HWND dialog = active != App().frameWindow ? active : 0;
        if (dialog == 0 && ++rounds < 500)
            return;
        poll.stop();
        if (dialog == 0)
            return;
        WinQueryWindowText(WinWindowFromID(dialog, 310), field);
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(312), 0);
    });
    poll.start(2);
    open();
    poll.stop();
    return field;
}

TEST_F(TypeAheadTest, CharactersAndEscOpenTheEnterCommandDialog)
{
    AutomationStop();
    struct Case {
        const char* name;
        int key;
        const char* text;
        bool ctrlShift;
        const char* field;
    } const cases[] = {
        {"a printable character is the command's start", Qt::Key_A, "a", false, "a"},
        {"a digit", Qt::Key_5, "5", false, "5"},
        {"Esc opens it empty", Qt::Key_Escape, "\x1b", false, ""},
        {"Ctrl+Shift with no such drive", Qt::Key_Q, "Q", true, "Q"},
    };
    for (const Case& c : cases) {
        const std::string field = CommandFieldOfNextDialog([&c, this] {
            if (c.ctrlShift)
                CtrlShiftCharacter(c.text[0]);
            else
                Type(c.key, c.text);
        });
        EXPECT_EQ(field, c.field) << c.name;
    }
    AutomationStart();
}

TEST_F(TypeAheadTest, CtrlShiftLetterChangesDrive)
{
    ASSERT_NE(DriveListFind(App().driveList, 'C'), nullptr);
    CtrlShiftCharacter('c');
    WaitForScan();
    EXPECT_EQ(App().currentPath, "C:\\");
    EXPECT_TRUE(AutomationShown().empty()) << "no Enter Command dialog";
    const Item* button = DriveListFind(App().driveList, 'C');
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->flags & ITEM_MARKED);
}

}  // namespace

namespace {

// A fast typist's keys that reach the main window after the first one opened "Enter Command"
// (the dialog has not taken the focus yet) go into that dialog in order: characters behind
// the field's text, Backspace erasing, Esc ending it. No second dialog opens for them.
TEST_F(TypeAheadTest, KeysReachingTheWindowWhileEnterCommandOpensGoIntoIt)
{
    AutomationStop();
    std::vector<HWND> dialogs;
    std::string field = "(no dialog)";
    bool stillOpenAfterEsc = false;
    QTimer poll;
    int rounds = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        const HWND dialog = active != App().frameWindow ? active : 0;
        if (dialog == 0 && ++rounds < 500)
            return;
        poll.stop();
        if (dialog == 0)
            return;
        dialogs.push_back(dialog);
        for (const char c : std::string("cho hx"))
            Type(c == ' ' ? Qt::Key_Space : Qt::Key_A + (c - 'a'), QString(QChar(c)));
        Type(Qt::Key_Backspace);
        Type(Qt::Key_I, "i");
        const HWND after = WinQueryActiveWindow(HWND_DESKTOP);
        if (after != dialog)
            dialogs.push_back(after);
        WinQueryWindowText(WinWindowFromID(dialog, 310), field);
        Type(Qt::Key_Escape, "\x1b");
        stillOpenAfterEsc = WinIsWindow(0, dialog) && WinIsWindowVisible(dialog);
    });
    // Should a second dialog open, this takes every dialog down so that the test ends.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        for (int i = 0; i < 8; ++i) {
            const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
            if (active == App().frameWindow || active == 0)
                break;
            WinPostMsg(active, WM_COMMAND, MPFROMSHORT(312), 0);
        }
    });
    watchdog.start(5000);
    poll.start(2);
    Type(Qt::Key_E, "e");
    poll.stop();
    watchdog.stop();
    EXPECT_EQ(dialogs.size(), 1u) << "one Enter Command dialog";
    EXPECT_EQ(field, "echo hi");
    EXPECT_FALSE(stillOpenAfterEsc) << "Esc handed over ends the dialog";
    AutomationStart();
}

}  // namespace
