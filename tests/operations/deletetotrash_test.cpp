// The Delete command with "Delete to Trash" on: entries go to the desktop's trash with their
// .trashinfo, the read-only rules and the mask still hold, and a volume whose trash cannot be
// used asks before anything is deleted for good.
#include "resources/commandids.h"
#include "tests/operations/operations_fixture.h"

#include <cstdlib>

namespace {

// Runs each test with the trash switched on and the directory prompt off, so the boxes that do
// appear are about the trash or about a refusal.
class DeleteToTrashTest : public OperationsTest {
protected:
    void SetUp() override
    {
        // The base class goes first, so the two settings below have the last word.
        OperationsTest::SetUp();
        App().deleteToTrash = 1;
        App().promptDirectoryDelete = 0;
    }
    // XDG_DATA_HOME has to be set by now, as a string cannot be made from a null pointer.
    static std::string Trash() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash"; }
    // An entry counts as trashed only when both halves exist, the entry under files and its
    // description under info. lstat looks at the entry itself, so a trashed link is found whether
    // or not its target can be reached.
    static bool InTrash(const std::string& name)
    {
        struct stat status;
        return ::lstat((Trash() + "/files/" + name).c_str(), &status) == 0 &&
            ::lstat((Trash() + "/info/" + name + ".trashinfo").c_str(), &status) == 0;
    }
    void DeleteMarked(std::initializer_list<const char*> names)
    {
        ListAndMark("D:\\", names);
        AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
        Delete();
    }
};

TEST_F(DeleteToTrashTest, FilesTreesAndLinksGoToTheTrash)
{
    ASSERT_TRUE(Make("A FILE.TXT", "a"));
    ASSERT_TRUE(Make("TREE/SUB/IN.TXT", "in"));
    ASSERT_TRUE(Make("TARGET/KEEP.TXT", "keep"));
    ASSERT_EQ(::symlink(Host("TARGET").c_str(), Host("LINK").c_str()), 0);
    // LINK is marked with a backslash like the tree, yet it must arrive in the trash as a link.
    DeleteMarked({"A FILE.TXT", "TREE\\", "LINK\\"});
    EXPECT_FALSE(Exists("A FILE.TXT"));
    EXPECT_FALSE(Exists("TREE"));
    EXPECT_FALSE(Exists("LINK"));
    EXPECT_TRUE(InTrash("A FILE.TXT"));
    EXPECT_TRUE(InTrash("TREE"));
    EXPECT_TRUE(InTrash("LINK"));
    // The tree moves as a whole: its file is found at the same place below TREE, with its
    // contents.
    EXPECT_EQ(testsupport::ReadFile(Trash() + "/files/TREE/SUB/IN.TXT"), "in");
    EXPECT_EQ(testsupport::ReadFile(Host("TARGET/KEEP.TXT")), "keep");
    // The description records the original host path with the space written as %20, while the
    // entry itself keeps the space in its name.
    EXPECT_NE(testsupport::ReadFile(Trash() + "/info/A FILE.TXT.trashinfo").find("Path=" + Host("A%20FILE.TXT")),
              std::string::npos);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeleteToTrashTest, ReadOnlyRulesAndTheMaskStillHold)
{
    ASSERT_TRUE(Make("RO.TXT"));
    MakeReadOnly("RO.TXT");
    ASSERT_TRUE(Make("T/A.TXT"));
    ASSERT_TRUE(Make("T/B.C"));
    App().fileMask = "*.TXT";
    DeleteMarked({"RO.TXT", "T\\"});
    EXPECT_TRUE(Exists("RO.TXT")) << "a read-only file needs DELRODEFAULT";
    EXPECT_FALSE(InTrash("RO.TXT"));
    EXPECT_FALSE(Exists("T/A.TXT"));
    // The mask rules out moving T as a whole because B.C has to stay. A.TXT is moved alone and
    // lies directly under files, without the T it came from.
    EXPECT_TRUE(InTrash("A.TXT")) << "a matching file of the tree";
    EXPECT_TRUE(Exists("T/B.C"));
    const std::vector<ShownWindow> boxes = Boxes();
    // The one box is the refusal of RO.TXT. That T stays behind with B.C in it is no failure and
    // is not reported.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot Delete D:\\RO.TXT""\nThe file is read-only, and the Preferences do not allow deleting read-only files");
    ::chmod(Host("RO.TXT").c_str(), 0644);
}

TEST_F(DeleteToTrashTest, AnUnusableTrashAsksBeforeDeletingForGood)
{
    struct Case {
        const char* what;
        ULONG answer;
        bool deleted;
    };
    const Case cases[] = {{"Yes", MBID_YES, true}, {"No", MBID_NO, false}};
    ASSERT_TRUE(testsupport::MakeDirs(std::getenv("XDG_DATA_HOME")));
    // A plain file takes the place of the trash directory, so nothing can be created below it. The
    // data directory has to be made first, or the file could not be written.
    ASSERT_TRUE(testsupport::WriteFile(Trash(), "a file where the trash should be"));
    for (const Case& c : cases) {
        AutomationStop();
        AutomationStart();
        // The Yes case deletes both entries, so they are made again for the No case.
        ASSERT_TRUE(Make("A.TXT"));
        ASSERT_TRUE(Make("TREE/IN.TXT"));
        ListAndMark("D:\\", {"A.TXT", "TREE\\"});
        AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
        // Two answers, one for each marked entry: a Yes or No to the first question does not carry
        // over to the second.
        AutomationQueueMessageBox(c.answer);
        AutomationQueueMessageBox(c.answer);
        Delete();
        EXPECT_EQ(!Exists("A.TXT"), c.deleted) << c.what;
        EXPECT_EQ(!Exists("TREE"), c.deleted) << c.what;
        // Directories come first in the listing.
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u) << c.what;
        EXPECT_EQ(boxes[0].title, "DELETE TO TRASH") << c.what;
        // The tree is asked about once, as a whole, and its path appears without the trailing
        // backslash of the list.
        EXPECT_EQ(boxes[0].text, "Cannot move D:\\TREE to the trash. Delete it permanently ?") << c.what;
        EXPECT_EQ(boxes[0].style, MB_YESNO | MB_ICONQUESTION) << c.what;
        EXPECT_EQ(boxes[1].text, "Cannot move D:\\A.TXT to the trash. Delete it permanently ?") << c.what;
    }
}

}  // namespace
