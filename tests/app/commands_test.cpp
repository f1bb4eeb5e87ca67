// The main window's commands through the real dispatch and the real menu bar: the sort
// orders' check marks, the tree view's menu changes, Exit's question, Select All, the
// clipboard copy with nothing marked, Ctrl+W, the commands dropped while a scan runs and the
// key snapshot cleared after every command.
#include "resources/commandids.h"
#include "app/menustate.h"
#include "dragdrop/clipboard.h"
#include "items/currentdir.h"
#include "tests/app/command_fixture.h"

namespace {

// The sort items carrying a check mark, in the order above.
std::vector<USHORT> CheckedSortItems()
{
    // The marks come back in the order of kSortMenuItems, so comparing the result with a
    // one-element vector proves two things at once: the expected item is marked and no other sort
    // item is.
    std::vector<USHORT> checked;
    for (USHORT id : kSortMenuItems) {
        if (MenuItemChecked(id))
            checked.push_back(id);
    }
    return checked;
}

// Whether the View pull-down holds the item, and at which position.
SHORT ViewPosition(USHORT id)
{
    // The lookup takes two steps: the menu bar's View item gives the pull-down's window, which is
    // then asked for the item itself. FALSE keeps each query to its own menu level. MIT_NONE is
    // returned when either query fails, so an item that is not in View gives MIT_NONE as well.
    const HWND menu = WinWindowFromID(App().frameWindow, FID_MENU);
    MENUITEM view;
    if (!WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(IDM_VIEW_MENU, FALSE), MPFROMP(&view)))
        return MIT_NONE;
    MENUITEM item;
    if (!WinSendMsg(view.hwndSubMenu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item)))
        return MIT_NONE;
    return item.iPosition;
}

// The count backs up ViewPosition, which finds an item but would not show that it had been added
// twice.
SHORT ViewCount()
{
    const HWND menu = WinWindowFromID(App().frameWindow, FID_MENU);
    MENUITEM view;
    WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(IDM_VIEW_MENU, FALSE), MPFROMP(&view));
    return static_cast<SHORT>(WinSendMsg(view.hwndSubMenu, MM_QUERYITEMCOUNT, 0, 0));
}

using CommandsTest = CommandTest;

// Each round starts with the mark the round before it left, so a command that set its own mark
// without clearing the old one would fail from the second round on. Size comes first and again
// last, to show that an order can be returned to.
TEST_F(CommandsTest, SortOrdersCheckExactlyTheirItem)
{
    struct Case {
        const char* name;
        USHORT command;
        // Serves both as the value expected in sortOrder and as the index into kSortMenuItems.
        // Size, for example, must store 3, and kSortMenuItems[3] must be the marked item.
        USHORT order;
    };
    const Case cases[] = {
        {"size", IDM_SORT_SIZE, 3},           {"name", IDM_SORT_NAME, 0},       {"date", IDM_SORT_DATE, 2},
        {"extension", IDM_SORT_EXTENSION, 1}, {"size again", IDM_SORT_SIZE, 3},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run(c.command)) << c.name << ": a re-sort is asked for";
        EXPECT_EQ(scanRequest.load(), SCAN_RESORT) << c.name;
        EXPECT_EQ(App().sortOrder, c.order) << c.name;
        EXPECT_EQ(CheckedSortItems(), std::vector<USHORT>{kSortMenuItems[c.order]}) << c.name;
    }
}

// Goes into the tree view, out and in again, comparing the View pull-down with its state at the
// start. The order of the steps matters, as each relies on the mode the last toggle left.
TEST_F(CommandsTest, TreeViewTogglesItsMenuAndSortByPath)
{
    // Taken before the first toggle. Positions count from zero, so with n items the last stands at
    // n - 1 and an item appended later must stand at n, which is this count.
    const SHORT fixedItems = ViewCount();
    ASSERT_EQ(ViewPosition(IDM_SORT_PATH), MIT_NONE);

    EXPECT_TRUE(Run(IDM_TREE_VIEW)) << "the tree is read by a directory scan";
    EXPECT_EQ(scanRequest.load(), SCAN_DIRECTORY);
    EXPECT_EQ(App().treeMode, 1);
    EXPECT_EQ(MenuItemDisabled(IDM_NEW_DIRECTORY), 1);
    EXPECT_EQ(MenuItemDisabled(IDM_SAVE_DIRECTORY), 1);
    EXPECT_EQ(MenuItemChecked(IDM_TREE_VIEW), 1);
    EXPECT_EQ(ViewPosition(IDM_SORT_PATH), fixedItems) << "appended at the end of View";

    // The path order has the value 4 and its item is in the menu here because the tree view added
    // it. Going on to the name order then shows that the added item takes part in clearing marks
    // like the fixed ones.
    Run(IDM_SORT_PATH);
    EXPECT_EQ(App().sortOrder, 4);
    EXPECT_EQ(CheckedSortItems(), std::vector<USHORT>{IDM_SORT_PATH});
    Run(IDM_SORT_NAME);
    EXPECT_EQ(CheckedSortItems(), std::vector<USHORT>{IDM_SORT_NAME}) << "the path item loses its mark too";

    // Saving the directory is refused in the tree view.
    Run(IDM_SAVE_DIRECTORY);
    // The list was null before the command too, so a directory saved in spite of the refusal would
    // show as a list having been created.
    EXPECT_EQ(App().quickDirList, nullptr);

    // Leaving the tree asks for a scan as entering it did, and must undo the menu changes in full:
    // both commands enabled, the mark gone, the path item removed and the count back at its first
    // value.
    EXPECT_TRUE(Run(IDM_TREE_VIEW));
    EXPECT_EQ(App().treeMode, 0);
    EXPECT_EQ(MenuItemDisabled(IDM_NEW_DIRECTORY), 0);
    EXPECT_EQ(MenuItemDisabled(IDM_SAVE_DIRECTORY), 0);
    EXPECT_EQ(MenuItemChecked(IDM_TREE_VIEW), 0);
    EXPECT_EQ(ViewPosition(IDM_SORT_PATH), MIT_NONE);
    EXPECT_EQ(ViewCount(), fixedItems);

    // A second round adds the item once more, not twice.
    Run(IDM_TREE_VIEW);
    EXPECT_EQ(ViewCount(), fixedItems + 1);
}

TEST_F(CommandsTest, TogglesMoveTheirCheckMarks)
{
    struct Case {
        const char* name;
        USHORT command;
        // A pointer to member lets one loop read a different setting of AppState in each case.
        USHORT AppState::*setting;
        USHORT after;  // the setting after the first toggle
        bool rescan;
    };
    // The mark does not follow the stored value in all cases. Listing attributes is marked when
    // shortDisplay is 0, so its first toggle goes from 1 to 0 while the other two go from 0 to 1.
    // Only the directory sizes need a new scan.
    const Case cases[] = {
        {"sub-directory sizes", IDM_DIR_SIZES, &AppState::showDirSizes, 1, true},
        {"remember directories", IDM_REMEMBER_DIRECTORIES, &AppState::rememberDirectories, 1, false},
        {"list file attributes", IDM_LIST_ATTRIBUTES, &AppState::shortDisplay, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.command), c.rescan) << c.name;
        EXPECT_EQ(App().*c.setting, c.after) << c.name;
        EXPECT_EQ(MenuItemChecked(c.command), 1) << c.name;
        Run(c.command);
        // The second toggle must restore the starting value, which is the opposite of the value
        // after the first: 0 where that was 1, and 1 where it was 0.
        EXPECT_EQ(App().*c.setting, c.after ? 0 : 1) << c.name;
        EXPECT_EQ(MenuItemChecked(c.command), 0) << c.name;
    }
}

TEST_F(CommandsTest, ExitAsksAndQuitsOnlyOnYes)
{
    // The answer is queued before the command because the box opens and closes while Run is still
    // under way.
    AutomationQueueMessageBox(MBID_NO);
    Run(IDM_EXIT);
    ASSERT_EQ(AutomationShown().size(), 1u);
    const ShownWindow box = AutomationShown().front();
    EXPECT_EQ(box.kind, ShownWindow::Kind::MessageBox);
    EXPECT_EQ(box.title, "Exit Ostrel/PM");
    EXPECT_EQ(box.text, "Do you really want to exit ?");
    EXPECT_EQ(box.style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(box.owner, App().frameWindow);
    EXPECT_FALSE(QuitPosted());

    // Clearing the log leaves the second Exit alone in it, so the sequence below cannot pick up
    // the WM_COMMAND of the refused one.
    MessageLog::clear();
    AutomationQueueMessageBox(MBID_YES);
    Run(IDM_EXIT);
    EXPECT_TRUE(QuitPosted());
    // The command, then the clean-up with the quit request.
    EXPECT_TRUE(SequenceIs(MessageLog::of(App().clientWindow, {WM_COMMAND, UM_TEMPFILE_CLEANUP}),
                           {{WM_COMMAND, MPFROMSHORT(IDM_EXIT)}, {UM_TEMPFILE_CLEANUP, MPFROMLONG(CLEANUP_AND_QUIT)}}));
}

TEST_F(CommandsTest, SelectAllLeavesTheParentUnmarkedAndMovesTheCursor)
{
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "SRC/A.TXT"), "a"));
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "SRC/B.TXT"), "b"));
    ReadListing("D:\\SRC\\");
    Item* parent = Entry("..\\");
    ASSERT_NE(parent, nullptr);
    // The parent entry must hold the cursor at the start, or the checks below would not show that
    // Select All moved it.
    ASSERT_EQ(ItemListCursorItem(App().fileList), parent);

    Run(IDM_SELECT_ALL);
    EXPECT_EQ(parent->flags & ITEM_MARKED, 0);
    EXPECT_NE(Entry("A.TXT")->flags & ITEM_MARKED, 0);
    EXPECT_NE(Entry("B.TXT")->flags & ITEM_MARKED, 0);
    // The cursor is compared with the first marked entry and not with a name, so the test does not
    // depend on the sort order in force.
    EXPECT_EQ(ItemListCursorItem(App().fileList), ItemListFirstMarked(App().fileList));
    // Looking up the cursor yields a single item and would not reveal a second entry still
    // flagged, so the old one is checked by itself.
    EXPECT_EQ(parent->flags & ITEM_CURSOR, 0) << "one cursor only";

    Run(IDM_UNSELECT_ALL);
    EXPECT_EQ(ItemListFirstMarked(App().fileList), nullptr);
}

// With no entry to mark there is no first marked entry for the cursor to go to, so it must stay on
// the parent instead of being lost.
TEST_F(CommandsTest, SelectAllWithOnlyTheParentKeepsTheCursor)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "EMPTY")));
    ReadListing("D:\\EMPTY\\");
    // An empty directory below a root lists the parent entry alone.
    Item* parent = Entry("..\\");
    ASSERT_NE(parent, nullptr);
    Run(IDM_SELECT_ALL);
    EXPECT_EQ(ItemListFirstMarked(App().fileList), nullptr);
    EXPECT_EQ(ItemListCursorItem(App().fileList), parent);
}

TEST_F(CommandsTest, CopyToClipboardWithNothingMarkedShowsNothing)
{
    // A known text goes onto the clipboard first. Without it, a clipboard emptied by the copy
    // could not be told from one left alone. This list is freed before the copy runs, so the text
    // read back comes from the clipboard.
    ItemList* before = ItemListCreate();
    ItemListAppend(before, ItemCreate("BEFORE", 0));
    ASSERT_EQ(WriteToClipBoard(before), 1);
    ItemListFree(&before);

    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "A.TXT"), "a"));
    ReadListing("D:\\");
    ItemListUnmarkAll(App().fileList);
    Run(IDM_COPY_TO_CLIPBOARD);
    EXPECT_TRUE(AutomationShown().empty());

    ItemList* lines = nullptr;
    // ReadClipBoard hands over a new list through the pointer, and the test has to free it.
    ASSERT_EQ(ReadClipBoard(&lines), 1);
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(lines->first, nullptr);
    EXPECT_STREQ(ItemName(lines->first), "BEFORE") << "the clipboard was left alone";
    ItemListFree(&lines);
}

TEST_F(CommandsTest, PreviousDirectorySwitchesToTheMostRecentOther)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('C', "A")));
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "B")));
    AppState& app = App();
    struct Case {
        const char* name;
        std::vector<const char*> list;  // newest first
        const char* expected;           // currentPath afterwards
        bool rescan;
    };
    const Case cases[] = {
        {"no list", {}, "C:\\A\\", false},
        {"only the current directory", {" C:\\A\\ "}, "C:\\A\\", false},
        {"two directories", {"C:\\A\\", "D:\\B\\"}, "D:\\B\\", true},
        {"an entry without its backslash", {"C:\\A\\", "D:\\B"}, "D:\\B\\", true},
    };
    for (const Case& c : cases) {
        // A case that switches leaves the program in D:\B\, so each round first goes back to
        // C:\A\. The list of the round before is then freed, which leaves the first case with none
        // at all.
        ASSERT_EQ(ChangeDirectory("C:\\A\\"), NO_ERROR) << c.name;
        ItemListFree(&app.quickDirList);
        if (!c.list.empty()) {
            app.quickDirList = ItemListCreate();
            for (const char* entry : c.list)
                ItemListAppend(app.quickDirList, ItemCreate(entry, 0));
        }
        EXPECT_EQ(Run(IDM_PREVIOUS_DIRECTORY), c.rescan) << c.name;
        EXPECT_EQ(app.currentPath, c.expected) << c.name;
        if (c.rescan) {
            EXPECT_EQ(scanRequest.load(), SCAN_FULL) << c.name;
        }
    }
}

TEST_F(CommandsTest, CommandsWhileScanningAreDropped)
{
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "A.TXT"), "a"));
    ReadListing("D:\\");
    ItemListUnmarkAll(App().fileList);
    AppState& app = App();
    // The busy flag is set by hand, with no scan behind it, so the state lasts exactly as long as
    // the test needs.
    app.scanBusy = 1;
    app.ctrlDown = 1;
    app.shiftDown = 1;
    for (USHORT id : {IDM_SELECT_ALL, IDM_SORT_NAME, IDM_TREE_VIEW, IDM_EXIT})
        WinSendMsg(app.clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    // Each of the four commands would have left a trace: a marked entry, sort order 0 in place of
    // 1, tree mode 1, or Exit's box.
    EXPECT_EQ(ItemListFirstMarked(app.fileList), nullptr);
    EXPECT_EQ(app.sortOrder, 1);
    EXPECT_EQ(app.treeMode, 0);
    EXPECT_TRUE(AutomationShown().empty());
    EXPECT_EQ(app.ctrlDown, 1) << "a dropped command leaves the key snapshot alone";

    // Once the scan is over, a command runs and clears Ctrl and Shift, Alt stays.
    app.scanBusy = 0;
    // Alt is set as well, so that finding it still set afterwards proves that the clearing is
    // limited to Ctrl and Shift.
    app.altDown = 1;
    Run(IDM_UNSELECT_ALL);
    EXPECT_EQ(app.ctrlDown, 0);
    EXPECT_EQ(app.shiftDown, 0);
    EXPECT_EQ(app.altDown, 1);
}

TEST_F(CommandsTest, DialogCommandsOpenTheirDialogOverTheFrame)
{
    struct Case {
        USHORT command;
        ULONG dialog;
    };
    const Case cases[] = {{IDM_COMMAND, 307}, {IDM_FILE_MASK, DLG_MASK}, {IDM_ABOUT, DLG_ABOUT}};
    for (const Case& c : cases) {
        // The automation starts afresh for each command, so that exactly one window is recorded
        // per round and shown[0] belongs to the command just run.
        AutomationStart();
        Run(c.command);
        const std::vector<ShownWindow> shown = AutomationShown();
        ASSERT_EQ(shown.size(), 1u) << c.command;
        EXPECT_EQ(shown[0].id, c.dialog) << c.command;
        EXPECT_TRUE(shown[0].modal) << c.command;
        EXPECT_EQ(shown[0].owner, App().frameWindow) << c.command;
    }
}

TEST_F(CommandsTest, SecondTransferIsRefused)
{
    AppState& app = App();
    app.transferActive = 1;
    // A copy is recorded as 1 by the drop tests, so 0 is a starting value that a copy going ahead
    // would not keep.
    app.copyChoice = 0;
    Run(IDM_COPY);
    ASSERT_EQ(AutomationShown().size(), 1u);
    EXPECT_EQ(AutomationShown().front().title, "File Transfer In Progress");
    EXPECT_EQ(AutomationShown().front().text, "Cannot copy/move more files until current operation is completed");
    EXPECT_EQ(AutomationShown().front().style, MB_OK | MB_MOVEABLE);
    EXPECT_EQ(app.copyChoice, 0) << "nothing else happens";
}

}  // namespace
