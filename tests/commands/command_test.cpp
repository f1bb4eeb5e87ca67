// ProcessCommand and SubstituteParameters: the internal commands and their chaining, which
// words count as internal, the parameter prompts, the clipboard check, and the hand-over of
// an external command to its launch.
#include "commands/command.h"

#include "commands/parameters.h"
#include "tests/commands/launch_fixture.h"

#include "platform/pmshl.h"

namespace {

using CommandTest = LaunchTest;

TEST_F(CommandTest, InternalCommandsChangeDirectoryMaskAndTreeView)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "TMP/SUB")));
    AppState& app = App();
    struct Case {
        const char* name;
        const char* startPath;
        USHORT startTree;
        const char* command;
        const char* path;
        const char* mask;
        USHORT tree;
        bool launched;
    } const cases[] = {
        {"cd ..\\ goes to the parent", "D:\\TMP\\SUB\\", 0, "cd ..\\", "D:\\TMP\\", "*", 0, false},
        {"Cd .. is an external command", "D:\\TMP\\SUB\\", 0, "Cd ..", "D:\\TMP\\SUB\\", "*", 0, true},
        {"CD gets its backslash", "D:\\", 0, "CD TMP", "D:\\TMP\\", "*", 0, false},
        {"CD && MASK typed: both run", "D:\\", 0, "CD \\TMP && MASK *.C", "D:\\TMP\\", "*.C", 0, false},
        {"MASK with several patterns", "D:\\", 0, "mask *.C *.H", "D:\\", "*.C *.H", 0, false},
        {"ALLTREE ON from off", "D:\\", 0, "ALLTREE ON", "D:\\", "*", 1, false},
        {"ALLTREE ON from on", "D:\\", 1, "ALLTREE ON", "D:\\", "*", 1, false},
        {"alltree off from on", "D:\\", 1, "alltree off", "D:\\", "*", 0, false},
        {"ALLTREE OFF from off", "D:\\", 0, "ALLTREE OFF", "D:\\", "*", 0, false},
        {"ALLTREE with another argument is external", "D:\\", 0, "ALLTREE X", "D:\\", "*", 0, true},
        {"an internal command, then an external one", "D:\\", 0, "CD TMP && -ls", "D:\\TMP\\", "*", 0, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ChangeDirectory(c.startPath), NO_ERROR) << c.name;
        // The rows share one application state, so mask, tree mode and launched files are set back
        // here. Without this, "*.C" from one row would still be in force in the next.
        app.fileMask = "*";
        app.treeMode = c.startTree;
        // LaunchedFile() returns the first file in this list and the internal rows expect the list
        // to be null, so a launch left from an earlier row would satisfy or break the wrong check.
        ItemListFree(&app.tempFileList);
        SetEntries({});
        ProcessCommand(c.command);
        app.scanBusy = 0;
        EXPECT_EQ(app.currentPath, c.path) << c.name;
        EXPECT_EQ(app.fileMask, c.mask) << c.name;
        EXPECT_EQ(app.treeMode, c.tree) << c.name;
        if (c.launched)
            EXPECT_FALSE(LaunchedFile().empty()) << c.name;
        else
            EXPECT_EQ(app.tempFileList, nullptr) << c.name << ": nothing launched";
        // SetEntries leaves a list that is not null even for no paths, so a null pointer here
        // shows that the command consumed it, internal commands included.
        EXPECT_EQ(app.commandEntries, nullptr) << c.name << ": the entries were taken over";
    }
}

TEST_F(CommandTest, AChainedCommandWaitsForTheRescanBeforeIt)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "TMP")));
    ProcessCommand("CD \\TMP && MASK *.C");
    ASSERT_TRUE(WaitFor([this] { return Scanned().size() == 2; }));
    EXPECT_EQ(Scanned(), (std::vector<std::string>{"D:\\TMP\\*", "D:\\TMP\\*.C"}))
        << "the mask changed only after the directory's rescan";
}

TEST_F(CommandTest, ExternalAllTreeKeepsItsWholeText)
{
    // ALLTREE X is not internal, so the text is not split at "&&", which merely shrinks to one
    // "&". The "-" before echo is not at the start of the text, so it stays as written and the
    // file still ends with the pause line.
    ProcessCommand("ALLTREE X && -echo more");
    const std::string file = LaunchedFile();
    EXPECT_EQ(Contents(file), "ALLTREE X & -echo more\n@pause\n")
        << "the whole text with its separator is the command, its prefix read at its start";
}

TEST_F(CommandTest, ASingleAmpersandBeforeABlankIsAParameterOfItsOwn)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "TMP")));
    // A script has to be queued before the call that opens its dialog, since ProcessCommand
    // returns only after the prompt has been answered.
    AutomationQueueDialog(DialogScript(DLG_PARAMETER).click(ID_PARAMETER_CANCEL));
    ProcessCommand("CD \\TMP & MASK *.C");
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, DLG_PARAMETER);
    EXPECT_EQ(shown[0].title, "Command Parameter Specification");
    // Parameters are asked for before any part of the text runs, so even the CD in front of the
    // "&" has no effect.
    EXPECT_EQ(App().currentPath, "D:\\") << "the cancelled prompt drops the whole command";
    EXPECT_EQ(App().fileMask, "*");
}

// In "copy / &Target2" the name stops before the digit, so the answer E:\X is put in as a marked
// value and the 2 follows it as plain text.
TEST_F(CommandTest, ParameterNamesEndAtDigitsAndTheValueIsAsked)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> answers;
        std::string result;
        std::vector<std::string> askedNames;
    } const cases[] = {
        {"the digit is not part of the name",
         "copy / &Target2",
         {"E:\\X"},
         "copy / " + MarkedValue("E:\\X") + "2",
         {"&Target"}},
        {"&& is one ampersand", "a && b", {}, "a & b", {}},
        {"two names", "x &One &two", {"1", "2"}, "x " + MarkedValue("1") + " " + MarkedValue("2"), {"&One", "&two"}},
        {"the value is cut to 78 characters", "&v", {std::string(90, 'q')}, MarkedValue(std::string(78, 'q')), {"&v"}},
    };
    for (const Case& c : cases) {
        // One script is queued per expected prompt, in the order the names stand in the text: "x
        // &One &two" takes "1" first and then "2".
        for (const std::string& answer : c.answers)
            AutomationQueueDialog(
                DialogScript(DLG_PARAMETER).setText(ID_PARAMETER_ENTRY, answer).click(ID_PARAMETER_OK));
        EXPECT_EQ(SubstituteParameters(c.text), c.result) << c.name;
        // A script left over would mean fewer prompts than answers, and it would also be picked up
        // by the next row's dialog.
        EXPECT_EQ(AutomationPending(), 0u) << c.name;
    }
}

TEST_F(CommandTest, CancelledPromptsDropTheCommand)
{
    struct Case {
        const char* name;
        const char* text;
        bool asksParameter;
    } const cases[] = {
        {"the parameter dialog's Esc", "echo &x", true},
        // The destination chooser answers Cancel until it is built in full.
        {"the destination chooser for &path", "CD &path", false},
    };
    for (const Case& c : cases) {
        if (c.asksParameter) {
            // Two scripts are needed because the text is prompted for twice, once by the direct
            // SubstituteParameters call and once inside ProcessCommand.
            AutomationQueueDialog(DialogScript(DLG_PARAMETER).key(VK_ESC));
            AutomationQueueDialog(DialogScript(DLG_PARAMETER).key(VK_ESC));
        }
        EXPECT_EQ(SubstituteParameters(c.text), "") << c.name;
        // An entry is supplied so that the null check below proves the list is released on the
        // cancelled path too.
        SetEntries({"D:\\A"});
        ProcessCommand(c.text);
        EXPECT_EQ(App().tempFileList, nullptr) << c.name;
        EXPECT_EQ(App().currentPath, "D:\\") << c.name;
        EXPECT_EQ(App().commandEntries, nullptr) << c.name;
        EXPECT_EQ(AutomationPending(), 0u) << c.name;
    }
}

TEST_F(CommandTest, AClipboardCommandWithoutTextIsRefused)
{
    const HAB hab = App().anchorBlock;
    // Emptying the clipboard explicitly gives a known state, whatever an earlier test put there.
    ASSERT_TRUE(WinOpenClipbrd(hab));
    WinEmptyClipbrd(hab);
    WinCloseClipbrd(hab);
    SetEntries({"D:\\A"});
    ProcessCommand("echo /cb");
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Clipboard Empty");
    EXPECT_EQ(shown[0].text, "Clipboard Does not Contain any Text");
    EXPECT_EQ(shown[0].style, ULONG(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(App().tempFileList, nullptr);

    // The clipboard is still empty here, so a launch instead of the message box shows that "//cb"
    // never consults it. The entries are set afresh for the second command.
    SetEntries({"D:\\A"});
    ProcessCommand("echo //cb");
    EXPECT_EQ(Contents(LaunchedFile()), "echo /cb\n@pause\n") << "//cb is a slash and text, no clipboard";
}

TEST_F(CommandTest, AClipboardTextWithoutALineEndIsOneLine)
{
    WithRecordingTerminal();
    const HAB hab = App().anchorBlock;
    ASSERT_TRUE(WinOpenClipbrd(hab));
    WinEmptyClipbrd(hab);
    void* block = nullptr;
    const std::string text = "just text";
    // The clipboard receives the block itself through CFI_POINTER, hence shared, giveable memory.
    // The size is 9 characters plus the closing zero that CF_TEXT relies on, 10 bytes in all. The
    // block is not freed here because it belongs to the clipboard once set.
    ASSERT_EQ(
        DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1), PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE),
        NO_ERROR);
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char*>(block));
    ASSERT_TRUE(WinSetClipbrdData(hab, reinterpret_cast<std::uintptr_t>(block), CF_TEXT, CFI_POINTER));
    WinCloseClipbrd(hab);
    SetEntries({});
    ProcessCommand("-echo /cb /p.");
    // The clipboard line holds a blank and is therefore quoted as one word, while "/p" yields
    // nothing and leaves only the "." typed after it. The leading "-" keeps the pause line out.
    EXPECT_EQ(Contents(LaunchedFile()), "echo 'just text' .\n") << "the blank entry has an empty directory part";
}

TEST_F(CommandTest, AnExternalCommandRemembersTheDirectory)
{
    App().currentPath = "D:\\";
    ProcessCommand("-true");
    // Called only for its wait: the file appears in the list once the launch has happened, and the
    // directory list is looked at after that.
    LaunchedFile();
    ASSERT_NE(App().quickDirList, nullptr);
    EXPECT_STREQ(ItemName(App().quickDirList->first), "D:\\");
}

}  // namespace
