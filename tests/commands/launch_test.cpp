// LaunchCommand: the exact lines of the command files for each prefix and for DOS commands,
// the terminal and window state each session gets, the names of the files (the temporary
// drive's fall-back, names taken on disk, concurrent launches), the reports of commands that
// cannot run, and values that reach the programs as literal text whatever they hold.
#include "tests/commands/launch_fixture.h"

#include "commands/command.h"
#include "commands/openentry.h"
#include "platform/cmdproc.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using LaunchFileTest = LaunchTest;

// Runs each prefix through ProcessCommand and compares two whole texts: the command file, and the
// arguments recorded for the terminal, one per line. Since both are compared in full, an extra
// line, a missing one or a changed order fails the case.
TEST_F(LaunchFileTest, PrefixesChooseThePauseAndTheWindow)
{
    WithRecordingTerminal();
    struct Case {
        const char* name;
        const char* command;
        std::vector<const char*> entries;
        const char* contents;
        const char* option;  // the terminal option expected, "" for none
    } const cases[] = {
        {"no prefix: once, then @pause", "make all", {}, "make all\n@pause\n", ""},
        {"- : no pause", "-dir", {}, "dir\n", ""},
        {"+ : maximized, no pause", "+top", {}, "top\n", "-maximized"},
        {"++ : maximized with pause", "++make", {}, "make\n@pause\n", "-maximized"},
        {". : minimized, no pause, once per entry",
         ".print /",
         {"D:\\A.TXT", "D:\\B.TXT"},
         "print D:\\A.TXT\nprint D:\\B.TXT\n",
         "-iconic"},
        {".. : minimized with pause", "..make", {}, "make\n@pause\n", "-iconic"},
    };
    for (const Case& c : cases) {
        // The traces of the previous case go first, so that the file and the terminal arguments
        // looked at below belong to this command alone.
        ItemListFree(&App().tempFileList);
        testsupport::WriteFile(drives_.Root() + "/terminal.txt", "");
        AppState& app = App();
        app.commandEntries = ItemListCreate();
        // Two entries make ".print /" write one line per entry. The other cases run with an empty
        // list, and their command still gives one line.
        for (const char* entry : c.entries)
            ItemListAppend(app.commandEntries, ItemCreate(entry, 0));
        ProcessCommand(c.command);
        const std::string file = LaunchedFile();
        EXPECT_EQ(file.substr(file.size() - 4), ".CMD") << c.name;
        EXPECT_EQ(Contents(file), c.contents) << c.name;
        const std::string arguments = TerminalArguments();
        // The window title is the first line of the command file, so the case with two entries
        // expects "print D:\A.TXT" and not both lines.
        const std::string title = std::string(c.contents).substr(0, std::string(c.contents).find('\n'));
        // The line feed is added only when there is an option; otherwise the expected text would
        // begin with an empty argument.
        const std::string options = *c.option != '\0' ? std::string(c.option) + "\n" : std::string();
        EXPECT_EQ(arguments,
                  options + "-T\n" + title + "\n-e\n" + OSTREL_PROCESSOR_UNDER_TEST + "\nCMD.EXE\n/C\n" + file + "\n")
            << c.name;
    }
}

TEST_F(LaunchFileTest, ADosCommandGetsTheDriveAndCdLines)
{
    WithRecordingTerminal();
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "SRC")));
    // The path ends in a backslash, but the CD line must not: "D:\SRC\" becomes "D:" and "CD
    // \SRC". Two lines are needed because CD does not change the drive.
    App().currentPath = "D:\\SRC\\";
    SetEntries({"D:\\SRC\\A.C"});
    ProcessCommand("dos edit /");
    const std::string file = LaunchedFile();
    EXPECT_EQ(file.substr(file.size() - 4), ".BAT");
    EXPECT_EQ(Contents(file), "D:\nCD \\SRC\nedit D:\\SRC\\A.C\n@pause\n");
    // The line feeds around the text make it match whole arguments: COMMAND.COM takes the place of
    // CMD.EXE, followed by /C and the .BAT file.
    EXPECT_NE(TerminalArguments().find("\nCOMMAND.COM\n/C\n" + file + "\n"), std::string::npos);

    ItemListFree(&App().tempFileList);
    App().currentPath = "D:\\";
    // Here the word is in capitals and follows the "-" prefix, which leaves out @pause. Cutting
    // the last backslash of "D:\" as above would leave CD without a directory.
    ProcessCommand("-DOS dir");
    EXPECT_EQ(Contents(LaunchedFile()), "D:\nCD \\\ndir\n") << "a root stays \\";

    ItemListFree(&App().tempFileList);
    // Written as it is, the line feed would end the CD line early and make "B" a command of its
    // own. The quotes keep both halves in one argument.
    App().currentPath = "D:\\A\nB\\";
    ProcessCommand("-dos dir");
    EXPECT_EQ(Contents(LaunchedFile()), "D:\nCD '\\A\nB'\ndir\n") << "a line feed in the directory is quoted";
}

// This test sets up no recording terminal: the command file really runs, and its effect on the
// disk is checked.
TEST_F(LaunchFileTest, TheSessionRunsInTheCurrentDirectoryAndItsFileIsCleanedUp)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "WORK")));
    ASSERT_EQ(ChangeDirectory("D:\\WORK\\"), NO_ERROR);
    SetEntries({"D:\\WORK\\in put.txt"});
    // The redirection has no path, so out.txt turns up in D:\WORK only if the session starts in
    // the current directory. The blank in the entry's name must also survive.
    ProcessCommand("-echo /f > out.txt");
    const std::string file = LaunchedFile();
    // The session runs on its own, so the test polls until the output has arrived.
    ASSERT_TRUE(WaitFor([&] { return !testsupport::ReadFile(drives_.Host('D', "WORK/out.txt")).empty(); }));
    EXPECT_EQ(testsupport::ReadFile(drives_.Host('D', "WORK/out.txt")), "in put.txt\n");
    // One clean-up message may come while the session is still ending. It is therefore sent again
    // on each try until the list of temporary files is empty.
    ASSERT_TRUE(WaitFor([&] {
        WinSendMsg(App().clientWindow, UM_TEMPFILE_CLEANUP, 0, 0);
        return TempFileCount() == 0;
    })) << "the clean-up deletes the file of the finished session";
    EXPECT_EQ(Contents(file), "");
}

TEST_F(LaunchFileTest, TheTemporaryDriveFallsBackToC)
{
    AppState& app = App();
    // Drive Q: is not among the listed drives, so the launch must replace the drive letter and
    // keep the rest of the prefix.
    app.tempFilePrefix = "Q:\\$$OST";
    ProcessCommand("-true");
    const std::string file = LaunchedFile();
    // Calling rfind with position 0 looks only at the start of the text, so this is a test for a
    // prefix; the number and extension that follow are left open.
    EXPECT_EQ(file.rfind("C:\\$$OST", 0), 0u) << file;
    EXPECT_EQ(app.tempFilePrefix, "C:\\$$OST") << "the change stays for the next save";
    EXPECT_EQ(MakeBatchName(false).rfind("C:\\$$OST", 0), 0u);

    app.tempFilePrefix = "D:\\$$OST";
    EXPECT_EQ(MakeBatchName(true).rfind("D:\\$$OST", 0), 0u) << "a listed drive is kept";
    // The argument true asks for the name of a DOS command file, which ends in .BAT; false gives
    // .CMD.
    const std::string dosName = MakeBatchName(true);
    EXPECT_EQ(dosName.substr(dosName.size() - 4), ".BAT");
}

TEST_F(LaunchFileTest, ANameTakenOnDiskIsPassedOver)
{
    WithRecordingTerminal();
    // Names are numbered upwards, so a probe tells which number comes next. The prefix "C:\$$OST"
    // has 8 characters, and stoul stops at the dot: a probe ending in 7.CMD makes next 8, files 8
    // to 10 are then taken, and the launch must get 11.
    const std::string probe = MakeBatchName(false);
    const ULONG next = ULONG(std::stoul(probe.substr(8))) + 1;
    for (ULONG n = next; n < next + 3; ++n)
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "$$OST" + std::to_string(n) + ".CMD"), "running\n"));
    ProcessCommand("-true");
    EXPECT_EQ(LaunchedFile(), "C:\\$$OST" + std::to_string(next + 3) + ".CMD");
    // The files found on disk may belong to running sessions, so passing over them must also leave
    // their contents alone.
    for (ULONG n = next; n < next + 3; ++n)
        EXPECT_EQ(Contents("C:\\$$OST" + std::to_string(n) + ".CMD"), "running\n") << n;
}

TEST_F(LaunchFileTest, ConcurrentLaunchesGetFilesOfTheirOwn)
{
    WithRecordingTerminal();
    LaunchRequest state;
    // The state is taken once, on the test's own thread. Each new thread captures a copy and
    // builds its own request from it, so the threads share no request.
    TakeLaunchState(state);
    constexpr int kLaunches = 16;
    std::vector<std::thread> threads;
    for (int i = 0; i < kLaunches; ++i) {
        threads.emplace_back([i, state] {
            auto* request = new LaunchRequest(state);
            // A different number in each command makes every file's contents unique, which is what
            // the duplicate check below relies on.
            request->text = "-echo " + std::to_string(i);
            request->context.currentPath = "D:\\";
            LaunchCommand(request);
        });
    }
    // All launches must have ended before the shared list of temporary files is counted and
    // walked.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(TempFileCount(), ULONG(kLaunches));
    std::vector<std::string> contents;
    for (const Item* item = App().tempFileList->first; item != nullptr; item = item->next)
        contents.push_back(Contents(ItemName(item)));
    // std::unique finds only equal neighbours, hence the sort. Had two launches used the same
    // name, one text would be read twice and unique would return an earlier position than the end.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(std::unique(contents.begin(), contents.end()), contents.end()) << "no file was written twice";
}

// Two failures are provoked: a line of COMMAND_LINE_MAX characters plus "echo ", and a prefix in a
// directory that does not exist. Each must show a message box.
TEST_F(LaunchFileTest, ACommandThatCannotRunIsReported)
{
    struct Case {
        const char* name;
        const char* prefix;
        std::string command;
        std::string text;
    } const cases[] = {
        {"a line beyond the limit", "C:\\$$OST", "-echo " + std::string(COMMAND_LINE_MAX, 'x'),
         "The Command is Longer than 4096 Characters and was not Run"},
        {"a command file that cannot be made", "C:\\NODIR\\$$OST", "-true",
         "Cannot Create the Command File C:\\NODIR\\$$OST"},
    };
    for (const Case& c : cases) {
        // Automation is restarted for each case, so that the front window below is this case's box
        // and not the one before.
        AutomationStop();
        AutomationStart();
        App().tempFilePrefix = c.prefix;
        ProcessCommand(c.command);
        ASSERT_TRUE(WaitFor([] { return !AutomationShown().empty(); })) << c.name;
        const ShownWindow box = AutomationShown().front();
        EXPECT_EQ(box.title, "COMMAND ERROR") << c.name;
        // Only the beginning is compared, because the name of the command file goes on with a
        // number after the prefix.
        EXPECT_EQ(box.text.substr(0, c.text.size()), c.text) << c.name;
        EXPECT_EQ(box.style, ULONG(MB_OK | MB_ICONEXCLAMATION)) << c.name;
    }
}

// Files whose names would run commands, split words or expand, if a substituted value were
// not kept literal: run through each placeholder in the real command processor, they print
// their names and create nothing.
class InjectionTest : public LaunchTest {
protected:
    // Runs the command file the way a session does and answers its output.
    std::string RunCommandFile(const std::string& file)
    {
        // The shell started by popen must not touch the file name: inside single quotes the "$$"
        // and the backslashes stay as they are. Starting in the root of D: means a stray "touch
        // PWNED" would leave its file where the tests look. Error output is merged in so that it
        // spoils the comparison, and the empty input keeps a command from waiting for keys.
        const std::string command = "cd '" + drives_.DriveRoot('D') + "' && '" +
            std::string(OSTREL_PROCESSOR_UNDER_TEST) + "' CMD.EXE /C '" + file + "' </dev/null 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[512];
        std::size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        pclose(pipe);
        return output;
    }
    // The output without the echoed command lines ("D:\>..." before each).
    static std::string Printed(const std::string& output)
    {
        std::string printed;
        std::size_t start = 0;
        while (start < output.size()) {
            std::size_t end = output.find('\n', start);
            // A last line without a line feed still counts, and is given one: "D:\>dir" followed
            // by "abc" answers "abc" and a line feed.
            if (end == std::string::npos)
                end = output.size();
            const std::string line = output.substr(start, end - start);
            if (line.rfind("D:\\>", 0) != 0)
                printed += line + "\n";
            start = end + 1;
        }
        return printed;
    }
};

TEST_F(InjectionTest, NamesReachTheProgramAsTheyAre)
{
    WithRecordingTerminal();
    const char* const names[] = {
        "x; touch PWNED", "$(touch PWNED)", "`touch PWNED`", "a&b", "it's", "\"q\"", "*", "-rf", "~",
        "line\nfeed",     "a|b>c",          "sp  aces",
    };
    struct Placeholder {
        const char* name;
        const char* command;
        bool fullPath;  // prints the host path, not the name
    } const placeholders[] = {
        {"/", "-@echo /", true},    {"/f", "-@echo /f", false},  {"/l", "-@echo /l", false},
        {"/n", "-@echo /n", false}, {"/e", "-@echo x/e", false}, {"/cb", "-@echo /cb", false},
    };
    const std::string pwned = drives_.Host('D', "PWNED");
    for (const char* name : names) {
        // The file really exists, so a name such as "*" would have something to match if it were
        // expanded.
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', name), "data\n")) << name;
        for (const Placeholder& p : placeholders) {
            ItemListFree(&App().tempFileList);
            SetEntries({});
            ItemListAppend(App().commandEntries, ItemCreate(std::string("D:\\") + name, 0));
            // This placeholder reads the clipboard and not the entries, so the name has to be put
            // there as text.
            if (std::string(p.name) == "/cb") {
                // The clipboard line is the name itself.
                SetEntries({});
                const HAB hab = App().anchorBlock;
                ASSERT_TRUE(WinOpenClipbrd(hab));
                WinEmptyClipbrd(hab);
                void* block = nullptr;
                const std::string text = std::string(name) + "\n";
                // The extra byte holds the closing zero. The block is shared and giveable because
                // the clipboard takes it over; the test therefore does not free it.
                ASSERT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1),
                                            PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE),
                          NO_ERROR);
                std::memcpy(block, text.c_str(), text.size() + 1);
                WinSetClipbrdData(hab, reinterpret_cast<std::uintptr_t>(block), CF_TEXT, CFI_POINTER);
                WinCloseClipbrd(hab);
            }
            ProcessCommand(p.command);
            const std::string file = LaunchedFile();
            std::string expected = p.fullPath ? drives_.Host('D', name) : std::string(name);
            // None of the names has a dot, so /e stands for nothing and only the "x" typed before
            // it is printed.
            if (std::string(p.name) == "/e")
                expected = "x";
            EXPECT_EQ(Printed(RunCommandFile(file)), expected + "\n")
                << "name [" << name << "] through " << p.name << ", file: " << Contents(file);
            // access answers 0 when the file exists, so any other value shows that no part of the
            // name ran as a command.
            EXPECT_NE(access(pwned.c_str(), F_OK), 0) << "name [" << name << "] through " << p.name;
        }
        unlink(drives_.Host('D', name).c_str());
    }
}

TEST_F(InjectionTest, AnAssociationGetsTheNameAsItIs)
{
    WithRecordingTerminal();
    App().associationList = ItemListCreate();
    // The pattern "*" fits every name, and the text after the tilde is the command to run.
    ItemListAppend(App().associationList, ItemCreate("*~-@echo /f", 0));
    const std::string name = "x; touch PWNED $(touch PWNED)";
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', name), "data\n"));
    // The blank in front belongs to the listing's layout and not to the file name, so the expected
    // output begins with "x".
    Item* entry = FileItemCreate(" " + name, "", "      5", "----", "2000/01/01", "00:00", TAG_FILE);
    OpenEntry(entry);
    ItemFree(&entry);
    EXPECT_EQ(Printed(RunCommandFile(LaunchedFile())), name + "\n");
    EXPECT_NE(access(drives_.Host('D', "PWNED").c_str(), F_OK), 0);
    ItemListFree(&App().associationList);
}

TEST_F(InjectionTest, WhatTheUserTypedKeepsItsShellMeaning)
{
    WithRecordingTerminal();
    SetEntries({"D:\\it's.txt"});
    // Only the value put in for /f is literal; the typed pipe, redirections and && must work. The
    // apostrophe in it's.txt must not open a quote: tr turns the name into IT'S.TXT, and "done" is
    // appended after it.
    ProcessCommand("-echo /f | tr a-z A-Z > upper.txt && echo done >> upper.txt");
    RunCommandFile(LaunchedFile());
    EXPECT_EQ(testsupport::ReadFile(drives_.Host('D', "upper.txt")), "IT'S.TXT\ndone\n");
}

}  // namespace
