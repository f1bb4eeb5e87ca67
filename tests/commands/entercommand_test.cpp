// The Enter Command dialog (307): the history shown newest first, a history line copied into
// the field, Enter on a line, Delete, the 20 commands kept and a repeated command moving to
// the newest place, the marked entries handed to the command, and the preset text.
#include "commands/entercommand.h"

#include "tests/commands/launch_fixture.h"

#include "files/scan.h"

namespace {

using EnterCommandTest = LaunchTest;

// Returns the names from the head of the list to its tail, which is oldest first and so the
// reverse of the order the dialog shows. A null list gives an empty vector.
std::vector<std::string> History()
{
    std::vector<std::string> commands;
    if (App().commandHistory == nullptr)
        return commands;
    for (const Item* item = App().commandHistory->first; item != nullptr; item = item->next)
        commands.push_back(ItemName(item));
    return commands;
}

void SetHistory(const std::vector<std::string>& commands)
{
    AppState& app = App();
    ItemListFree(&app.commandHistory);
    app.commandHistory = ItemListCreate();
    for (const std::string& command : commands)
        ItemListAppend(app.commandHistory, ItemCreate(command, 0));
}

TEST_F(EnterCommandTest, OkRecordsTheCommandAndRunsIt)
{
    WithRecordingTerminal();
    AutomationQueueDialog(DialogScript(DLG_COMMAND).setText(ID_COMMAND_ENTRY, "  -echo typed  ").click(ID_COMMAND_OK));
    EXPECT_EQ(RunEnterCommand(""), ULONG(ID_COMMAND_OK));
    // The outer spaces are gone but the leading dash is kept in the history. The command file
    // checked next has the line without the dash.
    EXPECT_EQ(History(), std::vector<std::string>{"-echo typed"});
    EXPECT_EQ(Contents(LaunchedFile()), "echo typed\n");
    ASSERT_EQ(AutomationShown().size(), 1u);
    EXPECT_EQ(AutomationShown()[0].title, "Enter Command");
}

// Each case seeds the history, runs one command through the dialog and compares the complete list,
// oldest first.
TEST_F(EnterCommandTest, HistoryKeepsTwentyAndMovesARepeatToTheNewest)
{
    WithRecordingTerminal();
    std::vector<std::string> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back("-true " + std::to_string(i));
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::string command;
        std::vector<std::string> after;
    } const cases[] = {
        {"a new command is the newest", {"-a", "-b"}, "-c", {"-a", "-b", "-c"}},
        {"a repeated command moves", {"-a", "-b", "-c"}, "-a", {"-b", "-c", "-a"}},
        {"the twenty-first drops the oldest", twenty, "-new",
         std::vector<std::string>(twenty.begin() + 1, twenty.end())},
        {"a full history drops the oldest before moving", twenty, "-true 5",
         std::vector<std::string>(twenty.begin() + 1, twenty.end())},
        {"an empty command is not recorded", {"-a"}, "   ", {"-a"}},
    };
    for (const Case& c : cases) {
        SetHistory(c.before);
        std::vector<std::string> expected = c.after;
        // The table holds only the nineteen survivors, "-true 1" to "-true 19", for both
        // full-history cases. Here the new command is added, making twenty again.
        if (std::string(c.name) == "the twenty-first drops the oldest")
            expected.push_back("-new");
        // Dropping happens even though the command is already listed: "-true 0" goes, then "-true
        // 5" moves to the end. That leaves nineteen commands, not twenty.
        if (std::string(c.name) == "a full history drops the oldest before moving") {
            expected.erase(std::find(expected.begin(), expected.end(), "-true 5"));
            expected.push_back("-true 5");
        }
        AutomationQueueDialog(DialogScript(DLG_COMMAND).setText(ID_COMMAND_ENTRY, c.command).click(ID_COMMAND_OK));
        // Taken before the dialog runs, this count is also the zero-based index of the next
        // command file, so the wait below is for this case's own launch.
        const ULONG launched = TempFileCount();
        RunEnterCommand("");
        EXPECT_EQ(History(), expected) << c.name;
        // A blank command launches nothing, and waiting for its file would time out and fail the
        // test.
        if (c.command.find_first_not_of(' ') != std::string::npos)
            LaunchedFile(launched);
    }
}

TEST_F(EnterCommandTest, HistoryLinesCountFromTheNewest)
{
    WithRecordingTerminal();
    SetHistory({"-oldest", "-middle", "-newest"});
    AutomationQueueDialog(
        DialogScript(DLG_COMMAND).selectItem(ID_COMMAND_HISTORY, 0).click(ID_COMMAND_DELETE).click(ID_COMMAND_CANCEL));
    EXPECT_EQ(RunEnterCommand(""), ULONG(ID_COMMAND_CANCEL));
    EXPECT_EQ(History(), (std::vector<std::string>{"-oldest", "-middle"})) << "Delete removes the selected line";

    AutomationQueueDialog(DialogScript(DLG_COMMAND).selectItem(ID_COMMAND_HISTORY, 1).click(ID_COMMAND_OK));
    EXPECT_EQ(RunEnterCommand(""), ULONG(ID_COMMAND_OK));
    EXPECT_EQ(History(), (std::vector<std::string>{"-middle", "-oldest"})) << "line 1 is the second newest";
    EXPECT_EQ(Contents(LaunchedFile()), "oldest\n");

    AutomationQueueDialog(DialogScript(DLG_COMMAND).selectItem(ID_COMMAND_HISTORY, 1).enterItem(ID_COMMAND_HISTORY));
    EXPECT_EQ(RunEnterCommand(""), ULONG(ID_COMMAND_OK)) << "Enter on a line acts as OK";
    EXPECT_EQ(History(), (std::vector<std::string>{"-oldest", "-middle"}));
    // Index 1 is the second launch of this test; the deletion with Cancel launched none.
    LaunchedFile(1);

    // Help must leave the dialog open, since Esc still has to reach it and end it as Cancel.
    AutomationQueueDialog(DialogScript(DLG_COMMAND).click(ID_COMMAND_DELETE).click(ID_COMMAND_HELP).key(VK_ESC));
    EXPECT_EQ(RunEnterCommand(""), ULONG(ID_COMMAND_CANCEL));
    EXPECT_EQ(History().size(), 2u) << "Delete without a selected line does nothing";
}

// The lone slash in the command stands for a marked entry: the command file gets one line for
// each, with the full path in its place, in listing order.
TEST_F(EnterCommandTest, TheMarkedEntriesAreHandedOver)
{
    WithRecordingTerminal();
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "SRC/A.C")));
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "SRC/B.C")));
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "SRC/C.C")));
    ASSERT_EQ(ChangeDirectory("D:\\SRC\\"), NO_ERROR);
    ASSERT_EQ(ReadDirectory(&App().fileList, "D:\\SRC\\", "*", 0x31), NO_ERROR);
    // Marks are cleared as well as set because reading a directory can leave an entry marked by
    // itself, as the empty root in the next test shows.
    for (Item* item = App().fileList->first; item != nullptr; item = item->next) {
        const std::string name = ItemFileName(item);
        if (name == "A.C" || name == "C.C")
            item->flags |= ITEM_MARKED;
        else
            item->flags &= ~ITEM_MARKED;
    }
    AutomationQueueDialog(DialogScript(DLG_COMMAND).setText(ID_COMMAND_ENTRY, "-copy / A:").click(ID_COMMAND_OK));
    RunEnterCommand("");
    EXPECT_EQ(Contents(LaunchedFile()), "copy D:\\SRC\\A.C A:\ncopy D:\\SRC\\C.C A:\n");
}

TEST_F(EnterCommandTest, AnEmptyListingGivesNoEntries)
{
    WithRecordingTerminal();
    // An empty root has no parent entry: the placeholder is the first entry and carries the mark.
    ASSERT_EQ(ReadDirectory(&App().fileList, "D:\\", "*", 0x31), NO_ERROR);
    // These two checks establish the precondition: without a marked placeholder the empty result
    // below would prove nothing about skipping it.
    ASSERT_NE(ItemListFirstMarked(App().fileList), nullptr);
    ASSERT_EQ(ItemListFirstMarked(App().fileList)->tag, TAG_EMPTY);
    // A command file is still launched when no real entry is marked, but it has no lines.
    AutomationQueueDialog(DialogScript(DLG_COMMAND).setText(ID_COMMAND_ENTRY, "-ls /").click(ID_COMMAND_OK));
    RunEnterCommand("");
    EXPECT_EQ(Contents(LaunchedFile()), "") << "no line for the placeholder";
}

TEST_F(EnterCommandTest, APresetTextStartsTheField)
{
    WithRecordingTerminal();
    // Nothing is typed, so the text that is recorded and run can come only from the argument.
    AutomationQueueDialog(DialogScript(DLG_COMMAND).click(ID_COMMAND_OK));
    RunEnterCommand("-x");
    EXPECT_EQ(History(), std::vector<std::string>{"-x"});
    EXPECT_EQ(Contents(LaunchedFile()), "x\n");
}

}  // namespace

namespace {

// A command is never run cut: the field holds a whole command line, and a longer text (a
// paste of a megabyte, which the field cuts) is refused with a box, the dialog staying open.
TEST_F(EnterCommandTest, ACommandLongerThanACommandLineIsRefusedNotCut)
{
    WithRecordingTerminal();
    // "-echo " is six characters, so the text is exactly COMMAND_LINE_MAX long with the dash
    // counted. The file holds one character less, plus the newline.
    const std::string fits = "-echo " + std::string(COMMAND_LINE_MAX - 6, 'x');
    AutomationQueueDialog(DialogScript(DLG_COMMAND).setText(ID_COMMAND_ENTRY, fits).click(ID_COMMAND_OK));
    EXPECT_EQ(RunEnterCommand(""), ULONG(ID_COMMAND_OK));
    EXPECT_EQ(Contents(LaunchedFile()), fits.substr(1) + "\n") << "a command of the whole limit runs whole";

    const ULONG launched = TempFileCount();
    const std::string pasted = "-echo " + std::string(1 << 20, 'y');
    // The answer is queued beforehand because the box comes up while the dialog is still running.
    // The Cancel click after OK can be played only if the refusal left the dialog open.
    AutomationQueueMessageBox(MBID_OK);
    AutomationQueueDialog(
        DialogScript(DLG_COMMAND).setText(ID_COMMAND_ENTRY, pasted).click(ID_COMMAND_OK).click(ID_COMMAND_CANCEL));
    EXPECT_EQ(RunEnterCommand(""), ULONG(ID_COMMAND_CANCEL)) << "the dialog stays open after the box";
    EXPECT_EQ(TempFileCount(), launched) << "nothing was run";
    const std::vector<ShownWindow> shown = AutomationShown();
    // The shown windows include the dialogs, so the box is picked out as the first one with a
    // text.
    const auto box = std::find_if(shown.begin(), shown.end(), [](const ShownWindow& w) { return !w.text.empty(); });
    ASSERT_NE(box, shown.end()) << "a box said why";
    EXPECT_EQ(box->text, "The Command is Longer than 4096 Characters and was not Run");
    // The one entry is the command of exactly the limit that ran first.
    EXPECT_EQ(History().size(), 1u) << "the refused command is not recorded";
}

}  // namespace
