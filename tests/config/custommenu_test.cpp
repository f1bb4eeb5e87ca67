// The custom menu: BuildCustomMenu's items and pull-downs in the real menu bar of the main
// frame, their accelerator texts, the exit item with and without its separator, and the
// commands the items send, which reach the command language with the marked entries.
#include "resources/commandids.h"
#include "tests/config/listeditor_fixture.h"

namespace {

using CustomMenuTest = ListEditorTest;

// Entries without a pull-down name go into the file menu, and new pull-downs are placed in front
// of the help menu.
constexpr USHORT kFileMenu = 256;
constexpr USHORT kHelpMenu = 1000;

// The entries get the tags 800 to 805, which are also their item ids. A pull-down's name ends at
// "|", or at "_" when there is no "|", and entries of the same name share one pull-down. New
// pull-downs are numbered from 901.
TEST_F(CustomMenuTest, MenuTextsNamePullDownsBeforeHelp)
{
    App().customMenuList = ListOf({"Tools|Edit*ed /", "Tools|View*less /", "Zip_All*zip -r all /", "A|B_C*abc",
                                   "Plain*plain /", "Hidden command"},
                                  800);
    BuildCustomMenu();
    EXPECT_EQ(ItemIds(MenuBar()), (std::vector<USHORT>{256, 258, 261, 411, 901, 902, 903, 1000}));
    EXPECT_EQ(ItemText(MenuBar(), 901), "Tools");
    EXPECT_EQ(ItemText(MenuBar(), 902), "Zip");
    EXPECT_EQ(ItemText(MenuBar(), 903), "A");
    // The Ctrl digit follows the place in the whole list and not in the pull-down: All is the
    // third entry and shows Ctrl-3 although it stands alone.
    EXPECT_EQ(PullDownTexts(PullDown(901)), (std::vector<std::string>{"Edit\tCtrl-1", "View\tCtrl-2"}));
    EXPECT_EQ(PullDownTexts(PullDown(902)), (std::vector<std::string>{"All\tCtrl-3"}));
    EXPECT_EQ(PullDownTexts(PullDown(903)), (std::vector<std::string>{"B_C\tCtrl-4"})) << "the | wins over the _";
    const std::vector<std::string> file = PullDownTexts(PullDown(kFileMenu));
    ASSERT_GE(file.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(file.end() - 3, file.end()),
              (std::vector<std::string>{"Plain\tCtrl-5", "-", "~Exit Ostrel\tF3"}));
    // TRUE extends the search to the pull-downs, so item 805 is shown to be missing from the whole
    // menu.
    MENUITEM item;
    EXPECT_FALSE(WinSendMsg(MenuBar(), MM_QUERYITEM, MPFROM2SHORT(805, TRUE), MPFROMP(&item)))
        << "an entry without * makes no item";

    // A second build replaces the first: the pull-downs go with their items.
    App().customMenuList->first->text = "Other|Edit*ed /";
    // Renaming the first entry's pull-down splits Tools: Other takes 901, Tools moves to 902 with
    // View alone, and the last becomes 904. Leftovers of the first build would show up as extra
    // ids.
    BuildCustomMenu();
    EXPECT_EQ(ItemIds(MenuBar()), (std::vector<USHORT>{256, 258, 261, 411, 901, 902, 903, 904, 1000}));
    EXPECT_EQ(ItemText(MenuBar(), 901), "Other");
    EXPECT_EQ(ItemText(MenuBar(), 902), "Tools");
    EXPECT_EQ(PullDownTexts(PullDown(902)), (std::vector<std::string>{"View\tCtrl-2"}));
}

TEST_F(CustomMenuTest, TheFirstTenEntriesShowTheirCtrlKeys)
{
    App().customMenuList = ItemListCreate();
    // Blanks around the item text go; those before the key text stay.
    for (int i = 1; i <= 11; ++i)
        ItemListAppend(App().customMenuList,
                       ItemCreate(" Entry" + std::to_string(i) + (i == 11 ? " " : "") + "*cmd", 799 + i));
    BuildCustomMenu();
    const HWND file = PullDown(kFileMenu);
    for (int i = 1; i <= 11; ++i) {
        // The tenth entry gets Ctrl-0, and the eleventh has no key text. That one also ends in a
        // blank, which must be gone.
        const std::string key = i <= 9 ? "\tCtrl-" + std::to_string(i) : i == 10 ? "\tCtrl-0" : "";
        EXPECT_EQ(ItemText(file, USHORT(799 + i)), "Entry" + std::to_string(i) + key) << "entry " << i;
    }
}

TEST_F(CustomMenuTest, TheExitItemFollowsTheFixedItemsOrASeparator)
{
    // These ids are the file menu's own items, which must keep their order in front of whatever
    // the build adds.
    const std::vector<USHORT> fixed = {288, 287, 330, 331, 279, 265, 264};
    App().customMenuList = ListOf({"One*one"}, 800);
    BuildCustomMenu();
    std::vector<USHORT> expected = fixed;
    // Item 414 is the separator and 263 the exit item, so the entry stands between the fixed items
    // and the separator.
    expected.insert(expected.end(), {800, 414, 263});
    EXPECT_EQ(ItemIds(PullDown(kFileMenu)), expected);

    // The list is emptied but still exists. The rebuild must take out both the old entry and the
    // separator.
    ItemListClear(App().customMenuList);
    BuildCustomMenu();
    expected = fixed;
    expected.push_back(263);
    EXPECT_EQ(ItemIds(PullDown(kFileMenu)), expected) << "no separator without entries";
    EXPECT_EQ(ItemText(PullDown(kFileMenu), 263), "~Exit Ostrel\tF3");
    EXPECT_EQ(ItemIds(MenuBar()), (std::vector<USHORT>{256, 258, 261, 411, kHelpMenu}));
}

TEST_F(CustomMenuTest, AnItemRunsItsCommandOnTheMarkedEntries)
{
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "A.TXT"), "a"));
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "B.TXT"), "b"));
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "SUB")));
    ReadListing("D:\\");
    // All marks are cleared first, so that exactly the two set below count and A.TXT stays out.
    ItemListUnmarkAll(App().fileList);
    Entry("B.TXT")->flags |= ITEM_MARKED;
    Entry("SUB\\")->flags |= ITEM_MARKED;
    // Only the first * divides the item text from the command; the second belongs to the command
    // and must reach it.
    App().customMenuList = ListOf({"Edit*vi / * x", "Bare command"}, 800);
    Run(800);
    ASSERT_EQ(RanCommands().size(), 1u);
    EXPECT_EQ(RanCommands()[0].text, "vi / * x") << "the text after the first *";
    EXPECT_EQ(RanCommands()[0].entries, (std::vector<std::string>{"D:\\B.TXT", "D:\\SUB\\"})) << "in listing order";
    // An entry without * makes no menu item, yet its id still runs the whole text when it is sent.
    Run(801);
    ASSERT_EQ(RanCommands().size(), 2u);
    EXPECT_EQ(RanCommands()[1].text, "Bare command") << "without * the whole entry";
    Run(802);
    EXPECT_EQ(RanCommands().size(), 2u) << "no entry has tag 802";
}

// An empty directory's listing shows a placeholder line instead of files. Even with everything
// selected, it must not be passed to the command as a name.
TEST_F(CustomMenuTest, ThePlaceholderOfAnEmptyListingIsNoEntry)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "EMPTY")));
    App().currentPath = "D:\\EMPTY\\";
    ReadListing("D:\\EMPTY\\");
    ItemListSelectAll(App().fileList);
    App().customMenuList = ListOf({"List*ls /"}, 800);
    Run(800);
    ASSERT_EQ(RanCommands().size(), 1u);
    // The check also holds when no entries were handed over at all; it only rules out the
    // placeholder's text.
    for (const std::string& entry : RanCommands()[0].entries)
        EXPECT_EQ(entry.find("NONE"), std::string::npos) << entry;
}

}  // namespace
