// Clipboard text written from lines (their exact texts, joined by line feeds, none after the
// last) and read back into lines (CR LF ends, a last line without an end, empty lines).
#include "dragdrop/clipboard.h"

#include "core/state.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const ItemList* list)
{
    std::vector<std::string> texts;
    for (const Item* item = list != nullptr ? list->first : nullptr; item != nullptr; item = item->next)
        texts.push_back(ItemName(item));
    return texts;
}

struct LinesCase {
    const char* name;
    const char* text;
    std::vector<std::string> lines;
};

TEST(ClipboardTextLines, SplitsAtLineEnds)
{
    const LinesCase cases[] = {
        {"CR LF ends", "C:\\A.TXT\r\nC:\\B.TXT\r\n", {"C:\\A.TXT", "C:\\B.TXT"}},
        {"last line without an end", "C:\\A.TXT\r\nC:\\B.TXT", {"C:\\A.TXT", "C:\\B.TXT"}},
        {"single line without an end", "C:\\A.TXT", {"C:\\A.TXT"}},
        {"bare line feeds keep the last character", "ab\ncd\n", {"ab", "cd"}},
        {"the program's own text", "C:\\SRC\\A.C\nC:\\SRC\\B.C", {"C:\\SRC\\A.C", "C:\\SRC\\B.C"}},
        {"empty lines are skipped", "\r\n\r\nx\r\n\r\ny", {"x", "y"}},
        {"line feed first", "\nx", {"x"}},
        {"a carriage return inside a line stays", "a\rb\r\n", {"a\rb"}},
        {"empty text", "", {}},
    };
    for (const LinesCase& c : cases) {
        ItemList* list = ItemListCreate();
        ClipboardTextLines(c.text, list);
        EXPECT_EQ(Texts(list), c.lines) << c.name;
        ItemListFree(&list);
    }
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().anchorBlock = WinInitialize(0);
        hab_ = App().anchorBlock;
    }
    // Puts text on the clipboard as another program would.
    void Place(const std::string& text)
    {
        void* block = nullptr;
        ASSERT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1),
                                    PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE | PAG_READ | PAG_WRITE),
                  NO_ERROR);
        std::memcpy(block, text.c_str(), text.size() + 1);
        ASSERT_TRUE(WinOpenClipbrd(hab_));
        ASSERT_TRUE(WinSetClipbrdData(hab_, reinterpret_cast<std::uintptr_t>(block), CF_TEXT, CFI_POINTER));
        WinCloseClipbrd(hab_);
    }
    std::string ClipboardText()
    {
        std::string text;
        if (WinOpenClipbrd(hab_)) {
            const char* data = reinterpret_cast<const char*>(WinQueryClipbrdData(hab_, CF_TEXT));
            if (data != nullptr)
                text = data;
            WinCloseClipbrd(hab_);
        }
        return text;
    }
    HAB hab_ = 0;
};

// The lines are full paths already; a Linux name may end in blanks or hold a blank before a
// dot, so nothing of a line is trimmed or removed.
TEST_F(ClipboardTest, WritesExactLinesJoinedByLineFeeds)
{
    ItemList* lines = ItemListCreate();
    ItemListAppend(lines, ItemCreate("C:\\SRC\\Visual Studio 7 .NET 2003.rst", TAG_FILE));
    ItemListAppend(lines, ItemCreate("C:\\SRC\\trailing  ", TAG_FILE));
    ItemListAppend(lines, ItemCreate("C:\\SRC\\README", TAG_FILE));
    EXPECT_EQ(WriteToClipBoard(lines), 1);
    EXPECT_EQ(ClipboardText(), "C:\\SRC\\Visual Studio 7 .NET 2003.rst\nC:\\SRC\\trailing  \nC:\\SRC\\README");
    ItemListFree(&lines);
}

// Control characters of a name reach the text as visible control pictures, so a line feed
// makes no second line and ESC, CR and tab cannot act in a terminal; the program reads its
// own lines back exactly.
TEST_F(ClipboardTest, ControlCharactersAreShownAsControlPictures)
{
    struct Case {
        const char* name;
        std::string line;
        std::string shown;
    };
    const Case cases[] = {
        {"line feed", "C:\\A\nB.TXT",
         "C:\\A\xE2\x90\x8A"
         "B.TXT"},
        {"escape sequence", "C:\\\x1b]0;pwned\a", "C:\\\xE2\x90\x9B]0;pwned\xE2\x90\x87"},
        {"carriage return and tab", "C:\\a\rb\tc",
         "C:\\a\xE2\x90\x8D"
         "b\xE2\x90\x89"
         "c"},
        {"delete", "C:\\x\x7f", "C:\\x\xE2\x90\xA1"},
        {"plain name unchanged", "C:\\SRC\\MAIN.C", "C:\\SRC\\MAIN.C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemList* lines = ItemListCreate();
        ItemListAppend(lines, ItemCreate(c.line, TAG_FILE));
        ItemListAppend(lines, ItemCreate("C:\\LAST", TAG_FILE));
        EXPECT_EQ(WriteToClipBoard(lines), 1);
        EXPECT_EQ(ClipboardText(), c.shown + "\nC:\\LAST");
        ItemList* back = nullptr;
        ASSERT_EQ(ReadClipBoard(&back), 1);
        EXPECT_EQ(Texts(back), (std::vector<std::string>{c.line, "C:\\LAST"}));
        ItemListFree(&back);
        ItemListFree(&lines);
    }
}

TEST_F(ClipboardTest, WriteWithoutListFails)
{
    Place("kept");
    EXPECT_EQ(WriteToClipBoard(nullptr), 0);
    EXPECT_EQ(ClipboardText(), "kept");
}

TEST_F(ClipboardTest, LongTextIsWrittenWhole)
{
    // Far more than 16 bits of text: the size is never counted short.
    ItemList* lines = ItemListCreate();
    const std::string line(1000, 'x');
    for (int i = 0; i < 100; ++i)
        ItemListAppend(lines, ItemCreate(line, TAG_FILE));
    EXPECT_EQ(WriteToClipBoard(lines), 1);
    EXPECT_EQ(ClipboardText().size(), 100u * 1000u + 99u);
    ItemListFree(&lines);
}

TEST_F(ClipboardTest, ReadsLinesOfDesktopText)
{
    Place("D:\\ONE\r\nD:\\TWO\r\n\r\nD:\\THREE");
    ItemList* list = ItemListCreate();  // a list there before is replaced
    EXPECT_EQ(ReadClipBoard(&list), 1);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"D:\\ONE", "D:\\TWO", "D:\\THREE"}));
    ItemListFree(&list);
}

TEST_F(ClipboardTest, OwnTextReadsBackAsTheSameLines)
{
    ItemList* lines = ItemListCreate();
    ItemListAppend(lines, ItemCreate("C:\\A", TAG_FILE));
    ItemListAppend(lines, ItemCreate("C:\\B", TAG_FILE));
    ASSERT_EQ(WriteToClipBoard(lines), 1);
    ItemList* read = nullptr;
    EXPECT_EQ(ReadClipBoard(&read), 1);
    EXPECT_EQ(Texts(read), (std::vector<std::string>{"C:\\A", "C:\\B"}));
    ItemListFree(&read);
    ItemListFree(&lines);
}

TEST_F(ClipboardTest, EmptyClipboardHasNoText)
{
    ASSERT_TRUE(WinOpenClipbrd(hab_));
    WinEmptyClipbrd(hab_);
    WinCloseClipbrd(hab_);
    ItemList* list = nullptr;
    EXPECT_EQ(ReadClipBoard(&list), 0);
    EXPECT_EQ(list, nullptr);
}

}  // namespace
