// The current drive and the current directory of each drive.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <unistd.h>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

class CurDirTest : public ::testing::Test {
protected:
    testsupport::TempDrives drives{"CDX"};
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ASSERT_TRUE(MakeDirs(drives.Host('D', "Src/Lib")));
        ASSERT_TRUE(MakeDirs(drives.Host('C', "Work")));
        ASSERT_TRUE(WriteFile(drives.Host('D', "Src/file.c"), ""));
    }
    std::string Current(ULONG drive)
    {
        std::string directory = "unset";
        EXPECT_EQ(DosQueryCurrentDir(drive, directory), NO_ERROR) << drive;
        return directory;
    }
};

TEST_F(CurDirTest, DrivesAndTheirMap)
{
    ULONG drive = 0;
    ULONG map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&drive, &map), NO_ERROR);
    EXPECT_EQ(drive, 3u) << "starts on C: when no drive holds the host working directory";
    EXPECT_EQ(map, (1u << 2) | (1u << 3) | (1u << 23));
    for (ULONG number = 0; number <= 27; ++number) {
        bool mapped = number == 3 || number == 4 || number == 24;
        EXPECT_EQ(DosSetDefaultDisk(number), mapped ? NO_ERROR : ERROR_INVALID_DRIVE) << number;
    }
    ASSERT_EQ(DosQueryCurrentDisk(&drive, &map), NO_ERROR);
    EXPECT_EQ(drive, 24u);
    std::string directory;
    EXPECT_EQ(DosQueryCurrentDir(1, directory), ERROR_INVALID_DRIVE);
}

TEST_F(CurDirTest, EachDriveKeepsItsOwnDirectory)
{
    EXPECT_EQ(Current(0), "");
    ASSERT_EQ(DosSetCurrentDir("d:\\src\\lib"), NO_ERROR);
    EXPECT_EQ(Current(4), "Src\\Lib") << "host spelling";
    EXPECT_EQ(Current(0), "") << "the current drive stays C:";
    ASSERT_EQ(DosSetCurrentDir("Work"), NO_ERROR);
    EXPECT_EQ(Current(3), "Work");
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    EXPECT_EQ(Current(0), "Src\\Lib");
    ASSERT_EQ(DosSetCurrentDir(".."), NO_ERROR);
    EXPECT_EQ(Current(0), "Src");
    ASSERT_EQ(DosSetCurrentDir("\\..\\.."), NO_ERROR);
    EXPECT_EQ(Current(0), "");
    ASSERT_EQ(DosSetCurrentDir("D:Src"), NO_ERROR);
    EXPECT_EQ(Current(3), "Work") << "C: kept its directory";

    dos::ResolvedPath resolved;
    ASSERT_EQ(dos::ResolvePath("file.C", dos::Lookup::Existing, resolved), NO_ERROR);
    EXPECT_EQ(resolved.drivePath, "D:\\Src\\file.c");
    ASSERT_EQ(dos::ResolvePath("C:x.txt", dos::Lookup::ForCreate, resolved), NO_ERROR);
    EXPECT_EQ(resolved.drivePath, "C:\\Work\\x.txt");
}

TEST_F(CurDirTest, OnlyAnExistingDirectoryCanBeCurrent)
{
    EXPECT_EQ(DosSetCurrentDir("D:\\Nowhere"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosSetCurrentDir("D:\\Src\\file.c"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosSetCurrentDir("D:\\Nowhere\\Deeper"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosSetCurrentDir("Q:\\"), ERROR_INVALID_DRIVE);
    EXPECT_EQ(Current(4), "");
}

TEST_F(CurDirTest, TheHostWorkingDirectoryIsNeverChanged)
{
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(DosSetCurrentDir("D:\\Src\\Lib"), NO_ERROR);
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}

TEST_F(CurDirTest, TheStartIsTheHostWorkingDirectoryWhenADriveHoldsIt)
{
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(drives.Host('D', "Src/Lib").c_str()), 0);
    dos::ReloadDriveMap();
    EXPECT_EQ(chdir(saved), 0);
    ULONG drive = 0;
    ULONG map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&drive, &map), NO_ERROR);
    EXPECT_EQ(drive, 4u);
    EXPECT_EQ(Current(0), "Src\\Lib");
    EXPECT_EQ(Current(3), "");
}

}  // namespace
