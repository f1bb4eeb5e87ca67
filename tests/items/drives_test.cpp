// The drive list: ordered insertion and the count with and without the parent button,
// finding entries, and the refresh on real temporary drives (a mapped drive appearing and
// vanishing, entries classified once, the parent button following currentPath, the mark on
// the current drive, the default drive given back) and the classification tests.
#include "items/drives.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "items/diskitem.h"
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "platform/pmgpi.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The tags of the list in order, letters as themselves and the parent button as "^".
std::string Tags(const ItemList* list)
{
    std::string tags;
    for (const Item* item = list->first; item != nullptr; item = item->next)
        tags += item->tag == TAG_PARENT ? '^' : static_cast<char>(item->tag);
    return tags;
}

// The letters of the marked entries.
std::string Marked(const ItemList* list)
{
    std::string marked;
    for (const Item* item = list->first; item != nullptr; item = item->next) {
        if ((item->flags & ITEM_MARKED) != 0)
            marked += item->tag == TAG_PARENT ? '^' : static_cast<char>(item->tag);
    }
    return marked;
}

// The links are consistent both ways and `last` is the end.
void ExpectChainIntact(const ItemList* list)
{
    const Item* previous = nullptr;
    for (const Item* item = list->first; item != nullptr; item = item->next) {
        EXPECT_EQ(item->prev, previous);
        previous = item;
    }
    EXPECT_EQ(list->last, previous);
}

ULONG CurrentDisk()
{
    ULONG number = 0;
    ULONG map = 0;
    EXPECT_EQ(DosQueryCurrentDisk(&number, &map), NO_ERROR);
    return number;
}

class DriveListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        savedPath_ = App().currentPath;
        App().currentPath = "C:\\";
    }
    void TearDown() override
    {
        ItemListFree(&list);
        App().currentPath = savedPath_;
    }

    // Maps exactly the given letters, each to its own directory of the test's tree.
    void MapDrives(const std::string& letters)
    {
        std::string map;
        for (char letter : letters) {
            ASSERT_TRUE(testsupport::MakeDirs(drives.DriveRoot(letter)));
            if (!map.empty())
                map += ',';
            map += std::string(1, letter) + "=" + drives.DriveRoot(letter);
        }
        ::setenv("OSTREL_DRIVES", map.c_str(), 1);
        dos::ReloadDriveMap();
    }

    testsupport::TempDrives drives{"CDE"};
    ItemList* list = nullptr;

private:
    std::string savedPath_;
};

TEST_F(DriveListTest, InsertionKeepsTagOrderWhateverTheOrderOfArrival)
{
    const struct {
        const char* name;
        std::vector<LONG> arrivals;
        const char* order;
    } cases[] = {
        {"ascending", {'A', 'C', 'D', TAG_PARENT}, "ACD^"},
        {"descending", {TAG_PARENT, 'Z', 'D', 'C'}, "CDZ^"},
        {"mixed", {'D', 'C', TAG_PARENT, 'E', 'A', 'X'}, "ACDEX^"},
        {"one", {'H'}, "H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list = DriveListCreate();
        EXPECT_EQ(list->kind, static_cast<ULONG>(KIND_DRIVE));
        for (LONG tag : c.arrivals)
            ItemListAppend(list, KItmCreate(tag, tag == TAG_PARENT ? DRIVE_PARENT : DRIVE_FIXED));
        EXPECT_EQ(Tags(list), c.order);
        ExpectChainIntact(list);
        ItemListFree(&list);
    }
}

TEST_F(DriveListTest, CountKeepsASlotForTheParentButtonWhileItIsAbsent)
{
    list = DriveListCreate();
    EXPECT_EQ(ItemListCount(list), 1u) << "empty list";
    ItemListAppend(list, KItmCreate('C', DRIVE_FIXED));
    ItemListAppend(list, KItmCreate('D', DRIVE_FIXED));
    EXPECT_EQ(ItemListCount(list), 3u) << "two drives, no parent button";
    Item* parent = KItmCreate(TAG_PARENT, DRIVE_PARENT);
    ItemListAppend(list, parent);
    EXPECT_EQ(ItemListCount(list), 3u) << "two drives and the parent button";
    ASSERT_EQ(ItemListUnlink(list, parent), 1);
    ItemFree(&parent);
    EXPECT_EQ(ItemListCount(list), 3u) << "parent button removed again";
}

// The slot means the row's layout is the same at a root and below it.
TEST_F(DriveListTest, RowDoesNotReflowWhenTheParentButtonComesAndGoes)
{
    list = DriveListCreate();
    for (LONG tag : {'C', 'D', 'E', 'F'})
        ItemListAppend(list, KItmCreate(tag, DRIVE_FIXED));
    HPS screen = WinGetScreenPS(HWND_DESKTOP);
    LONG widest = 0;
    for (const Item* item = list->first; item != nullptr; item = item->next)
        widest = std::max(widest, DriveButtonWidth(item, screen));
    const LONG width = 2 * widest + 1;  // two columns
    ItemListLayout(list, screen, width);
    const RECTL rootCell = list->last->rect;
    const LONG rootRows = list->rows;
    ItemListAppend(list, KItmCreate(TAG_PARENT, DRIVE_PARENT));
    ItemListLayout(list, screen, width);
    WinReleasePS(screen);
    EXPECT_EQ(list->rows, rootRows);
    EXPECT_EQ(rootRows, 3);
    EXPECT_EQ(list->last->prev->rect.xLeft, rootCell.xLeft);
    EXPECT_EQ(list->last->prev->rect.yBottom, rootCell.yBottom);
}

TEST_F(DriveListTest, FindTakesEitherCaseAndAnglesForTheParentButton)
{
    list = DriveListCreate();
    ItemListAppend(list, KItmCreate('C', DRIVE_FIXED));
    ItemListAppend(list, KItmCreate('D', DRIVE_REMOVABLE));
    EXPECT_EQ(DriveListFind(list, '<'), nullptr) << "no parent button yet";
    ItemListAppend(list, KItmCreate(TAG_PARENT, DRIVE_PARENT));
    const struct {
        char character;
        LONG tag;  // 0: not found
    } cases[] = {{'d', 'D'}, {'D', 'D'}, {'c', 'C'}, {'<', TAG_PARENT}, {'>', TAG_PARENT}, {'e', 0}, {'?', 0}};
    for (const auto& c : cases) {
        Item* found = DriveListFind(list, c.character);
        if (c.tag == 0)
            EXPECT_EQ(found, nullptr) << c.character;
        else
            EXPECT_TRUE(found != nullptr && found->tag == c.tag) << c.character;
    }
    ItemList* empty = DriveListCreate();
    EXPECT_EQ(DriveListFind(empty, 'C'), nullptr);
    ItemListFree(&empty);
}

TEST_F(DriveListTest, RefreshFollowsDrivesThatAppearAndVanish)
{
    DriveListRefresh(&list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Tags(list), "CDE");
    Item* c = DriveListFind(list, 'C');
    Item* e = DriveListFind(list, 'E');

    MapDrives("CEF");
    DriveListRefresh(&list);
    EXPECT_EQ(Tags(list), "CEF") << "D vanished, F appeared in letter order";
    EXPECT_EQ(DriveListFind(list, 'C'), c) << "entries of drives that stay are kept";
    EXPECT_EQ(DriveListFind(list, 'E'), e);
    ExpectChainIntact(list);

    MapDrives("BCEFK");
    DriveListRefresh(&list);
    EXPECT_EQ(Tags(list), "BCEFK");
    EXPECT_EQ(DiskItemOf(DriveListFind(list, 'B'))->driveType, DRIVE_REMOVABLE) << "B is always removable";
}

TEST_F(DriveListTest, ALocalDriveIsClassifiedFixedOnce)
{
    DriveListRefresh(&list);
    for (char letter : {'C', 'D', 'E'}) {
        SCOPED_TRACE(letter);
        const DiskItem* disk = DiskItemOf(DriveListFind(list, letter));
        ASSERT_NE(disk, nullptr);
        EXPECT_EQ(disk->driveType, DRIVE_FIXED);
        EXPECT_EQ(disk->letter, letter);
    }
    // A drive is classified when it is first seen; a later refresh leaves its entry alone.
    DiskItemOf(DriveListFind(list, 'D'))->driveType = DRIVE_REMOTE;
    DriveListRefresh(&list);
    EXPECT_EQ(DiskItemOf(DriveListFind(list, 'D'))->driveType, DRIVE_REMOTE);
}

TEST_F(DriveListTest, ParentButtonAndMarkFollowCurrentPath)
{
    const struct {
        const char* path;
        const char* tags;
        const char* marked;
        ULONG count;
    } steps[] = {
        {"C:\\", "CDE", "C", 4}, {"C:\\SRC\\", "CDE^", "C", 4}, {"D:\\SRC\\LIB\\", "CDE^", "D", 4},
        {"e:\\", "CDE", "E", 4}, {"D:\\X\\", "CDE^", "D", 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.path);
        App().currentPath = step.path;
        if (list != nullptr)
            for (Item* item = list->first; item != nullptr; item = item->next)
                item->flags &= ~ITEM_REPAINT;
        DriveListRefresh(&list);
        EXPECT_EQ(Tags(list), step.tags);
        EXPECT_EQ(Marked(list), step.marked);
        EXPECT_EQ(ItemListCount(list), step.count);
    }
    // Only the entries whose mark changed are flagged for repaint.
    App().currentPath = "E:\\A\\";
    for (Item* item = list->first; item != nullptr; item = item->next)
        item->flags &= ~ITEM_REPAINT;
    DriveListRefresh(&list);
    std::string repaint;
    for (const Item* item = list->first; item != nullptr; item = item->next)
        if ((item->flags & ITEM_REPAINT) != 0)
            repaint += item->tag == TAG_PARENT ? '^' : static_cast<char>(item->tag);
    EXPECT_EQ(repaint, "DE");
}

TEST_F(DriveListTest, RefreshGivesTheDefaultDriveBack)
{
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);  // D:
    DriveListRefresh(&list);
    EXPECT_EQ(CurrentDisk(), 4u);
    ASSERT_EQ(DosSetDefaultDisk(5), NO_ERROR);  // E:
    DriveListRefresh(&list);
    EXPECT_EQ(CurrentDisk(), 5u);
}

TEST_F(DriveListTest, ClassificationOfLettersAndOfTheCurrentDrive)
{
    const struct {
        char drive;
        int removable;
        int remote;
    } cases[] = {
        {'a', 1, 1}, {'B', 1, 1},  // the diskette letters, without a test
        {'C', 0, 0}, {'d', 0, 0},  // local directories
        {'.', 0, 0},               // the current drive (C:)
    };
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    for (const auto& c : cases) {
        EXPECT_EQ(DriveIsRemovable(c.drive), c.removable) << c.drive;
        EXPECT_EQ(DriveIsRemote(c.drive), c.remote) << c.drive;
    }
}

TEST_F(DriveListTest, RemoteTestOfANonLetterIsLoggedAndAnswersNo)
{
    EXPECT_EQ(DriveIsRemote('1'), 0);
    if (LogFailureCount() != 0)
        GTEST_SKIP() << "the debug log could not be written earlier in this run";
    EXPECT_NE(testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG")).find(" Bad Path in Drives: 1:\n"),
              std::string::npos);
}

TEST_F(DriveListTest, RemovableTestOfANonLetterStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(DriveIsRemovable('1'), testing::ExitedWithCode(99), "");
}

// A drive in the map whose directory is missing has no medium: it is removable.
TEST_F(DriveListTest, ADriveWithoutItsDirectoryCountsAsRemovable)
{
    ASSERT_TRUE(testsupport::RemoveTree(drives.DriveRoot('E')));
    EXPECT_EQ(DriveIsRemovable('E'), 1);
    DriveListRefresh(&list);
    EXPECT_EQ(DiskItemOf(DriveListFind(list, 'E'))->driveType, DRIVE_REMOVABLE);
}

}  // namespace
