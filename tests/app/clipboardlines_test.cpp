// The clipboard lines of the marked entries: full paths in the short display, padded paths
// with the entries' texts in the long display, the entries' own paths in the tree view; the
// parent entry makes no line but counts for the width; the lines reach the clipboard joined
// by line feeds.
#include "app/clipboardlines.h"
#include "resources/commandids.h"
#include "dragdrop/clipboard.h"
#include "tests/app/command_fixture.h"

namespace {

class ClipboardLinesTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "SRC/A.TXT"), "a"));
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "SRC/LONGNAME.TXT"), "long name"));
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "SRC/UNMARKED"), ""));
    }
    // Marks the parent entry and the two .TXT files.
    static void MarkThree()
    {
        ItemListUnmarkAll(App().fileList);
        for (Item* item = App().fileList->first; item != nullptr; item = item->next) {
            if (std::string(ItemPlainName(item)).find("UNMARKED") == std::string::npos)
                item->flags |= ITEM_MARKED;
        }
    }
    static std::vector<std::string> Lines()
    {
        ItemList* lines = BuildClipboardLines();
        std::vector<std::string> texts;
        for (const Item* item = lines->first; item != nullptr; item = item->next)
            texts.push_back(ItemName(item));
        ItemListFree(&lines);
        return texts;
    }
    static std::string LongTexts(const char* plainName)
    {
        const FileItem* texts = FileItemOf(Entry(plainName));
        return std::string(" ") + texts->attrs() + " " + texts->size() + " " + texts->date() + " " + texts->time();
    }
};

TEST_F(ClipboardLinesTest, ShortDisplayGivesFullPaths)
{
    App().currentPath = "D:\\SRC\\";
    ReadListing("D:\\SRC\\");
    MarkThree();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"D:\\SRC\\A.TXT", "D:\\SRC\\LONGNAME.TXT"}));
}

TEST_F(ClipboardLinesTest, LongDisplayPadsToTheLongestMarkedPath)
{
    App().currentPath = "D:\\SRC\\";
    App().shortDisplay = 0;
    ReadListing("D:\\SRC\\");
    MarkThree();
    const std::string widest = "D:\\SRC\\LONGNAME.TXT";
    const std::string shorter =
        "D:\\SRC\\A.TXT" + std::string(widest.size() - std::string("D:\\SRC\\A.TXT").size(), ' ');
    EXPECT_EQ(Lines(), (std::vector<std::string>{shorter + LongTexts("A.TXT"), widest + LongTexts("LONGNAME.TXT")}));
}

TEST_F(ClipboardLinesTest, TreeViewTakesTheEntriesOwnPaths)
{
    AppState& app = App();
    app.currentPath = "D:\\";
    app.treeMode = 1;
    app.fileList = FileListCreate();
    ScanDirectory(app.fileList, "D:\\SRC\\", "*", 0x31, EntryPath::WithDirectory);
    MarkThree();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"D:\\SRC\\A.TXT", "D:\\SRC\\LONGNAME.TXT"}));
}

TEST_F(ClipboardLinesTest, CommandPutsTheLinesOnTheClipboard)
{
    App().currentPath = "D:\\SRC\\";
    ReadListing("D:\\SRC\\");
    MarkThree();
    Run(IDM_COPY_TO_CLIPBOARD);
    EXPECT_TRUE(AutomationShown().empty());
    ItemList* lines = nullptr;
    ASSERT_EQ(ReadClipBoard(&lines), 1);
    std::vector<std::string> texts;
    for (const Item* item = lines != nullptr ? lines->first : nullptr; item != nullptr; item = item->next)
        texts.push_back(ItemName(item));
    EXPECT_EQ(texts, (std::vector<std::string>{"D:\\SRC\\A.TXT", "D:\\SRC\\LONGNAME.TXT"}));
    ItemListFree(&lines);
}

// Names that the display texts cannot give back exactly reach the clipboard as the file
// system has them, in the listing and in the tree view.
TEST_F(ClipboardLinesTest, HostileNamesReachTheClipboardExactly)
{
    struct Case {
        const char* what;
        std::string host;   // the name on the host
        std::string shown;  // its drive form
    };
    const Case cases[] = {
        {"trailing blanks", "trailing  ", "trailing  "},
        {"blank before a dot", "Visual Studio 7 .NET 2003.rst", "Visual Studio 7 .NET 2003.rst"},
        {"leading blank", " lead", " lead"},
        {"backslash", "back\\slash", "back\xE2\x88\x96slash"},
        {"invalid UTF-8",
         "bad\xFF"
         "name",
         "bad\xFF"
         "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "HOSTILE/" + c.host), "x"));
        for (int tree = 0; tree < 2; ++tree) {
            AppState& app = App();
            app.treeMode = tree;
            if (tree == 0) {
                app.currentPath = "D:\\HOSTILE\\";
                ReadListing("D:\\HOSTILE\\");
            } else {
                app.currentPath = "D:\\";
                app.fileList = FileListCreate();
                ScanDirectory(app.fileList, "D:\\HOSTILE\\", "*", 0x31, EntryPath::WithDirectory);
            }
            for (Item* item = app.fileList->first; item != nullptr; item = item->next)
                item->flags |= ITEM_MARKED;
            Run(IDM_COPY_TO_CLIPBOARD);
            ItemList* lines = nullptr;
            ASSERT_EQ(ReadClipBoard(&lines), 1);
            ASSERT_NE(lines, nullptr);
            ASSERT_NE(lines->first, nullptr);
            EXPECT_EQ(std::string(ItemName(lines->first)), "D:\\HOSTILE\\" + c.shown) << "tree " << tree;
            ItemListFree(&lines);
            ItemListFree(&app.fileList);
            app.treeMode = 0;
        }
        ASSERT_TRUE(testsupport::RemoveTree(drives_.Host('D', "HOSTILE")));
    }
}

}  // namespace
