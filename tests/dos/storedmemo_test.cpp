// The memo of stored attribute bits between readings of a large directory: entries are found
// where they were, after entries came or went, and never at another change time; a search
// reading the directory again shows every change made to the stored bits in between.
#include "platform/dos/attributes.h"
#include "platform/dos/storedmemo.h"
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

using testsupport::WriteFile;

struct timespec At(time_t seconds, long nanoseconds)
{
    struct timespec time {};
    time.tv_sec = seconds;
    time.tv_nsec = nanoseconds;
    return time;
}

TEST(StoredBitsMemo, EntriesAreFoundInPlaceAfterChangesAndNeverAtAnotherTime)
{
    dos::StoredBitsMemo memo(7, 0);
    const ULONG kinds[] = {0, FILE_HIDDEN, FILE_SYSTEM, FILE_ARCHIVED, FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED};
    for (ino_t inode = 1000; inode < 1400; ++inode) {
        if (inode == 1010)
            memo.Skip();  // an entry whose bits were not remembered keeps its place
        else
            memo.Add(inode, At(1700000000 + inode, 123456789), kinds[inode % 5]);
    }
    memo.Seal();
    EXPECT_EQ(memo.device(), 7u);
    EXPECT_EQ(memo.size(), 400u);

    struct Case {
        const char* name;
        size_t expectedAt;  // where the search looks first
        ino_t inode;
        struct timespec changed;
        bool found;
        size_t foundAt;
    };
    const Case cases[] = {
        {"in place", 5, 1005, At(1700001005, 123456789), true, 5},
        {"one place later (an entry taken away)", 20, 1021, At(1700001021, 123456789), true, 21},
        {"one place earlier (an entry added)", 31, 1030, At(1700001030, 123456789), true, 30},
        {"far away, and no index mark", 0, 1300, At(1700001300, 123456789), false, 0},
        {"another nanosecond", 50, 1050, At(1700001050, 123456788), false, 50},
        {"another second", 50, 1050, At(1700001051, 123456789), false, 50},
        {"an inode never remembered", 100, 99, At(1700001100, 123456789), false, 100},
        {"the skipped entry", 10, 1010, At(1700001010, 123456789), false, 10},
        {"expected past the end", 402, 1399, At(1700001399, 123456789), true, 399},
    };
    for (const Case& c : cases) {
        size_t at = c.expectedAt;
        ULONG bits = 0xFFFF;
        const bool found = memo.Find(at, c.inode, c.changed, bits);
        EXPECT_EQ(found, c.found) << c.name;
        if (found) {
            EXPECT_EQ(at, c.foundAt) << c.name;
            EXPECT_EQ(bits, kinds[c.inode % 5]) << c.name;
        }
    }
    // The index finds every 64th entry wherever it is looked for, with its bits, so a search
    // that lost its place finds it again.
    for (ino_t inode = 1000; inode < 1400; inode += 64) {
        size_t at = 0;
        ULONG bits = 0;
        ASSERT_TRUE(memo.Find(at, inode, At(1700000000 + inode, 123456789), bits)) << inode;
        EXPECT_EQ(at, static_cast<size_t>(inode - 1000)) << inode;
        EXPECT_EQ(bits, kinds[inode % 5]) << inode;
    }
}

TEST(StoredBitsMemo, OnlyChangeTimesWellBeforeTheReadingAreSettled)
{
    struct Case {
        const char* name;
        struct timespec changed;
        bool settled;
    };
    const struct timespec now = At(1000, 500);
    const Case cases[] = {{"long before", At(100, 0), true},
                          {"two seconds before", At(998, 999999999), true},
                          {"within two seconds", At(999, 0), false},
                          {"the same second", At(1000, 0), false},
                          {"later", At(1001, 0), false}};
    for (const Case& c : cases)
        EXPECT_EQ(dos::ChangeTimeSettled(c.changed, now), c.settled) << c.name;
}

class StoredMemoSearchTest : public testsupport::TempDrivesTest {
protected:
    // The attributes of every entry of D:\M, by name.
    std::map<std::string, ULONG> List()
    {
        std::map<std::string, ULONG> found;
        HDIR handle = HDIR_SYSTEM;
        FILEFINDBUF record;
        ULONG count = 1;
        APIRET rc = DosFindFirst("D:\\M\\*", &handle, 0x37, &record, &count);
        while (rc == NO_ERROR) {
            if (record.achName != "." && record.achName != "..")
                found[record.achName] = record.attrFile;
            rc = DosFindNext(handle, &record, &count);
        }
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
        DosFindClose(handle);
        return found;
    }
    std::string Host(int i) { return drives.Host('D', "M/f" + std::to_string(i)); }
    bool Store(int i, const char* value)
    {
        return setxattr(Host(i).c_str(), dos::kDosAttribName, value, std::string(value).size(), 0) == 0;
    }
};

// A large directory read, read again after its change times have settled (the second reading
// takes the bits from the memo), then read once more after bits were set, changed and removed
// and a file replaced: each reading shows the bits as they stand.
TEST_F(StoredMemoSearchTest, AReadingAgainShowsEveryChangeOfTheStoredBits)
{
    ASSERT_TRUE(drives.Ok());
    const int count = 600;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(WriteFile(Host(i), ""));
    if (!Store(0, "0x22"))
        GTEST_SKIP() << "the temporary volume takes no user extended attributes";
    for (int i = 7; i < count; i += 7)
        ASSERT_TRUE(Store(i, i % 2 ? "0x22" : "0x24"));
    // Until their change times lie two whole seconds back, the entries are read every time.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));

    std::map<std::string, ULONG> expected;
    for (int i = 0; i < count; ++i) {
        const bool stored = i % 7 == 0;
        expected["f" + std::to_string(i)] =
            FILE_ARCHIVED | (!stored ? 0 : (i % 2 ? FILE_HIDDEN : FILE_SYSTEM));
    }
    expected["f0"] = FILE_HIDDEN | FILE_ARCHIVED;
    EXPECT_EQ(List(), expected) << "the first reading";
    const auto memo = dos::RememberedStoredBits();
    ASSERT_NE(memo, nullptr) << "a whole reading of a large directory is remembered";
    struct stat info {};
    ASSERT_EQ(stat(Host(1).c_str(), &info), 0);
    EXPECT_EQ(memo->device(), info.st_dev);
    EXPECT_GE(memo->size(), static_cast<size_t>(count));
    EXPECT_EQ(List(), expected) << "read again from the memo";

    // Set, changed, removed; a file replaced by one of the same name with other bits.
    ASSERT_TRUE(Store(1, "0x26"));
    expected["f1"] = FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
    ASSERT_TRUE(Store(14, "0x20"));
    expected["f14"] = FILE_ARCHIVED;
    ASSERT_EQ(removexattr(Host(21).c_str(), dos::kDosAttribName), 0);
    expected["f21"] = FILE_ARCHIVED;
    ASSERT_EQ(unlink(Host(28).c_str()), 0);
    ASSERT_TRUE(WriteFile(Host(28), ""));
    ASSERT_TRUE(Store(28, "0x00"));
    expected["f28"] = 0;
    EXPECT_EQ(List(), expected) << "read after the changes";
    EXPECT_EQ(List(), expected) << "and again";
}

}  // namespace
