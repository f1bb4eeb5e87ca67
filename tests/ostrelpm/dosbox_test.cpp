// The DOS-box path: the version value that chooses it, the three framed lines, the stand-in's
// reading of them, and "dos" commands reaching the real stand-in (ostreldos): run in their
// directory, refused while one runs, refused for a directory that is not there, and the three
// boxes the main window shows when the box did not take a command.
#include "resources/messages.h"
#include "app/programchoice.h"
#include "commands/dosbox.h"
#include "commands/expand.h"
#include "platform/cmdproc.h"
#include "platform/dos/dosboxwire.h"
#include "platform/dosbox/dosboxserver.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "tests/ostrelpm/ostrelpm_fixture.h"

#include "core/state.h"
#include "commands/command.h"
#include "items/item.h"

#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

TEST(DosBoxText, ThreeFramedLinesOfDriveDirectoryAndCommand)
{
    const struct {
        const char* name;
        const char* directory;
        const char* command;
        const char* text;
    } cases[] = {
        {"a directory", "C:\\SRC\\", "dir *.c", "\x80 C: \r\x80 CD \\SRC \r\x80 dir *.c \r"},
        {"a root stays a backslash", "D:\\", "edit", "\x80 D: \r\x80 CD \\ \r\x80 edit \r"},
        {"a deeper directory", "H:\\A B\\C\\", "x", "\x80 H: \r\x80 CD \\A B\\C \r\x80 x \r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DosBoxText(c.directory, c.command), c.text) << c.name;
}

TEST(SystemVersion, MajorPlusMinorByTenAndThirteenWhenUnknown)
{
    const struct {
        APIRET rc;
        USHORT version;
        USHORT value;
    } cases[] = {
        {NO_ERROR, (10 << 8) | 30, 13}, {NO_ERROR, (10 << 8) | 10, 11},   {NO_ERROR, (20 << 8) | 0, 20},
        {NO_ERROR, (20 << 8) | 10, 21}, {ERROR_INVALID_PARAMETER, 0, 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionValueOf(c.rc, c.version), c.value) << "version " << std::hex << c.version;
    // This platform is the 1.x system the 16-bit program was made for.
    EXPECT_EQ(SystemVersionValue(), 13);
}

TEST(DosBoxPath, OnlyTheSixteenBitProgramHasIt)
{
    SelectProgram(kOstrelPmProgram);
    EXPECT_TRUE(DosCommandGoesToDosBox());
    SelectProgram(kOstrel32Program);
    EXPECT_FALSE(DosCommandGoesToDosBox());
}

TEST(DosBoxStandIn, ReadsOnlyFramedLines)
{
    const struct {
        const char* name;
        std::string text;
        bool wellFormed;
        std::vector<std::string> lines;
    } cases[] = {
        {"three lines and the zero",
         std::string("\x80 C: \r\x80 CD \\ \r\x80 ls \r") + '\0',
         true,
         {"C:", "CD \\", "ls"}},
        {"no zero", "\x80 ls -l \r", true, {"ls -l"}},
        {"no mark", "C: \r", false, {}},
        {"no blank before the CR", "\x80 C:\r", false, {}},
        {"no CR at the end", "\x80 C: ", false, {}},
        {"bytes after the zero", std::string("\x80 C: \r") + '\0' + "x", false, {}},
        {"empty", "", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        EXPECT_EQ(dosbox::HandOverLines(c.text, &lines), c.wellFormed) << c.name;
        if (c.wellFormed) {
            EXPECT_EQ(lines, c.lines) << c.name;
        }
    }
}

// The real stand-in, started for the test on its own runtime directory and drives.
class DosBoxTest : public OstrelPmWindowTest {
protected:
    void TearDown() override
    {
        StopBox();
        OstrelPmWindowTest::TearDown();
    }
    // The box's output goes to the file when one is named.
    bool StartBox(const std::string& output = {})
    {
        const char* arguments[] = {OSTRELDOS_PROGRAM, "--here", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!output.empty())
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        const int spawned =
            posix_spawn(&box_, OSTRELDOS_PROGRAM, &actions, nullptr, const_cast<char**>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return false;
        // Ready once it has made its device and put itself on the switch list.
        for (int round = 0; round < 500; ++round) {
            struct stat status {};
            if (stat(dos::DosBoxSocketPath().c_str(), &status) == 0 && TaskCount() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void StopBox()
    {
        if (box_ <= 0)
            return;
        kill(box_, SIGTERM);
        int status = 0;
        waitpid(box_, &status, 0);
        box_ = -1;
    }
    static ULONG TaskCount() { return WinQuerySwitchList(0, nullptr, 0); }
    // Waits for a file the command writes.
    std::string WaitForFile(const std::string& host)
    {
        for (int round = 0; round < 500; ++round) {
            const std::string text = testsupport::ReadFile(host);
            if (!text.empty())
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }

    pid_t box_ = -1;
};

TEST_F(DosBoxTest, WithoutTheBoxTheCommandIsNotHandedOver)
{
    EXPECT_EQ(SendToDosBox(0, "C:\\", "dir"), UM_DOS_BOX_MISSING);
}

TEST_F(DosBoxTest, CommandRunsInItsDirectory)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "SUB DIR")));
    ASSERT_TRUE(StartBox());
    EXPECT_EQ(SendToDosBox(0, "D:\\SUB DIR\\", "pwd > where.txt"), 0u);
    EXPECT_EQ(WaitForFile(drives_.Host('D', "SUB DIR/where.txt")), drives_.Host('D', "SUB DIR") + "\n");
}

TEST_F(DosBoxTest, BusyBoxAnswersNotReadyAndAMissingDirectoryIsAnError)
{
    ASSERT_TRUE(StartBox());
    ASSERT_EQ(SendToDosBox(0, "C:\\", "sleep 3"), 0u);
    EXPECT_EQ(SendToDosBox(0, "C:\\", "echo second > second.txt"), UM_DOS_BOX_BUSY);
    StopBox();
    ASSERT_TRUE(StartBox());
    EXPECT_EQ(SendToDosBox(0, "C:\\GONE\\", "dir"), UM_DOS_BOX_ERROR);
    EXPECT_TRUE(testsupport::ReadFile(drives_.Host('C', "second.txt")).empty());
}

// A "dos" command given in the 16-bit program goes to the real box, not to a command file: file
// names that would run commands if they were not kept literal are printed by the box and run
// nothing.
TEST_F(DosBoxTest, DosCommandsOfTheLauncherReachTheBoxWithTheirValuesLiteral)
{
    const std::vector<std::string> names = {"x; touch PWNED", "it's $(touch PWNED2)", "`touch PWNED3` & touch PWNED4"};
    for (const std::string& name : names)
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', name), "x")) << name;
    const std::string output = drives_.Root() + "/box.out";
    ASSERT_TRUE(StartBox(output));
    ASSERT_TRUE(StartIn("D:\\"));
    AppState& app = App();
    ItemListFree(&app.commandEntries);
    app.commandEntries = ItemListCreate();
    for (const std::string& name : names)
        ItemListAppend(app.commandEntries, ItemCreate("D:\\" + name, 0));
    ProcessCommand("dos echo /");

    // The box prints each name, then says it is ready again.
    std::string printed;
    for (int round = 0; round < 500; ++round) {
        printed = testsupport::ReadFile(output);
        if (printed.find("ready.") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::istringstream stream(printed);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    for (const std::string& name : names)
        EXPECT_NE(std::find(lines.begin(), lines.end(), drives_.Host('D', name)), lines.end()) << name << "\n"
                                                                                               << printed;
    for (const char* made : {"PWNED", "PWNED2", "PWNED3", "PWNED4"}) {
        struct stat status {};
        EXPECT_NE(stat(drives_.Host('D', made).c_str(), &status), 0) << made;
        EXPECT_NE(stat(drives_.Host('C', made).c_str(), &status), 0) << made;
    }
    // No command file was written for it.
    EXPECT_TRUE(app.tempFileList == nullptr || app.tempFileList->first == nullptr);
}

// The box's hand-over ends each line with a carriage return: a command holding one is not
// sent, and the user is told.
TEST_F(DosBoxTest, ACommandHoldingACarriageReturnIsNotSent)
{
    const std::string output = drives_.Root() + "/box.out";
    ASSERT_TRUE(StartBox(output));
    ASSERT_TRUE(StartIn("D:\\"));
    AppState& app = App();
    ItemListFree(&app.commandEntries);
    app.commandEntries = ItemListCreate();
    ItemListAppend(app.commandEntries, ItemCreate("D:\\a \r\x80 touch PWNED #", 0));
    ProcessCommand("dos echo /");
    std::vector<ShownWindow> boxes;
    for (int round = 0; round < 500 && boxes.empty(); ++round) {
        QCoreApplication::processEvents();
        boxes = Boxes();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "COMMAND ERROR");
    EXPECT_EQ(boxes[0].text, "The Command holds a Carriage Return and was not Sent to the DOS Box");
    // The box runs what it gets in order: once a command sent after the refused one has run,
    // the refused one would have shown before it.
    ItemListFree(&app.commandEntries);
    ProcessCommand("dos echo SENT-AFTERWARDS");
    std::string printed;
    for (int round = 0; round < 500 && printed.find("SENT-AFTERWARDS\n") == std::string::npos; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        printed = testsupport::ReadFile(output);
    }
    ASSERT_NE(printed.find("SENT-AFTERWARDS\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("PWNED"), std::string::npos) << "the box got the refused command\n" << printed;
    struct stat status {};
    EXPECT_NE(stat(drives_.Host('D', "PWNED").c_str(), &status), 0);
}

TEST_F(DosBoxTest, MainWindowShowsTheThreeBoxes)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const struct {
        ULONG msg;
        const char* text;
    } cases[] = {
        {UM_DOS_BOX_BUSY, "A Program is Already Executing in the DOS Box"},
        {UM_DOS_BOX_ERROR, "Unknown OS/2 Error in Accessing the DOS Box"},
        {UM_DOS_BOX_MISSING, "DOS Box is not Installed on this System (No DOS.SYS)"},
    };
    for (const auto& c : cases) {
        AutomationStop();
        AutomationStart();
        WinPostMsg(App().clientWindow, c.msg, 0, 0);
        Settle();
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.msg;
        EXPECT_EQ(boxes[0].title, "Cannot Run DOS Command") << c.msg;
        EXPECT_EQ(boxes[0].text, c.text) << c.msg;
        EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION) << c.msg;
        EXPECT_EQ(boxes[0].owner, App().frameWindow) << c.msg;
    }
}

}  // namespace

namespace {

TEST_F(OstrelPmWindowTest, StandInTurnsDrivePathsIntoQuotedHostPaths)
{
    const std::string d = drives_.DriveRoot('D');
    const std::string c = drives_.DriveRoot('C');
    const struct {
        const char* name;
        std::string command;
        std::string host;
    } cases[] = {
        {"a bare path", "cat D:\\SRC\\A.C", "cat " + CmdShellQuote(d + "/SRC/A.C")},
        {"in double quotes, with a blank", "cat \"D:\\MY DIR\\A.C\"", "cat '" + d + "/MY DIR/A.C'"},
        {"in single quotes", "cat 'D:\\X' > C:\\OUT",
         "cat " + CmdShellQuote(d + "/X") + " > " + CmdShellQuote(c + "/OUT")},
        {"an unmapped drive stays", "cat Q:\\A", "cat Q:\\A"},
        {"not at a word's start", "echo xD:\\A", "echo xD:\\A"},
        {"no path", "ls -l", "ls -l"},
        {"a lone & runs the next after the first", "true & echo b", "true && echo b"},
        {"each line on its own", "cat D:\\A\ncat D:\\B",
         "cat " + CmdShellQuote(d + "/A") + "\ncat " + CmdShellQuote(d + "/B")},
    };
    for (const auto& k : cases)
        EXPECT_EQ(dosbox::HostCommand(k.command), k.host) << k.name;
}

}  // namespace

namespace {

// What /bin/sh prints for the command as the box runs it.
std::string ShellOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(("cd / && " + command).c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[512];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

// A substituted value is quoted by the command language for the command processors, and the
// box reads the line with their grammar: the value stays one word, and its drive path still
// reaches the host form.
TEST_F(OstrelPmWindowTest, SubstitutedValuesStayOneWordThroughTheBox)
{
    const std::string c = drives_.DriveRoot('C');
    const struct {
        const char* name;
        std::string value;
        std::string printed;
    } cases[] = {
        {"a path with a blank", "C:\\MY FILE.TXT", c + "/MY FILE.TXT"},
        {"a quote and a semicolon", "it's; rm -rf x", "it's; rm -rf x"},
        {"a dollar and a backtick", "$(id)`id`", "$(id)`id`"},
        {"a path with a quote", "C:\\it's; touch PWNED", c + "/it's; touch PWNED"},
        {"a line feed", "a\nb", "a\nb"},
    };
    for (const auto& k : cases) {
        ItemList* entries = ItemListCreate();
        ItemListAppend(entries, ItemCreate(k.value, 0));
        std::vector<std::string> lines;
        ASSERT_EQ(ExpandCommand("printf '%s|' /", entries, nullptr, ExpandContext{"C:\\", "*", false}, lines),
                  ExpandResult::Lines)
            << k.name;
        ItemListFree(&entries);
        ASSERT_EQ(lines.size(), 1u) << k.name;
        EXPECT_EQ(ShellOutput(dosbox::HostCommand(lines[0])), k.printed + "|") << k.name << ": " << lines[0];
    }
    struct stat status {};
    EXPECT_NE(stat("/PWNED", &status), 0) << "nothing was run";
}

}  // namespace
