// CountFiles on temporary drives: files, directories read with every level below them by
// the mask in force, the parent entry and the placeholder passed over, links to directories
// counted as themselves, names and full paths, and a directory that has gone since it was
// listed (logged, the rest still counted).
#include "files/countfiles.h"

#include "core/state.h"
#include "files/filemask.h"
#include "files/scan.h"
#include "items/fileitem.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using testsupport::WriteFile;

class CountFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        // D:\SRC: two files at the top (1 and 20 bytes), A with 300 and, below, 4000 bytes,
        // a hidden file, a link back to the top and a link to "/".
        ASSERT_TRUE(WriteFile(drives.Host('D', "SRC/MAIN.C"), std::string(1, 'x')));
        ASSERT_TRUE(WriteFile(drives.Host('D', "SRC/NOTES.TXT"), std::string(20, 'x')));
        ASSERT_TRUE(WriteFile(drives.Host('D', "SRC/A/UTIL.C"), std::string(300, 'x')));
        ASSERT_TRUE(WriteFile(drives.Host('D', "SRC/A/DEEP/MORE.TXT"), std::string(4000, 'x')));
        ASSERT_TRUE(WriteFile(drives.Host('D', "SRC/A/.hidden"), std::string(50000, 'x')));
        ASSERT_EQ(::symlink(drives.Host('D', "SRC").c_str(), drives.Host('D', "SRC/A/LOOP").c_str()), 0);
        ASSERT_EQ(::symlink("/", drives.Host('D', "SRC/ROOT").c_str()), 0);
        App().currentPath = "D:\\SRC\\";
        App().searchAttributes = 0x31;
    }
    void TearDown() override
    {
        ItemListFree(&items);
        InstallFileMask("*");
    }

    // The listing of D:\SRC\ as the window holds it.
    void List(const std::string& mask)
    {
        InstallFileMask(mask);
        ASSERT_EQ(ReadDirectory(&items, "D:\\SRC\\", mask, 0x31), NO_ERROR);
    }
    void AddPlain(const char* text, LONG tag)
    {
        if (items == nullptr)
            items = ItemListCreate();
        ItemListAppend(items, ItemCreate(text, tag));
    }

    testsupport::TempDrives drives{"CD"};
    ItemList* items = nullptr;
};

TEST_F(CountFilesTest, ListingCountsEveryFileBelowByTheMaskInForce)
{
    struct Case {
        const char* mask;
        ULONG files;
        ULONGLONG bytes;
    };
    // The links count as entries of their own with the size their entries carry (0); the
    // hidden file is not listed, so not counted.
    const Case cases[] = {
        {"*", 6, 1 + 20 + 300 + 4000},
        {"*.C", 4, 1 + 300},  // MAIN.C, UTIL.C, and the two links the directory pass lists
        {"*.C;*.TXT", 6, 1 + 20 + 300 + 4000},
    };
    for (const Case& c : cases) {
        List(c.mask);
        ULONGLONG bytes = 99;
        EXPECT_EQ(CountFiles(items, "D:\\SRC\\", EntryPath::NameOnly, &bytes), c.files) << c.mask;
        EXPECT_EQ(bytes, c.bytes) << c.mask;
    }
}

TEST_F(CountFilesTest, PlainItemsByNameAndByFullPath)
{
    AddPlain("MAIN.C", TAG_FILE);  // a plain item has no size text: counted, no bytes
    AddPlain("A\\", TAG_DIRECTORY);
    AddPlain("..\\", TAG_DIRECTORY);
    AddPlain(" <NONE> ", TAG_EMPTY);
    AddPlain("ROOT\\", TAG_DIRECTORY);  // a link to "/": one entry, never read
    ULONGLONG bytes = 0;
    EXPECT_EQ(CountFiles(items, "D:\\SRC\\", EntryPath::NameOnly, &bytes), 1u + 3u + 1u);
    EXPECT_EQ(bytes, 300u + 4000u);

    ItemListFree(&items);
    AddPlain("D:\\SRC\\A\\DEEP\\", TAG_DIRECTORY);
    AddPlain("D:\\SRC\\A\\LOOP\\", TAG_DIRECTORY);
    EXPECT_EQ(CountFiles(items, "", EntryPath::WithDirectory, &bytes), 2u);
    EXPECT_EQ(bytes, 4000u);
}

// Directories whose names the display texts cannot give back (blanks at the ends, a blank
// before a dot, a backslash) are read under their exact names.
TEST_F(CountFilesTest, HostileDirectoryNamesAreReadExactly)
{
    const char* names[] = {"trailing  ", " leading", "blank .dot", "back\\slash"};
    ULONGLONG size = 7;
    for (const char* name : names)
        ASSERT_TRUE(WriteFile(drives.Host('D', std::string("SRC/") + name + "/IN.TXT"), std::string(size++, 'x')));
    List("*");
    ULONGLONG bytes = 0;
    EXPECT_EQ(CountFiles(items, "D:\\SRC\\", EntryPath::NameOnly, &bytes), 6u + 4u);
    EXPECT_EQ(bytes, 1u + 20u + 300u + 4000u + 7u + 8u + 9u + 10u);
}

// Listed, then removed by another program before the count reaches it.
TEST_F(CountFilesTest, DirectoryGoneSinceListedIsLoggedAndPassedOver)
{
    AddPlain("GONE\\", TAG_DIRECTORY);
    AddPlain("A\\", TAG_DIRECTORY);
    ULONGLONG bytes = 0;
    EXPECT_EQ(CountFiles(items, "D:\\SRC\\", EntryPath::NameOnly, &bytes), 3u);
    EXPECT_EQ(bytes, 4300u);
    const std::string log = testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG"));
    EXPECT_NE(log.find("DosFindFirst/Next Return Code 3 for directory D:\\SRC\\GONE\\"), std::string::npos) << log;
}

}  // namespace
