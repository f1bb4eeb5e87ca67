// The Delete command through the real dispatch, its dialogs and its worker: what is
// confirmed, what the directory prompts and the mask leave, the read-only settings, Cancel,
// links inside trees, a second Delete while one runs, a failure and its box, the refresh.
#include "resources/commandids.h"
#include "app/menustate.h"
#include "items/currentdir.h"
#include "operations/delete.h"
#include "tests/operations/operations_fixture.h"

#include <unistd.h>

namespace {

using DeleteTest = OperationsTest;

DialogScript ConfirmYes()
{
    return DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES);
}

TEST_F(DeleteTest, NothingMarkedShowsNothing)
{
    ASSERT_TRUE(Make("SUB/A.TXT"));
    ListAndMark("D:\\SUB\\", {"..\\"});
    Delete();
    EXPECT_TRUE(AutomationShown().empty());
    EXPECT_TRUE(Exists("SUB/A.TXT"));
}

TEST_F(DeleteTest, EveryLineTakenOffDeletesNothingAndShowsNoProgress)
{
    ASSERT_TRUE(Make("A.TXT"));
    ASSERT_TRUE(Make("B.TXT"));
    ListAndMark("D:\\", {"A.TXT", "B.TXT"});
    AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE)
                              .selectItem(ID_CONFIRM_LIST, 1)
                              .enterItem(ID_CONFIRM_LIST)
                              .selectItem(ID_CONFIRM_LIST, 0)
                              .enterItem(ID_CONFIRM_LIST)
                              .click(ID_CONFIRM_YES));
    AutomationQueueDialog(DialogScript(DLG_DELETING));
    Delete();
    EXPECT_TRUE(Exists("A.TXT"));
    EXPECT_TRUE(Exists("B.TXT"));
    EXPECT_FALSE(DialogShown(DLG_DELETING));
    EXPECT_EQ(AutomationPending(), 1u) << "no Deleting Files dialog took its script";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeleteTest, OneLineTakenOffStays)
{
    ASSERT_TRUE(Make("A.TXT"));
    ASSERT_TRUE(Make("B.TXT"));
    ListAndMark("D:\\", {"A.TXT", "B.TXT"});
    AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE)
                              .selectItem(ID_CONFIRM_LIST, 0)
                              .enterItem(ID_CONFIRM_LIST)
                              .click(ID_CONFIRM_YES));
    AutomationQueueDialog(DialogScript(DLG_DELETING));
    Delete();
    EXPECT_TRUE(Exists("A.TXT"));
    EXPECT_FALSE(Exists("B.TXT"));
    EXPECT_TRUE(DialogShown(DLG_DELETING));
}

TEST_F(DeleteTest, NoOrEscapeInTheConfirmationDeletesNothing)
{
    struct Case {
        const char* what;
        DialogScript script;
    };
    const Case cases[] = {
        {"No", DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_NO)},
        {"Esc", DialogScript(DLG_CONFIRM_DELETE).key(VK_ESC)},
    };
    ASSERT_TRUE(Make("A.TXT"));
    for (const Case& c : cases) {
        ListAndMark("D:\\", {"A.TXT"});
        AutomationQueueDialog(c.script);
        Delete();
        EXPECT_TRUE(Exists("A.TXT")) << c.what;
        EXPECT_FALSE(DialogShown(DLG_DELETING)) << c.what;
    }
}

TEST_F(DeleteTest, NoToOneDirectoryPromptDeletesEverythingElse)
{
    ASSERT_TRUE(Make("ONE/X.TXT"));
    ASSERT_TRUE(Make("TWO/DEEP/Y.TXT"));
    ASSERT_TRUE(Make("F.TXT"));
    ListAndMark("D:\\", {"ONE\\", "TWO\\", "F.TXT"});
    AutomationQueueDialog(ConfirmYes());
    AutomationQueueMessageBox(MBID_NO);   // ONE
    AutomationQueueMessageBox(MBID_YES);  // TWO
    Delete();
    EXPECT_TRUE(Exists("ONE/X.TXT"));
    EXPECT_FALSE(Exists("TWO"));
    EXPECT_FALSE(Exists("F.TXT"));
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "DELETE SUB-DIRECTORY ?");
    EXPECT_EQ(boxes[0].text, "Delete All Files and Sub-directories under D:\\ONE\\ ?");
    EXPECT_EQ(boxes[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes[0].owner, App().frameWindow);
    EXPECT_EQ(boxes[1].text, "Delete All Files and Sub-directories under D:\\TWO\\ ?");
    EXPECT_EQ(Refreshes(), 1);
    EXPECT_EQ(MenuItemDisabled(IDM_DELETE), 0) << "the Delete item is back";
}

TEST_F(DeleteTest, WithoutThePromptTreesGoWithoutAsking)
{
    App().promptDirectoryDelete = 0;
    ASSERT_TRUE(Make("ONE/X.TXT"));
    ListAndMark("D:\\", {"ONE\\"});
    AutomationQueueDialog(ConfirmYes());
    Delete();
    EXPECT_FALSE(Exists("ONE"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeleteTest, MaskLimitedTreeDeleteLeavesTheDirectoryWithoutABox)
{
    ASSERT_TRUE(Make("T/A.TXT"));
    ASSERT_TRUE(Make("T/B.C"));
    ASSERT_TRUE(Make("T/SUB/C.TXT"));
    ASSERT_TRUE(Make("T/SUB/D.C"));
    ListAndMark("D:\\", {"T\\"});
    App().fileMask = "*.TXT";
    AutomationQueueDialog(ConfirmYes());
    AutomationQueueMessageBox(MBID_YES);
    Delete();
    EXPECT_FALSE(Exists("T/A.TXT"));
    EXPECT_FALSE(Exists("T/SUB/C.TXT"));
    EXPECT_TRUE(Exists("T/B.C"));
    EXPECT_TRUE(Exists("T/SUB/D.C"));
    EXPECT_EQ(Boxes().size(), 1u) << "only the directory prompt";
}

TEST_F(DeleteTest, ReadOnlyFilesFollowTheirSettings)
{
    struct Case {
        const char* what;
        const char* file;  // below D:
        bool inTree;       // inside the marked directory T, else marked itself
        USHORT deleteRO;   // DELRODEFAULT
        USHORT replaceRO;  // REPRODEFAULT
        bool deleted;
    };
    const Case cases[] = {
        {"marked, delete allowed", "R.TXT", false, 1, 0, true},
        {"marked, delete not allowed", "R.TXT", false, 0, 1, false},
        {"in a tree, replace allowed", "T/R.TXT", true, 0, 1, true},
        {"in a tree, replace not allowed", "T/R.TXT", true, 1, 0, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Make(c.file));
        MakeReadOnly(c.file);
        App().deleteReadOnly = c.deleteRO;
        App().replaceReadOnly = c.replaceRO;
        App().promptDirectoryDelete = 0;
        AutomationStop();
        AutomationStart();
        ListAndMark("D:\\", {c.inTree ? "T\\" : "R.TXT"});
        AutomationQueueDialog(ConfirmYes());
        Delete();
        EXPECT_EQ(!Exists(c.file), c.deleted) << c.what;
        bool reported = false;
        for (const ShownWindow& box : Boxes())
            reported = reported || box.text == std::string("Cannot Delete D:\\") + (c.inTree ? "T\\R.TXT" : "R.TXT") +
                    "\nThe file is read-only, and the Preferences do not allow deleting read-only files";
        EXPECT_EQ(reported, !c.deleted) << c.what;
        ::chmod(Host(c.file).c_str(), 0644);
        testsupport::RemoveTree(Host("T"));
        ::unlink(Host("R.TXT").c_str());
    }
}

TEST_F(DeleteTest, AFailingDeleteIsReportedAndTheJobGoesOn)
{
    ASSERT_TRUE(Make("A.TXT"));
    ASSERT_TRUE(Make("GONE.TXT"));
    ASSERT_TRUE(Make("Z.TXT"));
    ListAndMark("D:\\", {"A.TXT", "GONE.TXT", "Z.TXT"});
    ::unlink(Host("GONE.TXT").c_str());
    AutomationQueueDialog(ConfirmYes());
    AutomationQueueMessageBox(MBID_OK);
    Delete();
    EXPECT_FALSE(Exists("A.TXT"));
    EXPECT_FALSE(Exists("Z.TXT"));
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot Delete D:\\GONE.TXT\nThe file is not there any more") << "with the reason";
    EXPECT_EQ(boxes[0].title, "DELETE ERROR");
    EXPECT_EQ(boxes[0].style, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_NE(boxes[0].owner, App().frameWindow) << "owned by the Deleting Files dialog";
}

TEST_F(DeleteTest, CancelStopsBeforeTheNextFile)
{
    struct Case {
        const char* what;
        bool button;  // the Cancel button before the first file, else Cancel in the failure box of B
        std::vector<const char*> left;
    };
    const Case cases[] = {
        {"Cancel button", true, {"A.TXT", "B.TXT", "C.TXT"}},
        {"Cancel in the failure box", false, {"C.TXT"}},
    };
    for (const Case& c : cases) {
        AutomationStop();
        AutomationStart();
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
            ASSERT_TRUE(Make(name));
        ListAndMark("D:\\", {"A.TXT", "B.TXT", "C.TXT"});
        if (!c.button)
            ::unlink(Host("B.TXT").c_str());
        AutomationQueueDialog(ConfirmYes());
        if (c.button) {
            // The worker waits for the dialog to show its first path, which it cannot before
            // the window thread serves it: Cancel comes first.
            Run(IDM_DELETE);
            const HWND dialog = DeletingDialog();
            ASSERT_NE(dialog, 0u) << c.what;
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(ID_DELETING_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            EXPECT_FALSE(WinIsWindowVisible(dialog)) << c.what << ": hidden at once";
            ASSERT_TRUE(WaitForDeleteJob());
            App().scanBusy = 0;
        } else {
            AutomationQueueMessageBox(MBID_CANCEL);
            Delete();
        }
        for (const char* name : c.left)
            EXPECT_TRUE(Exists(name)) << c.what << ": " << name;
        EXPECT_FALSE(Exists("A.TXT") && !c.button) << c.what;
        EXPECT_EQ(Refreshes(), 1) << c.what << ": the current directory is refreshed after a cancel";
        MessageLog::clear();
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
            ::unlink(Host(name).c_str());
    }
}

TEST_F(DeleteTest, CancelAtOnceKeepsAWholeTree)
{
    for (int top = 0; top < 4; ++top) {
        for (int sub = 0; sub < 4; ++sub)
            ASSERT_TRUE(Make("T/D" + std::to_string(top) + "/S" + std::to_string(sub) + "/F.TXT"));
    }
    App().promptDirectoryDelete = 0;
    ListAndMark("D:\\", {"T\\"});
    AutomationQueueDialog(ConfirmYes());
    Run(IDM_DELETE);
    ASSERT_NE(DeletingDialog(), 0u);
    WinSendMsg(DeletingDialog(), WM_COMMAND, MPFROMSHORT(ID_DELETING_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    ASSERT_TRUE(WaitForDeleteJob());
    for (int top = 0; top < 4; ++top) {
        for (int sub = 0; sub < 4; ++sub)
            EXPECT_TRUE(Exists("T/D" + std::to_string(top) + "/S" + std::to_string(sub) + "/F.TXT")) << top << sub;
    }
    EXPECT_TRUE(Boxes().empty()) << "a cancelled tree is not reported as a failed removal";
}

TEST_F(DeleteTest, ADeepAndWideTreeGoesCompletely)
{
    for (int top = 0; top < 6; ++top) {
        for (int sub = 0; sub < 5; ++sub) {
            for (int file = 0; file < 3; ++file) {
                const std::string dir = "T/D" + std::to_string(top) + "/S" + std::to_string(sub);
                ASSERT_TRUE(Make(dir + "/X/Y/F" + std::to_string(file)));
                ASSERT_TRUE(Make(dir + "/F" + std::to_string(file)));
            }
        }
    }
    App().promptDirectoryDelete = 0;
    ListAndMark("D:\\", {"T\\"});
    AutomationQueueDialog(ConfirmYes());
    Delete();
    EXPECT_FALSE(Exists("T"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeleteTest, LinksAreRemovedAsLinksAndTheirTargetsStay)
{
    ASSERT_TRUE(Make("KEEP/INSIDE/PRECIOUS.TXT"));
    ASSERT_TRUE(Make("KEEPFILE.TXT"));
    ASSERT_TRUE(Make("T/A.TXT"));
    ASSERT_EQ(::symlink(Host("KEEP").c_str(), Host("T/TODIR").c_str()), 0);
    ASSERT_EQ(::symlink(Host("KEEPFILE.TXT").c_str(), Host("T/TOFILE").c_str()), 0);
    ASSERT_EQ(::symlink(Host("KEEP").c_str(), Host("MARKEDLINK").c_str()), 0);
    ASSERT_EQ(::symlink(Host("KEEPFILE.TXT").c_str(), Host("FILELINK").c_str()), 0);
    // With both read-only settings on, a link still goes as itself: its target stays read-only.
    MakeReadOnly("KEEPFILE.TXT");
    App().deleteReadOnly = 1;
    App().replaceReadOnly = 1;
    App().promptDirectoryDelete = 0;
    ListAndMark("D:\\", {"T\\", "MARKEDLINK\\", "FILELINK"});
    AutomationQueueDialog(ConfirmYes());
    Delete();
    EXPECT_FALSE(Exists("T"));
    EXPECT_FALSE(Exists("MARKEDLINK"));
    EXPECT_FALSE(Exists("FILELINK"));
    EXPECT_TRUE(Exists("KEEP/INSIDE/PRECIOUS.TXT"));
    EXPECT_TRUE(Exists("KEEPFILE.TXT"));
    struct stat status;
    ASSERT_EQ(::stat(Host("KEEPFILE.TXT").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0222, 0u) << "the target is still read-only";
    EXPECT_TRUE(Boxes().empty());
    ::chmod(Host("KEEPFILE.TXT").c_str(), 0644);
}

TEST_F(DeleteTest, ASecondDeleteWhileOneRunsIsRefused)
{
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(Make("T/F" + std::to_string(i)));
    ASSERT_TRUE(Make("OTHER.TXT"));
    App().promptDirectoryDelete = 0;
    ListAndMark("D:\\", {"T\\"});
    AutomationQueueDialog(ConfirmYes());
    Run(IDM_DELETE);
    ASSERT_TRUE(DeleteJobRunning()) << "the worker waits for its dialog";

    Entry("T\\")->flags &= ~ITEM_MARKED;
    Entry("OTHER.TXT")->flags |= ITEM_MARKED;
    Run(IDM_DELETE);
    std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "DELETE IN PROGRESS");
    EXPECT_EQ(boxes[0].text, "A Delete is in Progress, Try Again When it has Finished");

    bool sawDisabled = false;
    for (int round = 0; round < 20000 && DeleteJobRunning(); ++round) {
        Pump();
        sawDisabled = sawDisabled || (DeleteJobRunning() && MenuItemDisabled(IDM_DELETE));
    }
    ASSERT_TRUE(WaitForDeleteJob());
    EXPECT_TRUE(sawDisabled) << "the Delete item is disabled while the dialog is up";
    EXPECT_EQ(MenuItemDisabled(IDM_DELETE), 0);
    EXPECT_FALSE(Exists("T"));
    EXPECT_TRUE(Exists("OTHER.TXT")) << "nothing was queued";
}

// Without a job (the window thread deletes a tree itself) a failure is shown at once.
TEST_F(DeleteTest, ATreeWithoutAJobShowsItsFailuresAtOnce)
{
    ASSERT_TRUE(Make("T/A.TXT"));
    ASSERT_TRUE(Make("T/RO.TXT"));
    MakeReadOnly("T/RO.TXT");
    App().currentPath = "D:\\";
    DeleteTree("D:\\", "T\\", nullptr);
    EXPECT_FALSE(Exists("T/A.TXT"));
    EXPECT_TRUE(Exists("T/RO.TXT"));
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot Delete D:\\T\\RO.TXT""\nThe file is read-only, and the Preferences do not allow deleting read-only files");
    EXPECT_EQ(boxes[0].title, "DELETE ERROR");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[0].owner, App().frameWindow);
    ::chmod(Host("T/RO.TXT").c_str(), 0644);
}

// The user may go on browsing while a delete runs: the job leaves the current directory where
// the user took it, and refreshes nothing the window no longer shows.
TEST_F(DeleteTest, BrowsingOnWhileADeleteRunsStaysWhereTheUserWent)
{
    for (int sub = 0; sub < 5; ++sub)
        ASSERT_TRUE(Make("T/S" + std::to_string(sub) + "/F.TXT"));
    ASSERT_TRUE(MakeDir("OTHER"));
    App().promptDirectoryDelete = 0;
    ListAndMark("D:\\", {"T\\"});
    AutomationQueueDialog(ConfirmYes());
    Run(IDM_DELETE);
    ASSERT_TRUE(DeleteJobRunning());
    ASSERT_EQ(ChangeDirectory("D:\\OTHER\\"), NO_ERROR);
    ASSERT_TRUE(WaitForDeleteJob());
    EXPECT_FALSE(Exists("T"));
    EXPECT_EQ(App().currentPath, "D:\\OTHER\\");
    std::string current;
    ASSERT_EQ(DosQueryCurrentDir(4, current), NO_ERROR);
    EXPECT_EQ(current, "OTHER");
    EXPECT_EQ(Refreshes(), 0);
}

TEST_F(DeleteTest, TreeViewRefreshesAtTheEnd)
{
    AppState& app = App();
    ASSERT_TRUE(Make("T/A.TXT"));
    ASSERT_TRUE(Make("T/B.TXT"));
    app.currentPath = "D:\\";
    app.treeMode = 1;
    app.fileList = FileListCreate();
    ScanDirectory(app.fileList, "D:\\T\\", "*", 0x31, EntryPath::WithDirectory);
    Item* entry = Entry("D:\\T\\A.TXT");
    ASSERT_NE(entry, nullptr);
    entry->flags |= ITEM_MARKED;
    AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
    Delete();
    EXPECT_FALSE(Exists("T/A.TXT"));
    EXPECT_TRUE(Exists("T/B.TXT"));
    EXPECT_EQ(Refreshes(), 1);
}

}  // namespace
