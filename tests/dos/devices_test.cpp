// Drives opened as devices: DosOpen of "X:", the device parameters of DosDevIOCtl, DosClose,
// and the classification of block devices from a sysfs tree built for the test.
#include "platform/dos/dosint.h"
#include "platform/dos/volumes.h"
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr ULONG kOpenMode = OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY;

struct DeviceParameters {
    APIRET rc = ERROR_GEN_FAILURE;
    BYTE type = 0;
    USHORT attributes = 0;
};

// Opens the drive, asks its parameters and closes it, as the drive classification does.
DeviceParameters QueryDrive(const char* name)
{
    DeviceParameters result;
    HFILE handle = 0;
    ULONG action = 0;
    result.rc = DosOpen(name, &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS, kOpenMode, nullptr);
    if (result.rc != NO_ERROR) {
        return result;
    }
    BYTE parameters[2] = {0, static_cast<BYTE>(name[0] - 'A')};
    BYTE data[36] = {};
    ULONG parametersLength = sizeof parameters;
    ULONG dataLength = sizeof data;
    result.rc = DosDevIOCtl(handle, IOCTL_DISK, DSK_GETDEVICEPARAMS, parameters, sizeof parameters, &parametersLength,
                            data, sizeof data, &dataLength);
    result.type = data[33];
    result.attributes = static_cast<USHORT>(data[34] | data[35] << 8);
    EXPECT_EQ(DosClose(handle), NO_ERROR);
    return result;
}

using DevicesTest = testsupport::TempDrivesTest;

TEST_F(DevicesTest, LocalDrivesAreFixed)
{
    const DeviceParameters disk = QueryDrive("C:");
    ASSERT_EQ(disk.rc, NO_ERROR);
    // The test tree lies on this machine's disk or on a tmpfs: neither can be taken out.
    EXPECT_EQ(disk.type, DEVTYPE_FIXED);
    EXPECT_EQ(disk.attributes & DEVATTR_NONREMOVABLE, DEVATTR_NONREMOVABLE);

    if (::geteuid() == 0 && ::mount("tmpfs", drives.DriveRoot('D').c_str(), "tmpfs", 0, "size=1m") == 0) {
        const DeviceParameters memory = QueryDrive("D:");
        ::umount2(drives.DriveRoot('D').c_str(), MNT_DETACH);
        EXPECT_EQ(memory.rc, NO_ERROR);
        EXPECT_EQ(memory.type, DEVTYPE_FIXED) << "a volume without a block device is fixed";
        EXPECT_EQ(memory.attributes & DEVATTR_NONREMOVABLE, DEVATTR_NONREMOVABLE);
    }
}

TEST_F(DevicesTest, RefusesWhatIsNoOpenDrive)
{
    const std::string map = "C=" + drives.DriveRoot('C') + ",M=" + drives.Root() + "/gone";
    ASSERT_EQ(::setenv("OSTREL_DRIVES", map.c_str(), 1), 0);
    dos::ReloadDriveMap();
    HFILE handle = 0;
    ULONG action = 0;
    EXPECT_EQ(DosOpen("Q:", &handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, kOpenMode, nullptr),
              ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosOpen("M:", &handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, kOpenMode, nullptr), ERROR_NOT_READY)
        << "a drive whose medium is gone";
    EXPECT_EQ(DosOpen("C:", &handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY, nullptr),
              ERROR_NOT_SUPPORTED)
        << "only drives are opened here";

    ASSERT_EQ(DosOpen("c:", &handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, kOpenMode, nullptr), NO_ERROR);
    BYTE data[36];
    ULONG length = sizeof data;
    EXPECT_EQ(DosDevIOCtl(handle, IOCTL_DISK, 0x64, nullptr, 0, nullptr, data, sizeof data, &length),
              ERROR_NOT_SUPPORTED);
    EXPECT_EQ(DosDevIOCtl(handle, 5, DSK_GETDEVICEPARAMS, nullptr, 0, nullptr, data, sizeof data, &length),
              ERROR_NOT_SUPPORTED);
    EXPECT_EQ(DosDevIOCtl(handle, IOCTL_DISK, DSK_GETDEVICEPARAMS, nullptr, 0, nullptr, data, 35, &length),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosClose(handle), NO_ERROR);
    EXPECT_EQ(DosClose(handle), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosDevIOCtl(handle, IOCTL_DISK, DSK_GETDEVICEPARAMS, nullptr, 0, nullptr, data, sizeof data, &length),
              ERROR_INVALID_HANDLE);
}

// A sysfs tree of the shape the kernel gives: /sys/dev/block/MAJ:MIN links into
// /sys/devices, partitions below their disk.
class FakeSysfs {
public:
    explicit FakeSysfs(const std::string& root) : root_(root) { testsupport::MakeDirs(root_ + "/dev/block"); }
    const std::string& Root() const { return root_; }
    // device: the disk or partition below /sys/devices; disk: the disk itself.
    void Add(const std::string& number, const std::string& device, const std::string& disk, bool partition,
             const std::string& removable, const std::string& scsiType = "")
    {
        const std::string devicePath = root_ + "/devices/" + device;
        testsupport::MakeDirs(devicePath);
        const std::string diskPath = root_ + "/devices/" + disk;
        testsupport::WriteFile(diskPath + "/removable", removable + "\n");
        if (!scsiType.empty())
            testsupport::WriteFile(diskPath + "/device/type", scsiType + "\n");
        if (partition)
            testsupport::WriteFile(devicePath + "/partition", "1\n");
        ::symlink(("../../devices/" + device).c_str(), (root_ + "/dev/block/" + number).c_str());
    }

private:
    std::string root_;
};

TEST(ClassifyBlockDevice, ReadsTheDiskFromSysfs)
{
    testsupport::TempDrives tree("C");
    FakeSysfs sysfs(tree.Root() + "/sys");
    sysfs.Add("11:0", "pci0/ata1/block/sr0", "pci0/ata1/block/sr0", false, "1", "5");
    sysfs.Add("8:17", "pci0/usb2/2-1/block/sdb/sdb1", "pci0/usb2/2-1/block/sdb", true, "0");
    sysfs.Add("179:1", "platform/mmc0/block/mmcblk0/mmcblk0p1", "platform/mmc0/block/mmcblk0", true, "1");
    sysfs.Add("259:1", "pci0/nvme0/block/nvme0n1/nvme0n1p1", "pci0/nvme0/block/nvme0n1", true, "0");
    sysfs.Add("8:0", "pci0/ata2/block/sda", "pci0/ata2/block/sda", false, "0", "0");
    sysfs.Add("8:32", "pci0/ata3/block/sdc", "pci0/ata3/block/sdc", false, "0", "5");
    struct Case {
        unsigned major;
        unsigned minor;
        dos::DeviceKind expected;
        const char* what;
    };
    const Case cases[] = {
        {11, 0, dos::DeviceKind::Optical, "optical drive"},
        {8, 17, dos::DeviceKind::Removable, "partition of a USB stick"},
        {179, 1, dos::DeviceKind::Removable, "partition of a removable card"},
        {259, 1, dos::DeviceKind::Fixed, "partition of an internal disk"},
        {8, 0, dos::DeviceKind::Fixed, "internal disk"},
        {8, 32, dos::DeviceKind::Optical, "SCSI device of the optical type"},
        {7, 0, dos::DeviceKind::Fixed, "a device sysfs does not know"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::ClassifyBlockDevice(c.major, c.minor, sysfs.Root()), c.expected) << c.what;
    }
}

}  // namespace
