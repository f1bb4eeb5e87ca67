// The DropBlock: its exact bytes and size, and a table of malformed blocks (truncated, no
// terminators, huge, paths outside every drive, NUL inside a text) that are refused whole.
#include "dragdrop/dropblock.h"

#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::TempDrivesTest;

// Builds a block as the sender does: DropBlockSize gives the room and FillDropBlock writes into
// it, both from the same paths and mask.
std::string Filled(const std::vector<std::string>& paths, const std::string& mask)
{
    // The buffer starts as 0x7F bytes, so a byte that FillDropBlock leaves unwritten shows up
    // instead of passing for a zero.
    std::string block(DropBlockSize(paths, mask), '\x7f');
    FillDropBlock(block.data(), ULONG(block.size()), paths, mask);
    return block;
}

TEST(DropBlock, BytesOfTwoPathsAndMask)
{
    const std::string block = Filled({"C:\\A.TXT", "C:\\SUB\\"}, "*");
    const std::string texts = std::string("OSTRELPM") + "C:\\A.TXT\nC:\\SUB\\" + '\0' + "*" + '\0';
    // The paths take 8 and 7 bytes, each with one more for its line feed or terminator, which
    // gives 9 and 8; the mask adds 1. The fixed 58 cover the 8-byte tag, the mask's terminator and
    // 49 zero bytes, 76 in all.
    ASSERT_EQ(block.size(), 9u + 8u + 1u + 58u);
    EXPECT_EQ(block.substr(0, texts.size()), texts);
    EXPECT_EQ(block.substr(texts.size()), std::string(block.size() - texts.size(), '\0'));
}

// The reader checks drive letters, so this test needs the temporary drives, unlike the one above.
// The zero bytes after the mask are accepted, and the path list comes back as one text, still
// joined by line feeds.
TEST_F(TempDrivesTest, DropBlockReadsWhatWasFilled)
{
    const std::string block = Filled({"C:\\A.TXT", "D:\\SUB\\"}, "*.C;*.H");
    DropBlockContents contents;
    ASSERT_EQ(ReadDropBlock(block.data(), ULONG(block.size()), contents), DropBlockFault::None);
    EXPECT_EQ(contents.pathList, "C:\\A.TXT\nD:\\SUB\\");
    EXPECT_EQ(contents.mask, "*.C;*.H");
    EXPECT_EQ(contents.carriesMask, 1);
}

// The bytes are a std::string because several cases hold NULs, and the length given to the reader
// must count them.
struct MalformedCase {
    const char* name;
    std::string bytes;
    DropBlockFault expected;
};

// Appends a real NUL as a list or mask terminator; one written inside a literal would end the text
// when it is converted to std::string.
std::string Z(const std::string& text)
{
    return text + '\0';
}

TEST_F(TempDrivesTest, MalformedBlocksAreRefused)
{
    const std::string good = Filled({"C:\\A.TXT"}, "*");
    // The drive and backslash add 3 characters to DROP_BLOCK_MAX_PATH, so the path is 3 over the
    // limit.
    const std::string longPath = "C:\\" + std::string(DROP_BLOCK_MAX_PATH, 'X');
    // The faults follow from where the NULs fall. Cutting the good block to 16 bytes keeps the tag
    // and the 8-byte path but loses the list's terminator. With a NUL inside a path, C:\A becomes
    // the list and B.TXT the mask, so the real mask is left over as trailing data.
    const MalformedCase cases[] = {
        {"empty", "", DropBlockFault::TooSmall},
        {"tag only", "OSTRELPM", DropBlockFault::TooSmall},
        {"truncated tag", "OSTREL", DropBlockFault::TooSmall},
        {"wrong tag", Z("OSTRELXX" + std::string("C:\\A.TXT")) + Z("*"), DropBlockFault::NoTag},
        {"lower-case tag", Z("ostrelpm" + std::string("C:\\A.TXT")) + Z("*"), DropBlockFault::NoTag},
        {"no list terminator", "OSTRELPMC:\\A.TXT", DropBlockFault::NoListEnd},
        {"truncated in the mask", Z("OSTRELPMC:\\A.TXT") + "*", DropBlockFault::NoMaskEnd},
        {"cut after the list", Z("OSTRELPMC:\\A.TXT"), DropBlockFault::NoMaskEnd},
        {"good block truncated", good.substr(0, 16), DropBlockFault::NoListEnd},
        {"empty list", Z("OSTRELPM") + Z("*"), DropBlockFault::EmptyList},
        {"empty line", Z("OSTRELPMC:\\A.TXT\n") + Z("*"), DropBlockFault::BadPath},
        {"two line feeds", Z("OSTRELPMC:\\A\n\nC:\\B") + Z("*"), DropBlockFault::BadPath},
        {"host path", Z("OSTRELPM/etc/passwd") + Z("*"), DropBlockFault::BadPath},
        {"relative path", Z("OSTRELPMA.TXT") + Z("*"), DropBlockFault::BadPath},
        {"drive without backslash", Z("OSTRELPMC:A.TXT") + Z("*"), DropBlockFault::BadPath},
        {"parent component", Z("OSTRELPMC:\\SUB\\..\\..\\X") + Z("*"), DropBlockFault::BadPath},
        {"dot component", Z("OSTRELPMC:\\.\\X") + Z("*"), DropBlockFault::BadPath},
        {"carriage return", Z("OSTRELPMC:\\A.TXT\r") + Z("*"), DropBlockFault::BadPath},
        {"slash inside", Z("OSTRELPMC:\\a/../../b") + Z("*"), DropBlockFault::BadPath},
        {"drive outside every drive", Z("OSTRELPMQ:\\A.TXT") + Z("*"), DropBlockFault::UnknownDrive},
        {"second path outside", Z("OSTRELPMC:\\A.TXT\nR:\\B") + Z("*"), DropBlockFault::UnknownDrive},
        {"path too long", Z("OSTRELPM" + longPath) + Z("*"), DropBlockFault::PathTooLong},
        {"mask with a path", Z("OSTRELPMC:\\A.TXT") + Z("C:\\X"), DropBlockFault::BadMask},
        {"mask with a line feed", Z("OSTRELPMC:\\A.TXT") + Z("*\nC:\\B"), DropBlockFault::BadMask},
        {"NUL in the middle of the list", Z("OSTRELPMC:\\A") + Z("*") + Z("C:\\B"), DropBlockFault::TrailingData},
        {"NUL in the middle of a path", Z("OSTRELPMC:\\A") + Z("B.TXT") + Z("*"), DropBlockFault::TrailingData},
    };
    for (const MalformedCase& c : cases) {
        DropBlockContents contents;
        // A marker that must survive: the case with a good first path and a bad second one would
        // show a reader that stores paths before it has checked them all.
        contents.pathList = "untouched";
        const DropBlockFault fault = ReadDropBlock(c.bytes.data(), ULONG(c.bytes.size()), contents);
        EXPECT_EQ(fault, c.expected) << c.name << ": " << DropBlockFaultName(fault);
        EXPECT_EQ(contents.pathList, "untouched") << c.name;
        EXPECT_EQ(contents.carriesMask, 0) << c.name;
    }
}

TEST_F(TempDrivesTest, HugeAndNullBlocksAreRefused)
{
    DropBlockContents contents;
    // A null block is refused even though the size given with it, 100, would be large enough.
    EXPECT_EQ(ReadDropBlock(nullptr, 100, contents), DropBlockFault::TooSmall);
    const std::string good = Filled({"C:\\A.TXT"}, "*");
    // A size far beyond the block is refused before a byte past the tag is read.
    EXPECT_EQ(ReadDropBlock(good.data(), 0xFFFFFFF0u, contents), DropBlockFault::TooLarge);
    // One byte over the limit is enough. The real block has only 68 bytes, so the refusal must
    // come from the size alone, before the reader trusts it and runs past the buffer.
    EXPECT_EQ(ReadDropBlock(good.data(), DROP_BLOCK_MAX_SIZE + 1, contents), DropBlockFault::TooLarge);
}

}  // namespace
