// The tree walks on real temporary drives: the tree view with masks and hidden entries at
// every level, its placeholder and its top that cannot be entered; its order against the
// walk that restarts from the first entry after every directory; links that must never be
// walked (a loop, a link to "/"); an unreadable sub-directory; and the sizes of
// sub-directories, hidden-only ones included.
#include "files/tree.h"

#include "core/state.h"
#include "files/filemask.h"
#include "files/scan.h"
#include "items/fileitem.h"
#include "platform/doscalls.h"
#include "platform/pmautomate.h"
#include "tests/support/tempdrives.h"
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

std::vector<std::string> Names(const ItemList* list)
{
    std::vector<std::string> names;
    for (const Item* item = list != nullptr ? list->first : nullptr; item != nullptr; item = item->next)
        names.push_back(ItemPlainName(item));
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

void SetStoredAttributes(const std::string& drivePath, ULONG attributes)
{
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo(drivePath, FIL_STANDARD, &status), NO_ERROR) << drivePath;
    status.attrFile = attributes;
    ASSERT_EQ(DosSetPathInfo(drivePath, FIL_STANDARD, &status, 0), NO_ERROR) << drivePath;
}

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        App().currentPath = "D:\\TOP\\";
        App().treeMode = 1;
    }
    void TearDown() override
    {
        ItemListFree(&list);
        InstallFileMask("*");
        App().treeMode = 0;
    }

    APIRET Tree(const std::string& top, const std::string& mask, ULONG attribute)
    {
        InstallFileMask(mask);
        return ReadTree(&list, top, mask, attribute);
    }
    std::string Host(const char* relative) const { return drives.Host('D', relative); }
    std::string Log() const { return testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG")); }

    testsupport::TempDrives drives{"CD"};
    ItemList* list = nullptr;
};

// ---------------------------------------------------------------------------------------
// Masks, hidden entries and the placeholder.

class TreeMaskTest : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // D:\TOP: files of the top, a directory the mask *.C takes (SRC.C) beside ones it
        // does not (LIB, EMPTY), a hidden directory, and a level below each.
        for (const char* file : {"TOP/MAIN.C", "TOP/README", "TOP/.hidden", "TOP/SYS.BIN", "TOP/SRC.C/X.C",
                                 "TOP/SRC.C/Y.H", "TOP/SRC.C/DEEP/Z.C", "TOP/LIB/L.C", "TOP/LIB/L.H",
                                 "TOP/LIB/SUB.C/S.C", "TOP/LIB/OTHER/O.C", "TOP/.git/G.C"})
            ASSERT_TRUE(WriteFile(Host(file), "x"));
        ASSERT_TRUE(MakeDirs(Host("TOP/EMPTY")));
        SetStoredAttributes("D:\\TOP\\SYS.BIN", FILE_SYSTEM);
    }
};

struct TreeCase {
    const char* what;
    const char* mask;
    ULONG attribute;
    std::vector<std::string> names;  // in any order
};

const TreeCase kTrees[] = {
    {"every file of the tree",
     "*",
     0x31,
     {"D:\\TOP\\MAIN.C", "D:\\TOP\\README", "D:\\TOP\\SRC.C\\X.C", "D:\\TOP\\SRC.C\\Y.H", "D:\\TOP\\SRC.C\\DEEP\\Z.C",
      "D:\\TOP\\LIB\\L.C", "D:\\TOP\\LIB\\L.H", "D:\\TOP\\LIB\\SUB.C\\S.C", "D:\\TOP\\LIB\\OTHER\\O.C"}},
    {"hidden and system files and directories shown",
     "*",
     0x37,
     {"D:\\TOP\\MAIN.C", "D:\\TOP\\README", "D:\\TOP\\.hidden", "D:\\TOP\\SYS.BIN", "D:\\TOP\\SRC.C\\X.C",
      "D:\\TOP\\SRC.C\\Y.H", "D:\\TOP\\SRC.C\\DEEP\\Z.C", "D:\\TOP\\LIB\\L.C", "D:\\TOP\\LIB\\L.H",
      "D:\\TOP\\LIB\\SUB.C\\S.C", "D:\\TOP\\LIB\\OTHER\\O.C", "D:\\TOP\\.git\\G.C"}},
    // At the top only SRC.C is walked; inside it no directory matches, so all are.
    {"a directory the mask takes is the only one walked",
     "*.C",
     0x31,
     {"D:\\TOP\\MAIN.C", "D:\\TOP\\SRC.C\\X.C", "D:\\TOP\\SRC.C\\DEEP\\Z.C"}},
    {"the same through the pattern list",
     "*.C;*.H",
     0x31,
     {"D:\\TOP\\MAIN.C", "D:\\TOP\\SRC.C\\X.C", "D:\\TOP\\SRC.C\\Y.H", "D:\\TOP\\SRC.C\\DEEP\\Z.C"}},
    // No directory of the top matches: every directory but the hidden one is walked, and in
    // LIB the same again.
    {"no directory taken: all walked but hidden ones", "*.H", 0x37, {"D:\\TOP\\SRC.C\\Y.H", "D:\\TOP\\LIB\\L.H"}},
    {"nothing matches: the placeholder", "*.ZZZ", 0x31, {"<NONE>"}},
};

TEST_F(TreeMaskTest, MasksAndAttributesAtEveryLevel)
{
    for (const TreeCase& c : kTrees) {
        ASSERT_EQ(Tree("D:\\TOP\\", c.mask, c.attribute), NO_ERROR) << c.what;
        EXPECT_EQ(Sorted(Names(list)), Sorted(c.names)) << c.what;
        for (const Item* item = list->first; item != nullptr; item = item->next)
            EXPECT_NE(item->tag, TAG_DIRECTORY) << c.what << ": " << ItemPlainName(item);
        EXPECT_EQ(list->first->flags & (ITEM_CURSOR | ITEM_MARKED), ITEM_CURSOR | ITEM_MARKED) << c.what;
    }
}

TEST_F(TreeMaskTest, EntriesCarryTheirFullPathAndTheTopBecomesCurrent)
{
    ASSERT_EQ(Tree("D:\\TOP\\LIB\\", "*.H", 0x31), NO_ERROR);
    ASSERT_EQ(Names(list), std::vector<std::string>{"D:\\TOP\\LIB\\L.H"});
    EXPECT_EQ(ItemFileName(list->first), std::string("L.H"));
    EXPECT_EQ(std::string(ItemName(list->first)).rfind(" D:\\TOP\\LIB\\L", 0), 0u) << ItemName(list->first);
    ULONG drive = 0;
    ULONG map = 0;
    std::string directory;
    ASSERT_EQ(DosQueryCurrentDisk(&drive, &map), NO_ERROR);
    ASSERT_EQ(DosQueryCurrentDir(0, directory), NO_ERROR);
    EXPECT_EQ(drive, 4u);
    EXPECT_EQ(directory, "TOP\\LIB");
}

TEST_F(TreeMaskTest, TreeWithoutFilesHoldsThePlaceholderAlone)
{
    ASSERT_TRUE(MakeDirs(Host("TOP/EMPTY/INNER/INNERMOST")));
    ASSERT_EQ(Tree("D:\\TOP\\EMPTY\\", "*", 0x37), NO_ERROR);
    ASSERT_EQ(Names(list), std::vector<std::string>{"<NONE>"});
    EXPECT_EQ(list->first->tag, TAG_EMPTY);
    EXPECT_EQ(list->first->flags & (ITEM_CURSOR | ITEM_MARKED), ITEM_CURSOR | ITEM_MARKED);
}

// The top has gone: the user is told as for a listing, the list holds the placeholder and
// the caller learns why, so the scan can fall back to the drive's root.
TEST_F(TreeMaskTest, TopThatCannotBeEnteredIsReportedNotFatal)
{
    AutomationStart();
    EXPECT_EQ(Tree("D:\\GONE\\", "*", 0x31), ERROR_PATH_NOT_FOUND);
    std::vector<ShownWindow> shown = AutomationShown();
    AutomationStop();
    EXPECT_EQ(Names(list), std::vector<std::string>{"<NONE>"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Cannot Change to Directory D:\\GONE");
}

// ---------------------------------------------------------------------------------------
// The order: the same entries in the same order as the walk that expands the first
// directory entry of the list, appends what it finds and starts again from the first entry.

// The reference walk, written as plainly as it is described, on the directory scan's own
// pass; a link to a directory (found on the host) is passed over like a file.
std::vector<std::string> RestartWalk(const testsupport::TempDrives& drives, const std::string& top,
                                     const std::string& mask, ULONG attribute)
{
    auto isLink = [&drives](const Item* item) {
        std::string path = ItemPlainName(item);
        path = path.substr(3, path.size() - 4);  // "D:\" and the trailing backslash
        std::replace(path.begin(), path.end(), '\\', '/');
        struct stat info {};
        return ::lstat(drives.Host('D', path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    };
    ItemList* list = FileListCreate();
    const std::string pattern = App().maskPatterns != nullptr ? "*" : mask;
    auto scanLevel = [&](const std::string& directory) {
        if (ScanDirectory(list, directory, pattern, attribute, EntryPath::WithDirectory) == 0) {
            ItemList* patterns = App().maskPatterns;
            App().maskPatterns = nullptr;
            ScanDirectory(list, directory, "*", 0x10, EntryPath::WithDirectory);
            App().maskPatterns = patterns;
        }
    };
    scanLevel(top);
    for (;;) {
        Item* directory = list->first;
        while (directory != nullptr && (directory->tag != TAG_DIRECTORY || isLink(directory)))
            directory = directory->next;
        if (directory == nullptr)
            break;
        std::string path = ItemPlainName(directory);
        scanLevel(path);
        ItemListUnlink(list, directory);
        ItemFree(&directory);
    }
    std::vector<std::string> names = Names(list);
    ItemListFree(&list);
    return names;
}

// A tree of several levels with files and directories of both kinds of name, some of which
// the mask *.C takes, some empty, and two links.
void GenerateTree(const testsupport::TempDrives& drives, const std::string& relative, int depth, int seed)
{
    const std::string host = drives.Host('D', relative);
    ASSERT_TRUE(MakeDirs(host));
    for (int file = 0; file < 2 + seed % 5; ++file) {
        const char* ext = (file + seed) % 3 == 0 ? ".H" : ".C";
        ASSERT_TRUE(WriteFile(host + "/F" + std::to_string(seed) + "_" + std::to_string(file) + ext, "x"));
    }
    if (depth == 0)
        return;
    for (int dir = 0; dir < (seed % 4) + 1; ++dir) {
        const int child = seed * 7 + dir + 3;
        const std::string name = (child % 5 == 0 ? "D" + std::to_string(child) + ".C" : "D" + std::to_string(child));
        GenerateTree(drives, relative + "/" + name, depth - 1, child);
    }
}

TEST_F(TreeTest, SameOrderAsTheWalkThatRestartsFromTheFirstEntry)
{
    GenerateTree(drives, "TOP", 4, 2);
    ASSERT_EQ(::symlink(Host("TOP").c_str(), Host("TOP/LOOP").c_str()), 0);
    ASSERT_EQ(::symlink("/", Host("TOP/ROOT").c_str()), 0);
    for (const char* mask : {"*", "*.C", "*.C;*.H", "*.Q"}) {
        InstallFileMask(mask);
        const std::vector<std::string> expected = RestartWalk(drives, "D:\\TOP\\", mask, 0x31);
        ASSERT_EQ(Tree("D:\\TOP\\", mask, 0x31), NO_ERROR) << mask;
        EXPECT_FALSE(expected.empty()) << mask;
        EXPECT_EQ(Names(list), expected) << mask;
    }
}

// ---------------------------------------------------------------------------------------
// Links and unreadable directories.

// A link back to the top and a link to "/" are entries of their own: the walk ends, and no
// file is listed twice or from outside the drive.
// Hostile names in the tree: a directory whose name holds a backslash is walked as one
// directory, and every entry keeps its exact name behind its path.
TEST_F(TreeTest, HostileNamesKeepTheirPlaceInTheTree)
{
    ASSERT_TRUE(WriteFile(Host("TOP/back\\slash/IN.TXT"), "x"));
    ASSERT_TRUE(WriteFile(Host("TOP/trailing  /Visual Studio 7 .NET 2003.rst"), "x"));
    ASSERT_TRUE(WriteFile(Host("TOP/A\nB.TXT"), "x"));
    ASSERT_EQ(Tree("D:\\TOP\\", "*", 0x31), NO_ERROR);
    EXPECT_EQ(Sorted(Names(list)),
              Sorted({"D:\\TOP\\A\nB.TXT", "D:\\TOP\\back\xE2\x88\x96slash\\IN.TXT",
                      "D:\\TOP\\trailing  \\Visual Studio 7 .NET 2003.rst"}));
    for (const Item* item = list->first; item != nullptr; item = item->next) {
        FILESTATUS3 status;
        EXPECT_EQ(DosQueryPathInfo(ItemPlainName(item), FIL_STANDARD, &status), NO_ERROR) << ItemPlainName(item);
    }
}

TEST_F(TreeTest, LinksToDirectoriesAreListedNeverWalked)
{
    ASSERT_TRUE(WriteFile(Host("TOP/A/IN_A.C"), "x"));
    ASSERT_TRUE(WriteFile(Host("TOP/TOP.C"), "x"));
    ASSERT_EQ(::symlink(Host("TOP").c_str(), Host("TOP/A/LOOP").c_str()), 0);
    ASSERT_EQ(::symlink("/", Host("TOP/ROOT").c_str()), 0);
    ASSERT_EQ(::symlink(Host("TOP/TOP.C").c_str(), Host("TOP/FILELINK.C").c_str()), 0);
    ASSERT_EQ(::symlink(Host("NOWHERE").c_str(), Host("TOP/BROKEN").c_str()), 0);
    ASSERT_EQ(Tree("D:\\TOP\\", "*", 0x31), NO_ERROR);
    EXPECT_EQ(Sorted(Names(list)),
              Sorted({"D:\\TOP\\TOP.C", "D:\\TOP\\FILELINK.C", "D:\\TOP\\BROKEN", "D:\\TOP\\ROOT\\",
                      "D:\\TOP\\A\\IN_A.C", "D:\\TOP\\A\\LOOP\\"}));
}

// As root every directory can be read, so the test takes an ordinary user's file access
// for the walk. The locked directory is logged by name and passed over; the rest is listed.
TEST_F(TreeTest, UnreadableSubDirectoryIsLoggedAndSkipped)
{
    for (const char* file : {"TOP/A.C", "TOP/LOCKED/IN.C", "TOP/OPEN/OK.C"})
        ASSERT_TRUE(WriteFile(Host(file), "x"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "OSTRELPM.DBG"), ""));
    ASSERT_TRUE(testsupport::OpenTreeToEveryone(drives.Root()));
    ASSERT_EQ(::chmod(Host("TOP/LOCKED").c_str(), 0), 0);
    APIRET rc = NO_ERROR;
    {
        testsupport::PermissionsApply asUser;
        ASSERT_TRUE(asUser.Ok());
        rc = Tree("D:\\TOP\\", "*", 0x31);
    }
    ASSERT_EQ(rc, NO_ERROR);
    EXPECT_EQ(Sorted(Names(list)), Sorted({"D:\\TOP\\A.C", "D:\\TOP\\OPEN\\OK.C"}));
    EXPECT_NE(Log().find("DosFindFirst/Next Return Code 5 for directory D:\\TOP\\LOCKED\\"), std::string::npos)
        << Log();
}

// ---------------------------------------------------------------------------------------
// Sizes of sub-directories.

class DirectorySizesTest : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        App().treeMode = 0;
        // D:\TOP\DOCS: 10 bytes at its top, 200 and 3000 below; HIDDEN holds only hidden and
        // system files (7 and 40 bytes); LINKS holds links that lead back and out.
        ASSERT_TRUE(WriteFile(Host("TOP/DOCS/A.TXT"), std::string(10, 'x')));
        ASSERT_TRUE(WriteFile(Host("TOP/DOCS/SUB/B.TXT"), std::string(200, 'x')));
        ASSERT_TRUE(WriteFile(Host("TOP/DOCS/SUB/DEEPER/C.TXT"), std::string(3000, 'x')));
        ASSERT_TRUE(WriteFile(Host("TOP/HIDDEN/.secret"), std::string(7, 'x')));
        ASSERT_TRUE(WriteFile(Host("TOP/HIDDEN/SYS.BIN"), std::string(40, 'x')));
        SetStoredAttributes("D:\\TOP\\HIDDEN\\SYS.BIN", FILE_SYSTEM);
        ASSERT_TRUE(WriteFile(Host("TOP/LINKS/OWN.TXT"), std::string(5, 'x')));
        ASSERT_EQ(::symlink(Host("TOP").c_str(), Host("TOP/LINKS/LOOP").c_str()), 0);
        ASSERT_EQ(::symlink("/", Host("TOP/LINKS/ROOT").c_str()), 0);
        ASSERT_EQ(::symlink(Host("TOP/DOCS").c_str(), Host("TOP/DOCSLINK").c_str()), 0);
        ASSERT_TRUE(WriteFile(Host("TOP/FILE.TXT"), std::string(99, 'x')));
    }

    // The listing of D:\TOP\ with the sizes shown, by plain name.
    std::vector<std::pair<std::string, std::string>> Sizes(const std::string& mask, ULONG attribute)
    {
        InstallFileMask(mask);
        App().searchAttributes = static_cast<USHORT>(attribute);
        EXPECT_EQ(ReadDirectory(&App().fileList, "D:\\TOP\\", mask, attribute), NO_ERROR);
        TallyDirectorySizes();
        std::vector<std::pair<std::string, std::string>> sizes;
        for (const Item* item = App().fileList->first; item != nullptr; item = item->next) {
            std::string size = FileItemOf(item)->size();
            size.erase(0, size.find_first_not_of(' '));
            sizes.emplace_back(ItemPlainName(item), size);
        }
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }
    void TearDown() override
    {
        ItemListFree(&App().fileList);
        App().searchAttributes = 0x31;
        TreeTest::TearDown();
    }
};

using SizeTable = std::vector<std::pair<std::string, std::string>>;

SizeTable SortedTable(SizeTable table)
{
    std::sort(table.begin(), table.end());
    return table;
}

TEST_F(DirectorySizesTest, TotalsOfEveryFileBelowWhateverTheMask)
{
    // The link to DOCS keeps the size of its entry; the loop and "/" inside LINKS count as
    // entries of their own, so LINKS totals its one file.
    const SizeTable normal{{"..\\", "1"},      {"DOCS\\", "3210"}, {"DOCSLINK\\", "0"},
                           {"FILE.TXT", "99"}, {"HIDDEN\\", "0"},  {"LINKS\\", "5"}};
    EXPECT_EQ(Sizes("*", 0x31), SortedTable(normal));
    const SizeTable hiddenShown{{"..\\", "1"},      {"DOCS\\", "3210"}, {"DOCSLINK\\", "0"},
                                {"FILE.TXT", "99"}, {"HIDDEN\\", "47"}, {"LINKS\\", "5"}};
    EXPECT_EQ(Sizes("*", 0x37), SortedTable(hiddenShown));
    // The mask selects the listing, not what the totals count.
    const SizeTable masked{{"..\\", "1"}, {"DOCS\\", "3210"}, {"DOCSLINK\\", "0"}, {"HIDDEN\\", "0"}, {"LINKS\\", "5"}};
    EXPECT_EQ(Sizes("*.ZZZ;*.Q", 0x31), SortedTable(masked));
    EXPECT_EQ(App().fileMask, "*.ZZZ;*.Q");
    EXPECT_NE(App().maskPatterns, nullptr);
}

}  // namespace
