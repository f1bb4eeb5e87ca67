// Reading the mount table: fields, octal escapes, the mount that holds a path.
#include "platform/dos/mounts.h"

#include <gtest/gtest.h>

namespace {

// Sample mount table, one awkward trait to a row. The second has a space written as \040 and two
// optional fields before the lone dash, where the others have none, so the fields after the dash
// cannot be found by a fixed position. The third and fifth mount on the same directory, and the
// fourth is not a record at all.
const char* kTable = "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
                     "40 28 8:17 / /media/u/MY\\040STICK rw,nosuid shared:5 master:1 - vfat /dev/sdb1 rw,uid=1000\n"
                     "41 28 0:50 /export /mnt/nfs ro,relatime - nfs4 server:/export ro,vers=4.2\n"
                     "garbage line\n"
                     "42 28 0:51 / /mnt/nfs rw - tmpfs tmpfs rw\n"
                     "43 28 0:52 / /home/u/remote rw - fuse.sshfs u@host:/ rw\n";

TEST(Mounts, ParsesFieldsAndDecodesEscapes)
{
    std::vector<dos::MountRecord> mounts = dos::ParseMountInfo(kTable);
    // Six lines give five records. The indexes below count records and not lines.
    ASSERT_EQ(mounts.size(), 5u) << "the garbage line is skipped";
    EXPECT_EQ(mounts[1].mountPoint, "/media/u/MY STICK");
    EXPECT_EQ(mounts[1].fsType, "vfat");
    EXPECT_EQ(mounts[1].source, "/dev/sdb1");
    EXPECT_EQ(mounts[1].major, 8u);
    EXPECT_EQ(mounts[1].minor, 17u);
    EXPECT_EQ(mounts[1].mountOptions, "rw,nosuid");
    EXPECT_EQ(mounts[1].superOptions, "rw,uid=1000");
    EXPECT_EQ(mounts[2].root, "/export");
    // The third row has ro among its options and the first has rw, so one row covers each answer.
    EXPECT_TRUE(dos::IsReadOnlyMount(mounts[2]));
    EXPECT_FALSE(dos::IsReadOnlyMount(mounts[0]));
}

TEST(Mounts, TheLongestAndLastMountHoldsAPath)
{
    std::vector<dos::MountRecord> mounts = dos::ParseMountInfo(kTable);
    struct Case {
        const char* path;
        const char* mountPoint;
    };
    // A mount holds a path only at a name boundary. "/media/u/MY STICKER" starts with the text of
    // "/media/u/MY STICK", but the next character is not a slash, so it falls back to "/". The
    // last row asks for a mount point itself.
    const Case cases[] = {
        {"/etc/passwd", "/"},
        {"/media/u/MY STICK/a.txt", "/media/u/MY STICK"},
        {"/media/u/MY STICKER", "/"},
        {"/mnt/nfs/x", "/mnt/nfs"},
        {"/home/u/remote", "/home/u/remote"},
    };
    for (const Case& c : cases) {
        const dos::MountRecord* mount = dos::FindMountOf(mounts, c.path);
        ASSERT_NE(mount, nullptr) << c.path;
        EXPECT_EQ(mount->mountPoint, c.mountPoint) << c.path;
    }
    // Two records have this mount point, so length cannot decide between them. The nfs4 row comes
    // first in the table and the tmpfs row later, and the later one wins.
    EXPECT_EQ(dos::FindMountOf(mounts, "/mnt/nfs")->fsType, "tmpfs") << "the later mount hides the earlier";
}

TEST(Mounts, NetworkFileSystems)
{
    // For FUSE the part after the dot decides: fuse.sshfs counts as a network file system, while
    // plain fuse in the list below does not.
    for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p", "ceph", "fuse.rclone"}) {
        EXPECT_TRUE(dos::IsNetworkFileSystem(type)) << type;
    }
    for (const char* type : {"ext4", "vfat", "tmpfs", "btrfs", "fuse", "proc"}) {
        EXPECT_FALSE(dos::IsNetworkFileSystem(type)) << type;
    }
}

// Which mounted volumes are network drives (the remote bitmap) and which get a letter in the
// default drive map, from the mount table's line as the kernel writes it.
TEST(Mounts, RemoteVolumesAreNetworkDrivesWithLetters)
{
    struct Case {
        const char* fsType;
        const char* mountPoint;
        const char* source;
        bool network;  // a remote drive
        bool letter;   // the default map gives it a letter
    };
    const Case cases[] = {
        {"nfs", "/srv/projects", "server:/export", true, true},
        {"nfs4", "/net/server/home", "server:/home", true, true},
        {"cifs", "/srv/share", "//host/share", true, true},
        {"smb3", "/srv/share3", "//host/share", true, true},
        {"fuse.sshfs", "/home/u/remote", "u@host:/", true, true},
        {"fuse.rclone", "/home/u/cloud", "drive:", true, true},
        {"fuse.gvfsd-fuse", "/run/user/1000/gvfs", "gvfsd-fuse", true, true},
        {"tmpfs", "/srv/scratch", "tmpfs", false, false},
        {"tmpfs", "/mnt/ram", "tmpfs", false, true},
        {"ext4", "/srv/data", "/dev/sdb1", false, false},
        {"ext4", "/media/u/DISK", "/dev/sdc1", false, true},
        {"fuse", "/srv/local", "passthrough", false, false},
    };
    for (const Case& c : cases) {
        const std::string line = std::string("50 28 0:60 / ") + c.mountPoint + " rw,relatime - " + c.fsType + " " +
                                 c.source + " rw\n";
        const std::vector<dos::MountRecord> mounts = dos::ParseMountInfo(line);
        ASSERT_EQ(mounts.size(), 1u) << c.fsType << " at " << c.mountPoint;
        EXPECT_EQ(dos::IsNetworkFileSystem(mounts[0].fsType), c.network) << c.fsType << " at " << c.mountPoint;
        EXPECT_EQ(dos::IsUserVolume(mounts[0]), c.letter) << c.fsType << " at " << c.mountPoint;
    }
}

}  // namespace
