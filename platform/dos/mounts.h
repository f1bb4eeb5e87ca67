// The host's mount table as the drive services need it: the records of /proc/self/mountinfo,
// the mount that holds a host path, and whether a file-system type is a network one.
// It owns no state; each call reads the table afresh, since volumes come and go while the
// program runs. The drive map, DosQueryFSInfo and DosQueryFSAttach build on it.
#pragma once

#include <string>
#include <vector>

namespace dos {

// One line of /proc/self/mountinfo. Paths have their octal escapes ("\040") decoded.
struct MountRecord {
    unsigned long long id = 0;  // the mount's id (statx's stx_mnt_id names the same mount)
    std::string mountPoint;     // where the volume is mounted, "/media/u/STICK"
    std::string root;           // the directory of the file system mounted there, "/" mostly
    std::string fsType;         // "ext4", "vfat", "nfs4", "fuse.sshfs", ...
    std::string source;         // "/dev/sdb1", "server:/export", "//host/share", ...
    unsigned major = 0;         // device number of the file system (st_dev's major)
    unsigned minor = 0;         // and its minor
    std::string mountOptions;   // per-mount options, "rw,nosuid,relatime"
    std::string superOptions;   // file-system options, "rw,errors=remount-ro"
};

// Parses text in the mountinfo format; lines that do not parse are skipped.
std::vector<MountRecord> ParseMountInfo(const std::string& text);
// Reads /proc/self/mountinfo; empty when it cannot be read.
std::vector<MountRecord> ReadMounts();

// The record of the mount that holds an absolute host path (longest mount-point prefix; of
// mounts stacked on one point the last, which hides the others), or null when none does.
// The path is taken as given: callers pass a path with its symbolic links resolved.
const MountRecord* FindMountOf(const std::vector<MountRecord>& mounts, const std::string& hostPath);

// The id of the mount that holds the entry at an absolute host path (a link itself, not
// followed). Two directories of one file system mounted twice (a bind mount) have different
// ids where their device numbers agree. False when the entry cannot be examined.
bool MountIdOf(const std::string& hostPath, unsigned long long& id);

// True for the file systems that reach another machine: nfs, cifs/smb, sshfs, 9p, afs, ...
bool IsNetworkFileSystem(const std::string& fsType);
// True for the kernel's own pseudo file systems (proc, sysfs, cgroup, ...) that hold no files
// a user keeps.
bool IsPseudoFileSystem(const std::string& fsType);
// True for the mounted volumes a user would open and the default drive map gives letters:
// network shares wherever they are mounted, and every other real file system under /media,
// /run/media or /mnt.
bool IsUserVolume(const MountRecord& mount);
// True when the mount's options (per-mount or super) contain "ro".
bool IsReadOnlyMount(const MountRecord& mount);

}  // namespace dos
