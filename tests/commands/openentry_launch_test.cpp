// Opening entries through the command language and the desktop: an association's command run
// on the opened file (README matching *.*), a file without one handed to the desktop's opener
// by its host path, and a second window started on a directory or a drive.
#include "commands/openentry.h"

#include "tests/commands/launch_fixture.h"

#include <unistd.h>

namespace {

using OpenEntryTest = LaunchTest;

// Builds a listing entry the way OpenEntry expects it, with a blank before the name and the
// extension kept apart. Size, attributes and date are filler. The caller frees the item.
Item* FileEntry(const std::string& name, const std::string& extension)
{
    return FileItemCreate(" " + name, extension, "      5", "----", "2000/01/01", "00:00", TAG_FILE);
}

// NOTES.TXT fits both patterns, so the order of the two Add calls decides: it gets "cat /", where
// / becomes the full path from the current directory and - leaves out @pause. README falls through
// to "view /f", which gets the bare name and the @pause line.
TEST_F(OpenEntryTest, AnAssociationRunsItsCommandOnTheFile)
{
    WithRecordingTerminal();
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "DOCS")));
    ASSERT_EQ(ChangeDirectory("D:\\DOCS\\"), NO_ERROR);
    AppState& app = App();
    app.associationList = ItemListCreate();
    ItemListAppend(app.associationList, ItemCreate("*.TXT~-cat /", 0));
    ItemListAppend(app.associationList, ItemCreate("*.*~view /f", 0));
    struct Case {
        const char* name;
        std::string fileName;
        std::string extension;
        std::string contents;
    } const cases[] = {
        {"README has no dot, so *.* takes it", "README", "", "view README\n@pause\n"},
        {"the first fitting pattern wins", "NOTES", ".TXT", "cat D:\\DOCS\\NOTES.TXT\n"},
    };
    for (const Case& c : cases) {
        ItemListFree(&app.tempFileList);
        Item* entry = FileEntry(c.fileName, c.extension);
        OpenEntry(entry);
        ItemFree(&entry);
        EXPECT_EQ(Contents(LaunchedFile()), c.contents) << c.name;
    }
}

// The one pattern in the list does not fit Picture.png, so the opener must receive the host path.
// The record is polled for because the opener may write it after OpenEntry has returned.
TEST_F(OpenEntryTest, AFileWithoutAnAssociationGoesToTheDesktop)
{
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "Picture.png"), "png"));
    App().associationList = ItemListCreate();
    ItemListAppend(App().associationList, ItemCreate("*.TXT~cat /", 0));
    Item* entry = FileEntry("Picture", ".png");
    OpenEntry(entry);
    ItemFree(&entry);
    const std::string record = drives_.Root() + "/opened.txt";
    EXPECT_TRUE(WaitFor([&] { return !testsupport::ReadFile(record).empty(); }));
    EXPECT_EQ(testsupport::ReadFile(record), drives_.Host('D', "Picture.png") + "\n");
    // A launched command would have put its file on this list, so a list that was not even created
    // shows that the command language was left alone.
    EXPECT_EQ(App().tempFileList, nullptr) << "no command was launched";
}

// The link to /bin/true gives a program that starts and ends at once, while GONE does not exist
// and yields error 2, file not found. The successful start has to come first, because the log is
// expected to be empty after it.
TEST_F(OpenEntryTest, ASecondWindowThatCannotStartIsLogged)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('C', "BIN")));
    ASSERT_EQ(symlink("/bin/true", drives_.Host('C', "BIN/OSTREL32").c_str()), 0);
    AppState& app = App();
    Item* drive = KItmCreate('D', DRIVE_FIXED);
    app.programPath = "C:\\BIN\\OSTREL32";
    StartNewWindow(drive);
    EXPECT_EQ(testsupport::ReadFile(drives_.Host('C', "OSTRELPM.DBG")), "") << "a started copy logs nothing";
    app.programPath = "C:\\BIN\\GONE";
    StartNewWindow(drive);
    EXPECT_NE(testsupport::ReadFile(drives_.Host('C', "OSTRELPM.DBG")).find("Error 2 from DosExecPgm"),
              std::string::npos);
    ItemFree(&drive);
}

}  // namespace
