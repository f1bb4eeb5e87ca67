// DosQueryFSInfo and DosQueryFSAttach on temporary drives: 64-bit totals, buffer sizes, the
// current drive, absent and unmapped drives, local volumes, and the volume label's lookup.
#include "platform/dos/dosint.h"
#include "platform/dos/volumes.h"
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Adds to the temporary drives C and D a way to map a third one whose directory is missing. Tests
// that need drive M: call it themselves; the others see the plain map.
class FsInfoTest : public testsupport::TempDrivesTest {
protected:
    // Adds drive M: mapped to a directory that does not exist (a medium taken out).
    void MapAbsentDrive()
    {
        // The new value replaces the whole map, so C and D are listed again with their present
        // roots. Nothing creates the "gone" directory, while its parent exists.
        const std::string map =
            "C=" + drives.DriveRoot('C') + ",D=" + drives.DriveRoot('D') + ",M=" + drives.Root() + "/gone";
        ASSERT_EQ(::setenv("OSTREL_DRIVES", map.c_str(), 1), 0);
        // Makes the new value count: the map has to be read again after the environment changes.
        dos::ReloadDriveMap();
    }
};

TEST_F(FsInfoTest, ReportsTheVolumesSpace)
{
    FSALLOCATE allocation;
    // Drives are numbered from A = 1, so 3 is C:. 18 bytes is the smallest size accepted for this
    // level; the buffer test shows 17 being refused.
    ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &allocation, 18), NO_ERROR);
    struct statvfs space {};
    ASSERT_EQ(::statvfs(drives.DriveRoot('C').c_str(), &space), 0);
    // The first factor is widened before the multiplication, so the unit size is computed in 64
    // bits.
    const ULONGLONG unit = ULONGLONG{allocation.cSectorUnit} * allocation.cbSector;
    EXPECT_GT(allocation.cUnit, 0u);
    EXPECT_GT(allocation.cUnitAvail, 0u);
    EXPECT_LE(allocation.cUnitAvail, allocation.cUnit);
    // Compares total bytes and not unit counts, so the division into sectors and units may differ
    // from the host's. A unit of 4096 bytes, for example, would be 8 sectors of 512. Free space is
    // only checked for its bounds above, since other programs may change it between the two calls.
    EXPECT_EQ(allocation.cUnit * unit, ULONGLONG{space.f_blocks} * space.f_frsize);
    EXPECT_EQ(allocation.cbSector, 512u);

    FSALLOCATE current;
    // Makes D: the current drive. The total is then compared with that of C:, which holds because
    // both temporary roots lie on one file system.
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    EXPECT_EQ(DosQueryFSInfo(0, FSIL_ALLOC, &current, sizeof current), NO_ERROR);
    EXPECT_EQ(current.cUnit, allocation.cUnit) << "drive 0 is the current drive";
}

// Each failing row departs from a valid call in one respect, so the code it expects can be traced
// to that one check.
TEST_F(FsInfoTest, ChecksLevelsBuffersAndDrives)
{
    MapAbsentDrive();
    FSALLOCATE allocation;
    FSINFO info;
    struct Case {
        const char* name;
        ULONG drive;
        ULONG level;
        void* buffer;
        ULONG size;
        APIRET expected;
    };
    // The sizes sit on each side of the limit: 18 and 17 bytes for the space level, 17 and 16 for
    // the label level. Drive 13 is M:, mapped but without its directory, and answers not ready; 26
    // is Z:, a valid letter with no mapping; 27 lies past the last letter. Both of these last
    // answer invalid drive.
    const Case cases[] = {
        {"label", 3, FSIL_VOLSER, &info, 17, NO_ERROR},
        {"short space buffer", 3, FSIL_ALLOC, &allocation, 17, ERROR_BUFFER_OVERFLOW},
        {"short label buffer", 3, FSIL_VOLSER, &info, 16, ERROR_BUFFER_OVERFLOW},
        {"no buffer", 3, FSIL_ALLOC, nullptr, 18, ERROR_INVALID_PARAMETER},
        {"unknown level", 3, 3, &allocation, 18, ERROR_INVALID_LEVEL},
        {"unmapped drive", 26, FSIL_ALLOC, &allocation, 18, ERROR_INVALID_DRIVE},
        {"drive number out of range", 27, FSIL_ALLOC, &allocation, 18, ERROR_INVALID_DRIVE},
        {"absent volume, space", 13, FSIL_ALLOC, &allocation, 18, ERROR_NOT_READY},
        {"absent volume, label", 13, FSIL_VOLSER, &info, 17, ERROR_NOT_READY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosQueryFSInfo(c.drive, c.level, c.buffer, c.size), c.expected) << c.name;
    }
}

TEST_F(FsInfoTest, AttachTypeOfLocalDrives)
{
    MapAbsentDrive();
    FSQBUFFER2 buffer;
    ULONG length = 11;  // the short buffer of the drive classification
    // The call reports an overflow and still delivers the type and the name, so a caller that only
    // wants to classify a drive can pass a small buffer and ignore the error.
    EXPECT_EQ(DosQueryFSAttach("C:", 3, FSAIL_QUERYNAME, &buffer, &length), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(buffer.iType, FSAT_LOCALDRV);
    EXPECT_EQ(buffer.szName, "C:");

    length = 2;
    // Cleared because the previous call left the same type in it; otherwise the check below could
    // pass on old data.
    buffer = FSQBUFFER2{};
    EXPECT_EQ(DosQueryFSAttach("d:", 4, FSAIL_QUERYNAME, &buffer, &length), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(buffer.iType, FSAT_LOCALDRV) << "the type arrives even in the shortest buffer";

    length = 1000;
    ASSERT_EQ(DosQueryFSAttach("C:", 3, FSAIL_QUERYNAME, &buffer, &length), NO_ERROR);
    EXPECT_FALSE(buffer.szFSDName.empty());
    EXPECT_LE(length, 1000u);

    // The length is also an output, so it is set again before it is used as a buffer size.
    length = 1000;
    // The directory of M: is missing, so the file system is found through its parent. An absent
    // volume thus has a type here, although DosQueryFSInfo calls it not ready.
    EXPECT_EQ(DosQueryFSAttach("M:", 13, FSAIL_QUERYNAME, &buffer, &length), NO_ERROR) << "judged by its parent";
    EXPECT_EQ(buffer.iType, FSAT_LOCALDRV);
    EXPECT_EQ(DosQueryFSAttach("Q:", 17, FSAIL_QUERYNAME, &buffer, &length), ERROR_INVALID_DRIVE);
    // The device name has to be a letter and a colon alone; a trailing backslash makes it an
    // invalid drive.
    EXPECT_EQ(DosQueryFSAttach("C:\\", 3, FSAIL_QUERYNAME, &buffer, &length), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryFSAttach("C:", 3, FSAIL_DEVNUMBER, &buffer, &length), ERROR_INVALID_LEVEL);
}

TEST_F(FsInfoTest, AttachNamesAMountedFileSystem)
{
    // The mount covers the directory of D:, so the drive then shows a file system whose type is
    // known beforehand. Without the privilege the test is skipped.
    if (::geteuid() != 0 || ::mount("tmpfs", drives.DriveRoot('D').c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "needs the right to mount a tmpfs (run as root)";
    }
    FSQBUFFER2 buffer;
    ULONG length = 1000;
    const APIRET rc = DosQueryFSAttach("D:", 4, FSAIL_QUERYNAME, &buffer, &length);
    FSINFO info;
    // Both queries run while the volume is mounted, and their results are checked only after it is
    // detached, so a failed check cannot leave the mount behind.
    const APIRET labelRc = DosQueryFSInfo(4, FSIL_VOLSER, &info, 17);
    ::umount2(drives.DriveRoot('D').c_str(), MNT_DETACH);
    EXPECT_EQ(rc, NO_ERROR);
    EXPECT_EQ(buffer.iType, FSAT_LOCALDRV);
    EXPECT_EQ(buffer.szFSDName, "tmpfs");
    EXPECT_EQ(labelRc, NO_ERROR);
    EXPECT_EQ(info.szVolLabel, "") << "a volume without a block device has no label";
}

// The label is the by-label link naming the volume's device, with udev's escapes decoded.
TEST(VolumeLabel, ComesFromTheLinkToTheDevice)
{
    // The doubled backslash is C++ spelling; the text itself holds one backslash, an x and two
    // hexadecimal digits, here 20 for a space.
    EXPECT_EQ(dos::DecodeUdevName("MY\\x20DISK"), "MY DISK");
    EXPECT_EQ(dos::DecodeUdevName("A\\x2fB\\x5cC"), "A/B\\C");
    // One digit is not enough for an escape, so the characters are kept as they are and not
    // dropped.
    EXPECT_EQ(dos::DecodeUdevName("TRAIL\\x2"), "TRAIL\\x2") << "an incomplete escape stays";

    // Any block device of this machine stands in for a volume's device.
    std::string device;
    // Declared outside the loop because the device numbers are read from it further down. The loop
    // stops at the first block device, so it still holds that device's data then.
    struct stat status {};
    if (DIR* dev = ::opendir("/dev")) {
        while (const dirent* entry = ::readdir(dev)) {
            const std::string path = std::string("/dev/") + entry->d_name;
            if (::stat(path.c_str(), &status) == 0 && S_ISBLK(status.st_mode)) {
                device = path;
                break;
            }
        }
        ::closedir(dev);
    }
    if (device.empty()) {
        GTEST_SKIP() << "no block device to link to";
    }
    testsupport::TempDrives tree("C");
    const std::string labels = tree.Root() + "/by-label";
    ASSERT_TRUE(testsupport::MakeDirs(labels));
    // A link to a character device, so the lookup has to compare devices and cannot simply take
    // the first link it meets.
    ASSERT_EQ(::symlink("/dev/null", (labels + "/OTHER").c_str()), 0);
    // An escape takes exactly two digits: in BACKUP\x202024 the 20 becomes a space and the 2024
    // after it stays, which gives "BACKUP 2024".
    ASSERT_EQ(::symlink(device.c_str(), (labels + "/BACKUP\\x202024").c_str()), 0);
    const unsigned major = ::major(status.st_rdev);
    const unsigned minor = ::minor(status.st_rdev);
    EXPECT_EQ(dos::VolumeLabel(major, minor, labels), "BACKUP 2024");
    // No link leads to a device with this minor number, so the label is empty. A missing directory
    // of links gives the same answer and no error.
    EXPECT_EQ(dos::VolumeLabel(major, minor + 1000, labels), "");
    EXPECT_EQ(dos::VolumeLabel(major, minor, tree.Root() + "/none"), "");
}

}  // namespace
