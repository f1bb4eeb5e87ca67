// The list editor (484) in its three uses through the real dialog and the automation hook:
// its titles, Add with a trimmed pattern, Change (also with an empty title), Delete and To
// Top with the entries they leave selected, Save (the list, its tags, the profile key, the
// custom menu rebuilt) against Cancel and Esc, long entries, and help with and without the
// help library.
#include "resources/commandids.h"
#include "tests/config/listeditor_fixture.h"

namespace {

constexpr USHORT DLG_LIST_EDITOR = 484;
constexpr USHORT ID_LIST = 486;
constexpr USHORT ID_TITLE = 488;
constexpr USHORT ID_COMMAND = 489;
constexpr USHORT ID_ADD = 491;
constexpr USHORT ID_DELETE = 492;
constexpr USHORT ID_TO_TOP = 493;
constexpr USHORT ID_SAVE = 494;
constexpr USHORT ID_CANCEL = 495;
constexpr USHORT ID_HELP = 496;
constexpr USHORT ID_CHANGE = 497;

TEST_F(ListEditorTest, EachUseOpensWithItsTitle)
{
    struct Case {
        USHORT command;
        const char* title;
    };
    const Case cases[] = {
        {IDM_CUSTOM_MENU_OPTIONS, "Custom Menu Options"},
        {IDM_ASSOCIATIONS, "File/Command Associations"},
        {IDM_DROP_WINDOWS, "Drag/Drop Window Associations"},
    };
    for (const Case& c : cases) {
        AutomationQueueDialog(DialogScript(DLG_LIST_EDITOR).click(ID_CANCEL));
        Run(c.command);
        const std::vector<ShownWindow> shown = AutomationShown();
        ASSERT_FALSE(shown.empty()) << c.title;
        EXPECT_EQ(shown.back().title, c.title);
        EXPECT_EQ(shown.back().result, ID_CANCEL) << c.title;
        EXPECT_EQ(shown.back().owner, App().frameWindow) << c.title;
    }
    EXPECT_TRUE(Boxes().empty()) << "the help library is there: "
                                 << (Boxes().empty() ? "" : Boxes()[0].title + " / " + Boxes()[0].text);
}

TEST_F(ListEditorTest, AddTrimsThePatternAndKeepsTheCommandAsTyped)
{
    App().associationList = ListOf({"*.C~cc /"});
    AutomationQueueDialog(DialogScript(DLG_LIST_EDITOR)
                              .setText(ID_TITLE, "   *.TXT  ")
                              .setText(ID_COMMAND, " edit / ")
                              .click(ID_ADD)
                              .setText(ID_TITLE, "   ")
                              .setText(ID_COMMAND, "nothing")
                              .click(ID_ADD)
                              .click(ID_SAVE));
    Run(IDM_ASSOCIATIONS);
    EXPECT_EQ(Texts(App().associationList), (std::vector<std::string>{"*.C~cc /", "*.TXT~ edit / "}))
        << "added after the selected (first and last) entry; a blank title adds nothing";
    EXPECT_EQ(Tags(App().associationList), (std::vector<LONG>{0, 0})) << "associations keep their tags";
    EXPECT_EQ(Stored(KEY_ASSOCLIST), "*.C~cc /\n*.TXT~ edit / \n");
}

TEST_F(ListEditorTest, AddGoesAfterTheSelectedEntry)
{
    App().dropWindowList = ListOf({"a~1", "b~2", "c~3"}, 100);
    AutomationQueueDialog(DialogScript(DLG_LIST_EDITOR)
                              .selectItem(ID_LIST, 0)
                              .setText(ID_TITLE, "new")
                              .setText(ID_COMMAND, "4")
                              .click(ID_ADD)
                              .click(ID_SAVE));
    Run(IDM_DROP_WINDOWS);
    EXPECT_EQ(Texts(App().dropWindowList), (std::vector<std::string>{"a~1", "new~4", "b~2", "c~3"}));
    EXPECT_EQ(Tags(App().dropWindowList), (std::vector<LONG>{100, 101, 102, 103}));
    EXPECT_EQ(Stored(KEY_DROPLIST), "a~1\nnew~4\nb~2\nc~3\n");
}

// Delete of the first entry selects the new first one, which fills the fields: a Change
// then replaces it with its command kept.
TEST_F(ListEditorTest, DeleteTheFirstSelectsTheNewFirst)
{
    App().customMenuList = ListOf({"A*a", "B*b", "C*c"}, 800);
    AutomationQueueDialog(DialogScript(DLG_LIST_EDITOR)
                              .selectItem(ID_LIST, 0)
                              .click(ID_DELETE)
                              .setText(ID_TITLE, "X")
                              .click(ID_CHANGE)
                              .click(ID_SAVE));
    Run(IDM_CUSTOM_MENU_OPTIONS);
    EXPECT_EQ(Texts(App().customMenuList), (std::vector<std::string>{"X*b", "C*c"}));
    EXPECT_EQ(Tags(App().customMenuList), (std::vector<LONG>{800, 801}));
    EXPECT_EQ(Stored(KEY_FCMDLIST), "X*b\nC*c\n");
    EXPECT_EQ(ItemText(PullDown(256), 800), "X\tCtrl-1") << "Save rebuilds the custom menu";
    EXPECT_EQ(ItemText(PullDown(256), 801), "C\tCtrl-2");
}

// To Top on the third entry moves it to the head and selects the entry that was second.
TEST_F(ListEditorTest, ToTopOfTheThirdSelectsTheSecond)
{
    App().customMenuList = ListOf({"A*a", "B*b", "C*c", "D*d"}, 800);
    AutomationQueueDialog(
        DialogScript(DLG_LIST_EDITOR).selectItem(ID_LIST, 2).click(ID_TO_TOP).click(ID_DELETE).click(ID_SAVE));
    Run(IDM_CUSTOM_MENU_OPTIONS);
    EXPECT_EQ(Texts(App().customMenuList), (std::vector<std::string>{"C*c", "A*a", "D*d"}))
        << "B was selected after To Top, so Delete removed it";
}

TEST_F(ListEditorTest, ChangeReplacesTheSelectedEntryInItsPlace)
{
    App().customMenuList = ListOf({"A*a", "B*b", "C*c"}, 800);
    AutomationQueueDialog(DialogScript(DLG_LIST_EDITOR)
                              .selectItem(ID_LIST, 1)
                              .setText(ID_TITLE, " Tools|Make ")
                              .setText(ID_COMMAND, "make /")
                              .click(ID_CHANGE)
                              .click(ID_SAVE));
    Run(IDM_CUSTOM_MENU_OPTIONS);
    EXPECT_EQ(Texts(App().customMenuList), (std::vector<std::string>{"A*a", "Tools|Make*make /", "C*c"}));
}

// Change with an empty title keeps the entry as it was, selected, with its texts back in the
// fields: the next Change (title untouched) changes that entry.
TEST_F(ListEditorTest, ChangeWithAnEmptyTitleKeepsTheEntry)
{
    App().customMenuList = ListOf({"A*a", "B*b", "C*c"}, 800);
    AutomationQueueDialog(DialogScript(DLG_LIST_EDITOR)
                              .selectItem(ID_LIST, 1)
                              .setText(ID_TITLE, "   ")
                              .click(ID_CHANGE)
                              .setText(ID_COMMAND, "bb")
                              .click(ID_CHANGE)
                              .click(ID_SAVE));
    Run(IDM_CUSTOM_MENU_OPTIONS);
    EXPECT_EQ(Texts(App().customMenuList), (std::vector<std::string>{"A*a", "B*bb", "C*c"}));
}

TEST_F(ListEditorTest, CancelAndEscChangeNothing)
{
    App().customMenuList = ListOf({"A*a"}, 800);
    BuildCustomMenu();
    for (bool esc : {false, true}) {
        DialogScript script(DLG_LIST_EDITOR);
        script.selectItem(ID_LIST, 0).click(ID_DELETE).setText(ID_TITLE, "Z").click(ID_ADD);
        if (esc)
            script.key(VK_ESC);
        else
            script.click(ID_CANCEL);
        AutomationQueueDialog(script);
        Run(IDM_CUSTOM_MENU_OPTIONS);
        EXPECT_EQ(Texts(App().customMenuList), (std::vector<std::string>{"A*a"})) << (esc ? "Esc" : "Cancel");
        EXPECT_EQ(AutomationShown().back().result, ID_CANCEL) << (esc ? "Esc" : "Cancel");
    }
    EXPECT_EQ(ProfileText().find("FCMDLIST"), std::string::npos) << "only Save writes the profile";
    EXPECT_EQ(ItemText(PullDown(256), 800), "A\tCtrl-1");
}

// An entry without a separator is listed by its whole text and makes no menu item.
TEST_F(ListEditorTest, AnEntryWithoutStarIsListedButMakesNoItem)
{
    App().customMenuList = ListOf({"Note to self"}, 800);
    AutomationQueueDialog(DialogScript(DLG_LIST_EDITOR).selectItem(ID_LIST, "Note to self").click(ID_SAVE));
    Run(IDM_CUSTOM_MENU_OPTIONS);
    EXPECT_EQ(AutomationPending(), 0u);
    EXPECT_EQ(Texts(App().customMenuList), (std::vector<std::string>{"Note to self"}));
    MENUITEM item;
    EXPECT_FALSE(WinSendMsg(MenuBar(), MM_QUERYITEM, MPFROM2SHORT(800, TRUE), MPFROMP(&item)));
}

// The fields take a path's length: a long command is kept whole.
TEST_F(ListEditorTest, LongEntriesAreKeptWhole)
{
    const std::string title(250, 't');
    const std::string command = "run " + std::string(1000, 'c');
    AutomationQueueDialog(DialogScript(DLG_LIST_EDITOR)
                              .setText(ID_TITLE, title)
                              .setText(ID_COMMAND, command)
                              .click(ID_ADD)
                              .click(ID_SAVE));
    Run(IDM_ASSOCIATIONS);
    EXPECT_EQ(Texts(App().associationList), (std::vector<std::string>{title + "~" + command}));
}

// Without the help library each opening says so once, and the editor works on without help.
TEST_F(ListEditorTest, AMissingHelpLibraryIsSaidOncePerOpening)
{
    ASSERT_EQ(std::remove(drives_.Host('C', "OSTREL32.HLP").c_str()), 0);
    for (int opening = 1; opening <= 2; ++opening) {
        AutomationQueueDialog(DialogScript(DLG_LIST_EDITOR)
                                  .click(ID_HELP)
                                  .setText(ID_TITLE, "w" + std::to_string(opening))
                                  .setText(ID_COMMAND, "c")
                                  .click(ID_ADD)
                                  .click(ID_SAVE));
        Run(IDM_DROP_WINDOWS);
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_EQ(boxes.size(), size_t(opening)) << "opening " << opening;
        EXPECT_EQ(boxes.back().title, "Help File Not Found");
        EXPECT_EQ(boxes.back().text,
                  "Please ensure that OSTREL32.HLP is in a Directory Specified in HELP= in CONFIG.SYS");
        EXPECT_EQ(boxes.back().id, 1u);
        EXPECT_EQ(boxes.back().style, MB_OK | MB_MOVEABLE);
    }
    EXPECT_EQ(Texts(App().dropWindowList), (std::vector<std::string>{"w1~c", "w2~c"}));
}

}  // namespace

namespace {

// The editor loaded modeless, so that a test can look at its controls between the steps.
class ListEditorInsideTest : public ListEditorTest {
protected:
    void TearDown() override
    {
        if (dialog_ != 0)
            WinDestroyWindow(dialog_);
        ListEditorTest::TearDown();
    }
    void Open(ItemList** list)
    {
        dialog_ = WinLoadDlg(HWND_DESKTOP, App().frameWindow, ListEditorDialogProc, 0, DLG_LIST_EDITOR, list);
        ASSERT_NE(dialog_, 0u);
    }
    std::string Text(USHORT id) const
    {
        std::string text;
        WinQueryDlgItemText(dialog_, id, text);
        return text;
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> items;
        const LONG count = LONG(WinSendDlgItemMsg(dialog_, ID_LIST, LM_QUERYITEMCOUNT, 0, 0));
        for (LONG i = 0; i < count; ++i) {
            char text[300] = {};
            WinSendDlgItemMsg(dialog_, ID_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(i), sizeof text), MPFROMP(text));
            items.push_back(text);
        }
        return items;
    }
    SHORT Selection() const
    {
        return SHORT(
            SHORT1FROMMR(WinSendDlgItemMsg(dialog_, ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)));
    }
    void Select(SHORT index) const
    {
        WinSendDlgItemMsg(dialog_, ID_LIST, LM_SELECTITEM, MPFROMSHORT(USHORT(index)), MPFROMSHORT(TRUE));
    }
    void Press(USHORT id) const
    {
        WinSendMsg(dialog_, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }

    HWND dialog_ = 0;
};

TEST_F(ListEditorInsideTest, EachUseSetsItsTexts)
{
    struct Case {
        ItemList** list;
        const char* title;
        const char* listLabel;
        const char* titleLabel;
        const char* commandLabel;
    };
    const Case cases[] = {
        {&App().customMenuList, "Custom Menu Options", "Current Custom Menu Options", "Menu Option Text (Menu | Title)",
         "Command To Be Executed When Selected"},
        {&App().associationList, "File/Command Associations", "Currrent File Matching Patterns",
         "Files matching the following pattern:", "Should invoke the following command when opened:"},
        {&App().dropWindowList, "Drag/Drop Window Associations", "Currrent Drag/Drop Window Titles",
         "Windows with titles matching the following text:", "Should invoke the following command when dropped on:"},
    };
    for (const Case& c : cases) {
        Open(c.list);
        std::string title;
        WinQueryWindowText(dialog_, title);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(Text(485), c.listLabel) << c.title;
        EXPECT_EQ(Text(487), c.titleLabel) << c.title;
        EXPECT_EQ(Text(490), c.commandLabel) << c.title;
        WinDestroyWindow(dialog_);
        dialog_ = 0;
    }
}

TEST_F(ListEditorInsideTest, SelectionsFollowTheButtons)
{
    App().customMenuList = ListOf({"A*a", "B*b", "C*c", "Note", "E*e"}, 800);
    Open(&App().customMenuList);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "B", "C", "Note", "E"}));
    EXPECT_EQ(Selection(), 0) << "the first entry is selected on opening";
    EXPECT_EQ(Text(ID_TITLE), "A");
    EXPECT_EQ(Text(ID_COMMAND), "a");
    Select(3);
    EXPECT_EQ(Text(ID_TITLE), "Note");
    EXPECT_EQ(Text(ID_COMMAND), "a") << "an entry without * leaves the command field alone";

    Select(0);
    Press(ID_DELETE);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"B", "C", "Note", "E"}));
    EXPECT_EQ(Selection(), 0) << "Delete of the first selects the new first";
    EXPECT_EQ(Text(ID_TITLE), "B");

    Select(2);
    Press(ID_TO_TOP);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Note", "B", "C", "E"}));
    EXPECT_EQ(Selection(), 2) << "To Top of the third selects the entry that was second";
    EXPECT_EQ(Text(ID_TITLE), "C");

    WinSetDlgItemText(dialog_, ID_TITLE, "  ");
    Press(ID_CHANGE);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Note", "B", "C", "E"})) << "an empty title changes nothing";
    EXPECT_EQ(Selection(), 2);
    EXPECT_EQ(Text(ID_TITLE), "C");
    EXPECT_EQ(Text(ID_COMMAND), "c");

    Press(ID_CANCEL);
    EXPECT_EQ(Texts(App().customMenuList), (std::vector<std::string>{"A*a", "B*b", "C*c", "Note", "E*e"}));
}

}  // namespace

namespace {

// The editor edits the three lists only: any other is a fault of the program, which stops
// with the internal error (exit code 99 when there is no main window to show its box).
TEST_F(ListEditorTest, AnotherListIsAnInternalError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WinDlgBox(HWND_DESKTOP, App().frameWindow, ListEditorDialogProc, 0, DLG_LIST_EDITOR, &App().commandHistory);
            std::exit(0);
        },
        ::testing::ExitedWithCode(99), "");
}

}  // namespace
