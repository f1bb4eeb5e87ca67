// File attributes: the user.DOSATTRIB codec, round trips through the host, copying stored
// bits, and what happens on a volume without user extended attributes.
#include "platform/dos/attributes.h"
#include "tests/support/tempdrives.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using testsupport::WriteFile;

// Builds a string from byte values one at a time, so zero bytes inside a record are kept; a plain
// string literal converted to std::string would stop at the first of them. The cast keeps one byte
// per value.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// Samba's version 5 value: empty hex text, version 5, level 5, valid_flags 0x11, attrib,
// creation time 0x0102030405060708.
std::string Version5(unsigned attrib, unsigned flags = 0x11)
{
    // Numbers are little-endian. The empty hex text is a single NUL padded to two bytes, which
    // puts the version at offset 2, valid_flags at 8, attrib at 12 and the creation time at 16.
    // The flags and the attribute fill only the low byte of their fields, so both arguments must
    // stay within 0xFF.
    return Bytes({0, 0, 5, 0, 5, 0, 0, 0, static_cast<int>(flags), 0, 0, 0, static_cast<int>(attrib), 0, 0, 0,
                  8, 7, 6, 5, 4, 3, 2, 1});
}

// Samba's version 3 value: hex text "0x20", version 3, level 3, valid_flags 1, attrib, then
// ea_size, size, alloc_size, create_time, change_time (40 bytes, all 0xAB here).
std::string Version3(const std::string& hex, unsigned attrib)
{
    // The NUL is appended as a character, so it becomes part of the value and counts in the
    // alignment below.
    std::string value = hex + '\0';
    // The version is a 16-bit field and starts at an even offset: "0x20" with its NUL takes 5
    // bytes and gets one pad byte, "0x2" takes 4 and gets none.
    if (value.size() % 2)
        value += '\0';
    value += Bytes({3, 0, 3, 0});
    // The 32-bit fields start at a multiple of four. For "0x20" the length is 10 here and grows to
    // 12; for "0x2" it is already 8.
    while (value.size() % 4)
        value += '\0';
    value += Bytes({1, 0, 0, 0, static_cast<int>(attrib), 0, 0, 0});
    // A filler other than zero makes a comparison fail if an update clears or shifts the fields
    // behind the attribute.
    value += std::string(36, '\xAB');
    return value;
}

struct DecodeCase {
    const char* name;
    // A std::string and not a C string, because the binary values hold NUL bytes that belong to
    // them.
    std::string value;
    // Whether the value yields an attribute at all; when it is false, the attributes member is not
    // compared.
    bool recorded;
    ULONG attributes;
};

TEST(DosAttribCodec, DecodesTextAndBinaryForms)
{
    // The flags value 0x10 leaves bit 0x01 clear, so the attribute 0x22 behind it must not be
    // reported. The version 1 record has its attribute directly after the level, without
    // valid_flags, and the truncated one ends two bytes into valid_flags.
    const DecodeCase cases[] = {
        {"text", "0x22", true, 0x22},
        {"text with NUL", std::string("0x6\0", 4), true, 0x6},
        {"upper-case text", "0X24", true, 0x24},
        {"not hex", "0xZZ", false, 0},
        {"no prefix", "22", false, 0},
        {"empty", "", false, 0},
        {"version 5", Version5(0x22), true, 0x22},
        {"version 5, attribute marked invalid", Version5(0x22, 0x10), false, 0},
        {"version 3", Version3("0x26", 0x26), true, 0x26},
        {"version 3, short hex", Version3("0x2", 0x2), true, 0x2},
        {"version 4", Bytes({0, 0, 4, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0x21, 0, 0, 0}) + std::string(16, '\0'), true, 0x21},
        {"version 1", Bytes({'0', 'x', '4', 0, 1, 0, 1, 0, 4, 0, 0, 0}) + std::string(36, '\0'), true, 0x4},
        {"unknown version", Bytes({0, 0, 9, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0x22, 0, 0, 0}), false, 0},
        {"truncated binary", Bytes({0, 0, 5, 0, 5, 0, 0, 0, 1, 0}), false, 0},
    };
    for (const DecodeCase& c : cases) {
        ULONG attributes = 0;
        EXPECT_EQ(dos::DecodeDosAttrib(c.value, attributes), c.recorded) << c.name;
        // For a refused value only the return value is checked; what the output variable holds
        // then is left open.
        if (c.recorded) {
            EXPECT_EQ(attributes, c.attributes) << c.name;
        }
    }
}

// Compares whole values and not just the decoded attribute, so a change to a neighbouring field
// also fails the test.
TEST(DosAttribCodec, UpdatesBinaryValuesInPlace)
{
    std::string updated;
    ASSERT_TRUE(dos::UpdateDosAttrib(Version5(0x20), 0x26, updated));
    EXPECT_EQ(updated, Version5(0x26)) << "only the attribute changes; the creation time stays";
    // The flags go from 0x10 to 0x11: writing an attribute must also set the bit that marks it
    // valid, or a later decode would still refuse it.
    ASSERT_TRUE(dos::UpdateDosAttrib(Version5(0x20, 0x10), 0x02, updated));
    EXPECT_EQ(updated, Version5(0x02, 0x11)) << "the attribute becomes valid";

    // With "0x20" the attribute lies at offset 16, with "0x2" at offset 12, so the update has to
    // rebuild the padding and cannot just overwrite bytes.
    ASSERT_TRUE(dos::UpdateDosAttrib(Version3("0x20", 0x20), 0x2, updated));
    EXPECT_EQ(updated, Version3("0x2", 0x2)) << "the hex text shrinks and the record moves to its new place";
    ULONG attributes = 0;
    ASSERT_TRUE(dos::DecodeDosAttrib(updated, attributes));
    EXPECT_EQ(attributes, 0x2u);

    ASSERT_TRUE(dos::UpdateDosAttrib("0x20", 0x22, updated));
    EXPECT_EQ(updated, "0x22");
    // A version the codec does not know is refused, since the place of its attribute cannot be
    // told.
    std::string unknown = Bytes({0, 0, 9, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0x22, 0, 0, 0});
    EXPECT_FALSE(dos::UpdateDosAttrib(unknown, 0x20, updated));
}

// Gives each test a fresh D:\file.txt and notes whether its volume takes user extended attributes,
// so tests that need stored bits can skip themselves.
class AttributeTest : public testsupport::TempDrivesTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so the tests may rely on
        // the file being there.
        ASSERT_TRUE(drives.Ok());
        file = drives.Host('D', "file.txt");
        ASSERT_TRUE(WriteFile(file, "x"));
        // Support depends on the file system, so it is tried on the very file the tests use. The
        // probe is removed again, which leaves the file without stored bits.
        xattrs = setxattr(file.c_str(), "user.ostrel-probe", "1", 1, 0) == 0;
        removexattr(file.c_str(), "user.ostrel-probe");
    }
    std::string file;
    bool xattrs = false;
};

// With no stored value the answer is the default, archived; hidden is added from the name alone
// when it begins with a dot.
TEST_F(AttributeTest, AFileWithNoStoredBitsIsArchived)
{
    ULONG attributes = 0;
    ASSERT_EQ(dos::ReadAttributes(file, attributes), NO_ERROR);
    EXPECT_EQ(attributes, FILE_ARCHIVED);
    ASSERT_TRUE(WriteFile(drives.Host('D', ".profile"), ""));
    ASSERT_EQ(dos::ReadAttributes(drives.Host('D', ".profile"), attributes), NO_ERROR);
    EXPECT_EQ(attributes, FILE_HIDDEN | FILE_ARCHIVED) << "a dot name is hidden";
    EXPECT_EQ(dos::ReadAttributes(drives.Host('D', "missing"), attributes), ERROR_FILE_NOT_FOUND);
}

TEST_F(AttributeTest, AttributesSurviveARoundTrip)
{
    if (!xattrs)
        GTEST_SKIP() << "the temporary volume takes no user extended attributes";
    // The cases run one after another on the same file, so each write must also undo the bits of
    // the one before, read-only included. FILE_ARCHIVED returns at the end to check the way back
    // from stored system bits to the default.
    const ULONG cases[] = {
        FILE_NORMAL,
        FILE_ARCHIVED,
        FILE_READONLY,
        FILE_HIDDEN,
        FILE_SYSTEM,
        FILE_READONLY | FILE_HIDDEN,
        FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED,
        FILE_SYSTEM | FILE_ARCHIVED,
        FILE_ARCHIVED,
    };
    for (ULONG wanted : cases) {
        dos::AttributeWrite written = dos::WriteAttributes(file, wanted);
        EXPECT_EQ(written.rc, NO_ERROR) << "attributes " << wanted;
        EXPECT_EQ(written.unheld, 0u) << "attributes " << wanted;
        ULONG read = 0;
        ASSERT_EQ(dos::ReadAttributes(file, read), NO_ERROR);
        EXPECT_EQ(read, wanted) << "attributes " << wanted;
    }
}

// Needs no extended attributes: archived is the default of the stored bits, so only the mode
// changes.
TEST_F(AttributeTest, ReadOnlyIsThePermissionBits)
{
    // Group write is set on purpose: the mode goes 0664, 0444, 0644, so clearing read-only gives
    // write permission to the owner only and does not bring the old mode back.
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    ASSERT_EQ(dos::WriteAttributes(file, FILE_READONLY | FILE_ARCHIVED).rc, NO_ERROR);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u) << "setting read-only removes every write bit";
    ASSERT_EQ(dos::WriteAttributes(file, FILE_ARCHIVED).rc, NO_ERROR);
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "clearing it gives the owner write permission";
    // A size of 0 only asks for the length, and -1 means that the attribute could not be found.
    EXPECT_EQ(getxattr(file.c_str(), dos::kDosAttribName, nullptr, 0), -1)
        << "nothing is stored while the stored bits keep their default";
}

TEST_F(AttributeTest, ABinaryValueKeepsItsOtherFields)
{
    if (!xattrs)
        GTEST_SKIP() << "the temporary volume takes no user extended attributes";
    // Archived (0x20) with a creation time. The write below asks for hidden (0x02) and system
    // (0x04), so the stored attribute must become 0x06 with the time untouched.
    std::string value = Version5(0x20);
    ASSERT_EQ(setxattr(file.c_str(), dos::kDosAttribName, value.data(), value.size(), 0), 0);
    ASSERT_EQ(dos::WriteAttributes(file, FILE_HIDDEN | FILE_SYSTEM).rc, NO_ERROR);
    // Larger than the 24-byte record, because getxattr fails when the buffer is too small; the
    // string is then cut to the length returned.
    std::string stored(64, '\0');
    ssize_t length = getxattr(file.c_str(), dos::kDosAttribName, stored.data(), stored.size());
    ASSERT_GT(length, 0);
    stored.resize(static_cast<size_t>(length));
    EXPECT_EQ(stored, Version5(0x06));
}

TEST_F(AttributeTest, StoredBitsCopyBetweenFiles)
{
    if (!xattrs)
        GTEST_SKIP() << "the temporary volume takes no user extended attributes";
    std::string other = drives.Host('D', "copy.txt");
    ASSERT_TRUE(WriteFile(other, "y"));
    ASSERT_EQ(dos::WriteAttributes(file, FILE_HIDDEN | FILE_SYSTEM).rc, NO_ERROR);
    ASSERT_EQ(dos::CopyStoredAttributes(file, other), NO_ERROR);
    ULONG read = 0;
    ASSERT_EQ(dos::ReadAttributes(other, read), NO_ERROR);
    EXPECT_EQ(read, FILE_HIDDEN | FILE_SYSTEM);
    // The target still holds hidden and system from the first copy, so this second copy shows that
    // a missing source value removes the old one.
    std::string plain = drives.Host('D', "plain.txt");
    ASSERT_TRUE(WriteFile(plain, ""));
    ASSERT_EQ(dos::CopyStoredAttributes(plain, other), NO_ERROR);
    ASSERT_EQ(dos::ReadAttributes(other, read), NO_ERROR);
    EXPECT_EQ(read, FILE_ARCHIVED) << "a source without stored bits clears the target's";
}

// A directory on a volume without user extended attributes: OSTREL_TEST_NOXATTR_DIR, else
// (as root) a ramfs mounted in a mount namespace of this process alone.
std::string NoXattrDirectory(const std::string& scratch)
{
    const char* given = std::getenv("OSTREL_TEST_NOXATTR_DIR");
    if (given != nullptr && *given != '\0')
        return given;
    // Mounting needs privileges. An empty result, here and after each failed step below, makes the
    // caller skip its test.
    if (geteuid() != 0)
        return {};
    std::string dir = scratch + "/ramfs";
    if (mkdir(dir.c_str(), 0755) != 0)
        return {};
    if (unshare(CLONE_NEWNS) != 0)
        return {};
    // In a new namespace the mounts may still be shared with the parent one; making them private,
    // recursively, keeps the ramfs from showing up outside this process.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return {};
    if (mount("none", dir.c_str(), "ramfs", 0, nullptr) != 0)
        return {};
    return dir;
}

TEST_F(AttributeTest, AVolumeWithoutUserXattrsHoldsOnlyReadOnly)
{
    std::string dir = NoXattrDirectory(drives.Root());
    if (dir.empty())
        GTEST_SKIP() << "no volume without user extended attributes (set OSTREL_TEST_NOXATTR_DIR)";
    std::string path = dir + "/plain.txt";
    ASSERT_TRUE(WriteFile(path, "x"));
    // A directory named by the environment may take user attributes after all, and then the
    // expectations below would not apply.
    if (setxattr(path.c_str(), "user.ostrel-probe", "1", 1, 0) == 0)
        GTEST_SKIP() << dir << " takes user xattrs";

    dos::AttributeWrite written = dos::WriteAttributes(path, FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM);
    EXPECT_EQ(written.rc, NO_ERROR);
    // The unheld bits are the difference between what was asked and what reads back: read-only,
    // hidden and system were wanted, read-only and archived remain, so hidden, system and archived
    // differ.
    EXPECT_EQ(written.unheld, FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED);
    ULONG read = 0;
    ASSERT_EQ(dos::ReadAttributes(path, read), NO_ERROR);
    EXPECT_EQ(read, FILE_READONLY | FILE_ARCHIVED) << "read-only applied, the stored bits keep their default";
    // Archived alone equals the default of the stored bits, so this volume can hold the request in
    // full and no bit is reported.
    written = dos::WriteAttributes(path, FILE_ARCHIVED);
    EXPECT_EQ(written.rc, NO_ERROR);
    EXPECT_EQ(written.unheld, 0u);
    ASSERT_EQ(dos::ReadAttributes(path, read), NO_ERROR);
    EXPECT_EQ(read, FILE_ARCHIVED);
    unlink(path.c_str());
    umount(dir.c_str());
}

}  // namespace
