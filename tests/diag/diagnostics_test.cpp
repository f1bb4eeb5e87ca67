// The debug log and the stops: the exact line formats with their time stamps, whole lines
// from writers on two threads, the log turning itself off when drive C: cannot be written,
// the assertion stop, the internal error reaching the main window from another thread, and
// the program ending when there is no window to reach.
#include "core/diagnostics.h"
#include "resources/messagenames.h"
#include "resources/messages.h"
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// "Sun Sep 16 01:03:52 1973: " — the day of the month with a leading blank, not a zero.
const std::regex kStamp(R"(^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
                        R"([ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}: )");

// Each test logs into a temporary drive C: and reads the file back through its host path. The
// profile path is only text to be printed in reports; no test opens it.
class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        DiagnosticsAttach(&profilePath, 0, 0);
    }
    // Detaches before the members go, because what was attached is the address of profilePath, a
    // member of this fixture.
    void TearDown() override { DiagnosticsAttach(nullptr, 0, 0); }

    std::string LogHostPath() const { return drives.Host('C', "OSTRELPM.DBG"); }

    // The log's lines without their time stamps; a line without a stamp fails the test.
    std::vector<std::string> LogEntries() const
    {
        std::string contents = testsupport::ReadFile(LogHostPath());
        std::vector<std::string> entries;
        std::size_t start = 0;
        while (start < contents.size()) {
            std::size_t end = contents.find('\n', start);
            EXPECT_NE(end, std::string::npos) << "the log ends in the middle of a line";
            // The end must be set here: npos + 1 wraps round to 0, and the loop would start again
            // at the first line without end. This way the unfinished last line is still checked
            // for its stamp.
            if (end == std::string::npos)
                end = contents.size();
            std::string line = contents.substr(start, end - start);
            std::smatch stamp;
            // The pattern is anchored, so only a stamp at the very start counts. "Sun Sep 16
            // 01:03:52 1973: " is 26 characters long, and the entry is what follows them. The
            // match holds iterators into line, which therefore has to be a named string that
            // outlives it.
            if (std::regex_search(line, stamp, kStamp))
                entries.push_back(line.substr(static_cast<std::size_t>(stamp.length(0))));
            else
                ADD_FAILURE() << "no time stamp: \"" << line << "\"";
            start = end + 1;
        }
        return entries;
    }

    testsupport::TempDrives drives{"CD"};
    std::string profilePath = "H:\\PROFILE\\OSTRELPM.INI";
};

// ---------------------------------------------------------------------------------------
// Line formats.

struct FormatCase {
    const char* name;
    void (*write)();
    std::vector<std::string> expected;  // entries, time stamps taken off; "*" matches any
};

// In the CheckReturnCode cases the fourth argument is the code received and the fifth the one
// expected; equal codes write nothing and return 0. The module is cut to what follows its last
// slash or backslash. Names starting with Dos give two lines, while Prf, Win and Gpi names give a
// third in between with the window system's last error, whose number varies and is matched by "*".
FormatCase kFormatCases[] = {
    {"a line",
     [] { LogLine("Timed out waiting for Scan to Finish (WM_CREATE)"); },
     {"Timed out waiting for Scan to Finish (WM_CREATE)"}},
    {"formatted, the caller ends the line",
     [] { LogFormatted("Invalid Drive Type in KItmCreate: %d\n", 7); },
     {"Invalid Drive Type in KItmCreate: 7"}},
    {"a control-program call: two lines",
     [] { CheckReturnCode("/work/src/files/scan.cpp", 120, "DosFindFirst", 3, 0); },
     {"scan.cpp(120) Unnexpected Return Code from DosFindFirst(): 3",
      "Ostrel/PM Initialization File: H:\\PROFILE\\OSTRELPM.INI"}},
    {"a profile call: three lines",
     [] { CheckReturnCode("/work/src/config/profile.cpp", 88, "PrfWriteProfileString", 0, 1); },
     {"profile.cpp(88) Unnexpected Return Code from PrfWriteProfileString(): 0", "*",
      "Ostrel/PM Initialization File: H:\\PROFILE\\OSTRELPM.INI"}},
    {"a window call",
     [] { CheckReturnCode("main.cpp", 7, "WinCreateStdWindow", 0, 1); },
     {"main.cpp(7) Unnexpected Return Code from WinCreateStdWindow(): 0", "*", "*"}},
    {"a graphics call",
     [] { CheckReturnCode("fonts.cpp", 9, "GpiCreateLogFont", 0, 2); },
     {"fonts.cpp(9) Unnexpected Return Code from GpiCreateLogFont(): 0", "*", "*"}},
    {"a module name in drive form",
     [] { CheckReturnCode("D:\\SRC\\DRIVES.C", 31, "DosOpen", 5, 0); },
     {"DRIVES.C(31) Unnexpected Return Code from DosOpen(): 5", "*"}},
    {"the expected code writes nothing", [] { EXPECT_EQ(CheckReturnCode("x.cpp", 1, "WinPostMsg", 1, 1), 0); }, {}},
};

TEST_F(DiagnosticsTest, EntriesHaveTheirExactFormats)
{
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        // The log grows from write to write, so it is emptied for each case; otherwise the count
        // below would include the entries of earlier cases.
        testsupport::WriteFile(LogHostPath(), "");
        c.write();
        std::vector<std::string> entries = LogEntries();
        // This has to stop the test on a mismatch, since the loop indexes the expected list by the
        // position in the entries.
        ASSERT_EQ(entries.size(), c.expected.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (c.expected[i] != "*") {
                EXPECT_EQ(entries[i], c.expected[i]) << "entry " << i;
            }
        }
    }
}

TEST_F(DiagnosticsTest, TheWindowSystemErrorLineShowsTheCodeTwice)
{
    // A code other than the expected one makes the call return 1; the table above has the matching
    // case, which returns 0.
    EXPECT_EQ(CheckReturnCode("a.cpp", 5, "WinSetWindowPos", 0, 1), 1);
    std::vector<std::string> entries = LogEntries();
    ASSERT_EQ(entries.size(), 3u);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(
        entries[1], parts, std::regex(R"(a\.cpp\(5\) Return from WinGetLastError\(\): ([0-9]+) \[0x([0-9a-f]+)\])")))
        << entries[1];
    // The first number is decimal and the second hexadecimal, and both must be the same code: 4097
    // would have to appear as "4097 [0x1001]". Comparing the values keeps the test free of which
    // error the window system reports.
    EXPECT_EQ(std::stoul(parts[1].str()), std::stoul(parts[2].str(), nullptr, 16));
}

TEST_F(DiagnosticsTest, ReportsWithoutAProfilePathLeaveItEmpty)
{
    // Takes away the path that SetUp attached. The line about the initialization file must still
    // be written, ending after the colon and its blank.
    DiagnosticsAttach(nullptr, 0, 0);
    CheckReturnCode("a.cpp", 5, "DosClose", 6, 0);
    std::vector<std::string> entries = LogEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], "Ostrel/PM Initialization File: ");
}

// At the end of the program the scan's notices go to a window that is gone: the post fails
// and nothing is written (the log stays empty in normal operation).
TEST_F(DiagnosticsTest, APostToAWindowThatIsGoneWritesNoLine)
{
    // No window is created in this test, so the handle names none and the post has to fail.
    const HWND gone = 0x7ffffff0;
    EXPECT_FALSE(PostOrLog(gone, UM_SCAN_FINISHED, 0, 0));
    EXPECT_TRUE(LogEntries().empty());
}

TEST_F(DiagnosticsTest, EntriesAccumulateAcrossWrites)
{
    // The earlier entry carries a valid stamp because LogEntries checks every line. It must
    // survive both writes, which shows that the log is appended to and not started anew.
    testsupport::WriteFile(LogHostPath(), "Sun Sep 16 01:03:52 1973: from an earlier run\n");
    LogLine("one");
    LogLine("two");
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{"from an earlier run", "one", "two"}));
}

// A hostile name cannot forge an entry or reach a terminal that shows the log: its control
// bytes are written escaped, so one entry stays one line.
TEST_F(DiagnosticsTest, ControlBytesInLoggedTextsAreEscaped)
{
    struct Case {
        const char* name;
        void (*write)();
        const char* expected;
    };
    // Static, so that the lambda below can use it without a capture and still convert to a
    // function pointer. The text after its line feed looks like a stamped entry: written raw, it
    // would be read back as a second entry.
    static const std::string kEvil = "EVIL\nSun Dec 24 08:00:00 2025: FAKE ENTRY\x1b]0;pwned\a\x1b[2J";
    // Line feed, carriage return and tab inside a text become \n, \r and \t, and other control
    // bytes become \x with two digits, so the bell turns into \x07. Only the line feed that ends
    // the format stays a real one. The pair c2 9b is the UTF-8 form of a C1 control and is
    // escaped, while c3 a9, a letter, and the backslash pass unchanged.
    const Case cases[] = {
        {"formatted with a name", [] { LogFormatted("Cannot read %s (%d)\n", kEvil.c_str(), 5); },
         R"(Cannot read EVIL\nSun Dec 24 08:00:00 2025: FAKE ENTRY\x1b]0;pwned\x07\x1b[2J (5))"},
        {"a line",
         [] {
             // The literal is split before "2J" because a hexadecimal escape takes every hex digit
             // that follows: \x9b2 would be read as one number too large for a char.
             LogLine("tab\there\rCR, DEL\x7f, C1 \xc2\x9b"
                     "2J, kept: \xc3\xa9 \\");
         },
         R"(tab\there\rCR, DEL\x7f, C1 \xc2\x9b2J, kept: )"
         "\xc3\xa9"
         R"( \)"},
        {"an entry without a line end of its own", [] { LogFormatted("%s", "no line end\x1b"); }, R"(no line end\x1b)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(LogHostPath(), "");
        c.write();
        std::string contents = testsupport::ReadFile(LogHostPath());
        if (contents.empty() || contents.back() != '\n')
            contents += '\n';  // the entry without a line end of its own
        // Written back with its line end, since LogEntries reports a last line without one as a
        // failure.
        testsupport::WriteFile(LogHostPath(), contents);
        EXPECT_EQ(LogEntries(), (std::vector<std::string>{c.expected}));
    }
}

TEST_F(DiagnosticsTest, TheDebugFileIsCreatedForItsOwnerOnly)
{
    ::unlink(LogHostPath().c_str());
    // With the mask at zero nothing is taken off the creation mode, so the 0600 found below must
    // come from the log itself. The file is removed first because a mode is applied only when a
    // file is created.
    const mode_t saved = ::umask(0);
    LogLine("first entry");
    ::umask(saved);
    struct stat info {};
    ASSERT_EQ(::stat(LogHostPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// ---------------------------------------------------------------------------------------
// Concurrency and the lock.

TEST_F(DiagnosticsTest, TwoThreadsLoggingAtOnceWriteWholeLines)
{
    // Each thread writes 200 entries of more than 300 characters, so an entry written in several
    // pieces without a lock would be likely to show up torn.
    constexpr int kLines = 200;
    const std::string padding(300, 'x');
    std::atomic<bool> go{false};
    auto writer = [&](char name) {
        // Both threads spin here until the flag is set, so that neither is finished before the
        // other has started.
        while (!go.load()) {
        }
        for (int i = 0; i < kLines; ++i)
            LogFormatted("%c %d %s\n", name, i, padding.c_str());
    };
    std::thread a(writer, 'A');
    std::thread b(writer, 'B');
    go = true;
    a.join();
    b.join();

    std::vector<std::string> entries = LogEntries();
    ASSERT_EQ(entries.size(), 2u * kLines);
    // The next number due from each writer. The two may interleave freely, as in A 0, B 0, B 1, A
    // 1, but the entries of one writer must come in order with none lost or doubled.
    int next[2] = {0, 0};
    for (const std::string& entry : entries) {
        // This must end the test on any other letter, because the letter is used to index a
        // two-element array.
        ASSERT_TRUE(entry[0] == 'A' || entry[0] == 'B') << entry;
        int& expected = next[entry[0] - 'A'];
        EXPECT_EQ(entry, std::string(1, entry[0]) + " " + std::to_string(expected) + " " + padding);
        ++expected;
    }
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

TEST_F(DiagnosticsTest, AnAttachedLockIsFreeAgainAfterEveryWrite)
{
    HEV lock = 0;
    // The last argument creates the semaphore already posted, which is the free state of the lock;
    // created reset, it would look held before the first write.
    ASSERT_EQ(DosCreateEventSem(nullptr, &lock, 0, TRUE), NO_ERROR);
    DiagnosticsAttach(&profilePath, 0, lock);
    LogLine("under the program's lock");
    CheckReturnCode("a.cpp", 1, "DosOpen", 2, 0);
    ULONG posts = 0;
    EXPECT_EQ(DosQueryEventSem(lock, &posts), NO_ERROR);
    // The post count is what has gathered since the last reset, so at least one means that the
    // lock was left posted, that is, free.
    EXPECT_GE(posts, 1u);
    // One line from LogLine and two from the failed Dos call.
    EXPECT_EQ(LogEntries().size(), 3u);
    // Detached before it is closed, so that no later write goes to a closed semaphore.
    DiagnosticsAttach(&profilePath, 0, 0);
    DosCloseEventSem(lock);
}

// ---------------------------------------------------------------------------------------
// An unwritable drive C: turns the log off; the stops still stop. These run in child
// processes, since the log stays off for the rest of a run. The children are forked (not
// started afresh) so that they write into this test's drives, where the parent looks.

enum class DriveC { Missing, DirectoryGone };

// To be called in a forked child. The changed drive map stays in that child, but the removed
// directory is gone for the parent as well. For that reason the loops that use this take Missing
// first and DirectoryGone last.
void MakeDriveCUnwritable(testsupport::TempDrives& drives, DriveC how)
{
    if (how == DriveC::DirectoryGone) {
        testsupport::RemoveTree(drives.DriveRoot('C'));
    } else {
        // The new map names D: alone, so C: is no drive at all. Setting the variable is not enough
        // by itself: the map has to be loaded again to take it in.
        setenv("OSTREL_DRIVES", ("D=" + drives.DriveRoot('D')).c_str(), 1);
        dos::ReloadDriveMap();
    }
}

TEST_F(DiagnosticsTest, AnUnwritableDriveCTurnsTheLogOffAndTheProgramRunsOn)
{
    // The "fast" style forks without starting the program again, so the child keeps the fixture's
    // drives and attachments.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (DriveC how : {DriveC::Missing, DriveC::DirectoryGone}) {
        // Three writes are tried but the failure count must be 1: the first failure turns the log
        // off and the later calls do not try again. _Exit leaves at once, without destructors or
        // exit handlers, so the child does not clean up what belongs to the parent.
        EXPECT_EXIT(
            {
                MakeDriveCUnwritable(drives, how);
                LogLine("lost");
                CheckReturnCode("a.cpp", 1, "PrfOpenProfile", 0, 1);
                LogFormatted("lost too\n");
                std::_Exit(LogFailureCount() == 1 ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << (how == DriveC::Missing ? "drive missing" : "directory gone");
    }
    // The failures were counted in the children's memory, so the parent still has none and its own
    // log stays on.
    EXPECT_EQ(LogFailureCount(), 0);
}

TEST_F(DiagnosticsTest, AnAssertionFailureEndsTheProgramWithCode3)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(AssertFailed("/work/src/items/item.cpp", 42), testing::ExitedWithCode(3), "");
    // The parent reads what the child wrote to the shared drive. The path appears in full here,
    // unlike in the reports of CheckReturnCode, which cut it to the file name.
    EXPECT_EQ(LogEntries(), std::vector<std::string>{"Assert Failed in /work/src/items/item.cpp at line 42"});

    EXPECT_EXIT(ASSERT(1 + 1 == 3), testing::ExitedWithCode(3), "");
    std::vector<std::string> entries = LogEntries();
    // The entry from the first child is still there, so the macro's entry is the second. Only the
    // end of its path is compared, since the directory depends on where the tests were built.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[1].find("diagnostics_test.cpp at line"), std::string::npos) << entries[1];
}

TEST_F(DiagnosticsTest, AnAssertionFailureStopsAlsoWithoutDriveC)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    for (DriveC how : {DriveC::Missing, DriveC::DirectoryGone}) {
        // The first write turns the log off, so the assertion that follows has nowhere to write
        // its line and must still end with code 3.
        EXPECT_EXIT(
            {
                MakeDriveCUnwritable(drives, how);
                LogLine("turns the log off");
                ASSERT_FAILED();
            },
            testing::ExitedWithCode(3), "");
    }
}

// ---------------------------------------------------------------------------------------
// Raising the internal error.

std::atomic<int> gInternalErrors{0};

// Window procedure of the object window below. It counts the internal-error message instead of
// passing it on, and that count is what ends the message loop.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == UM_INTERNAL_ERROR) {
        ++gInternalErrors;
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(DiagnosticsTest, AnotherThreadsInternalErrorReachesTheMainWindow)
{
    HAB hab = WinInitialize(0);
    // The queue is made on this thread before the window, because a window's messages go to the
    // queue of the thread that created it.
    HMQ queue = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "DiagnosticsTestClient", RecordingProc, 0, 0));
    HWND client =
        WinCreateWindow(HWND_OBJECT, "DiagnosticsTestClient", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(client, 0u);
    DiagnosticsAttach(&profilePath, client, 0, hab);
    gInternalErrors = 0;

    // The worker is joined before this thread reads any message, so raising the error must post
    // and return. If it waited for the window to answer, the join would never end.
    std::thread worker(RaiseInternalError);
    worker.join();
    QMSG message;
    // The count is tested first, so that the loop does not block in WinGetMsg once the message has
    // been handled.
    while (gInternalErrors == 0 && WinGetMsg(hab, &message, 0, 0, 0))
        WinDispatchMsg(hab, &message);
    EXPECT_EQ(gInternalErrors, 1);
    // An error that reaches the window writes nothing to the log; the entry appears only when
    // there is no window, as in the next test.
    EXPECT_TRUE(LogEntries().empty());

    // The window is detached before it is destroyed, so that no error raised later is sent to a
    // dead handle.
    DiagnosticsAttach(&profilePath, 0, 0);
    WinDestroyWindow(client);
    WinDestroyMsgQueue(queue);
}

TEST_F(DiagnosticsTest, AnInternalErrorWithNoWindowEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // SetUp attached no window, so the raise has nobody to tell and ends the process itself, with
    // the same code 99 as the stop after the internal-error box.
    EXPECT_EXIT(RaiseInternalError(), testing::ExitedWithCode(99), "");
    std::vector<std::string> entries = LogEntries();
    ASSERT_EQ(entries.size(), 1u);
}

}  // namespace
