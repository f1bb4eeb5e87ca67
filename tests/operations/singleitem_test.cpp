// Clone, Rename, Create New Directory and Change Attributes through the real dispatch and
// their dialogs: existing targets with Yes and No, the same file under another spelling,
// moves across directories, long names, attributes read back through the platform, the tree
// view, failures and their boxes.
#include "resources/commandids.h"
#include "items/item.h"
#include "resources/stringids.h"
#include "tests/operations/operations_fixture.h"

#include <string>

namespace {

using testsupport::ReadFile;

// Runs the commands that act on marked entries, or on a typed name, through their real dispatch
// and checks what they leave on drive D:. A test makes files, marks them with ListAndMark, queues
// the answers to the dialog and boxes, and only then calls Run, because the dialogs are answered
// from that queue while the command runs. The results are read back from the host directory, from
// the platform's attributes and from the recorded windows that Boxes filters. Tests that loop over
// cases share one drive and one recording, so each round sets up both afresh.
class SingleItemTest : public OperationsTest {
protected:
    // The New File Name dialog answered with the name typed.
    static void TypeName(const std::string& name)
    {
        AutomationQueueDialog(DialogScript(DLG_FILE_NAME).setText(ID_FILE_NAME_ENTRY, name).click(ID_FILE_NAME_OK));
    }

    // Takes a drive path such as D:\F.TXT, unlike Exists and ReadFile, which are given host paths.
    // The question goes through the platform because hidden, system and archived are not host mode
    // bits.
    static ULONG Attributes(const std::string& path)
    {
        FILESTATUS3 status;
        EXPECT_EQ(DosQueryPathInfo(path, FIL_STANDARD, &status), NO_ERROR) << path;
        return status.attrFile;
    }
};

TEST_F(SingleItemTest, NothingMarkedClonesAndRenamesNothing)
{
    ASSERT_TRUE(Make("SUB/A.TXT"));
    // The parent entry is the only one marked. It must not count as something to clone or rename,
    // so no dialog is queued and none may appear.
    ListAndMark("D:\\SUB\\", {"..\\"});
    for (USHORT command : {IDM_CLONE, IDM_RENAME}) {
        EXPECT_TRUE(Run(command)) << command << ": the listing is read again";
        EXPECT_TRUE(AutomationShown().empty()) << command;
    }
}

TEST_F(SingleItemTest, CloneOntoAnExistingNameAsks)
{
    struct Case {
        const char* what;
        ULONG answer;
        const char* expected;  // the target's contents afterwards
    };
    const Case cases[] = {{"Yes overwrites", MBID_YES, "source"}, {"No skips", MBID_NO, "old"}};
    for (const Case& c : cases) {
        // Restarting the automation empties the record of shown windows; without it the second
        // round would count the first round's box too and the size check of 1 would fail.
        AutomationStop();
        AutomationStart();
        // Both files are written again in each round: after Yes, B.TXT holds "source", and the No
        // round could not show that "old" survived.
        ASSERT_TRUE(Make("A.TXT", "source"));
        ASSERT_TRUE(Make("B.TXT", "old"));
        ListAndMark("D:\\", {"A.TXT"});
        TypeName("B.TXT");
        AutomationQueueMessageBox(c.answer);
        Run(IDM_CLONE);
        EXPECT_EQ(ReadFile(Host("B.TXT")), c.expected) << c.what;
        EXPECT_EQ(ReadFile(Host("A.TXT")), "source") << c.what;
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].title, "FILE EXISTS");
        EXPECT_EQ(boxes[0].text, "File D:\\B.TXT Already Exists, Overwrite It ?");
        EXPECT_EQ(boxes[0].style, MB_YESNO | MB_ICONQUESTION);
    }
}

TEST_F(SingleItemTest, CloneOntoItselfNeverTruncatesIt)
{
    struct Case {
        const char* what;
        const char* typed;
    };
    // Names on the drive match without regard to case, so DATA.BIN reaches data.bin. Comparing the
    // typed text with the marked name would catch the first case and miss the second.
    const Case cases[] = {{"the same name", "data.bin"}, {"another spelling", "DATA.BIN"}};
    ASSERT_TRUE(Make("data.bin", "precious contents"));
    for (const Case& c : cases) {
        AutomationStop();
        AutomationStart();
        ListAndMark("D:\\", {"data.bin"});
        TypeName(c.typed);
        // A Yes is ready in case an overwrite question comes, so that a clone which went ahead
        // would damage the file and be noticed. The one box expected is the error instead.
        AutomationQueueMessageBox(MBID_YES);
        Run(IDM_CLONE);
        EXPECT_EQ(ReadFile(Host("data.bin")), "precious contents") << c.what;
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].title, "CLONE ERROR") << c.what;
        // The message repeats the name as typed, DATA.BIN in the second case, and not the spelling
        // on disk.
        EXPECT_EQ(boxes[0].text, std::string("Cannot Write D:\\") + c.typed) << c.what;
    }
}

TEST_F(SingleItemTest, CloneShowsTheOldNameAndCopies)
{
    ASSERT_TRUE(Make("A.TXT", "text"));
    ListAndMark("D:\\", {"A.TXT"});
    // The blanks around the name must be dropped: the copy is looked for as COPY.TXT.
    TypeName("  COPY.TXT  ");
    Run(IDM_CLONE);
    EXPECT_EQ(ReadFile(Host("COPY.TXT")), "text");
    EXPECT_EQ(ReadFile(Host("A.TXT")), "text");
    // A finished clone also puts the directory shown at the head of the quick directory list.
    ASSERT_NE(App().quickDirList, nullptr);
    EXPECT_EQ(App().quickDirList->first->text, "D:\\");
}

TEST_F(SingleItemTest, RenameMovesFilesAndDirectories)
{
    struct Case {
        const char* what;
        const char* directory;  // the directory shown
        const char* marked;
        const char* typed;
        const char* before;  // below D:
        const char* after;
    };
    const Case cases[] = {
        {"a file", "D:\\", "A.TXT", "B.TXT", "A.TXT", "B.TXT"},
        {"into a sub-directory", "D:\\", "A.TXT", "SUB\\A.TXT", "A.TXT", "SUB/A.TXT"},
        {"up to the parent", "D:\\SUB\\", "A.TXT", "..\\UP.TXT", "SUB/A.TXT", "UP.TXT"},
        {"a full path", "D:\\", "A.TXT", "D:\\SUB\\FULL.TXT", "A.TXT", "SUB/FULL.TXT"},
        {"a directory", "D:\\", "OLD\\", "NEW", "OLD/IN.TXT", "NEW/IN.TXT"},
        {"another spelling", "D:\\", "mixed.txt", "MIXED.TXT", "mixed.txt", "MIXED.TXT"},
    };
    for (const Case& c : cases) {
        AutomationStop();
        AutomationStart();
        ASSERT_TRUE(MakeDir("SUB"));
        // The case's own description is the contents, so a file left by another round cannot pass
        // for the one renamed here.
        ASSERT_TRUE(Make(c.before, c.what));
        ListAndMark(c.directory, {c.marked});
        TypeName(c.typed);
        Run(IDM_RENAME);
        EXPECT_EQ(ReadFile(Host(c.after)), c.what) << c.what;
        // In the last case the new name already resolves to the file itself, and even that must
        // not raise the overwrite question.
        EXPECT_TRUE(Boxes().empty()) << c.what;
        // The targets are removed so that no later round meets an existing name and gets a
        // question it has no answer for.
        testsupport::RemoveTree(Host("SUB"));
        testsupport::RemoveTree(Host("NEW"));
        ::unlink(Host(c.after).c_str());
    }
    // The new spelling is the name on disk, not only a second way to reach it.
    ASSERT_TRUE(Make("mixed.txt"));
    ListAndMark("D:\\", {"mixed.txt"});
    TypeName("MiXeD.TxT");
    Run(IDM_RENAME);
    // Both checks are needed: a rename that took names differing only in case for equal, and did
    // nothing, would leave mixed.txt in place.
    EXPECT_TRUE(Exists("MiXeD.TxT"));
    EXPECT_FALSE(Exists("mixed.txt"));
}

TEST_F(SingleItemTest, RenameOntoAnExistingNameAsksAndReplacesInOneStep)
{
    struct Case {
        const char* what;
        ULONG answer;
        bool replaced;
    };
    const Case cases[] = {{"Yes", MBID_YES, true}, {"No", MBID_NO, false}};
    for (const Case& c : cases) {
        AutomationStop();
        AutomationStart();
        ASSERT_TRUE(Make("A.TXT", "new"));
        ASSERT_TRUE(Make("B.TXT", "old"));
        ListAndMark("D:\\", {"A.TXT"});
        TypeName("B.TXT");
        AutomationQueueMessageBox(c.answer);
        Run(IDM_RENAME);
        EXPECT_EQ(ReadFile(Host("B.TXT")), c.replaced ? "new" : "old") << c.what;
        // Yes uses up the source, since this is a move; No must leave both files as they were.
        EXPECT_EQ(Exists("A.TXT"), !c.replaced) << c.what;
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].title, "FILE EXISTS") << c.what;
        EXPECT_EQ(boxes[0].text, "File D:\\B.TXT Already Exists, Overwrite It ?") << c.what;
        ::unlink(Host("A.TXT").c_str());
    }
}

TEST_F(SingleItemTest, RefusedRenamesAreReported)
{
    struct Case {
        const char* what;
        const char* typed;
        bool readOnlyTarget;
        const char* title;
        std::string text;
        ULONG style;
    };
    std::string access;
    WinLoadString(App().anchorBlock, 0, IDS_RENAME_ACCESS, access);
    const Case cases[] = {
        {"a read-only target", "RO.TXT", true, "Ostrel/PM", access, MB_OK | MB_ICONHAND},
        {"a missing directory", "NOWHERE\\X.TXT", false, "RENAME ERROR", "Cannot Rename to D:\\NOWHERE\\X.TXT",
         MB_OK | MB_ICONEXCLAMATION},
    };
    // The table compares against the loaded string; this pins its wording, so a wrong or empty
    // resource cannot match itself.
    ASSERT_EQ(access, "Access Violation, Rename not done");
    for (const Case& c : cases) {
        AutomationStop();
        AutomationStart();
        ASSERT_TRUE(Make("A.TXT", "a"));
        if (c.readOnlyTarget) {
            ASSERT_TRUE(Make(c.typed, "keep"));
            // A POSIX rename replaces a target whatever the target's own mode, so the refusal has
            // to come from the program or its platform layer. The mode is set after the contents
            // are written.
            MakeReadOnly(c.typed);
            AutomationQueueMessageBox(MBID_YES);
        }
        ListAndMark("D:\\", {"A.TXT"});
        TypeName(c.typed);
        Run(IDM_RENAME);
        EXPECT_TRUE(Exists("A.TXT")) << c.what;
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_FALSE(boxes.empty()) << c.what;
        // The last box is the one compared, because the overwrite question answered with Yes can
        // come before the refusal.
        EXPECT_EQ(boxes.back().title, c.title) << c.what;
        EXPECT_EQ(boxes.back().text, c.text) << c.what;
        EXPECT_EQ(boxes.back().style, c.style) << c.what;
        if (c.readOnlyTarget) {
            EXPECT_EQ(ReadFile(Host(c.typed)), "keep") << c.what;
        }
    }
}

TEST_F(SingleItemTest, ABlankNameKeepsTheDialogOpen)
{
    ASSERT_TRUE(Make("A.TXT"));
    ListAndMark("D:\\", {"A.TXT"});
    // Three blanks are not an empty entry; only after trimming is there nothing left for OK to
    // accept.
    AutomationQueueDialog(DialogScript(DLG_FILE_NAME).setText(ID_FILE_NAME_ENTRY, "   ").click(ID_FILE_NAME_OK));
    Run(IDM_RENAME);
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].result, DID_CANCEL) << "still open after OK, so the hook closed it";
    EXPECT_TRUE(Exists("A.TXT"));
}

TEST_F(SingleItemTest, LongNamesAreNotCut)
{
    // With its extension the name has 204 characters, below the usual host limit of 255 for one
    // name, so a shorter result would mean a buffer in the program cut it.
    const std::string longName = std::string(200, 'n') + ".TXT";
    const std::string longDirectory = std::string(120, 'd');
    ASSERT_TRUE(Make("A.TXT", "a"));
    ListAndMark("D:\\", {"A.TXT"});
    TypeName(longName);
    Run(IDM_RENAME);
    EXPECT_EQ(ReadFile(Host(longName)), "a");

    AutomationQueueDialog(
        DialogScript(DLG_NEW_DIRECTORY).setText(ID_NEW_DIRECTORY_ENTRY, longDirectory).click(ID_NEW_DIRECTORY_OK));
    EXPECT_TRUE(Run(IDM_NEW_DIRECTORY));
    EXPECT_TRUE(Exists(longDirectory));
}

TEST_F(SingleItemTest, NewDirectoryIsMadeOutsideTheTreeViewOnly)
{
    AppState& app = App();
    app.currentPath = "D:\\";
    // The shown path and the current directory both point to the root, so the bare name typed
    // lands in D:\.
    ASSERT_EQ(DosSetCurrentDir("D:\\"), NO_ERROR);
    AutomationQueueDialog(
        DialogScript(DLG_NEW_DIRECTORY).setText(ID_NEW_DIRECTORY_ENTRY, " NEWDIR ").click(ID_NEW_DIRECTORY_OK));
    EXPECT_TRUE(Run(IDM_NEW_DIRECTORY));
    EXPECT_TRUE(Exists("NEWDIR"));
    ASSERT_NE(app.quickDirList, nullptr);
    EXPECT_EQ(app.quickDirList->first->text, "D:\\");

    // The same name again cannot be made: the box, and no rescan.
    AutomationQueueDialog(
        DialogScript(DLG_NEW_DIRECTORY).setText(ID_NEW_DIRECTORY_ENTRY, "NEWDIR").click(ID_NEW_DIRECTORY_OK));
    EXPECT_FALSE(Run(IDM_NEW_DIRECTORY));
    // The automation is not restarted in this test, so a single box also proves that the first,
    // successful creation showed none.
    std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "DIRECTORY ERROR");
    EXPECT_EQ(boxes[0].text, "Cannot Create Directory NEWDIR");

    // Cancel makes nothing.
    AutomationQueueDialog(
        DialogScript(DLG_NEW_DIRECTORY).setText(ID_NEW_DIRECTORY_ENTRY, "CANCELLED").click(ID_NEW_DIRECTORY_CANCEL));
    EXPECT_FALSE(Run(IDM_NEW_DIRECTORY));
    EXPECT_FALSE(Exists("CANCELLED"));

    app.treeMode = 1;
    // Earlier dialogs are still on record, so the count is compared with its value before the
    // command. The script queued next would create INTREE if the dialog did open.
    const size_t before = AutomationShown().size();
    AutomationQueueDialog(
        DialogScript(DLG_NEW_DIRECTORY).setText(ID_NEW_DIRECTORY_ENTRY, "INTREE").click(ID_NEW_DIRECTORY_OK));
    EXPECT_FALSE(Run(IDM_NEW_DIRECTORY));
    EXPECT_EQ(AutomationShown().size(), before) << "no dialog in the tree view";
    EXPECT_FALSE(Exists("INTREE"));
}

TEST_F(SingleItemTest, AttributesAreSetClearedOrLeft)
{
    struct Case {
        const char* what;
        ULONG before;
        std::vector<USHORT> buttons;  // radio buttons clicked
        ULONG after;
    };
    // An attribute with no button clicked keeps its value. Starting from archived, 367 and 372
    // give read-only alone, while 375 and 379 add system and hidden and leave archived set.
    const Case cases[] = {
        {"Set Read-Only, Clear Archive", FILE_ARCHIVED, {367, 372}, FILE_READONLY},
        {"all ignored", FILE_ARCHIVED | FILE_READONLY, {}, FILE_ARCHIVED | FILE_READONLY},
        {"Clear Read-Only, Set Archive", FILE_READONLY, {368, 371}, FILE_ARCHIVED},
        {"Set System and Hidden", FILE_ARCHIVED, {375, 379}, FILE_ARCHIVED | FILE_SYSTEM | FILE_HIDDEN},
        {"Clear System and Hidden", FILE_SYSTEM | FILE_HIDDEN, {376, 380}, 0},
    };
    App().searchAttributes = 0x37;  // hidden and system entries are listed, so they can be marked
    for (const Case& c : cases) {
        AutomationStop();
        AutomationStart();
        ASSERT_TRUE(Make("F.TXT"));
        ASSERT_TRUE(Make("G.TXT"));
        // G.TXT starts with the same attributes but is never marked, so a command that touched the
        // whole listing would show there. The status is queried first so that only the attributes
        // differ when it is written back.
        for (const char* name : {"D:\\F.TXT", "D:\\G.TXT"}) {
            FILESTATUS3 status;
            ASSERT_EQ(DosQueryPathInfo(name, FIL_STANDARD, &status), NO_ERROR);
            status.attrFile = c.before;
            ASSERT_EQ(DosSetPathInfo(name, FIL_STANDARD, &status, 0), NO_ERROR) << c.what;
        }
        ListAndMark("D:\\", {"F.TXT"});
        DialogScript script(DLG_ATTRIBUTES);
        for (USHORT button : c.buttons)
            script.click(button);
        // OK comes after the radio buttons because it ends the dialog.
        script.click(ID_ATTR_OK);
        AutomationQueueDialog(script);
        EXPECT_TRUE(Run(IDM_ATTRIBUTES)) << c.what;
        EXPECT_EQ(Attributes("D:\\F.TXT"), c.after) << c.what;
        EXPECT_EQ(Attributes("D:\\G.TXT"), c.before) << c.what << ": not marked";
        EXPECT_TRUE(Boxes().empty()) << c.what;
        // Both files go back to plain archived, since a round can leave them read-only and the
        // next one writes them again with Make.
        for (const char* name : {"D:\\F.TXT", "D:\\G.TXT"}) {
            FILESTATUS3 status{};
            status.attrFile = FILE_ARCHIVED;
            DosSetPathInfo(name, FIL_STANDARD, &status, 0);
        }
    }
}

TEST_F(SingleItemTest, AttributesOfAVanishedEntryAreReported)
{
    ASSERT_TRUE(Make("GONE.TXT"));
    ASSERT_TRUE(Make("STAYS.TXT"));
    // The listing is read while both files exist, and GONE.TXT is removed only afterwards, so its
    // marked entry outlives the file. Removed earlier, it would not be listed and could not be
    // marked.
    ListAndMark("D:\\", {"GONE.TXT", "STAYS.TXT"});
    ::unlink(Host("GONE.TXT").c_str());
    AutomationQueueDialog(DialogScript(DLG_ATTRIBUTES).click(ID_ATTR_READONLY_SET).click(ID_ATTR_OK));
    Run(IDM_ATTRIBUTES);
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "ATTRIBUTE ERROR");
    EXPECT_EQ(boxes[0].text, "Cannot Get Attributes for D:\\GONE.TXT (2)");
    // Only the read-only bit is tested, as other attributes of the new file may be set as well.
    EXPECT_EQ(Attributes("D:\\STAYS.TXT") & FILE_READONLY, FILE_READONLY) << "the next entry is still done";
}

}  // namespace
