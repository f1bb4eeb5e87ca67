// The orders of a file list: each order's rule, directories first (and not, where the order
// says so), the parent entry, four-digit years, sub-directory sizes, the tree view's name and
// path orders, equal entries in scan order, marks and cursor moving with their entries, and
// re-sorts of sorted input. Timing is the benchmark's (bench/sort_bench.cpp).
#include "files/sort.h"

#include "core/state.h"
#include "items/fileitem.h"
#include "tests/support/pmcanvas.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// One entry as a scan would make it; `id` names it in the expected orders.
struct Entry {
    const char* id;
    const char* base;
    // The dot belongs to the extension, and a directory's closing backslash stands at its end:
    // docs.old is the base docs with the extension .old\, and SRC has the backslash alone.
    const char* ext;
    // Digits right-justified in seven characters, or more where the number is longer. The size
    // order has to go by the value, not by the text.
    const char* size;
    const char* date;
    const char* time;
    // The sign tells the groups apart: the ordering check further down takes a negative tag for a
    // directory.
    LONG tag;
};

constexpr LONG F = TAG_FILE;
constexpr LONG D = TAG_DIRECTORY;

// The sort takes its order from the shared AppState, not from a parameter. So each test sets that
// state, fills a list, sorts it and compares the ids read back from the chain; the fixture puts
// the changed settings back afterwards.
class SortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        // Copied before a test changes anything. TearDown restores only the three settings the
        // tests here write; sortOrder is among them also because the sort itself can change it.
        saved = App();
    }
    void TearDown() override
    {
        App().sortOrder = saved.sortOrder;
        App().treeMode = saved.treeMode;
        App().showDirSizes = saved.showDirSizes;
        ItemListFree(&list);
    }

    void Fill(const std::vector<Entry>& entries)
    {
        // Each fill replaces the list, so one test can sort several inputs. Ids of freed entries
        // stay in the map, but every entry of the new list writes its own key again.
        ItemListFree(&list);
        list = FileListCreate();
        for (const Entry& e : entries) {
            Item* item = FileItemCreate(e.base, e.ext, e.size, "----", e.date, e.time, e.tag);
            // Starting from no flags lets a test tell what the sort itself has set, such as
            // ITEM_REPAINT.
            item->flags = 0;
            // The key is the entry's data and not the Item: a sort leaves the items in their
            // places and moves the contents between them, so only the data pointer still
            // identifies the entry afterwards.
            ids[item->data] = e.id;
            ItemListAppend(list, item);
        }
    }
    // The ids in list order.
    std::vector<std::string> Order() const
    {
        std::vector<std::string> order;
        // at() throws for an unknown pointer, so an entry that was put in the list without an id
        // ends the test instead of passing as an empty name.
        for (const Item* item = list->first; item != nullptr; item = item->next)
            order.push_back(ids.at(item->data));
        return order;
    }
    // Only sortOrder is set here. A test that depends on treeMode or showDirSizes must set them
    // before the call.
    std::vector<std::string> Sorted(const std::vector<Entry>& entries, USHORT sortOrder)
    {
        Fill(entries);
        App().sortOrder = sortOrder;
        SortFileList(list);
        return Order();
    }

    testsupport::TempDrives drives{"C"};
    AppState saved;
    ItemList* list = nullptr;
    std::map<const void*, std::string> ids;
};

// A directory listing as the scan finds it: parent entry, files and directories mixed.
const std::vector<Entry> kListing = {
    {"parent", " ..\\ ", " ", "      1", "99/99/99", "00:00", D},
    {"zeta.c", " zeta", ".c", "    300", "1999/12/31", "23:59", F},
    {"SRC", " SRC", "\\", "      0", "2001/01/01", "10:00", D},
    {"readme", " readme", "", "     50", "2000/01/01", "00:00", F},
    {"Alpha.h", " Alpha", ".h", "   9000", "2026/12/21", "08:00", F},
    {"beta.c", " beta", ".c", "     20", "2026/12/21", "09:00", F},
    {"docs.old", " docs", ".old\\", "      0", "1995/06/01", "12:00", D},
    {"_tmp", " _tmp", "", "      5", "2000/01/01", "00:00", F},
};

struct OrderCase {
    const char* name;
    USHORT sortOrder;
    USHORT showDirSizes;
    std::vector<Entry> entries;
    std::vector<std::string> expected;
};

TEST_F(SortTest, EachOrderFollowsItsRule)
{
    // Two sizes do not fit in 32 bits. Cut to 32 bits, 4294967296 would become 0 and put the big
    // directory behind the small one with its 100. The parent counts as a directory of size 1, so
    // it comes last in its group.
    const std::vector<Entry> sized = {
        {"small dir", " SMALL", "\\", "    100", "2000/01/01", "00:00", D},
        {"small file", " a", ".txt", "     10", "2000/01/01", "00:00", F},
        {"big file", " b", ".txt", "5368709120", "2000/01/01", "00:00", F},
        {"parent", " ..\\ ", " ", "      1", "99/99/99", "00:00", D},
        {"big dir", " BIG", "\\", "4294967296", "2000/01/01", "00:00", D},
        {"middle file", " c", ".txt", "   1000", "2000/01/01", "00:00", F},
    };
    // Some places follow from the byte values. Letters compare as capitals, so _tmp (0x5F) comes
    // after zeta.c (Z is 0x5A). The parent's date 99/99/99 starts with 9 and is thus the newest
    // text, while 1999 starts with 1 and falls behind 2000. In the date order readme and _tmp tie
    // and keep their scan order. In the extension order docs.old stays ahead of SRC, since "no
    // extension first" holds only among the files.
    const OrderCase cases[] = {
        {"name: directories first, letters without regard to case",
         SORT_NAME,
         0,
         kListing,
         {"parent", "docs.old", "SRC", "Alpha.h", "beta.c", "readme", "zeta.c", "_tmp"}},
        {"extension: no extension first among files, then by name",
         SORT_EXTENSION,
         0,
         kListing,
         {"parent", "docs.old", "SRC", "readme", "_tmp", "beta.c", "zeta.c", "Alpha.h"}},
        {"date: newest first, the parent on top, 1999 behind this century",
         SORT_DATE,
         0,
         kListing,
         {"parent", "SRC", "docs.old", "beta.c", "Alpha.h", "readme", "_tmp", "zeta.c"}},
        {"size: directories first, each group largest first",
         SORT_SIZE,
         0,
         sized,
         {"big dir", "small dir", "parent", "big file", "middle file", "small file"}},
        {"size with sub-directory sizes: directories and files together",
         SORT_SIZE,
         1,
         sized,
         {"big file", "big dir", "middle file", "small dir", "small file", "parent"}},
    };
    for (const OrderCase& c : cases) {
        // Set for every case, because the last one turns it on and mixes directories with files:
        // 5368709120, 4294967296, 1000, 100, 10, 1.
        App().showDirSizes = c.showDirSizes;
        EXPECT_EQ(Sorted(c.entries, c.sortOrder), c.expected) << c.name;
    }
}

// A directory's name compares without its trailing backslash (and the blank a proportional
// font puts after it), so a name comes before the longer names it begins.
TEST_F(SortTest, ANameSortsBeforeTheLongerNamesItBegins)
{
    // Both endings a directory can have: the bare backslash, and the backslash with a blank after
    // it.
    for (const char* end : {"\\", "\\ "}) {
        const std::vector<Entry> entries = {
            {"GLES2", " GLES2", end, "      0", "2000/01/01", "00:00", D},
            {"lib32", " lib32", end, "      0", "2000/01/01", "00:00", D},
            {"GL", " GL", end, "      0", "2000/01/01", "00:00", D},
            {"libexec", " libexec", end, "      0", "2000/01/01", "00:00", D},
            {"GLES", " GLES", end, "      0", "2000/01/01", "00:00", D},
            {"lib", " lib", end, "      0", "2000/01/01", "00:00", D},
            {"libpng16", " libpng16", end, "      0", "2000/01/01", "00:00", D},
            {"glvnd", " glvnd", end, "      0", "2000/01/01", "00:00", D},
            {"libpng", " libpng", end, "      0", "2000/01/01", "00:00", D},
            {"lib64", " lib64", end, "      0", "2000/01/01", "00:00", D},
        };
        const std::vector<std::string> expected = {"GL",    "GLES",  "GLES2",   "glvnd",  "lib",
                                                   "lib32", "lib64", "libexec", "libpng", "libpng16"};
        EXPECT_EQ(Sorted(entries, SORT_NAME), expected) << "name, directory end \"" << end << "\"";
        // All ten entries share one extension text, so the names decide here and the result is the
        // same as in the name order.
        EXPECT_EQ(Sorted(entries, SORT_EXTENSION), expected) << "extension, directory end \"" << end << "\"";
    }
    // Directories with extensions: the extension compares without the backslash as well.
    const std::vector<Entry> dotted = {
        {"a.b2", " a", ".b2\\", "      0", "2000/01/01", "00:00", D},
        {"a.b", " a", ".b\\", "      0", "2000/01/01", "00:00", D},
    };
    EXPECT_EQ(Sorted(dotted, SORT_EXTENSION), (std::vector<std::string>{"a.b", "a.b2"}));
    EXPECT_EQ(Sorted(dotted, SORT_NAME), (std::vector<std::string>{"a.b", "a.b2"}));
}

TEST_F(SortTest, TheTreeViewSortsByFileNameOrByPath)
{
    // In the tree view the base holds the full path. C:\a and C:\A differ only in case and have to
    // count as one directory.
    const std::vector<Entry> tree = {
        {"C:\\B\\A.C", " C:\\B\\A", ".C", "      1", "2000/01/01", "00:00", F},
        {"C:\\A\\Z.C", " C:\\A\\Z", ".C", "      1", "2000/01/01", "00:00", F},
        {"C:\\A\\SUB\\B.C", " C:\\A\\SUB\\B", ".C", "      1", "2000/01/01", "00:00", F},
        {"C:\\A\\M.C", " C:\\A\\M", ".C", "      1", "2000/01/01", "00:00", F},
        {"C:\\a\\k.c", " C:\\a\\k", ".c", "      1", "2000/01/01", "00:00", F},
    };
    // Without the tree view the path order would be turned into the name order, as the next test
    // shows.
    App().treeMode = 1;
    EXPECT_EQ(Sorted(tree, SORT_NAME),
              (std::vector<std::string>{"C:\\B\\A.C", "C:\\A\\SUB\\B.C", "C:\\a\\k.c", "C:\\A\\M.C", "C:\\A\\Z.C"}))
        << "name: the file's own name";
    // Comparing whole paths as plain text would put C:\A\SUB\B.C between M.C and Z.C, because S is
    // below Z. Comparing the directory part first keeps the three files of C:\A together, ahead of
    // C:\A\SUB.
    EXPECT_EQ(Sorted(tree, SORT_PATH),
              (std::vector<std::string>{"C:\\a\\k.c", "C:\\A\\M.C", "C:\\A\\Z.C", "C:\\A\\SUB\\B.C", "C:\\B\\A.C"}))
        << "path: directory first, then the name";
    EXPECT_EQ(App().sortOrder, SORT_PATH);
}

TEST_F(SortTest, APathOrderOutsideTheTreeViewIsTheNameOrder)
{
    App().treeMode = 0;
    EXPECT_EQ(Sorted(kListing, SORT_PATH), Sorted(kListing, SORT_NAME));
    // Sorted once more by path, because the comparison above also ran a name sort, and that alone
    // could have left SORT_NAME behind. Now the value can only come from the sort replacing the
    // path order.
    Sorted(kListing, SORT_PATH);
    EXPECT_EQ(App().sortOrder, SORT_NAME);
}

TEST_F(SortTest, APathOrderEntryWithoutAPathIsAnInternalError)
{
    // This style starts the test program anew for the child process instead of going on from a
    // plain fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    App().treeMode = 1;
    // The sort runs in a child process, so its exit with code 99 does not end the test run. The
    // empty pattern accepts whatever the child prints. Two entries are given so that there is a
    // pair to compare.
    EXPECT_EXIT(Sorted({{"bare", " BARE", ".C", "      1", "2000/01/01", "00:00", F},
                        {"path", " C:\\X", ".C", "      1", "2000/01/01", "00:00", F}},
                       SORT_PATH),
                testing::ExitedWithCode(99), "");
}

TEST_F(SortTest, EqualEntriesKeepTheScanOrder)
{
    // Same extension and names equal but for case; same date and time; same size.
    const std::vector<Entry> equal = {
        {"first", " read", ".me", "     10", "2000/01/01", "00:00", F},
        {"second", " READ", ".ME", "     10", "2000/01/01", "00:00", F},
        {"third", " Read", ".Me", "     10", "2000/01/01", "00:00", F},
    };
    const std::vector<std::string> scan = {"first", "second", "third"};
    // For each of these orders the three entries have equal keys, so any exchange among them shows
    // up as a changed id order.
    for (USHORT order : {SORT_NAME, SORT_EXTENSION, SORT_DATE, SORT_SIZE})
        EXPECT_EQ(Sorted(equal, order), scan) << "order " << order;
}

TEST_F(SortTest, MarksAndTheCursorMoveWithTheirEntries)
{
    Fill({{"b", " b", "", "      1", "2000/01/01", "00:00", F},
          {"c", " c", "", "      1", "2000/01/01", "00:00", F},
          {"a", " a", "", "      1", "2000/01/01", "00:00", F}});
    // This pointer stays with the first position, not with the entry: after the sort the same Item
    // holds the entry a.
    Item* b = list->first;
    b->flags = ITEM_CURSOR;
    list->last->flags = ITEM_MARKED;
    const RECTL firstCell = b->rect;
    App().sortOrder = SORT_NAME;
    SortFileList(list);
    ASSERT_EQ(Order(), (std::vector<std::string>{"a", "b", "c"}));
    // The mask leaves ITEM_REPAINT out, which the sort has set on this entry as well.
    EXPECT_EQ(list->first->flags & (ITEM_CURSOR | ITEM_MARKED), ITEM_MARKED) << "a keeps its mark";
    EXPECT_EQ(list->first->next->flags & (ITEM_CURSOR | ITEM_MARKED), ITEM_CURSOR) << "b keeps the cursor";
    EXPECT_NE(list->first->flags & ITEM_REPAINT, 0) << "moved entries are drawn again";
    EXPECT_EQ(list->first, b) << "positions stay, contents move";
    EXPECT_EQ(list->first->rect.xLeft, firstCell.xLeft);
}

// A laid-out listing is read through the index of its layout; once an entry is added or taken
// away the index no longer holds the chain, and sorting and laying out walk the chain itself.
// Each layout places the entries in the chain's order, one cell below the other.
TEST_F(SortTest, ALaidOutListingSortsAndLaysOutInTheChainsOrder)
{
    pmtest::Canvas canvas(200, 400);
    // Checks the index against the chain step by step. The ASSERTs leave only this lambda, so the
    // test goes on with its next step after a failure.
    auto cellsFollowTheChain = [this](const char* step) {
        const std::vector<Item*>* inOrder = ItemListInOrder(list);
        ASSERT_NE(inOrder, nullptr) << step << ": a layout leaves the index";
        std::size_t at = 0;
        for (const Item* item = list->first; item != nullptr; item = item->next, ++at) {
            // Must come before the element is read: a chain longer than the index would otherwise
            // read past its end. The count after the loop catches the opposite case, an index with
            // entries left over.
            ASSERT_LT(at, inOrder->size()) << step;
            EXPECT_EQ((*inOrder)[at], item) << step << ": position " << at;
            if (item->next != nullptr) {
                // Presentation Manager counts y upwards from the bottom, so the cell further down
                // has the smaller yBottom.
                EXPECT_GT(item->rect.yBottom, item->next->rect.yBottom) << step << ": position " << at;
            }
        }
        EXPECT_EQ(at, inOrder->size()) << step;
    };
    Fill({{"b", " b", "", "      1", "2000/01/01", "00:00", F},
          {"c", " c", "", "      1", "2000/01/01", "00:00", F},
          {"a", " a", "", "      1", "2000/01/01", "00:00", F}});
    App().sortOrder = SORT_NAME;
    ItemListLayout(list, canvas.hps(), 1);
    cellsFollowTheChain("first layout");
    SortFileList(list);
    EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b", "c"}));
    ItemListLayout(list, canvas.hps(), 1);
    cellsFollowTheChain("layout after the sort");

    // Created by hand, because Fill would free the list whose index is to become stale. The id has
    // to be entered by hand too, or Order would throw. The digit 0 (0x30) sorts before the
    // letters.
    Item* added = FileItemCreate(" 0", "", "      1", "----", "2000/01/01", "00:00", F);
    ids[added->data] = "0";
    ItemListAppend(list, added);
    EXPECT_EQ(ItemListInOrder(list), nullptr) << "an added entry makes the index stale";
    SortFileList(list);
    EXPECT_EQ(Order(), (std::vector<std::string>{"0", "a", "b", "c"}));
    ItemListLayout(list, canvas.hps(), 1);
    cellsFollowTheChain("layout after an entry was added");

    Item* gone = list->first->next;
    // Only an entry that has left the chain may be freed. The ASSERT stops the test before
    // ItemFree if the unlinking failed, so the chain never points to freed memory.
    ASSERT_EQ(ItemListUnlink(list, gone), 1);
    ItemFree(&gone);
    EXPECT_EQ(ItemListInOrder(list), nullptr) << "a removed entry makes the index stale";
    ItemListLayout(list, canvas.hps(), 1);
    cellsFollowTheChain("layout after an entry was taken away");
    // Three entries filled in, one added and one taken away.
    EXPECT_EQ(ItemListInOrder(list)->size(), 3u);
}

TEST_F(SortTest, ShortListsAreLeftAlone)
{
    Fill({});
    SortFileList(list);
    EXPECT_EQ(list->first, nullptr);
    Fill({{"only", " only", "", "      1", "2000/01/01", "00:00", F}});
    SortFileList(list);
    EXPECT_EQ(Order(), std::vector<std::string>{"only"});
    EXPECT_EQ(list->first->flags, 0) << "nothing moved, nothing to draw";
}

// A large listing shuffled, sorted, and sorted again in every order: each result is ordered by
// the order's own rule, and a re-sort of sorted input changes nothing.
TEST_F(SortTest, ReSortingSortedInputKeepsItInOrder)
{
    // An Entry holds bare pointers into these strings, so the vectors must outlive the entries.
    std::vector<std::string> names;
    std::vector<Entry> entries;
    std::vector<std::string> sizes;
    std::vector<std::string> dates;
    const int count = 2000;
    names.reserve(count);
    sizes.reserve(count);
    dates.reserve(count);
    for (int i = 0; i < count; ++i) {
        // 2000 entries share 700 names: N0 to N599 occur three times, N600 to N699 twice.
        names.push_back(" N" + std::to_string(i % 700));  // repeats: equal keys
        char size[16];
        // 7919 shares no factor with 1000, so the sizes run through 0 to 999 in mixed order, each
        // twice: 0, 919, 838 and so on.
        std::snprintf(size, sizeof size, "%7d", (i * 7919) % 1000);
        sizes.push_back(size);
        char date[16];
        // The years run from 1990 to 2019, so the order has to hold across the turn of the
        // century.
        std::snprintf(date, sizeof date, "%04d/01/01", 1990 + i % 30);
        dates.push_back(date);
    }
    std::vector<std::string> idTexts;
    for (int i = 0; i < count; ++i)
        idTexts.push_back(std::to_string(i));
    // A separate loop, run once all the texts are in place: a growing vector moves its strings,
    // and pointers taken earlier would be left dangling.
    for (int i = 0; i < count; ++i)
        entries.push_back({idTexts[i].c_str(), names[i].c_str(), i % 3 == 0 ? ".c" : ".h", sizes[i].c_str(),
                           dates[i].c_str(), "00:00", i % 10 == 0 ? D : F});
    // The fixed seed repeats the same shuffle on every run, so a failure can be reproduced.
    std::shuffle(entries.begin(), entries.end(), std::mt19937(42));

    for (USHORT order : {SORT_NAME, SORT_EXTENSION, SORT_DATE, SORT_SIZE}) {
        // Filled again from the shuffled entries, so no order gets the previous order's result as
        // its input.
        std::vector<std::string> once = Sorted(entries, order);
        // The scan order of the sorted list is the sorted order: a re-sort keeps it.
        SortFileList(list);
        EXPECT_EQ(Order(), once) << "order " << order;
        // And it is ordered: directories first, then the order's texts.
        for (const Item* item = list->first; item != nullptr && item->next != nullptr; item = item->next) {
            const FileItem* a = FileItemOf(item);
            const FileItem* b = FileItemOf(item->next);
            // Directories count as 0 and files as 1, so a directory after a file fails. This holds
            // only with showDirSizes off, since the size order otherwise mixes the two groups.
            ASSERT_LE(item->tag < 0 ? 0 : 1, item->next->tag < 0 ? 0 : 1) << "order " << order;
            if ((item->tag < 0) != (item->next->tag < 0))
                continue;
            // Neighbours are compared by the order's first key only, and ties pass. Date and size
            // run downwards, hence the reversed comparison. The sizes are compared as numbers;
            // stoull skips the leading blanks.
            switch (order) {
            case SORT_NAME: ASSERT_LE(CompareNoCase(a->name(), b->name()), 0); break;
            case SORT_EXTENSION: ASSERT_LE(CompareNoCase(a->ext(), b->ext()), 0); break;
            case SORT_DATE: ASSERT_GE(CompareNoCase(a->date(), b->date()), 0); break;
            case SORT_SIZE: ASSERT_GE(std::stoull(a->size()), std::stoull(b->size())); break;
            }
        }
    }
}

// A large listing comes out as a stable sort by the order's rule gives it: names long and
// alike (most keys tie on their first bytes, and on the bytes after those), equal entries in
// scan order, and both directions.
TEST_F(SortTest, LargeListingsSortAsAStableSortByTheRule)
{
    const int count = 120000;
    std::vector<std::string> texts;  // base, ext, size, date, time, id of each entry
    texts.reserve(6 * count);
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        // Every text except the id is derived from n. Two entries with the same n are therefore
        // equal in every order, and only the id shows whether they kept their scan order. 120000
        // draws from 40000 values give about three entries for each.
        const unsigned n = random() % 40000;  // repeats: equal entries
        char base[48];
        // Apart from case, the first 20 bytes are the same in all names, and only the five digits
        // tell them apart. Case changes with n, so a comparison that minds it would split the
        // names into two blocks.
        std::snprintf(base, sizeof base, " %sCommon-Prefix-%05u", n % 2 ? "photo" : "PHOTO", n);
        char size[16];
        std::snprintf(size, sizeof size, "%7u", n % 977);
        char date[16];
        // For example, n = 35 gives 1995/12/01.
        std::snprintf(date, sizeof date, "%04u/%02u/01", 1990 + n % 30, 1 + n % 12);
        texts.push_back(base);
        texts.push_back(n % 3 == 0 ? ".jpg" : n % 3 == 1 ? ".JPG" : ".tar.gz");
        texts.push_back(size);
        texts.push_back(date);
        texts.push_back(n % 5 == 0 ? "10:00" : "09:30");
        texts.push_back(std::to_string(i));
    }
    std::vector<Entry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Each entry owns six consecutive texts, with the id last. The pointers are taken only now
        // that the vector has stopped growing.
        const std::string* t = &texts[6 * static_cast<std::size_t>(i)];
        entries.push_back({t[5].c_str(), t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(), F});
    }
    // Gives the strict "comes before" that std::stable_sort needs: equal entries yield false both
    // ways and so keep their scan order. All entries are files, so the rule needs no directory
    // group.
    auto byRule = [](USHORT order) {
        return [order](const Entry& a, const Entry& b) {
            // The second pair of texts decides only when the first pair ties.
            auto compare = [](const char* x1, const char* x2, const char* y1, const char* y2) {
                const int first = CompareNoCase(x1, y1);
                return first != 0 ? first : CompareNoCase(x2, y2);
            };
            const std::string nameA = std::string(a.base) + a.ext;
            const std::string nameB = std::string(b.base) + b.ext;
            switch (order) {
            case SORT_NAME: return CompareNoCase(nameA.c_str(), nameB.c_str()) < 0;
            case SORT_EXTENSION: return compare(a.ext, nameA.c_str(), b.ext, nameB.c_str()) < 0;
            // Newest first comes from turning the comparison round. Sorting upwards and reversing
            // the result would turn the equal entries round as well.
            case SORT_DATE: return compare(a.date, a.time, b.date, b.time) > 0;
            default: return std::stoull(a.size) > std::stoull(b.size);
            }
        };
    };
    for (USHORT order : {SORT_NAME, SORT_EXTENSION, SORT_DATE, SORT_SIZE}) {
        // A fresh copy for each order, because ties must be resolved from the scan order and not
        // from the order sorted before.
        std::vector<Entry> reference = entries;
        std::stable_sort(reference.begin(), reference.end(), byRule(order));
        std::vector<std::string> expected;
        expected.reserve(count);
        for (const Entry& e : reference)
            expected.push_back(e.id);
        EXPECT_EQ(Sorted(entries, order), expected) << "order " << order;
    }
}

TEST(CompareNoCase, ComparesUpperCasedBytes)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The results must be exactly -1, 0 or 1. The pairs with _ and [ show that letters become
    // capitals: A (0x41) and Z (0x5A) lie below them, a and z above. The byte 0xC3 must count as
    // 195, above Z; as a signed char it would be negative and come first. A null on either side
    // gives 0.
    const Case cases[] = {
        {"abc", "ABC", 0}, {"abc", "ABD", -1},   {"ABD", "abc", 1}, {"ab", "abc", -1},
        {"abc", "ab", 1},  {"", "", 0},          {"", "a", -1},     {"a", "_", -1},
        {"Z", "[", -1},    {"\xC3\xA9", "z", 1}, {nullptr, "a", 0}, {"a", nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
}

}  // namespace
