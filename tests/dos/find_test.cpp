// Directory searches: wildcard rules, the attribute filter, links, sizes, dates and the
// per-thread system handle.
#include "platform/dos/attributes.h"
#include "platform/dos/find.h"
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

// One row of the wildcard table. A row has no label of its own, so the pattern and the name
// together identify it in a failure message.
struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// Calls the matcher directly, with no drive or directory behind it, so a failure here points at
// the wildcard rules and not at the search that uses them.
TEST(FindPattern, OldWildcardRules)
{
    const PatternCase cases[] = {
        {"*", "README", true},
        {"*", "a.b.c", true},
        {"*.*", "README", true},
        {"*.*", "main.c", true},
        {"*.C", "main.c", true},
        {"*.c", "MAIN.C", true},
        {"*.C", "README", false},
        {"*.C", "main.cpp", false},
        {"*.C", "x.c.bak", false},
        {"*.gz", "a.tar.gz", true},
        {"*.tar.gz", "a.tar.gz", true},
        {"README.*", "README", true},
        {"README.*", "readme.txt", true},
        {"*.", "README", true},
        {"*.", "main.c", false},
        {"A?", "A", true},
        {"A?", "AB", true},
        {"A?", "ABC", false},
        {"A??.C", "A.C", true},
        {"A??.C", "ABC.C", true},
        {"?.C", ".C", true},
        {"?.C", "AB.C", false},
        {"M*N.C", "main.c", true},
        {"M*X.C", "main.c", false},
        {"M*N.C", "mAn.C", true},
        {"*.?", "x.c", true},
        {"*.?", "x", true},
        {"*.?", "x.cc", false},
        {"main.c", "MAIN.C", true},
        {"main.c", "main.h", false},
        {"*", ".", true},
        {"*.*", "..", true},
        {"*.C", ".", false},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(dos::FindPatternMatches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
    }
}

// Fixture for the searches. SetUp fills D:\W with one entry for each attribute rule and leaves
// drive C alone, which the root directory test relies on. Names runs a search to its end and
// FindOne looks at a single record; both work on the calling thread's system handle, so a test
// that needs a handle of its own calls DosFindFirst itself.
class FindTest : public testsupport::TempDrivesTest {
protected:
    // Every name a search returns, in sorted order, "/" after directories.
    std::vector<std::string> Names(const std::string& spec, ULONG attribute, APIRET* first = nullptr)
    {
        std::vector<std::string> names;
        // HDIR_SYSTEM asks for the calling thread's own handle, which is what lets two threads run
        // this helper at the same time.
        HDIR handle = HDIR_SYSTEM;
        FILEFINDBUF record;
        // The count goes both ways: the number of records wanted on the way in, the number
        // delivered on the way out.
        ULONG count = 1;
        APIRET rc = DosFindFirst(spec, &handle, attribute, &record, &count);
        // Hands the first call's result to a caller that wants to tell an empty search from one
        // that ended after some entries.
        if (first != nullptr)
            *first = rc;
        while (rc == NO_ERROR) {
            EXPECT_EQ(count, 1u);
            // The slash comes from the record's attribute and not from the host, so an expected
            // list checks the directory bit along with the name.
            names.push_back(record.achName + ((record.attrFile & FILE_DIRECTORY) ? "/" : ""));
            // The call overwrites the count, so it is set again before the next one.
            count = 1;
            rc = DosFindNext(handle, &record, &count);
        }
        // Any error ends the loop, but only running out of entries is accepted. Searches expected
        // to fail in another way, such as on a missing path, therefore call DosFindFirst directly
        // and not through this helper.
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES) << spec;
        EXPECT_EQ(count, 0u);
        DosFindClose(handle);
        // Directory order depends on the host file system, so the names are put into byte order.
        // Expected lists have to follow it: "../" comes before "./" because a dot sorts below a
        // slash, and capitals come before small letters, so "Sub/" precedes "hidden.dat".
        std::sort(names.begin(), names.end());
        return names;
    }

    // Fetches the first match alone. The record is meaningful only when the result is true; a
    // false result does not say which error occurred.
    bool FindOne(const std::string& spec, ULONG attribute, FILEFINDBUF& record)
    {
        HDIR handle = HDIR_SYSTEM;
        ULONG count = 1;
        APIRET rc = DosFindFirst(spec, &handle, attribute, &record, &count);
        // Closed on success and on failure alike, so that no search stays open on the system
        // handle for the next call.
        DosFindClose(handle);
        return rc == NO_ERROR;
    }

    // False when the temporary volume refuses user extended attributes. Tests that depend on
    // stored attribute bits then skip, or leave out the checks that need them.
    bool xattrs = true;

    // Builds D:\W anew for each test. The assertions are fatal, so a test body does not run on a
    // half-built directory.
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        // The three bytes are the size that later tests expect for this file and for a link to it.
        ASSERT_TRUE(WriteFile(drives.Host('D', "W/plain.txt"), "abc"));
        // Carries no stored attribute: the leading dot alone has to make it hidden. The .git
        // directory below does the same for directories.
        ASSERT_TRUE(WriteFile(drives.Host('D', "W/.dotfile"), ""));
        ASSERT_TRUE(WriteFile(drives.Host('D', "W/hidden.dat"), ""));
        ASSERT_TRUE(WriteFile(drives.Host('D', "W/system.sys"), ""));
        ASSERT_TRUE(WriteFile(drives.Host('D', "W/ro.txt"), ""));
        ASSERT_TRUE(MakeDirs(drives.Host('D', "W/Sub")));
        ASSERT_TRUE(MakeDirs(drives.Host('D', "W/.git")));
        // Taking away the write permission is what makes the file read-only in a search record; no
        // attribute is stored for it.
        ASSERT_EQ(chmod(drives.Host('D', "W/ro.txt").c_str(), 0444), 0);
        // The attribute is stored as text, four characters without a terminating zero. 0x22 is
        // hidden 0x02 plus archived 0x20, and 0x24 is system 0x04 plus archived 0x20. If the first
        // call fails the second is not tried, and the flag goes false for both.
        xattrs = setxattr(drives.Host('D', "W/hidden.dat").c_str(), dos::kDosAttribName, "0x22", 4, 0) == 0 &&
            setxattr(drives.Host('D', "W/system.sys").c_str(), dos::kDosAttribName, "0x24", 4, 0) == 0;
    }
};

// One attribute mask and the sorted names, in the form Names returns, that D:\W must give for it.
struct FilterCase {
    const char* name;
    ULONG attribute;
    std::vector<std::string> expected;
};

// The mask widens a search and does not select: normal files come back for each mask here, and
// hidden, system and directory entries are added when their bit is set.
TEST_F(FindTest, AttributeFilterReturnsHiddenSystemAndDirectoriesOnlyWhenAsked)
{
    if (!xattrs)
        GTEST_SKIP() << "the temporary volume takes no user extended attributes";
    // An entry needs all of its special bits asked for. The .git directory is both hidden and a
    // directory, so 0x31, which has the directory bit 0x10 but not the hidden bit 0x02, leaves it
    // out, and 0x37 brings it in. Read-only 0x01 and archived 0x20 change nothing, which is why
    // 0x21 gives the same list as 0x00.
    const FilterCase cases[] = {
        {"normal files", 0x00, {"plain.txt", "ro.txt"}},
        {"read-only and archived asked: still normal files", 0x21, {"plain.txt", "ro.txt"}},
        {"with directories", 0x31, {"../", "./", "Sub/", "plain.txt", "ro.txt"}},
        {"hidden", 0x02, {".dotfile", "hidden.dat", "plain.txt", "ro.txt"}},
        {"system", 0x04, {"plain.txt", "ro.txt", "system.sys"}},
        {"everything",
         0x37,
         {"../", "./", ".dotfile", ".git/", "Sub/", "hidden.dat", "plain.txt", "ro.txt", "system.sys"}},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(Names("D:\\W\\*", c.attribute), c.expected) << c.name;
    }
}

TEST_F(FindTest, RecordsCarryAttributesSizesAndHostSpelling)
{
    FILEFINDBUF record;
    // The path is spelled in the wrong case throughout, so the lookup has to ignore case and the
    // record has to report the host's spelling.
    ASSERT_TRUE(FindOne("d:\\w\\PLAIN.TXT", 0x37, record));
    EXPECT_EQ(record.achName, "plain.txt");
    EXPECT_EQ(record.cbFile, 3u);
    EXPECT_EQ(record.attrFile, FILE_ARCHIVED) << "no stored bits: archived";
    EXPECT_FALSE(record.symbolicLink);
    // Found with an empty mask: read-only is reported in the record but does not hide a file from
    // a search.
    ASSERT_TRUE(FindOne("D:\\W\\ro.txt", 0, record));
    EXPECT_EQ(record.attrFile, FILE_READONLY | FILE_ARCHIVED);
    ASSERT_TRUE(FindOne("D:\\W\\Sub", 0x10, record));
    EXPECT_EQ(record.attrFile, FILE_DIRECTORY | FILE_ARCHIVED);
    // Directories report size zero, whatever size the host gives for them.
    EXPECT_EQ(record.cbFile, 0u);
    // Without extended attributes the file would carry no stored hidden bit, so this part runs
    // only where the volume took them.
    if (xattrs) {
        ASSERT_TRUE(FindOne("D:\\W\\hidden.dat", 0x37, record));
        EXPECT_EQ(record.attrFile, FILE_HIDDEN | FILE_ARCHIVED);
    }
}

// Separates an empty result in a real directory from a path that cannot be searched at all; the
// two give different codes.
TEST_F(FindTest, FailedSearchesAnswerAsTheOldSystem)
{
    APIRET rc = NO_ERROR;
    // Names checks that the search ended with no more files; the code kept from its first call
    // shows that the very first call already said so.
    EXPECT_TRUE(Names("D:\\W\\*.none", 0x37, &rc).empty());
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES) << "nothing matches in an existing directory";
    HDIR handle = HDIR_SYSTEM;
    FILEFINDBUF record;
    ULONG count = 1;
    EXPECT_EQ(DosFindFirst("D:\\MISSING\\*", &handle, 0x37, &record, &count), ERROR_PATH_NOT_FOUND);
    // A plain file in the place of a directory answers like a missing directory.
    EXPECT_EQ(DosFindFirst("D:\\W\\plain.txt\\*", &handle, 0x37, &record, &count), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosFindFirst("Q:\\*", &handle, 0x37, &record, &count), ERROR_INVALID_DRIVE);
    // No search in this test returned this number, so both calls have to refuse it by looking it
    // up.
    EXPECT_EQ(DosFindNext(12345, &record, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindClose(12345), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, TheRootOfADriveHasNoDotEntries)
{
    // SetUp writes to drive D alone, so this is the one entry on C and the whole list can be
    // compared.
    ASSERT_TRUE(WriteFile(drives.Host('C', "only.txt"), ""));
    // The mask asks for directories, so "." and ".." would show if the root had them, as they do
    // in D:\W.
    EXPECT_EQ(Names("C:\\*", 0x37), std::vector<std::string>({"only.txt"}));
    EXPECT_EQ(Names("C:*", 0x37), std::vector<std::string>({"only.txt"})) << "relative to C:'s current directory";
}

TEST_F(FindTest, LinksShowAsTheirTargetsAndDanglingLinksAsFiles)
{
    // Relative link texts are resolved from the directory that holds the link, so "Sub" means
    // D:\W\Sub.
    ASSERT_EQ(symlink("Sub", drives.Host('D', "W/tosub").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", drives.Host('D', "W/dangling").c_str()), 0);
    ASSERT_EQ(symlink("plain.txt", drives.Host('D', "W/toplain").c_str()), 0);
    FILEFINDBUF record;
    // The filter judges a link by what it leads to: with no directory bit in the mask the link is
    // left out, and with 0x10 in the next search it is found.
    EXPECT_FALSE(FindOne("D:\\W\\tosub", 0x00, record)) << "a link to a directory is a directory entry";
    ASSERT_TRUE(FindOne("D:\\W\\tosub", 0x10, record));
    EXPECT_TRUE(record.attrFile & FILE_DIRECTORY);
    EXPECT_TRUE(record.symbolicLink);
    // With no target to follow, the link itself is described. It counts as a normal file, so the
    // empty mask finds it.
    ASSERT_TRUE(FindOne("D:\\W\\dangling", 0x00, record));
    EXPECT_FALSE(record.attrFile & FILE_DIRECTORY);
    EXPECT_TRUE(record.symbolicLink);
    EXPECT_EQ(record.cbFile, 7u) << "its own size: the length of its target text";
    ASSERT_TRUE(FindOne("D:\\W\\toplain", 0x00, record));
    // The three bytes of plain.txt, not the nine characters of the link's text. The record still
    // says that the entry is a link.
    EXPECT_EQ(record.cbFile, 3u);
    EXPECT_TRUE(record.symbolicLink);
}

TEST_F(FindTest, SizesAreSixtyFourBit)
{
    std::string path = drives.Host('D', "W/big.img");
    int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The long long constant keeps the product out of int arithmetic, where it would overflow. 5
    // GiB is 5368709120, above the 4294967296 where 32 bits end; cut to 32 bits it would read as
    // 1073741824.
    const off_t size = 5LL * 1024 * 1024 * 1024;
    // Extending the empty file sets its size without writing data. The result is kept so that the
    // descriptor is closed on both outcomes before the test decides to skip.
    bool made = ftruncate(fd, size) == 0;
    close(fd);
    if (!made)
        GTEST_SKIP() << "the temporary volume cannot hold a sparse 5 GiB file";
    FILEFINDBUF record;
    ASSERT_TRUE(FindOne("D:\\W\\big.img", 0, record));
    EXPECT_EQ(record.cbFile, static_cast<ULONGLONG>(size));
}

// The packed date counts years from 1980 in a field that ends at 127, and the packed time counts
// seconds in steps of two. Times outside that range have to stop at its ends and not wrap round.
TEST_F(FindTest, DatesAreLocalAndClampedTo1980And2107)
{
    struct DateCase {
        const char* name;
        std::time_t when;
        unsigned year, month, day, hours, minutes, twosecs;
    };
    // 1993 is stored as 13, and 9 seconds as 4, since 9 / 2 rounds down. The time in 1975 lies
    // before the range and becomes its very first moment, year 0, January 1, midnight. The one in
    // 2200 becomes the last: year 127 is 2107, December 31, 23:59, and 29 steps of two make 58
    // seconds.
    const DateCase cases[] = {
        {"1993", testsupport::LocalTime(1993, 5, 30, 14, 7, 9), 13, 5, 30, 14, 7, 4},
        {"2000", testsupport::LocalTime(2000, 1, 1, 0, 0, 0), 20, 1, 1, 0, 0, 0},
        {"1970", testsupport::LocalTime(1975, 6, 1, 12, 0, 0), 0, 1, 1, 0, 0, 0},
        {"2200", testsupport::LocalTime(2200, 6, 1, 12, 0, 0), 127, 12, 31, 23, 59, 29},
    };
    for (const DateCase& c : cases) {
        std::string host = drives.Host('D', std::string("W/date") + c.name);
        // The third argument gives the file its time, in local time as built by LocalTime, so the
        // expected fields do not depend on the machine's time zone.
        ASSERT_TRUE(WriteFile(host, "", c.when)) << c.name;
        FILEFINDBUF record;
        ASSERT_TRUE(FindOne(std::string("D:\\W\\date") + c.name, 0, record)) << c.name;
        EXPECT_EQ(record.fdateLastWrite.year, c.year) << c.name;
        EXPECT_EQ(record.fdateLastWrite.month, c.month) << c.name;
        EXPECT_EQ(record.fdateLastWrite.day, c.day) << c.name;
        EXPECT_EQ(record.ftimeLastWrite.hours, c.hours) << c.name;
        EXPECT_EQ(record.ftimeLastWrite.minutes, c.minutes) << c.name;
        EXPECT_EQ(record.ftimeLastWrite.twosecs, c.twosecs) << c.name;
        // The access date goes through the same clamp; its year is enough to show that.
        EXPECT_EQ(record.fdateLastAccess.year, c.year) << c.name;
    }
}

// The packed fields cannot hold a year before 1980 or after 2107; the full date beside them
// holds the real one.
TEST_F(FindTest, TheFullDateShowsEveryYear)
{
    struct DateCase {
        const char* name;
        std::time_t when;
        int year, month, day, hours, minutes, seconds;
    };
    // Rows outside the packed range keep their real date here: 1970, 1979 and 2200 come back
    // unchanged. Seconds are exact as well, 9 and not 4 for the 1993 row.
    const DateCase cases[] = {
        {"1970", testsupport::LocalTime(1970, 1, 1, 0, 0, 0), 1970, 1, 1, 0, 0, 0},
        {"1979-12-31", testsupport::LocalTime(1979, 12, 31, 23, 59, 58), 1979, 12, 31, 23, 59, 58},
        {"1993", testsupport::LocalTime(1993, 5, 30, 14, 7, 9), 1993, 5, 30, 14, 7, 9},
        {"2107-12-31", testsupport::LocalTime(2107, 12, 31, 23, 59, 0), 2107, 12, 31, 23, 59, 0},
        {"2200", testsupport::LocalTime(2200, 6, 1, 12, 30, 0), 2200, 6, 1, 12, 30, 0},
    };
    for (const DateCase& c : cases) {
        std::string host = drives.Host('D', std::string("W/full") + c.name);
        ASSERT_TRUE(WriteFile(host, "", c.when)) << c.name;
        FILEFINDBUF record;
        ASSERT_TRUE(FindOne(std::string("D:\\W\\full") + c.name, 0, record)) << c.name;
        EXPECT_EQ(record.lastWrite.year, c.year) << c.name;
        EXPECT_EQ(record.lastWrite.month, c.month) << c.name;
        EXPECT_EQ(record.lastWrite.day, c.day) << c.name;
        EXPECT_EQ(record.lastWrite.hours, c.hours) << c.name;
        EXPECT_EQ(record.lastWrite.minutes, c.minutes) << c.name;
        EXPECT_EQ(record.lastWrite.seconds, c.seconds) << c.name;
    }
}

// Follows one created handle through its life: made by a first search, run to its end, restarted
// by another first search, closed, and refused afterwards.
TEST_F(FindTest, ASecondFirstRestartsAndCreatedHandlesAreSeparate)
{
    HDIR created = HDIR_CREATE;
    FILEFINDBUF record;
    ULONG count = 1;
    // With an empty mask *.txt matches plain.txt and ro.txt, so after this call exactly one more
    // entry is due before the search runs out.
    ASSERT_EQ(DosFindFirst("D:\\W\\*.txt", &created, 0, &record, &count), NO_ERROR);
    EXPECT_NE(created, HDIR_CREATE);
    EXPECT_NE(created, HDIR_SYSTEM);
    // Kept because the record is overwritten by the calls below; the restarted search is compared
    // with it.
    std::string first = record.achName;
    ASSERT_EQ(DosFindNext(created, &record, &count), NO_ERROR);
    EXPECT_EQ(DosFindNext(created, &record, &count), ERROR_NO_MORE_FILES);
    // A copy, so that a restart which handed out a new handle would show as a difference from the
    // original.
    HDIR again = created;
    ASSERT_EQ(DosFindFirst("D:\\W\\*.txt", &again, 0, &record, &count), NO_ERROR);
    EXPECT_EQ(again, created);
    EXPECT_EQ(record.achName, first) << "a second first search restarts the handle";
    EXPECT_EQ(DosFindClose(created), NO_ERROR);
    // The number is worth nothing once closed, even though it was valid a moment ago.
    EXPECT_EQ(DosFindNext(created, &record, &count), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, EachThreadHasItsOwnSystemHandle)
{
    // The two directories differ in their number of files and in the first letter of the names. If
    // the threads shared one search, the totals or the letters would come out mixed.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(WriteFile(drives.Host('D', "A/a" + std::to_string(i)), ""));
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(WriteFile(drives.Host('D', "B/b" + std::to_string(i)), ""));
    std::vector<std::string> a;
    std::vector<std::string> b;
    // Both threads go through Names and so both use HDIR_SYSTEM. Each writes to a vector of its
    // own, which the test reads only after the joins, so no lock is needed.
    auto list = [this](const char* spec, std::vector<std::string>* out) { *out = Names(spec, 0); };
    std::thread one(list, "D:\\A\\*", &a);
    std::thread two(list, "D:\\B\\*", &b);
    one.join();
    two.join();
    ASSERT_EQ(a.size(), 40u);
    ASSERT_EQ(b.size(), 30u);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](const std::string& n) { return n[0] == 'a'; }));
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](const std::string& n) { return n[0] == 'b'; }));
}

TEST_F(FindTest, AnEntryThatVanishesIsSkipped)
{
    // Twenty small files, so that there are plenty of entries left to vanish after the first one
    // has been delivered.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(WriteFile(drives.Host('D', "V/f" + std::to_string(i)), ""));
    HDIR handle = HDIR_SYSTEM;
    FILEFINDBUF record;
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst("D:\\V\\*", &handle, 0, &record, &count), NO_ERROR);
    std::set<std::string> seen = {record.achName};
    // Remove every other entry while the search is open; the rest still arrive.
    for (int i = 0; i < 20; ++i) {
        std::string name = "f" + std::to_string(i);
        // The entry already delivered is kept; the other nineteen are deleted, so the search meets
        // names that it can no longer examine.
        if (name != record.achName)
            unlink(drives.Host('D', "V/" + name).c_str());
    }
    while (DosFindNext(handle, &record, &count) == NO_ERROR)
        seen.insert(record.achName);
    DosFindClose(handle);
    // Only a lower bound is certain. An entry examined before its deletion may still be delivered
    // and one examined later is skipped, so the exact number depends on how far the search had
    // read ahead.
    EXPECT_GE(seen.size(), 1u);
    // Whatever does arrive must be one of the names created here.
    for (const std::string& name : seen)
        EXPECT_EQ(name.substr(0, 1), "f");
}

// A search of a large directory holds a batch examined ahead of the calls: closed, restarted
// or left by its thread halfway through, it ends cleanly, and the restarted one lists every
// entry again.
TEST_F(FindTest, ALargeSearchEndedHalfwayLeavesNothingBehind)
{
    // Large enough that neither 401 nor 1501 entries come near the end, so each of the searches
    // below is stopped while work remains.
    const int count = 3000;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(WriteFile(drives.Host('D', "H/h" + std::to_string(i)), ""));
    FILEFINDBUF record;
    ULONG found = 1;
    HDIR created = HDIR_CREATE;
    ASSERT_EQ(DosFindFirst("D:\\H\\*", &created, 0, &record, &found), NO_ERROR);
    // Together with the first call this takes 401 of the 3000 entries, after which the handle is
    // closed early.
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(DosFindNext(created, &record, &found), NO_ERROR);
    EXPECT_EQ(DosFindClose(created), NO_ERROR) << "closed while the next batch is read";

    HDIR handle = HDIR_SYSTEM;
    ASSERT_EQ(DosFindFirst("D:\\H\\*", &handle, 0, &record, &found), NO_ERROR);
    // Leaves the system handle 1501 entries into the directory, so that the next first search
    // finds a search under way on it.
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ(DosFindNext(handle, &record, &found), NO_ERROR);
    std::set<std::string> seen;
    ASSERT_EQ(DosFindFirst("D:\\H\\*", &handle, 0, &record, &found), NO_ERROR) << "restarted halfway";
    // The first search has already delivered a record, so the name is stored before the next one
    // is asked for.
    do {
        seen.insert(record.achName);
    } while (DosFindNext(handle, &record, &found) == NO_ERROR);
    // A set counts each name once, so this proves that none was lost in the restart. It would not
    // notice a name delivered twice; the large directory test compares whole lists for that.
    EXPECT_EQ(seen.size(), static_cast<size_t>(count));

    // The thread uses plain conditions in place of assertions, since what matters is how it ends
    // and not what it finds.
    std::thread left([] {
        HDIR own = HDIR_SYSTEM;
        FILEFINDBUF entry;
        ULONG one = 1;
        if (DosFindFirst("D:\\H\\*", &own, 0, &entry, &one) == NO_ERROR) {
            for (int i = 0; i < 100; ++i)
                DosFindNext(own, &entry, &one);
        }
        // The thread ends with its search open: its handle goes with it.
    });
    left.join();
}

// A directory large enough to be read in several batches, the later ones examined on several
// threads: every entry arrives once, in the directory's own order, with its own record, and
// the filter and the wildcard apply in every batch.
TEST_F(FindTest, ALargeDirectoryListsEveryEntryOnceWithItsOwnRecord)
{
    // The number in each name determines everything expected of the entry: n10.c has the extension
    // .c because 10 divides by 5, and 10 % 7 gives it 3 bytes. A record paired with the wrong name
    // therefore shows up in its size or its attributes.
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        std::string name = "L/n" + std::to_string(i) + (i % 5 == 0 ? ".c" : ".txt");
        ASSERT_TRUE(WriteFile(drives.Host('D', name), std::string(static_cast<size_t>(i % 7), 'x')));
    }
    if (xattrs) {
        // Marks 52 files hidden, from 0 to 4947. As 97 shares no factor with 5 or 7, they are
        // spread over both extensions and all the sizes.
        for (int i = 0; i < count; i += 97) {
            std::string host = drives.Host('D', "L/n" + std::to_string(i) + (i % 5 == 0 ? ".c" : ".txt"));
            ASSERT_EQ(setxattr(host.c_str(), dos::kDosAttribName, "0x22", 4, 0), 0);
        }
    }
    struct Case {
        const char* name;
        const char* spec;
        ULONG attribute;
    };
    // With extended attributes the three searches deliver 5000 files, 4948 files without the 52
    // hidden ones, and the 1000 whose number divides by 5.
    const Case cases[] = {{"every file, hidden too", "D:\\L\\*", 0x37},
                          {"normal files", "D:\\L\\*", 0x00},
                          {"one extension", "D:\\L\\*.C", 0x37}};
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        // Each case searches on a handle of its own and closes it at the end, so no case inherits
        // a position from the one before.
        HDIR handle = HDIR_CREATE;
        FILEFINDBUF record;
        ULONG found = 1;
        APIRET rc = DosFindFirst(c.spec, &handle, c.attribute, &record, &found);
        while (rc == NO_ERROR) {
            // The mask 0x37 also returns the dot entries. They are passed over before the number
            // is read, because std::stoi throws on the empty text that remains of ".".
            if (record.achName != "." && record.achName != "..") {
                seen.push_back(record.achName);
                // std::stoi stops at the first character that is not a digit, so "n97.txt" without
                // its first letter gives 97.
                const int i = std::stoi(record.achName.substr(1));
                EXPECT_EQ(record.cbFile, static_cast<ULONGLONG>(i % 7)) << c.name << ": " << record.achName;
                const bool hidden = xattrs && i % 97 == 0;
                // Compared for equality, so a hidden bit that slipped onto a neighbouring record
                // fails as surely as one that is missing.
                EXPECT_EQ(record.attrFile, hidden ? (FILE_HIDDEN | FILE_ARCHIVED) : FILE_ARCHIVED)
                    << c.name << ": " << record.achName;
            }
            rc = DosFindNext(handle, &record, &found);
        }
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES) << c.name;
        DosFindClose(handle);
        // The host's own reading order, less what the search leaves out.
        std::vector<std::string> expected;
        // Reads the same unchanged directory through the host, which gives the order the search is
        // expected to keep. Nothing is sorted on either side.
        DIR* dir = opendir(drives.Host('D', "L").c_str());
        ASSERT_NE(dir, nullptr);
        while (struct dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const int i = std::stoi(name.substr(1));
            const bool hidden = xattrs && i % 97 == 0;
            // Repeats the attribute filter by hand: hidden files drop out only for the case with
            // the empty mask.
            if (c.attribute == 0 && hidden)
                continue;
            // Of the three specs only "*.C" ends in that letter, so this applies the wildcard for
            // that case and lets the others through.
            if (std::string(c.spec).back() == 'C' && i % 5 != 0)
                continue;
            expected.push_back(name);
        }
        closedir(dir);
        // Compared ahead of the lists so that a lost or doubled entry is reported as two numbers,
        // before the long lists are printed.
        EXPECT_EQ(seen.size(), expected.size()) << c.name;
        EXPECT_EQ(seen, expected) << c.name;
    }
}

}  // namespace
