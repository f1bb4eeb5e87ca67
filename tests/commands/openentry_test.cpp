// Opening entries: which association a file name gets, and the one-word argument of a second
// window on a directory entry or a drive button.
#include "commands/openentry.h"

#include "core/state.h"
#include "items/diskitem.h"
#include "items/fileitem.h"
#include "items/item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test an empty association list of its own in the global state, and puts the previous
// list back afterwards.
class AssociationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = App().associationList;
        App().associationList = ItemListCreate();
    }
    void TearDown() override
    {
        // The test's list is freed before the saved pointer returns; the other way round, the
        // saved list would be freed and the test's list lost.
        ItemListFree(&App().associationList);
        App().associationList = saved_;
    }
    static void Add(const std::string& text) { ItemListAppend(App().associationList, ItemCreate(text, 0)); }

private:
    ItemList* saved_ = nullptr;
};

// The order of the entries decides: NOTES.TXT fits both "*.TXT" and "*.*" and gets the command of
// the earlier one. The entry without a tilde is skipped even for a file of exactly that name,
// which falls through to "*.*".
TEST_F(AssociationTest, TheFirstFittingPatternGivesTheCommand)
{
    Add("no tilde here");
    Add("*.TXT~  e /  ");
    Add("*.C~cc /");
    Add("*.*~view /");
    struct Case {
        const char* name;
        const char* fileName;
        const char* command;
    } const cases[] = {
        {"first fitting entry, command trimmed", "NOTES.TXT", "e /"},
        {"case does not matter", "main.c", "cc /"},
        {"a name without a dot fits *.*", "README", "view /"},
        {"an entry without a tilde is never a pattern", "no tilde here", "view /"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssociationFor(c.fileName), c.command) << c.name;
}

TEST_F(AssociationTest, NoFittingPatternGivesNoCommand)
{
    Add("*.TXT~e /");
    EXPECT_EQ(AssociationFor("PICTURE.PNG"), "");
    // Freeing through the pointer's address leaves no list, which must give the same empty answer
    // as a list without a fitting pattern.
    ItemListFree(&App().associationList);
    EXPECT_EQ(AssociationFor("NOTES.TXT"), "") << "no list at all";
}

TEST(NewWindowArgumentTest, DirectoryEntriesAndDriveButtons)
{
    AppState& app = App();
    // The application state is global, so the three values changed here are saved and restored at
    // the end.
    const std::string savedPath = app.currentPath;
    const std::string savedMask = app.fileMask;
    const std::string savedProgram = app.programPath;
    app.currentPath = "D:\\SRC\\";
    // The mask holds two patterns and must arrive whole, semicolon included, behind the directory.
    app.fileMask = "*.C;*.H";
    app.programPath = "H:\\BIN\\OSTREL32";

    Item* directory = FileItemCreate(" LIB\\", "", "       ", "----", "2000/01/01", "00:00", TAG_DIRECTORY);
    Item* file = FileItemCreate(" MAIN", ".C", "     10", "----", "2000/01/01", "00:00", TAG_FILE);
    Item* drive = KItmCreate('E', DRIVE_FIXED);
    Item* parent = KItmCreate(TAG_PARENT, DRIVE_PARENT);
    struct Case {
        const char* name;
        const Item* entry;
        const char* argument;
    } const cases[] = {
        {"a directory entry", directory, "H:\\BIN\\OSTREL32 D:\\SRC\\LIB\\*.C;*.H"},
        {"a drive button", drive, "H:\\BIN\\OSTREL32 E:\\*.C;*.H"},
        {"the parent button is ignored", parent, ""},
        {"a file is ignored", file, ""},
        {"no entry", nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewWindowArgument(c.entry), c.argument) << c.name;

    // The cases point to these items, so they are freed only after the loop.
    for (Item* item : {directory, file, drive, parent})
        ItemFree(&item);
    app.currentPath = savedPath;
    app.fileMask = savedMask;
    app.programPath = savedProgram;
}

}  // namespace
