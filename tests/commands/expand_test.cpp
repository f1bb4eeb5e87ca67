// ExpandCommand: every placeholder on entries, lists and clipboard lines, the quoting of the
// values, and the line limit.
#include "commands/expand.h"

#include "commands/parameters.h"
#include "items/item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One list item to build. The tag defaults to 0, so a row can give the path alone.
struct EntrySpec {
    const char* path;
    LONG tag = 0;
};

// Builds the items in the order given, which is also the order of the expected lines. The caller
// frees the list with ItemListFree.
ItemList* ListOf(const std::vector<EntrySpec>& entries)
{
    ItemList* list = ItemListCreate();
    for (const EntrySpec& entry : entries)
        ItemListAppend(list, ItemCreate(entry.path, entry.tag));
    return list;
}

// One expansion: the template, what it is applied to, and the exact lines expected, without line
// ends.
struct Case {
    const char* name;
    std::string templateText;
    std::vector<EntrySpec> entries;
    std::vector<EntrySpec> clipboard;  // empty: the clipboard was not read
    bool treeMode;
    std::vector<std::string> lines;
};

// A template without placeholders gives one line however many entries there are, "/" or "/f" gives
// a line per entry, and "/l" joins all entries in one line, each followed by a blank, which
// explains the trailing blank in "zip A.C B.C C.C ". With entry D:\A and clipboard lines X and Y,
// two lines result and D:\A is used in both. A full path such as D:\SRC\A.C stays bare, while
// '\A\B', '*.C' and names with a blank are quoted.
TEST(ExpandCommandTest, PlaceholdersGiveTheLinesOfTheCommandFile)
{
    const Case cases[] = {
        {"no placeholder: the template once", "make all", {{"D:\\A.C"}, {"D:\\B.C"}}, {}, false, {"make all"}},
        {"copy / A: with two files",
         "copy / A:",
         {{"D:\\SRC\\A.C"}, {"D:\\SRC\\B.C"}},
         {},
         false,
         {"copy D:\\SRC\\A.C A:", "copy D:\\SRC\\B.C A:"}},
        {"zip /l with three files: one line",
         "zip /l",
         {{"D:\\A.C"}, {"D:\\B.C"}, {"D:\\C.C"}},
         {},
         false,
         {"zip A.C B.C C.C "}},
        {"print once per entry",
         "print /",
         {{"D:\\A.TXT"}, {"D:\\B.TXT"}},
         {},
         false,
         {"print D:\\A.TXT", "print D:\\B.TXT"}},
        {"/e after the first dot anywhere", "echo /e", {{"C:\\A.B\\FILE"}}, {}, false, {"echo 'B\\FILE'"}},
        {"/e without a dot", "echo x/e", {{"C:\\A\\FILE"}}, {}, false, {"echo x"}},
        {"/p drops the drive", "cd /p", {{"C:\\A\\B\\FILE"}}, {}, false, {"cd '\\A\\B'"}},
        {"/p of a file in a root", "cd /p", {{"C:\\FILE"}}, {}, false, {"cd '\\'"}},
        {"/p of an entry without a backslash is empty", "ls x/p", {{"FILE"}}, {}, false, {"ls x"}},
        {"/f /n /d /m //", "cmd /f /n /d /m //x", {{"D:\\SRC\\MAIN.C"}}, {}, false, {"cmd MAIN.C MAIN D '*.C' /x"}},
        {"a bare / before other text", "type /.bak", {{"D:\\A"}}, {}, false, {"type D:\\A.bak"}},
        {"a directory entry loses its backslash", "ls /", {{"D:\\SRC\\LIB\\"}}, {}, false, {"ls D:\\SRC\\LIB"}},
        {"/l names a directory by its name",
         "zip /l",
         {{"D:\\SRC\\LIB\\"}, {"D:\\SRC\\A.C"}},
         {},
         false,
         {"zip LIB A.C "}},
        {"/l in the tree view lists whole paths",
         "zip /l",
         {{"D:\\SRC\\A.C"}, {"D:\\SRC\\LIB\\B.C"}},
         {},
         true,
         {"zip D:\\SRC\\A.C D:\\SRC\\LIB\\B.C "}},
        {"/cb with two lines and no entries",
         "echo /cb",
         {},
         {{"one"}, {"two words"}},
         false,
         {"echo one", "echo 'two words'"}},
        {"/cb: the shorter list repeats its last",
         "cp / /cb",
         {{"D:\\A"}},
         {{"X"}, {"Y"}},
         false,
         {"cp D:\\A X", "cp D:\\A Y"}},
        {"a name with a blank is one word", "echo /f", {{"D:\\my file"}}, {}, false, {"echo 'my file'"}},
        {"a value inside the user's quotes", "echo \"/f\"", {{"D:\\a$b"}}, {}, false, {"echo \"\"'a$b'\"\""}},
        {"a parameter's value is one word",
         "echo " + MarkedValue("a; b") + " /f",
         {{"D:\\X"}},
         {},
         false,
         {"echo 'a; b' X"}},
    };
    // Path and mask are the same for all rows; "/m" takes its '*.C' from this mask and not from
    // the entry. Only the tree mode is set per row.
    ExpandContext context;
    context.currentPath = "D:\\SRC\\";
    context.fileMask = "*.C";
    for (const Case& c : cases) {
        ItemList* entries = ListOf(c.entries);
        // A null list tells ExpandCommand that the clipboard was not read, which is different from
        // passing a list with no lines.
        ItemList* clipboard = c.clipboard.empty() ? nullptr : ListOf(c.clipboard);
        context.treeMode = c.treeMode;
        std::vector<std::string> lines;
        EXPECT_EQ(ExpandCommand(c.templateText, entries, clipboard, context, lines), ExpandResult::Lines) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
        ItemListFree(&entries);
        ItemListFree(&clipboard);
    }
}

// Checks both ways a line can grow too long, through the value put in and through the template
// itself, and one line that still fits.
TEST(ExpandCommandTest, ALineBeyondTheLimitAbandonsTheCommand)
{
    ExpandContext context;
    context.currentPath = "D:\\";
    // The name alone is three characters over the limit, and "echo " adds five more. The table
    // keeps only a pointer into this string, so it has to outlive the rows.
    const std::string longName = "D:\\" + std::string(COMMAND_LINE_MAX, 'x');
    struct Limit {
        const char* name;
        std::string templateText;
        const char* entry;
        // In the row that fits, the template is COMMAND_LINE_MAX - 4 characters plus the three of
        // " /f", one below the limit. With "/f" replaced by "A" the line is two below it.
        ExpandResult result;
    } const cases[] = {
        {"a long entry", "echo /", longName.c_str(), ExpandResult::TooLong},
        {"a long template", std::string(COMMAND_LINE_MAX + 1, 'y'), "D:\\A", ExpandResult::TooLong},
        {"just at the limit", std::string(COMMAND_LINE_MAX - 4, 'z') + " /f", "D:\\A", ExpandResult::Lines},
    };
    for (const Limit& c : cases) {
        ItemList* entries = ListOf({{c.entry}});
        std::vector<std::string> lines;
        EXPECT_EQ(ExpandCommand(c.templateText, entries, nullptr, context, lines), c.result) << c.name;
        // An abandoned command must hand back no lines at all, so that a caller cannot run part of
        // it.
        if (c.result == ExpandResult::TooLong) {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
        ItemListFree(&entries);
    }
}

}  // namespace
