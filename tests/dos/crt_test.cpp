// The C runtime stand-ins: text files by drive-form name (appending, writing, reading back,
// removing), whole lines from concurrent appenders, and the asctime text of a moment.
#include "platform/crt.h"
#include "platform/dos/crtint.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace {

using CrtTest = testsupport::TempDrivesTest;

TEST_F(CrtTest, AppendAddsToTheFileAcrossOpens)
{
    for (int entry = 1; entry <= 2; ++entry) {
        CrtFile* file = CrtOpen("C:\\OSTRELPM.DBG", "a");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(CrtPuts(file, "Sun Sep 16 01:03:52 1973: "), 0);
        EXPECT_EQ(CrtPrintf(file, "entry %d of %s\n", entry, "two"), 15);
        EXPECT_EQ(CrtClose(file), 0);
    }
    EXPECT_EQ(testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG")),
              "Sun Sep 16 01:03:52 1973: entry 1 of two\n"
              "Sun Sep 16 01:03:52 1973: entry 2 of two\n");
}

TEST_F(CrtTest, WrittenFileReadsBackLineByLine)
{
    CrtFile* out = CrtOpen("D:\\$$OST1.CMD", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(CrtPuts(out, "@echo off\n"), 0);
    EXPECT_EQ(CrtPrintf(out, "cd %s\nlast line without end", "D:\\SRC"), 31);
    EXPECT_EQ(CrtClose(out), 0);

    // Found again with another case, as the old file systems allowed.
    CrtFile* in = CrtOpen("d:\\$$ost1.cmd", "r");
    ASSERT_NE(in, nullptr);
    std::string line;
    std::vector<std::string> lines;
    while (CrtGets(in, line))
        lines.push_back(line);
    EXPECT_EQ(CrtClose(in), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"@echo off\n", "cd D:\\SRC\n", "last line without end"}));

    EXPECT_EQ(CrtRemove("D:\\$$OST1.CMD"), 0);
    EXPECT_EQ(CrtOpen("D:\\$$OST1.CMD", "r"), nullptr);
    EXPECT_EQ(CrtRemove("D:\\$$OST1.CMD"), -1);
}

TEST_F(CrtTest, OpenRefusals)
{
    testsupport::MakeDirs(drives.Host('C', "DIR"));
    struct Case {
        const char* name;
        const char* path;
        const char* mode;
    } cases[] = {
        {"missing file for reading", "C:\\NOFILE.TXT", "r"},
        {"missing directory for writing", "C:\\NODIR\\A.TXT", "w"},
        {"drive not mapped", "Q:\\A.TXT", "a"},
        {"directory for reading", "C:\\DIR", "r"},
        {"directory for appending", "C:\\DIR", "a"},
        {"binary mode", "C:\\A.TXT", "wb"},
        {"update mode", "C:\\A.TXT", "r+"},
        {"no mode", "C:\\A.TXT", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrtFile* file = CrtOpen(c.path, c.mode);
        EXPECT_EQ(file, nullptr);
        if (file)
            CrtClose(file);
    }
}

TEST_F(CrtTest, ReadModeFileRefusesWrites)
{
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "A.TXT"), "x\n"));
    CrtFile* file = CrtOpen("C:\\A.TXT", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CrtPuts(file, "y"), -1);
    EXPECT_EQ(CrtClose(file), 0);
    EXPECT_EQ(testsupport::ReadFile(drives.Host('C', "A.TXT")), "x\n");
}

// Two writers append long lines to one file at once: every line arrives whole. The writers
// are threads, each with its own descriptor as two processes would have (forking a test
// process that may hold other threads is not safe).
TEST_F(CrtTest, ConcurrentAppendersNeverMixLines)
{
    constexpr int kLines = 200;
    const std::string filler(3000, '.');
    std::atomic<int> failures{0};
    auto writer = [&](char mark) {
        for (int i = 0; i < kLines; ++i) {
            CrtFile* file = CrtOpen("C:\\OSTRELPM.DBG", "a");
            if (file == nullptr) {
                ++failures;
                return;
            }
            // One entry built by two calls, as the log's time stamp and text are.
            CrtPrintf(file, "%c%s", mark, filler.c_str());
            CrtPrintf(file, "%c\n", mark);
            if (CrtClose(file) != 0)
                ++failures;
        }
    };
    std::thread first(writer, 'A');
    std::thread second(writer, 'B');
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    std::string text = testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG"));
    const std::string lineA = "A" + filler + "A\n";
    const std::string lineB = "B" + filler + "B\n";
    ASSERT_EQ(text.size(), 2 * kLines * lineA.size());
    for (std::size_t at = 0; at < text.size(); at += lineA.size()) {
        std::string line = text.substr(at, lineA.size());
        ASSERT_TRUE(line == lineA || line == lineB) << "mixed line at byte " << at;
    }
}

// Sets TZ for the test and puts it back afterwards.
class FixedZone {
public:
    explicit FixedZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~FixedZone()
    {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(CrtTime, TextOfAMomentHasTheAsctimeLayout)
{
    FixedZone utc("UTC");
    struct Case {
        std::time_t when;
        const char* text;
    } cases[] = {
        {116989432, "Sun Sep 16 01:03:52 1973"},
        {1709251199, "Thu Feb 29 23:59:59 2024"},  // leap day, last second
        {1007370307, "Mon Dec  3 09:05:07 2001"},  // one-digit day: a blank, not a zero
        {0, "Thu Jan  1 00:00:00 1970"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dos::LocalTimeText(c.when), c.text);
    }
}

TEST(CrtTime, LocalTimeFollowsTheZone)
{
    FixedZone zone("EST5");
    EXPECT_EQ(dos::LocalTimeText(116989432), "Sat Sep 15 20:03:52 1973");
    EXPECT_EQ(CrtLocalTimeText().size(), 24u);
}

}  // namespace
