// File entries: the texts made from directory records (names, blanks for proportional fonts,
// attributes, four-digit dates, 64-bit sizes, links), the special entries, copies and size
// changes, the name routines, and the file list's layout width and drawing (flush-right sizes,
// the dimmed tree path, entries outside the view).
#include "items/fileitem.h"

#include "core/state.h"
#include "items/fontmetrics.h"
#include "items/fonts.h"
#include "items/itemkinds.h"
#include "platform/doscalls.h"
#include "platform/pmgpi.h"
#include "tests/support/pmcanvas.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Builds the record a directory search would deliver, without touching a disk. The defaults give
// 1993/05/30 14:05 and size 0, which is what most cases below expect when they pass only a name
// and attributes.
FILEFINDBUF Record(const std::string& name, ULONG attributes, ULONGLONG size = 0, int year = 1993, int month = 5,
                   int day = 30, int hours = 14, int minutes = 5)
{
    FILEFINDBUF find;
    find.achName = name;
    find.attrFile = attributes;
    find.cbFile = size;
    // The packed year is an offset from 1980: 1993 is stored as 13 and 2026 as 46. A year before
    // 1980 has no such offset, so earlier dates are tested with real files instead.
    find.fdateLastWrite.year = static_cast<USHORT>(year - 1980);
    find.fdateLastWrite.month = static_cast<USHORT>(month);
    find.fdateLastWrite.day = static_cast<USHORT>(day);
    find.ftimeLastWrite.hours = static_cast<USHORT>(hours);
    find.ftimeLastWrite.minutes = static_cast<USHORT>(minutes);
    // Seven units of two seconds are 14 seconds. The expected time texts end at the minutes, so
    // the seconds must not show or round the time up.
    find.ftimeLastWrite.twosecs = 7;
    return find;
}

// Restores the settings a test changes.
class FileItemTest : public ::testing::Test {
protected:
    void SetUp() override { saved = App(); }
    // Only these three settings and the font flag are put back, although the whole state is saved.
    // A test that changes another setting has to add it here, or the change reaches the tests that
    // run later.
    void TearDown() override
    {
        App().shortDisplay = saved.shortDisplay;
        App().treeMode = saved.treeMode;
        App().sortTopToBottom = saved.sortTopToBottom;
        simpleFont = savedSimpleFont;
    }
    // Every test has its own drives, so that even a logged failure stays in a temporary tree.
    testsupport::TempDrives drives{"C"};
    AppState saved;
    // Taken when the fixture is constructed, before SetUp or any test can change the flag.
    SHORT savedSimpleFont = simpleFont;
};

// ---------------------------------------------------------------------------------------
// Texts of entries made from directory records.

struct TextsCase {
    const char* name;
    FILEFINDBUF find;
    // 1 stands for a fixed font, 0 for a proportional one. Only the proportional form gets the
    // extra blank: behind the base of a file, but behind the backslash of a directory.
    SHORT simple;
    const char* directory;  // non-null: full paths
    const char* base;
    const char* ext;
    const char* size;
    const char* attrs;
    const char* date;
    const char* time;
    LONG tag;
};

TEST_F(FileItemTest, EntriesFromDirectoryRecordsCarryTheirTexts)
{
    // The 64-bit constant is needed because 5368709120 does not fit in 32 bits. Its ten digits
    // also exceed the usual field of seven characters, and the size text must then grow instead of
    // being cut.
    const ULONGLONG fiveGiB = 5ULL << 30;
    const TextsCase cases[] = {
        {"README, fixed font", Record("README", FILE_ARCHIVED, 1234), 1, nullptr, " README", "", "   1234", "-a--",
         "1993/05/30", "14:05", TAG_FILE},
        {"README, proportional font", Record("README", FILE_ARCHIVED, 1234), 0, nullptr, " README ", "", "   1234",
         "-a--", "1993/05/30", "14:05", TAG_FILE},
        {"blank before the dot", Record("MAIN.C", 0, 7), 0, nullptr, " MAIN ", ".C", "      7", "----", "1993/05/30",
         "14:05", TAG_FILE},
        {"directory DOCS.OLD, proportional", Record("DOCS.OLD", FILE_DIRECTORY), 0, nullptr, " DOCS", ".OLD\\ ",
         "      0", "    ", "1993/05/30", "14:05", TAG_DIRECTORY},
        {"directory DOCS.OLD, fixed", Record("DOCS.OLD", FILE_DIRECTORY), 1, nullptr, " DOCS", ".OLD\\", "      0",
         "    ", "1993/05/30", "14:05", TAG_DIRECTORY},
        {"read-only hidden", Record("SECRET.TXT", FILE_READONLY | FILE_HIDDEN), 1, nullptr, " SECRET", ".TXT",
         "      0", "r--h", "1993/05/30", "14:05", TAG_FILE},
        {"system", Record("IO.SYS", FILE_SYSTEM | FILE_ARCHIVED | FILE_READONLY), 1, nullptr, " IO", ".SYS", "      0",
         "ras-", "1993/05/30", "14:05", TAG_FILE},
        {"1 January 2000", Record("Y2K", 0, 0, 2000, 1, 1, 0, 0), 1, nullptr, " Y2K", "", "      0", "----",
         "2000/01/01", "00:00", TAG_FILE},
        {"21 December 2026", Record("NOW", 0, 0, 2026, 12, 21, 23, 59), 1, nullptr, " NOW", "", "      0", "----",
         "2026/12/21", "23:59", TAG_FILE},
        {"a 5 GiB file", Record("DISK.IMG", 0, fiveGiB), 1, nullptr, " DISK", ".IMG", "5368709120", "----",
         "1993/05/30", "14:05", TAG_FILE},
        {"several dots", Record("archive.tar.gz", 0), 1, nullptr, " archive", ".tar.gz", "      0", "----",
         "1993/05/30", "14:05", TAG_FILE},
        {"blanks around the name", Record("  PAD.TXT  ", 0), 1, nullptr, " PAD", ".TXT", "      0", "----",
         "1993/05/30", "14:05", TAG_FILE},
        {"full path", Record("A.C", 0), 0, "C:\\DIR.X\\", " C:\\DIR.X\\A ", ".C", "      0", "----", "1993/05/30",
         "14:05", TAG_FILE},
        {"full path of a directory", Record("SUB", FILE_DIRECTORY), 1, "C:\\DIR\\", " C:\\DIR\\SUB", "\\", "      0",
         "    ", "1993/05/30", "14:05", TAG_DIRECTORY},
    };
    for (const TextsCase& c : cases) {
        // The font flag has to be set before the entry is made, because the display blanks are put
        // into its texts at creation.
        simpleFont = c.simple;
        Item* item = FileItemFromFind(c.find, c.directory != nullptr ? c.directory : "",
                                      c.directory != nullptr ? EntryPath::WithDirectory : EntryPath::NameOnly);
        const FileItem* record = FileItemOf(item);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(std::string(record->baseText()), c.base) << c.name;
        EXPECT_STREQ(record->ext(), c.ext) << c.name;
        // The full name is the base directly followed by the extension, display blanks included: "
        // MAIN " and ".C" give " MAIN .C".
        EXPECT_EQ(std::string(record->name()), std::string(c.base) + c.ext) << c.name;
        EXPECT_STREQ(record->size(), c.size) << c.name;
        // The letters stand in the fixed order r, a, s, h with a dash for each one missing, so
        // read-only, archived and system give "ras-". A directory shows four blanks instead.
        EXPECT_STREQ(record->attrs(), c.attrs) << c.name;
        EXPECT_STREQ(record->date(), c.date) << c.name;
        EXPECT_STREQ(record->time(), c.time) << c.name;
        EXPECT_EQ(item->tag, c.tag) << c.name;
        EXPECT_EQ(item->kind, KIND_FILE) << c.name;
        // The item's own text is just a blank. The displayed name lives in the file record, and
        // ItemName has to fetch it from there.
        EXPECT_EQ(item->text, " ") << c.name;
        EXPECT_STREQ(ItemName(item), record->name()) << c.name;
        ItemFree(&item);
    }
}

// Dates outside what the packed fields hold show as they are, from real files, and their
// texts order as the times do.
TEST_F(FileItemTest, DatesBefore1980AndAfter2107ShowTheRealDate)
{
    struct DateCase {
        const char* name;
        std::time_t when;
        const char* date;
        const char* time;
    };
    const DateCase cases[] = {
        {"1970", testsupport::LocalTime(1970, 1, 1, 0, 0, 0), "1970/01/01", "00:00"},
        {"1979-12-31", testsupport::LocalTime(1979, 12, 31, 23, 59, 0), "1979/12/31", "23:59"},
        {"1993", testsupport::LocalTime(1993, 5, 30, 14, 5, 0), "1993/05/30", "14:05"},
        {"2107-12-31", testsupport::LocalTime(2107, 12, 31, 23, 58, 0), "2107/12/31", "23:58"},
        {"2200", testsupport::LocalTime(2200, 6, 1, 12, 30, 0), "2200/06/01", "12:30"},
    };
    std::string previous;
    for (const DateCase& c : cases) {
        const std::string host = drives.Host('C', std::string("D") + c.name);
        ASSERT_TRUE(testsupport::WriteFile(host, "", c.when)) << c.name;
        // One record is read and the search is not continued, so the system handle will do and is
        // not closed. The link test below walks a whole directory and asks for a handle of its
        // own.
        HDIR handle = HDIR_SYSTEM;
        FILEFINDBUF find;
        ULONG count = 1;
        ASSERT_EQ(DosFindFirst(std::string("C:\\D") + c.name, &handle, 0, &find, &count), NO_ERROR) << c.name;
        Item* item = FileItemFromFind(find, "", EntryPath::NameOnly);
        const FileItem* record = FileItemOf(item);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_STREQ(record->date(), c.date) << c.name;
        EXPECT_STREQ(record->time(), c.time) << c.name;
        // Year, month, day, hour and minute follow each other with fixed widths, so comparing
        // texts compares times: "1979/12/3123:59" comes before "1993/05/3014:05". With two-digit
        // years 2107 would sort before 1979.
        const std::string text = std::string(record->date()) + record->time();
        EXPECT_LT(previous, text) << c.name << " orders after the date before it";
        previous = text;
        ItemFree(&item);
    }
}

// Links as a real directory read reports them: a link to a directory is a directory, a
// dangling link a file.
TEST_F(FileItemTest, LinksFromARealDirectoryAreDirectoriesOrFiles)
{
    ASSERT_TRUE(drives.Ok());
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "REAL")));
    // Both link targets are relative and are therefore looked up beside the link itself. REAL
    // exists there, while GONE does not.
    ASSERT_EQ(::symlink("REAL", drives.Host('C', "TOREAL").c_str()), 0);
    ASSERT_EQ(::symlink("GONE", drives.Host('C', "DANGLING").c_str()), 0);
    std::map<std::string, LONG> tags;
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF find;
    ULONG count = 1;
    for (APIRET rc = DosFindFirst("C:\\*", &handle, 0x37, &find, &count); rc == NO_ERROR;
         rc = DosFindNext(handle, &find, &count)) {
        Item* item = FileItemFromFind(find, "", EntryPath::NameOnly);
        tags[ItemPlainName(item)] = item->tag;
        ItemFree(&item);
    }
    // The loop ends at the first result other than NO_ERROR, and the handle created for the search
    // must then be given back.
    DosFindClose(handle);
    EXPECT_EQ(tags["TOREAL\\"], TAG_DIRECTORY);
    EXPECT_EQ(tags["DANGLING"], TAG_FILE);
    EXPECT_EQ(tags["REAL\\"], TAG_DIRECTORY);
}

TEST_F(FileItemTest, SpecialEntriesHaveTheirFixedTexts)
{
    Item* parent = FileItemCreateParent();
    Item* none = FileItemCreatePlaceholder();
    const FileItem* p = FileItemOf(parent);
    const FileItem* n = FileItemOf(none);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(p->name(), " ..\\  ");
    EXPECT_STREQ(p->ext(), " ");
    EXPECT_STREQ(p->size(), "      1");
    // Eight characters, not the ten of a real date, so the date column's width has to allow for
    // both forms.
    EXPECT_STREQ(p->date(), "99/99/99");
    EXPECT_STREQ(p->time(), "00:00");
    EXPECT_EQ(parent->tag, TAG_DIRECTORY);
    EXPECT_STREQ(ItemPlainName(parent), "..\\");
    EXPECT_STREQ(n->name(), " <NONE>  ");
    EXPECT_STREQ(n->date(), " ");
    EXPECT_EQ(none->tag, TAG_EMPTY);
    ItemFree(&parent);
    ItemFree(&none);
}

TEST_F(FileItemTest, CopiesAreFreeStandingAndSizeChangesTouchOnlyTheSize)
{
    Item* item = FileItemFromFind(Record("DATA", FILE_DIRECTORY), "", EntryPath::NameOnly);
    // Flags and rectangle are given values of their own so that the checks can tell a copied field
    // from a freshly initialised one.
    item->flags = ITEM_CURSOR | ITEM_MARKED;
    ItemSetRect(item, 1, 2, 3, 4);
    item->next = item;  // a link the copy must not take over
    Item* copy = FileItemCopy(item);
    // The link to itself is taken out as soon as the copy exists, so that nothing later can run
    // round the loop.
    item->next = nullptr;
    ASSERT_NE(copy, nullptr);
    // The copy has its own record. That is why the size change below does not reach it, and why
    // both items can be freed separately.
    EXPECT_NE(copy->data, item->data);
    EXPECT_STREQ(FileItemOf(copy)->name(), FileItemOf(item)->name());
    EXPECT_STREQ(FileItemOf(copy)->date(), FileItemOf(item)->date());
    EXPECT_EQ(copy->tag, TAG_DIRECTORY);
    EXPECT_EQ(copy->flags, item->flags);
    EXPECT_EQ(copy->rect.xRight, 3);
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_EQ(copy->prev, nullptr);

    // 6 GiB is 6442450944, ten digits. The copy made earlier still holds the old texts and serves
    // as the reference for the fields that must not change.
    FileItemSetSize(item, 6ULL << 30);
    EXPECT_STREQ(FileItemOf(item)->size(), "6442450944");
    EXPECT_STREQ(FileItemOf(item)->name(), FileItemOf(copy)->name());
    EXPECT_STREQ(FileItemOf(item)->attrs(), FileItemOf(copy)->attrs());
    EXPECT_STREQ(FileItemOf(item)->date(), FileItemOf(copy)->date());
    EXPECT_STREQ(FileItemOf(item)->time(), FileItemOf(copy)->time());
    // Going back to a small number must restore the padding: five blanks and two digits fill the
    // seven places again.
    FileItemSetSize(item, 12);
    EXPECT_STREQ(FileItemOf(item)->size(), "     12");
    // A copy through the item lists' own dispatch is the same copy.
    Item* viaList = ItemCopy(copy);
    EXPECT_EQ(viaList->kind, KIND_FILE);
    EXPECT_STREQ(FileItemOf(viaList)->name(), FileItemOf(copy)->name());
    ItemFree(&viaList);
    ItemFree(&copy);
    ItemFree(&item);
}

TEST_F(FileItemTest, CopyingAnotherKindOfItemIsAnInternalError)
{
    // In this style the child runs the test program anew up to this statement instead of going on
    // from a fork. The block creates the item it needs inside the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Item* plain = ItemCreate("PLAIN", 0);
            FileItemCopy(plain);
        },
        testing::ExitedWithCode(99), "");
}

// ---------------------------------------------------------------------------------------
// Name routines.

struct NameCase {
    const char* name;
    // A function instead of a finished item, so that each entry is made inside the loop, directly
    // after Entry has set the font flag its case asks for.
    Item* (*make)();
    const char* plain;
    const char* file;
};

// Sets the global font flag as a side effect and leaves it set; the fixture's TearDown restores
// it. A directory that is not null selects the full-path form.
Item* Entry(const char* name, ULONG attributes, SHORT simple, const char* directory = nullptr)
{
    simpleFont = simple;
    return FileItemFromFind(Record(name, attributes), directory != nullptr ? directory : "",
                            directory != nullptr ? EntryPath::WithDirectory : EntryPath::NameOnly);
}

// For a file entry only the added blanks may go: MAIN.C is shown as " MAIN .C" and must come back
// as MAIN.C, but a file really called "a .b" keeps its blank. A plain item has no record of its
// real name, so its blanks are dropped at the ends and before the dot. The file name is what
// follows the last backslash, not counting a directory's closing one.
TEST_F(FileItemTest, PlainAndFileNamesDropTheDisplayBlanks)
{
    const NameCase cases[] = {
        {"file with the display blank", [] { return Entry("MAIN.C", 0, 0); }, "MAIN.C", "MAIN.C"},
        {"file without extension", [] { return Entry("README", 0, 0); }, "README", "README"},
        {"directory keeps its backslash", [] { return Entry("DOCS.OLD", FILE_DIRECTORY, 0); }, "DOCS.OLD\\",
         "DOCS.OLD\\"},
        {"parent entry", [] { return FileItemCreateParent(); }, "..\\", "..\\"},
        {"tree-view file", [] { return Entry("A.C", 0, 0, "C:\\DIR\\"); }, "C:\\DIR\\A.C", "A.C"},
        {"tree-view directory", [] { return Entry("SUB", FILE_DIRECTORY, 0, "C:\\DIR\\"); }, "C:\\DIR\\SUB\\", "SUB\\"},
        {"plain item with blanks before a dot", [] { return ItemCreate("  X  .TXT ", 0); }, "X.TXT", "X.TXT"},
        {"plain item with a path", [] { return ItemCreate(" C:\\A\\B .C", 0); }, "C:\\A\\B.C", "B.C"},
        // Names Linux allows that the display blanks would otherwise change.
        {"blank before a dot in the real name", [] { return Entry("a .b", 0, 1); }, "a .b", "a .b"},
        {"blank at the end of a real name", [] { return Entry("x ", 0, 0); }, "x ", "x "},
        {"tree view, blank in a directory", [] { return Entry("my .c", 0, 0, "C:\\TOP\\"); }, "C:\\TOP\\my .c",
         "my .c"},
        {"tree view, a blank before a dot in the directory alone", [] { return Entry("a.c", 0, 0, "C:\\MY .DIR\\"); },
         "C:\\MY .DIR\\a.c", "a.c"},
    };
    for (const NameCase& c : cases) {
        Item* item = c.make();
        EXPECT_STREQ(ItemPlainName(item), c.plain) << c.name;
        EXPECT_STREQ(ItemFileName(item), c.file) << c.name;
        ItemFree(&item);
    }
    EXPECT_EQ(ItemPlainName(nullptr), nullptr);
    EXPECT_EQ(ItemFileName(nullptr), nullptr);
}

TEST_F(FileItemTest, EachNameRoutineKeepsItsOwnBuffer)
{
    Item* item = Entry("SUB", FILE_DIRECTORY, 1, "C:\\DIR\\");
    // Both pointers are fetched before either is checked. With a shared buffer the second call
    // would overwrite the first result, and both would read SUB\.
    const char* plain = ItemPlainName(item);
    const char* file = ItemFileName(item);
    EXPECT_STREQ(plain, "C:\\DIR\\SUB\\");
    EXPECT_STREQ(file, "SUB\\");
    ItemFree(&item);
}

TEST_F(FileItemTest, PathWithoutTrailingSlashKeepsRoots)
{
    // The closing backslash of a root must stay, because C: without it means the current directory
    // of that drive and not its root. A path without a closing backslash comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\", "C:\\"},   {"C:\\A\\", "C:\\A"}, {"C:\\A\\B\\", "C:\\A\\B"},
        {"C:\\A", "C:\\A"}, {"\\", "\\"},         {"\\A\\", "\\A"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_STREQ(PathWithoutTrailingSlash(path), expected) << path;
}

// ---------------------------------------------------------------------------------------
// Layout width and drawing.

class FileListDrawTest : public FileItemTest {
protected:
    void SetUp() override
    {
        // The base class saves the settings, so it has to run before a test here changes any of
        // them.
        FileItemTest::SetUp();
        FONTMETRICS metrics;
        GpiQueryFontMetrics(canvas.hps(), sizeof metrics, &metrics);
        // Row height and base line come from the canvas's own font, so the layout matches the text
        // that is really drawn on it.
        lineHeight = metrics.lMaxBaselineExt;
        descender = metrics.lMaxDescender;
        charWidth = 1;  // visible areas are then counted in pels
        list = FileListCreate();
    }
    void TearDown() override
    {
        ItemListFree(&list);
        FileItemTest::TearDown();
    }
    // The expected widths in these tests are built from this measure: the distance between the
    // upper corners of the text box plus one pel.
    LONG Width(const std::string& text)
    {
        POINTL box[TXTBOX_COUNT];
        GpiQueryTextBox(canvas.hps(), static_cast<LONG>(text.size()), text.c_str(), TXTBOX_COUNT, box);
        return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x + 1;
    }
    // The list owns the item from here on. The pointer is returned only so that a test can read
    // the entry it has just added.
    Item* Add(Item* item)
    {
        ItemListAppend(list, item);
        return item;
    }
    // Lays the list out in one column and draws it whole.
    void LayOutAndPaint()
    {
        // A width of one pel is too narrow for two columns, so the entries stand below each other.
        ItemListLayout(list, canvas.hps(), 1);
        ItemListPaint(list, canvas.hps(), canvas.height(), canvas.width());
    }
    // Columns of the row y between x0 and x1 holding a pel of the colour.
    std::vector<LONG> InkColumns(LONG y0, LONG y1, LONG x0, LONG x1, QRgb ink)
    {
        // Both ranges include their ends. Each column is recorded once, from left to right, so
        // front() is the leftmost ink and back() the rightmost.
        std::vector<LONG> columns;
        for (LONG x = x0; x <= x1; ++x)
            for (LONG y = y0; y <= y1; ++y)
                if (canvas.At(x, y) == ink) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }

    pmtest::Canvas canvas{600, 200};
    ItemList* list = nullptr;
};

TEST_F(FileListDrawTest, TheColumnWidthFollowsTheDisplayForm)
{
    simpleFont = 1;
    Add(FileItemFromFind(Record("SHORT.C", 0, 5), "", EntryPath::NameOnly));
    Add(FileItemFromFind(Record("MUCHLONGERNAME.TXT", FILE_READONLY, 1234567), "", EntryPath::NameOnly));
    Add(FileItemCreateParent());
    LONG name = Width(" MUCHLONGERNAME.TXT");
    LONG gap = Width(" ") + 1;
    // Five columns with four gaps between them. The size and date columns take the wider of two
    // texts because blanks and digits may differ in width, and because the parent entry brings the
    // short date.
    LONG expectedLong = name + Width("r---") + std::max(Width("      5"), Width("1234567")) +
        std::max(Width("1993/05/30"), Width("99/99/99")) + Width("14:05") + 4 * gap;

    App().shortDisplay = 1;
    ItemListLayout(list, canvas.hps(), 1);
    EXPECT_EQ(list->width, name) << "names only";
    EXPECT_EQ(list->columns->nameWidth, name);
    EXPECT_EQ(list->columns->gap, gap);

    App().shortDisplay = 0;
    ItemListLayout(list, canvas.hps(), 1);
    EXPECT_EQ(list->width, expectedLong) << "with attributes, size, date and time";
    // One column of three entries, so the height is three lines.
    EXPECT_EQ(list->height, 3 * lineHeight);
}

// A listing long enough to be measured on several threads gets the widths that measuring
// each text on its own gives: the widest name (one of many alike, with letters of every
// width and a text outside ASCII), and the widest of each other column.
TEST_F(FileListDrawTest, ALongListingIsMeasuredAsEachTextAlone)
{
    simpleFont = 0;
    App().shortDisplay = 0;
    ColumnWidths expected;
    for (int i = 0; i < 60000; ++i) {
        // The product stays below 476 million and fits an int. 7919 shares no factor with 100000,
        // so the numbers all differ: entry 1 is iiil7919.c and entry 2 is MMWW15838.TXT.
        std::string name = (i % 3 == 0 ? "wide" : i % 3 == 1 ? "iiil" : "MMWW") + std::to_string(i * 7919 % 100000);
        // The bytes are the UTF-8 form of "Größe-Liste-€". The literal is split before the "e"
        // because that letter is a hexadecimal digit and would otherwise be read as part of the
        // escape.
        if (i == 41234)
            name = "Gr\xc3\xb6\xc3\x9f"
                   "e-Liste-\xe2\x82\xac";
        Item* item =
            Add(FileItemFromFind(Record(name + (i % 2 ? ".c" : ".TXT"), i % 5 == 0 ? FILE_READONLY : 0,
                                        static_cast<ULONGLONG>(i) * 131, 1990 + i % 30, 1 + i % 12, 1 + i % 28),
                                 "", EntryPath::NameOnly));
        const FileItem* record = FileItemOf(item);
        expected.nameWidth = std::max(expected.nameWidth, Width(record->name()));
        expected.sizeWidth = std::max(expected.sizeWidth, Width(record->size()));
        expected.attrWidth = std::max(expected.attrWidth, Width(record->attrs()));
        expected.dateWidth = std::max(expected.dateWidth, Width(record->date()));
        expected.timeWidth = std::max(expected.timeWidth, Width(record->time()));
    }
    // Called directly, without a layout, so only the measuring is compared with the maxima
    // gathered in the loop.
    FileListMeasure(list, canvas.hps());
    const ColumnWidths& w = *list->columns;
    EXPECT_EQ(w.nameWidth, expected.nameWidth);
    EXPECT_EQ(w.sizeWidth, expected.sizeWidth);
    EXPECT_EQ(w.attrWidth, expected.attrWidth);
    EXPECT_EQ(w.dateWidth, expected.dateWidth);
    EXPECT_EQ(w.timeWidth, expected.timeWidth);
    EXPECT_EQ(w.gap, Width(" ") + 1);
}

TEST_F(FileListDrawTest, TheArrangementSettingChoosesColumnsOrRows)
{
    for (int i = 0; i < 4; ++i)
        Add(FileItemCreate(" N" + std::to_string(i), "", "      0", "----", "2000/01/01", "00:00", TAG_FILE));
    App().shortDisplay = 1;
    App().sortTopToBottom = 0;
    // Wide enough for four names side by side; the check itself needs only the first two to share
    // a row.
    ItemListLayout(list, canvas.hps(), 4 * Width(" N0") + 1);
    EXPECT_EQ(list->first->rect.yBottom, list->first->next->rect.yBottom) << "left to right";
    App().sortTopToBottom = 1;
    ItemListLayout(list, canvas.hps(), 1);
    EXPECT_EQ(list->first->rect.xLeft, list->first->next->rect.xLeft) << "top to bottom";
}

TEST_F(FileListDrawTest, SizesAreDrawnFlushRight)
{
    App().shortDisplay = 0;
    simpleFont = 1;
    Add(FileItemFromFind(Record("A", 0, 1), "", EntryPath::NameOnly));
    Add(FileItemFromFind(Record("B", 0, 1234567), "", EntryPath::NameOnly));
    LayOutAndPaint();
    const ColumnWidths& w = *list->columns;
    // Fields start one pel from the left edge, in the order name, attributes, size, with a gap
    // after each.
    LONG sizeStart = 1 + w.nameWidth + w.gap + w.attrWidth + w.gap;
    LONG sizeEnd = sizeStart + w.sizeWidth;
    QRgb ink = pmtest::Canvas::Color(SYSCLR_WINDOWTEXT);
    RECTL area = ItemListVisibleArea(list, canvas.height(), canvas.width());
    std::vector<LONG> rights;
    for (const Item* item = list->first; item != nullptr; item = item->next) {
        // Entries keep list coordinates. Subtracting the bottom of the visible area gives the
        // row's position on the canvas.
        LONG y0 = item->rect.yBottom - area.yBottom;
        // The search runs on through the gap behind the field, so a digit drawn too far to the
        // right is found and fails the limit below.
        std::vector<LONG> columns = InkColumns(y0, y0 + lineHeight - 1, sizeStart, sizeEnd + w.gap - 1, ink);
        ASSERT_FALSE(columns.empty());
        rights.push_back(columns.back());
        if (item == list->first) {  // the single digit stands in the right half of the field
            EXPECT_GT(columns.front(), sizeStart + w.sizeWidth / 2);
        }
    }
    EXPECT_LE(rights[0], sizeEnd);
    EXPECT_LE(rights[1], sizeEnd);
    // The ink of a digit need not touch the edge of its cell, so a quarter of the field is
    // allowed: in a field of 40 pels the last ink must lie within 10 pels of the end.
    EXPECT_GE(rights[0], sizeEnd - w.sizeWidth / 4);
    EXPECT_GE(rights[1], sizeEnd - w.sizeWidth / 4);
}

TEST_F(FileListDrawTest, TheTreeViewDimsTheDirectoryPath)
{
    App().shortDisplay = 1;
    App().treeMode = 1;
    simpleFont = 1;
    Add(FileItemFromFind(Record("MMMM", 0), "C:\\HHH\\", EntryPath::WithDirectory));
    LayOutAndPaint();
    LONG pathEnd = 1 + Width(" C:\\HHH\\");
    LONG nameEnd = 1 + Width(" C:\\HHH\\MMMM");
    QRgb text = pmtest::Canvas::Color(SYSCLR_WINDOWTEXT);
    QRgb dim = pmtest::Canvas::Color(SYSCLR_WINDOWSTATICTEXT);
    // If the two colours were equal, the checks below could not tell the path from the name.
    ASSERT_NE(text, dim);
    // y counts upwards, so the first row lies at the top: with a canvas of 200 and lines of 16 it
    // covers 184 to 199.
    LONG top = canvas.height() - 1;
    LONG bottom = canvas.height() - lineHeight;
    // The search stops 3 pels before the end of the path, and the one for the name starts 2 pels
    // behind it, so a letter reaching slightly over the border does not decide the result.
    EXPECT_TRUE(InkColumns(bottom, top, 1, pathEnd - 3, text).empty()) << "no full-strength pel in the path";
    EXPECT_FALSE(InkColumns(bottom, top, 1, pathEnd - 3, dim).empty());
    EXPECT_FALSE(InkColumns(bottom, top, pathEnd + 2, nameEnd, text).empty()) << "the name in full strength";
}

TEST_F(FileListDrawTest, EntriesOutsideTheViewWaitForRepaint)
{
    App().shortDisplay = 1;
    for (int i = 0; i < 3; ++i)
        Add(FileItemCreate(" F" + std::to_string(i), "", "      0", "----", "2000/01/01", "00:00", TAG_FILE));
    ItemListLayout(list, canvas.hps(), 1);
    // Only the first row fits.
    ItemListPaint(list, canvas.hps(), lineHeight, canvas.width());
    // Drawing clears the flag. An entry below the view keeps it, and so is still due when it is
    // scrolled into sight.
    EXPECT_EQ(list->first->flags & ITEM_REPAINT, 0);
    EXPECT_NE(list->last->flags & ITEM_REPAINT, 0);
    // A visible entry not flagged for repaint is left alone.
    list->first->tag = TAG_EMPTY;
    ItemListPaint(list, canvas.hps(), lineHeight, canvas.width());
    EXPECT_TRUE(InkColumns(canvas.height() - lineHeight, canvas.height() - 1, 1, canvas.width() - 1,
                           pmtest::Canvas::Color(SYSCLR_WINDOWSTATICTEXT))
                    .empty());
}

}  // namespace
