// The destination chooser (314) as the Copy and Move commands and "&path" run it: where it
// starts, the drives and directories lists, the entry field, the replace options that
// exclude each other, the radio buttons, and Cancel and OK returning the program to the
// directory it was in. FillDirectoryList on a real list box.
#include "tests/operations/transfer_fixture.h"

#include "files/sort.h"

namespace {

using testsupport::MakeDirs;

// Starts each test in D:\SRC, both for the program and for the system, with a second directory on
// D: and one on C: to move to. The chooser changes the current directory as it is used, so both
// have to be known to check that they are put back.
class DestinationTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_TRUE(MakeDirs(D("SRC/INNER")));
        ASSERT_TRUE(MakeDirs(D("OTHER")));
        ASSERT_TRUE(MakeDirs(C("ON_C")));
        App().currentPath = "D:\\SRC\\";
        // Drives are numbered from A: as 1, so 4 is D:.
        ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
        ASSERT_EQ(DosSetCurrentDir("D:\\SRC"), NO_ERROR);
    }

    // The path comes back without drive and leading backslash: in D:\SRC the answer is SRC.
    static std::string CurrentDirectoryOfD()
    {
        std::string directory;
        DosQueryCurrentDir(4, directory);
        return directory;
    }
};

// One run of the chooser: what is done in it, the button it reports, and the path it leaves in
// workPath, which is empty after a cancel.
struct ChooserCase {
    const char* name;
    DialogScript script;
    ULONG result;
    const char* workPath;
};

TEST_F(DestinationTest, ChoosesADirectoryAndGoesBackToTheCurrentOne)
{
    // Hands out a fresh script for each case, so that no steps are shared between them.
    const auto script = [] { return DialogScript(DLG_DESTINATION); };
    // The program is in D:\SRC throughout, yet pressing OK at once gives D:\, as the chooser
    // starts at the root of the current drive. This is why the cases that go to INNER enter SRC
    // first.
    const ChooserCase cases[] = {
        {"starts at the drive root", script().click(ID_DEST_OK), ID_DEST_OK, "D:\\"},
        {"into directories",
         script()
             .selectItem(ID_DEST_DIRECTORIES, "SRC\\")
             .enterItem(ID_DEST_DIRECTORIES)
             .selectItem(ID_DEST_DIRECTORIES, "INNER\\")
             .enterItem(ID_DEST_DIRECTORIES)
             .click(ID_DEST_OK),
         ID_DEST_OK, "D:\\SRC\\INNER\\"},
        {"up through the parent entry",
         script()
             .selectItem(ID_DEST_DIRECTORIES, "SRC\\")
             .enterItem(ID_DEST_DIRECTORIES)
             .selectItem(ID_DEST_DIRECTORIES, "..\\")
             .enterItem(ID_DEST_DIRECTORIES)
             .selectItem(ID_DEST_DIRECTORIES, "OTHER\\")
             .enterItem(ID_DEST_DIRECTORIES)
             .click(ID_DEST_OK),
         ID_DEST_OK, "D:\\OTHER\\"},
        {"another drive",
         script()
             .selectItem(ID_DEST_DRIVES, " [-C-] ")
             .enterItem(ID_DEST_DRIVES)
             .selectItem(ID_DEST_DIRECTORIES, "ON_C\\")
             .enterItem(ID_DEST_DIRECTORIES)
             .click(ID_DEST_OK),
         ID_DEST_OK, "C:\\ON_C\\"},
        {"a typed path gets its backslash", script().setText(ID_DEST_ENTRY, "D:\\NEW").click(ID_DEST_OK), ID_DEST_OK,
         "D:\\NEW\\"},
        {"an empty entry is the root", script().setText(ID_DEST_ENTRY, "").click(ID_DEST_OK), ID_DEST_OK, "\\"},
        {"Cancel after moving around",
         script()
             .selectItem(ID_DEST_DIRECTORIES, "SRC\\")
             .enterItem(ID_DEST_DIRECTORIES)
             .selectItem(ID_DEST_DIRECTORIES, "INNER\\")
             .enterItem(ID_DEST_DIRECTORIES)
             .click(ID_DEST_CANCEL),
         ID_DEST_CANCEL, ""},
        {"Esc", script().key(VK_ESC), ID_DEST_CANCEL, ""},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.name);
        AutomationStart();
        // Each case starts from the same directory and options, whatever the one before left
        // behind.
        App().currentPath = "D:\\SRC\\";
        ASSERT_EQ(DosSetCurrentDir("D:\\SRC"), NO_ERROR);
        App().copyChoice = 1;
        // The default is on, which makes the transfer to the choice visible below: OK takes over
        // the checked option as 1, while a cancelled chooser leaves the choice at 0.
        App().replaceExisting = 1;
        AutomationQueueDialog(c.script);
        EXPECT_EQ(ChooseDestination(), c.result);
        EXPECT_EQ(App().workPath, c.workPath);
        EXPECT_EQ(App().currentPath, "D:\\SRC\\");
        ULONG drive = 0;
        ULONG map = 0;
        DosQueryCurrentDisk(&drive, &map);
        // The drive is checked apart from the directory because each drive keeps a current
        // directory of its own. After the case that goes to C:, D: could still be in SRC while C:
        // was the current drive.
        EXPECT_EQ(drive, 4u) << "back on D:";
        EXPECT_EQ(CurrentDirectoryOfD(), "SRC");
        EXPECT_EQ(App().replaceExistingChoice, c.result == ID_DEST_OK ? 1 : 0);
        const std::vector<ShownWindow> shown = AutomationShown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].id, DLG_DESTINATION);
        EXPECT_EQ(shown[0].owner, App().frameWindow);
        EXPECT_TRUE(Boxes().empty()) << "help was found";
    }
}

// Two clicks in a given order and the two choices expected after OK.
struct ReplaceChoiceCase {
    const char* name;
    USHORT firstClicked;
    USHORT secondClicked;
    USHORT existing;
    USHORT older;
};

// Checking one option has to clear the other, so the later click wins in either order. With
// existing first and older second, the result is 0 and 1.
TEST_F(DestinationTest, TheReplaceOptionsExcludeEachOther)
{
    const ReplaceChoiceCase cases[] = {
        {"older after existing", ID_DEST_REPLACE_EXISTING, ID_DEST_REPLACE_OLDER, 0, 1},
        {"existing after older", ID_DEST_REPLACE_OLDER, ID_DEST_REPLACE_EXISTING, 1, 0},
    };
    for (const ReplaceChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        App().replaceExisting = 0;
        App().replaceOlder = 0;
        AutomationQueueDialog(
            DialogScript(DLG_DESTINATION).check(c.firstClicked).check(c.secondClicked).click(ID_DEST_OK));
        ASSERT_EQ(ChooseDestination(), ID_DEST_OK);
        EXPECT_EQ(App().replaceExistingChoice, c.existing);
        EXPECT_EQ(App().replaceOlderChoice, c.older);
    }
    // The defaults both on start both checked.
    App().replaceExisting = 1;
    // The exclusion works on clicks only. Defaults that are both on are shown and returned as they
    // are as long as the user touches neither.
    App().replaceOlder = 1;
    AutomationQueueDialog(DialogScript(DLG_DESTINATION).click(ID_DEST_OK));
    ASSERT_EQ(ChooseDestination(), ID_DEST_OK);
    EXPECT_EQ(App().replaceExistingChoice, 1u);
    EXPECT_EQ(App().replaceOlderChoice, 1u);
}

// The choice before the dialog, the button clicked in it and the choice expected after OK.
struct RadioCase {
    const char* name;
    USHORT before;
    USHORT clicked;  // 0: none
    USHORT after;
};

TEST_F(DestinationTest, TheRadioButtonsSetTheChoice)
{
    // 1 stands for copy and 0 for move. The value 10 matches neither button, and OK without a
    // click has to hand it back unchanged instead of turning it into one of the two.
    const RadioCase cases[] = {
        {"copy stays copy", 1, 0, 1},
        {"move picked", 1, ID_DEST_MOVE, 0},
        {"copy picked", 0, ID_DEST_COPY, 1},
        {"&path: neither selected, unchanged", 10, 0, 10},
    };
    for (const RadioCase& c : cases) {
        SCOPED_TRACE(c.name);
        App().copyChoice = c.before;
        DialogScript script(DLG_DESTINATION);
        if (c.clicked != 0)
            script.click(c.clicked);
        AutomationQueueDialog(script.click(ID_DEST_OK));
        ASSERT_EQ(ChooseDestination(), ID_DEST_OK);
        EXPECT_EQ(App().copyChoice, c.after);
    }
}

TEST_F(DestinationTest, APresetDestinationIsWhereItStarts)
{
    App().presetDestination = "D:\\OTHER\\";
    AutomationQueueDialog(DialogScript(DLG_DESTINATION).click(ID_DEST_OK));
    ASSERT_EQ(ChooseDestination(), ID_DEST_OK);
    EXPECT_EQ(App().workPath, "D:\\OTHER\\");
    // A preset serves one run only. If it stayed set, the next chooser would start there too
    // instead of at the drive root.
    EXPECT_TRUE(App().presetDestination.empty());
    EXPECT_EQ(App().currentPath, "D:\\SRC\\");
}

// A drop on the directory entry SUB\ of D:\SRC\ presets D:\SRC\SUB\: the entry field shows
// the starting directory as it is, its backslash kept; a root alike.
TEST_F(DestinationTest, TheEntryFieldShowsThePresetWithItsBackslash)
{
    for (const char* preset : {"D:\\SRC\\SUB\\", "D:\\"}) {
        App().presetDestination = preset;
        // The automation is off and the dialog is loaded without being run, so it stays open with
        // nothing pressed and the entry field can be read in its first state.
        AutomationStop();
        const HWND dialog =
            WinLoadDlg(HWND_DESKTOP, App().frameWindow, DestinationDialogProc, 0, DLG_DESTINATION, nullptr);
        ASSERT_NE(dialog, 0u);
        std::string text;
        WinQueryDlgItemText(dialog, ID_DEST_ENTRY, text);
        EXPECT_EQ(text, preset);
        // Cancel is sent before the window is destroyed, so the chooser goes through its own way
        // out; the check after the loop relies on the current path being left as it was.
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(ID_DEST_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        WinDestroyWindow(dialog);
        AutomationStart();
    }
    EXPECT_EQ(App().currentPath, "D:\\SRC\\");
}

// ---------------------------------------------------------------------------------------
// FillDirectoryList

MRESULT PlainDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Default handling only. The dialog lends its list box, and without the chooser's own
    // procedure nothing but the tested function fills it.
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

// Reads a list box back line by line, in the order shown. The buffer takes 64 bytes including the
// final zero and its size is passed along with the index, so a longer line would come back cut;
// the names used here are far shorter.
std::vector<std::string> Lines(HWND listBox)
{
    std::vector<std::string> lines;
    const SHORT count = SHORT1FROMMR(WinSendMsg(listBox, LM_QUERYITEMCOUNT, 0, 0));
    for (SHORT i = 0; i < count; ++i) {
        char text[64] = {};
        WinSendMsg(listBox, LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(i), sizeof text), MPFROMP(text));
        lines.push_back(text);
    }
    return lines;
}

// A directory to list, the search attributes in force, and the lines expected in exactly this
// order.
struct FillCase {
    const char* name;
    const char* path;
    USHORT attributes;
    std::vector<std::string> lines;
};

TEST_F(DestinationTest, FillDirectoryListListsTheDirectoriesByName)
{
    ASSERT_TRUE(MakeDirs(D("SRC/alpha")));
    ASSERT_TRUE(MakeDirs(D("SRC/.hidden")));
    // A plain file beside the directories, which must appear in none of the lists.
    ASSERT_TRUE(testsupport::WriteFile(D("SRC/FILE.TXT"), "not a directory"));
    const FillCase cases[] = {
        {"a root has no parent entry", "D:\\", 0x31, {"OTHER\\", "SRC\\"}},
        {"below a root", "D:\\SRC\\", 0x31, {"..\\", "alpha\\", "INNER\\"}},
        {"hidden ones when shown", "D:\\SRC\\", 0x37, {"..\\", ".hidden\\", "alpha\\", "INNER\\"}},
    };
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, App().frameWindow, PlainDialog, 0, DLG_DESTINATION, nullptr);
    ASSERT_NE(dialog, 0u);
    const HWND listBox = WinWindowFromID(dialog, ID_DEST_DIRECTORIES);
    // Starts out empty and is passed by address to each call, so the same list is filled again for
    // the next directory. The test frees it at the end.
    ItemList* list = nullptr;
    // An order and a mask that do not suit a list of directories. The directories must still come
    // by name, and all of them, though none matches *.TXT; the order set here has to be back
    // afterwards.
    App().sortOrder = SORT_EXTENSION;
    App().fileMask = "*.TXT";
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        App().searchAttributes = c.attributes;
        FillDirectoryList(listBox, &list, c.path);
        EXPECT_EQ(Lines(listBox), c.lines);
        // The item list must agree with the list box. Entries kept from the previous directory
        // would make the count too high.
        EXPECT_EQ(ItemListCount(list), c.lines.size());
    }
    EXPECT_EQ(App().sortOrder, SORT_EXTENSION) << "the order is the program's again";
    App().fileMask = "*";
    App().searchAttributes = 0x31;
    ItemListFree(&list);
    WinDestroyWindow(dialog);
}

}  // namespace
