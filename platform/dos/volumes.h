// Internal interface of the volume services: the host volume that holds a drive's root, its
// block device, the device's kind from sysfs, and the volume label from /dev/disk/by-label.
// Shared by DosQueryFSInfo, DosQueryFSAttach (fsinfo.cpp) and the drive devices of DosOpen and
// DosDevIOCtl (devices.cpp). Only the files of platform/dos include it.
#pragma once

#include "platform/dos/mounts.h"
#include "platform/os2def.h"

#include <string>

namespace dos {

// The volume under a drive letter, read afresh from the mount table.
struct DriveVolume {
    char letter = 0;       // 'A'..'Z'
    std::string hostRoot;  // the drive's root with its links resolved (as mapped when absent)
    bool present = false;  // the root exists as a directory (else: a medium or share is gone)
    bool mounted = false;  // a mount record holds the root
    MountRecord mount;     // that record, valid when mounted
};

// ERROR_INVALID_DRIVE when the map has no such drive.
APIRET FindDriveVolume(char letter, DriveVolume& volume);
// The same from the mount table alone, by the root's spelling: for volumes that may not
// answer (present is taken to be mounted).
APIRET FindDriveMount(char letter, DriveVolume& volume);
// True when the volume's file system reaches another machine.
bool IsNetworkVolume(const DriveVolume& volume);

// The block device of a mount (its device number, or the device named as its source when the
// number is an anonymous one, as on btrfs); false for volumes without one (tmpfs, overlay,
// network file systems).
bool BlockDeviceOf(const MountRecord& mount, unsigned& major, unsigned& minor);

enum class DeviceKind { Fixed, Removable, Optical };
// Classifies a block device from sysfs (root given for tests): optical for sr* disks and SCSI
// type 5 devices; removable when the disk (the parent of a partition) says "removable" 1 or
// hangs off a USB bus; fixed otherwise, and when sysfs does not know the device.
DeviceKind ClassifyBlockDevice(unsigned major, unsigned minor, const std::string& sysfsRoot = "/sys");

// The label of the file system on a block device: the name of its entry in the by-label
// directory (given for tests) with udev's "\xHH" escapes decoded; "" when it has none.
std::string VolumeLabel(unsigned major, unsigned minor, const std::string& byLabelDirectory = "/dev/disk/by-label");
// Decodes udev's "\x20" escapes of a device link name.
std::string DecodeUdevName(const std::string& name);

}  // namespace dos
