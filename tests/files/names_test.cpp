// Name rules: shortening paths to 8.3, quoting names for command lines, comparing the
// last-write times of real files (across 1999/2000 and within one two-second step), and
// clearing a read-only attribute, with the failures they log.
#include "files/names.h"

#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortenToFat, ShortensEveryComponent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\PROGRAMS\\VERYLONGNAME.HTML", "C:\\PROGRAMS\\VRYLNGNM.HTML"},
        {"C:\\ABCDEFGH\\X.TXT", "C:\\ABCDEFGH\\X.TXT"},  // exactly 8 stays whole
        {"C:\\ABCDEFGHI", "C:\\BCDFGH"},                 // 9 loses its vowels
        {"C:\\BCDFGHJKLM", "C:\\BCDFGHJK"},              // no vowels: cut to 8
        {"C:\\A.B.C", "C:\\A.B.C"},                      // several dots stay
        {"C:\\X.HTMLX", "C:\\X.HTML"},                   // extension cut to 4
        {"C:\\X.ABCDEFGHIJ", "C:\\X.BCDF"},              // long extension: vowels, then 4
        {"C:\\MY FILE+1.TXT", "C:\\MYFILE1.TXT"},        // refused characters go
        {"C:\\A[1];B|C<D>E=F,G\"H/I", "C:\\1BCDFGH"},    // all of them, then the vowels
        {"C:\\TAB\tNAME", "C:\\TABNAME"},                // control characters go
        {"C:\\DIR:NAME\\X", "C:\\DIRNAME\\X"},           // a colon only after the drive
        {"C:\\+++\\X", "C:\\_\\X"},                      // a component never vanishes
        {"D:\\", "D:\\"},
        {"C:\\Documents and Settings\\", "C:\\Dcmntsnd\\"},
    };
    for (const auto& [path, expected] : cases) {
        std::string shortened = path;
        ShortenToFat(shortened);
        EXPECT_EQ(shortened, expected) << path;
    }
}

TEST(QuoteFileName, QuotesWhatACommandLineWouldSplit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"MY FILE.TXT", "\"MY FILE.TXT\""},
        {"README.TXT", "README.TXT"},
        {"A.B.C", "\"A.B.C\""},
        {"  README.TXT  ", "README.TXT"},                // trimmed first
        {"C:\\DIR\\README.TXT", "C:\\DIR\\README.TXT"},  // the drive's colon and backslashes do not count
        {"C:\\A:B", "\"C:\\A:B\""},
        {"A;B", "\"A;B\""},
        {"A+B", "\"A+B\""},
        {"TAB\tX", "\"TAB\tX\""},
        {"NAME", "NAME"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_STREQ(QuoteFileName(name), expected) << name;
}

class NameFilesTest : public testsupport::TempDrivesTest {
protected:
    void SetUp() override { ASSERT_TRUE(drives.Ok()); }
    void Make(const char* name, std::time_t modified)
    {
        ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', name), "x", modified));
    }
    std::string Log() const { return testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG")); }
};

TEST_F(NameFilesTest, CompareFileDatesOrdersByLastWriteTime)
{
    using testsupport::LocalTime;
    Make("OLD.TXT", LocalTime(1999, 12, 31, 23, 59, 58));
    Make("NEW.TXT", LocalTime(2000, 1, 1, 0, 0, 0));
    Make("SAME.TXT", LocalTime(2000, 1, 1, 0, 0, 0));
    Make("EVEN.TXT", LocalTime(2026, 12, 21, 10, 0, 0));
    Make("ODD.TXT", LocalTime(2026, 12, 21, 10, 0, 1));  // the same two-second step
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"C:\\OLD.TXT", "C:\\NEW.TXT", -1}, {"C:\\NEW.TXT", "C:\\OLD.TXT", 1},   {"C:\\NEW.TXT", "C:\\SAME.TXT", 0},
        {"C:\\EVEN.TXT", "C:\\ODD.TXT", 0}, {"C:\\NEW.TXT", "C:\\EVEN.TXT", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareFileDates(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(NameFilesTest, AFileWhoseDateCannotBeReadIsAnInternalError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Make("THERE.TXT", testsupport::LocalTime(2000, 1, 1));
    EXPECT_EXIT(CompareFileDates("C:\\THERE.TXT", "C:\\MISSING.TXT"), testing::ExitedWithCode(99), "");
    EXPECT_EXIT(CompareFileDates("C:\\MISSING.TXT", "C:\\THERE.TXT"), testing::ExitedWithCode(99), "");
}

TEST_F(NameFilesTest, ClearReadOnlyClearsOnlyTheReadOnlyBit)
{
    Make("RO.TXT", -1);
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo("C:\\RO.TXT", FIL_STANDARD, &status), NO_ERROR);
    status.attrFile |= FILE_READONLY | FILE_HIDDEN;
    ASSERT_EQ(DosSetPathInfo("C:\\RO.TXT", FIL_STANDARD, &status, 0), NO_ERROR);
    ASSERT_NE(DosDelete("C:\\RO.TXT"), NO_ERROR) << "a read-only file is refused";

    EXPECT_EQ(ClearReadOnly("C:\\RO.TXT"), NO_ERROR);
    ASSERT_EQ(DosQueryPathInfo("C:\\RO.TXT", FIL_STANDARD, &status), NO_ERROR);
    EXPECT_EQ(status.attrFile & FILE_READONLY, 0u);
    EXPECT_NE(status.attrFile & FILE_HIDDEN, 0u) << "the other bits stay";
    EXPECT_EQ(ClearReadOnly("C:\\RO.TXT"), NO_ERROR) << "nothing left to clear";
    EXPECT_EQ(DosDelete("C:\\RO.TXT"), NO_ERROR);
    EXPECT_TRUE(Log().empty()) << Log();

    EXPECT_EQ(ClearReadOnly("C:\\MISSING.TXT"), ERROR_FILE_NOT_FOUND);
    EXPECT_NE(Log().find("Filename: C:\\MISSING.TXT"), std::string::npos) << Log();
}

}  // namespace
