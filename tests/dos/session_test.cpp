// Sessions and programs: which terminal a session starts and with which options for its
// window, a session without a display running its command file at once, the command file
// held while its session runs, the watch told of the start and the end, and DosExecPgm's
// words.
#include "platform/doscalls.h"
#include "platform/dossession.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class SessionTest : public testsupport::TempDrivesTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "TERMINAL", "PATH", "OSTREL_PROCESSOR"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        }
        bin_ = drives.Root() + "/bin";
        ASSERT_TRUE(testsupport::MakeDirs(bin_));
        setenv("PATH", bin_.c_str(), 1);
        setenv("OSTREL_PROCESSOR", OSTREL_PROCESSOR_UNDER_TEST, 1);
        unsetenv("TERMINAL");
        unsetenv("WAYLAND_DISPLAY");
        setenv("DISPLAY", ":ostrel-test", 1);
    }
    void TearDown() override
    {
        WaitFor([] { return DosDelete("C:\\$$OST0.CMD") != ERROR_SHARING_VIOLATION; });
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Program(const std::string& name, const std::string& body = "exit 0\n")
    {
        WriteFile(bin_ + "/" + name, "#!/bin/sh\n" + body);
        chmod((bin_ + "/" + name).c_str(), 0755);
    }
    static STARTDATA Start(USHORT control, const char* processor = "CMD.EXE")
    {
        STARTDATA start;
        start.PgmTitle = "make all";
        start.PgmName = processor;
        start.PgmInputs = "/C C:\\$$OST0.CMD";
        start.InheritOpt = SSF_INHERTOPT_PARENT;
        start.PgmControl = control;
        return start;
    }

    std::string bin_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SessionTest, TheTerminalAndItsWindowOptions)
{
    const std::string processor = OSTREL_PROCESSOR_UNDER_TEST;
    const std::string tail = " -T make all -e " + processor + " CMD.EXE /C C:\\$$OST0.CMD";
    Program("xterm");
    Program("urxvt");
    Program("myterm");
    ASSERT_EQ(symlink((bin_ + "/xterm").c_str(), (bin_ + "/x-terminal-emulator").c_str()), 0);
    struct Case {
        const char* name;
        const char* terminal;  // $TERMINAL, null for none
        USHORT control;
        std::string commandLine;
    } const cases[] = {
        {"x-terminal-emulator as xterm, maximized", nullptr, SSF_CONTROL_MAXIMIZE,
         "x-terminal-emulator -maximized" + tail},
        {"xterm minimized", "xterm", SSF_CONTROL_MINIMIZE, "xterm -iconic" + tail},
        {"a normal window", "xterm", SSF_CONTROL_VISIBLE, "xterm" + tail},
        {"urxvt minimizes only", "urxvt", SSF_CONTROL_MAXIMIZE, "urxvt" + tail},
        {"urxvt minimized", "urxvt", SSF_CONTROL_MINIMIZE, "urxvt -iconic" + tail},
        {"$TERMINAL with options of its own", "myterm --hold", SSF_CONTROL_MAXIMIZE, "myterm --hold" + tail},
        {"a $TERMINAL that is not there", "noterm", SSF_CONTROL_VISIBLE, "x-terminal-emulator" + tail},
    };
    for (const Case& c : cases) {
        if (c.terminal != nullptr)
            setenv("TERMINAL", c.terminal, 1);
        else
            unsetenv("TERMINAL");
        const STARTDATA start = Start(c.control);
        EXPECT_EQ(DosSessionCommandLine(&start), c.commandLine) << c.name;
    }
    unsetenv("TERMINAL");
    unlink((bin_ + "/x-terminal-emulator").c_str());
    const STARTDATA start = Start(SSF_CONTROL_VISIBLE, "COMMAND.COM");
    EXPECT_EQ(DosSessionCommandLine(&start), "xterm -T make all -e " + processor + " COMMAND.COM /C C:\\$$OST0.CMD")
        << "xterm when there is no x-terminal-emulator";
    unsetenv("DISPLAY");
    EXPECT_EQ(DosSessionCommandLine(&start), processor + " COMMAND.COM /C C:\\$$OST0.CMD") << "no display: no terminal";
}

TEST_F(SessionTest, RefusesWhatItCannotStart)
{
    Program("xterm");
    WriteFile(drives.Host('C', "$$OST0.CMD"), "dir\n");
    struct Case {
        const char* name;
        STARTDATA start;
        APIRET rc;
    };
    std::vector<Case> cases = {{"another program", Start(0, "NOTEPAD.EXE"), ERROR_FILE_NOT_FOUND},
                               {"no command file", Start(0), ERROR_FILE_NOT_FOUND},
                               {"a short record", Start(0), ERROR_INVALID_PARAMETER}};
    cases[1].start.PgmInputs = "/C C:\\MISSING.CMD";
    cases[2].start.Length = 32;
    for (const Case& c : cases)
        EXPECT_EQ(DosStartSession(&c.start, nullptr, nullptr), c.rc) << c.name;
}

// The watch as the window system installs it, recording what it hears.
std::mutex heardLock;
std::vector<std::string> heard;
std::uintptr_t HeardStart(PID process, const std::string& title)
{
    std::lock_guard<std::mutex> hold(heardLock);
    heard.push_back("start " + title + (process != 0 ? "" : " without a process"));
    return 7;
}
void HeardEnd(std::uintptr_t token)
{
    std::lock_guard<std::mutex> hold(heardLock);
    heard.push_back("end " + std::to_string(token));
}

TEST_F(SessionTest, WithoutADisplayTheFileRunsAndIsHeldUntilItEnds)
{
    unsetenv("DISPLAY");
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "WORK")));
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("\\WORK"), NO_ERROR);
    WriteFile(drives.Host('C', "$$OST0.CMD"), "@pwd > here.txt\n@/bin/sleep 0.3\n@pause\n");
    SessionWatch watch;
    watch.started = HeardStart;
    watch.ended = HeardEnd;
    DosSetSessionWatch(watch);
    heard.clear();
    STARTDATA start = Start(0);
    ULONG session = 0;
    PID process = 0;
    ASSERT_EQ(DosStartSession(&start, &session, &process), NO_ERROR);
    EXPECT_NE(process, 0u);
    EXPECT_EQ(DosDelete("C:\\$$OST0.CMD"), ERROR_SHARING_VIOLATION) << "held while the session runs";
    EXPECT_TRUE(WaitFor([] { return DosDelete("C:\\$$OST0.CMD") == NO_ERROR; })) << "the pause reads an empty input";
    EXPECT_EQ(ReadFile(drives.Host('D', "WORK/here.txt")), drives.Host('D', "WORK") + "\n");
    EXPECT_TRUE(WaitFor([] {
        std::lock_guard<std::mutex> hold(heardLock);
        return heard.size() == 2;
    }));
    EXPECT_EQ(heard, (std::vector<std::string>{"start make all", "end 7"}));
    DosSetSessionWatch(SessionWatch{});
}

TEST_F(SessionTest, ExecPgmGivesTheProgramItsWords)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "BIN")));
    ASSERT_EQ(symlink("/bin/sh", drives.Host('C', "BIN/SH").c_str()), 0);
    const std::string out = drives.Host('D', "args.txt");
    const std::string script = "/usr/bin/tr '\\000' '\\n' < /proc/$$/cmdline > '" + out + "'";
    std::string arguments = std::string("C:\\BIN\\OSTREL32 D:\\SRC\\*.C") + '\0' + "-c" + '\0' + script + '\0' + '\0';
    std::string failing;
    RESULTCODES result;
    ASSERT_EQ(DosExecPgm(failing, EXEC_ASYNC, arguments, nullptr, &result, "C:\\BIN\\SH"), NO_ERROR);
    EXPECT_NE(result.codeTerminate, 0u);
    EXPECT_TRUE(WaitFor([&] { return !ReadFile(out).empty(); }));
    EXPECT_EQ(ReadFile(out), "C:\\BIN\\OSTREL32 D:\\SRC\\*.C\n-c\n" + script + "\n")
        << "the first word is the program's own";

    EXPECT_EQ(DosExecPgm(failing, EXEC_ASYNC, arguments, nullptr, &result, "C:\\BIN\\NONE"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(failing, "C:\\BIN\\NONE");
    EXPECT_EQ(DosExecPgm(failing, EXEC_SYNC, arguments, nullptr, &result, "C:\\BIN\\SH"), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(DosExecPgm(failing, EXEC_ASYNC, std::string("true") + '\0' + '\0', nullptr, &result, "/bin/true"),
              NO_ERROR)
        << "a program on no drive by its host path";
    EXPECT_EQ(DosExecPgm(failing, EXEC_ASYNC, arguments, nullptr, &result, "true"), ERROR_FILE_NOT_FOUND)
        << "a bare name is no program file";
}

}  // namespace
