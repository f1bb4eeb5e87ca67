// The preferences (523) and the temporary-files dialog (461) through their commands and the
// automation hook: the settings the controls open with, the exclusive replace boxes, the keys
// OK writes in their order with the rescan, Cancel, the help-file message, and the drive list
// with a vanished drive.
#include "resources/commandids.h"
#include "tests/config/listeditor_fixture.h"

namespace {

// The scripts address controls by these numbers, so each must match the dialog it drives; a wrong
// one would aim a step at another control or at none.
constexpr USHORT DLG_PREFERENCES = 523;
constexpr USHORT ID_PREF_OK = 524;
constexpr USHORT ID_PREF_CANCEL = 525;
constexpr USHORT ID_SORT_LEFT_TO_RIGHT = 528;
constexpr USHORT ID_DD_CONFIGURABLE = 530;
constexpr USHORT ID_DD_COPY = 531;
constexpr USHORT ID_REPLACE_OLDER = 540;
constexpr USHORT ID_PROMPT_DIRECTORY_DELETE = 541;
constexpr USHORT ID_REPLACE_READ_ONLY = 542;
constexpr USHORT ID_REPLACE_EXISTING = 543;
constexpr USHORT ID_DELETE_READ_ONLY = 545;
constexpr USHORT ID_DELETE_TO_TRASH = 552;
constexpr USHORT ID_FOLLOW_DISK = 553;
constexpr USHORT ID_PREF_HELP = 5090;

constexpr USHORT ID_TEMP_DRIVES = 464;
constexpr USHORT ID_TEMP_OK = 466;
constexpr USHORT ID_TEMP_CANCEL = 467;

using PreferencesTest = ListEditorTest;

// A case runs the whole dialog: it opens with the case's two settings, the ticks follow in their
// listed order, and OK carries the boxes back into the settings that are compared.
TEST_F(PreferencesTest, ReplaceExistingAndReplaceOlderExcludeEachOther)
{
    struct Case {
        const char* name;
        USHORT existing, older;  // settings when the dialog opens
        // Pairs of box and wanted state, 1 for ticked and 0 for clear, applied from first to last.
        std::vector<std::pair<USHORT, USHORT>> checks;
        USHORT wantExisting, wantOlder;
    };
    // In the first case the settings open as 1 and 0, ticking the older box gives 0 and 1, so the
    // existing box was cleared without being touched. The last two cases show the limit of the
    // rule: clearing one box must not tick the other, so both end at 0.
    const Case cases[] = {
        {"older clears existing", 1, 0, {{ID_REPLACE_OLDER, 1}}, 0, 1},
        {"existing clears older", 0, 1, {{ID_REPLACE_EXISTING, 1}}, 1, 0},
        {"both may be clear", 1, 0, {{ID_REPLACE_EXISTING, 0}}, 0, 0},
        {"unticking leaves the other", 0, 1, {{ID_REPLACE_OLDER, 0}, {ID_REPLACE_EXISTING, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        App().replaceExisting = c.existing;
        App().replaceOlder = c.older;
        DialogScript script(DLG_PREFERENCES);
        for (const auto& [box, state] : c.checks)
            script.check(box, state);
        // The script has to be waiting before the command runs, because it is what closes the
        // dialog with OK.
        AutomationQueueDialog(script.click(ID_PREF_OK));
        Run(IDM_PREFERENCES);
        EXPECT_EQ(App().replaceExisting, c.wantExisting) << c.name;
        EXPECT_EQ(App().replaceOlder, c.wantOlder) << c.name;
    }
}

TEST_F(PreferencesTest, OkWritesTheKeysInOrderAndRescans)
{
    // The starting values are the opposite of what the script chooses, so a control that fails to
    // reach its setting shows up. The two replace settings are the exception: the script leaves
    // them at 1 and 0 to show that untouched values survive OK.
    AppState& app = App();
    app.sortTopToBottom = 1;
    app.dragDropDefault = 1;
    app.dragCopyDefault = 0;
    app.replaceExisting = 1;
    app.replaceOlder = 0;
    app.replaceReadOnly = 0;
    app.deleteReadOnly = 1;
    app.promptDirectoryDelete = 1;
    app.deleteToTrash = 0;
    app.followDisk = 1;
    // Help is clicked after the changes and before OK, so it must neither close the dialog nor
    // lose what was chosen.
    AutomationQueueDialog(DialogScript(DLG_PREFERENCES)
                              .click(ID_SORT_LEFT_TO_RIGHT)
                              .click(ID_DD_CONFIGURABLE)
                              .click(ID_DD_COPY)
                              .check(ID_REPLACE_READ_ONLY, 1)
                              .check(ID_DELETE_READ_ONLY, 0)
                              .check(ID_PROMPT_DIRECTORY_DELETE, 0)
                              .check(ID_DELETE_TO_TRASH, 1)
                              .check(ID_FOLLOW_DISK, 0)
                              .click(ID_PREF_HELP)
                              .click(ID_PREF_OK));
    EXPECT_TRUE(Run(IDM_PREFERENCES)) << "OK rescans the directory";
    EXPECT_EQ(app.sortTopToBottom, 0);
    EXPECT_EQ(app.dragDropDefault, 0);
    EXPECT_EQ(app.dragCopyDefault, 1);
    EXPECT_EQ(app.replaceExisting, 1);
    EXPECT_EQ(app.replaceOlder, 0);
    EXPECT_EQ(app.replaceReadOnly, 1);
    EXPECT_EQ(app.deleteReadOnly, 0);
    EXPECT_EQ(app.promptDirectoryDelete, 0);
    EXPECT_EQ(app.deleteToTrash, 1);
    EXPECT_EQ(app.followDisk, 0);
    // The whole text is compared, which pins the order of the keys and rules out extra ones. A
    // value is two bytes with the low one first, so 1 reads 0100. The untouched replace settings
    // are written too.
    EXPECT_EQ(ProfileText(),
              "[OSTRELPM]\n"
              "DDDEFAULT=hex:0000\n"
              "SORTTBDEFAULT=hex:0000\n"
              "DDACTDEFAULT=hex:0100\n"
              "REPEXISTDEFAULT=hex:0100\n"
              "REPOLDERDEFAULT=hex:0000\n"
              "REPRODEFAULT=hex:0100\n"
              "DELRODEFAULT=hex:0000\n"
              "DIRDELDEFAULT=hex:0000\n"
              "TRASH=hex:0100\n"
              "FOLLOWDISK=hex:0000\n");
    EXPECT_TRUE(Boxes().empty()) << "the help library is there: "
                                 << (Boxes().empty() ? "" : Boxes()[0].title + " / " + Boxes()[0].text);
}

TEST_F(PreferencesTest, CancelChangesAndWritesNothing)
{
    App().sortTopToBottom = 1;
    // Both ways of leaving run against the same settings, so a change leaking from the first round
    // would also spoil the second.
    for (bool esc : {false, true}) {
        DialogScript script(DLG_PREFERENCES);
        script.click(ID_SORT_LEFT_TO_RIGHT).check(ID_DELETE_TO_TRASH, 1);
        if (esc)
            script.key(VK_ESC);
        else
            script.click(ID_PREF_CANCEL);
        AutomationQueueDialog(script);
        EXPECT_FALSE(Run(IDM_PREFERENCES)) << (esc ? "Esc" : "Cancel");
        EXPECT_EQ(App().sortTopToBottom, 1);
        EXPECT_EQ(App().deleteToTrash, 0);
    }
    // Checked once after both rounds, so a write in either of them fails here.
    EXPECT_EQ(ProfileText(), "");
}

TEST_F(PreferencesTest, WithoutTheHelpLibraryTheDialogStillWorks)
{
    // The removal itself must succeed, otherwise the help file would still be there and the
    // missing-file message would not be put to the test.
    ASSERT_EQ(std::remove(drives_.Host('C', "OSTREL32.HLP").c_str()), 0);
    App().deleteToTrash = 0;
    // The box is ticked after the help click, so the message must return control to a dialog that
    // still takes input.
    AutomationQueueDialog(
        DialogScript(DLG_PREFERENCES).click(ID_PREF_HELP).check(ID_DELETE_TO_TRASH, 1).click(ID_PREF_OK));
    EXPECT_TRUE(Run(IDM_PREFERENCES));
    EXPECT_EQ(App().deleteToTrash, 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "Help File Not Found");
}

// Gives the dialog a known drive list of C and D, in that order, plus a parent entry whose tag is
// not a drive letter.
class TempDriveTest : public ListEditorTest {
protected:
    void SetUp() override
    {
        ListEditorTest::SetUp();
        App().driveList = ListOf({});
        ItemListAppend(App().driveList, ItemCreate("C", 'C'));
        ItemListAppend(App().driveList, ItemCreate("D", 'D'));
        ItemListAppend(App().driveList, ItemCreate("..", TAG_PARENT));
    }
    void TearDown() override
    {
        // The list made in SetUp is freed before the base class takes its own state down.
        ItemListFree(&App().driveList);
        ListEditorTest::TearDown();
    }
};

// The cases share one profile and run in order, so what one stores is what the next finds.
TEST_F(TempDriveTest, TheChosenDriveBecomesThePrefixsFirstCharacter)
{
    struct Case {
        const char* name;
        const char* before;
        DialogScript script;
        const char* after;
        // After Cancel and Esc this is still the D: value stored by the first case, while the
        // setting in memory keeps its C:. Reordering the cases would break these expectations.
        const char* stored;  // CFPREFIX in the profile afterwards
    };
    // Just the drive letter changes: D:\TMP\X keeps its path when OK is clicked without a
    // selection. Q is not in the list, so the dialog opens on C and OK turns Q:\$$OST into
    // C:\$$OST.
    const Case cases[] = {
        {"choose D", "C:\\$$OST", DialogScript(DLG_TEMPORARY_FILES).selectItem(ID_TEMP_DRIVES, "D").click(ID_TEMP_OK),
         "D:\\$$OST", "D:\\$$OST"},
        {"cancel", "C:\\$$OST", DialogScript(DLG_TEMPORARY_FILES).selectItem(ID_TEMP_DRIVES, "D").click(ID_TEMP_CANCEL),
         "C:\\$$OST", "D:\\$$OST"},
        {"esc", "C:\\$$OST", DialogScript(DLG_TEMPORARY_FILES).selectItem(ID_TEMP_DRIVES, "D").key(VK_ESC), "C:\\$$OST",
         "D:\\$$OST"},
        {"opens on the current drive", "D:\\TMP\\X", DialogScript(DLG_TEMPORARY_FILES).click(ID_TEMP_OK), "D:\\TMP\\X",
         "D:\\TMP\\X"},
        {"a vanished drive opens on the first", "Q:\\$$OST", DialogScript(DLG_TEMPORARY_FILES).click(ID_TEMP_OK),
         "C:\\$$OST", "C:\\$$OST"},
    };
    for (const Case& c : cases) {
        App().tempFilePrefix = c.before;
        AutomationQueueDialog(c.script);
        Run(IDM_TEMPORARY_DRIVE);
        EXPECT_EQ(App().tempFilePrefix, c.after) << c.name;
        EXPECT_EQ(Stored(KEY_CFPREFIX), c.stored) << c.name;
    }
    // A dialog that never opened would leave its script in the queue.
    EXPECT_EQ(AutomationPending(), 0u);
}

}  // namespace
