// The volume under a drive, its block device, the device's kind and the volume label.
// Reads /proc/self/mountinfo (through mounts.cpp), sysfs and /dev/disk/by-label afresh on
// every call, since media and shares come and go while the program runs. See volumes.h.
#include "platform/dos/volumes.h"
#include "platform/dos/dosint.h"
#include "platform/dos/volumewait.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Works on the text alone: "/mnt/usb" gives "/mnt", while "/mnt" and a path without a slash both
// give "/". Repeated calls therefore end at "/", which the loop in FindDriveVolume relies on to
// stop.
std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string LeafOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first line of a small sysfs file, "" when it cannot be read.
std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    // A failed open leaves this string empty, so callers' comparisons with "1" or "5" simply do
    // not match.
    std::string line;
    std::getline(file, line);
    return line;
}

bool Exists(const std::string& path)
{
    struct stat status;
    // Links are followed, so a dangling link counts as absent, as does a path that cannot be
    // reached.
    return ::stat(path.c_str(), &status) == 0;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The root with its links resolved and whether it is a directory; for an absent root, the
// nearest existing ancestor, by whose volume it is judged.
void LookAtRoot(std::string& holder, bool& present)
{
    char resolved[PATH_MAX];
    struct stat status;
    present = false;
    if (::realpath(holder.c_str(), resolved) != nullptr && ::stat(resolved, &status) == 0 && S_ISDIR(status.st_mode)) {
        holder = resolved;
        present = true;
        return;
    }
    while (holder != "/") {
        holder = ParentOf(holder);
        if (::realpath(holder.c_str(), resolved) != nullptr) {
            holder = resolved;
            return;
        }
    }
}

}  // namespace

namespace dos {

APIRET FindDriveVolume(char letter, DriveVolume& volume)
{
    const Drive* drive = FindDrive(letter);
    if (drive == nullptr) {
        return ERROR_INVALID_DRIVE;
    }
    volume = DriveVolume{};
    volume.letter = drive->letter;
    volume.hostRoot = drive->hostRoot;
    // The root and the holder of an absent one are looked at where the volume may hang only
    // as long as the caller may wait; a silent volume is taken as absent, by its spelling.
    auto looked = std::make_shared<std::pair<std::string, bool>>(drive->hostRoot, false);
    APIRET refused = NO_ERROR;
    std::string holder = drive->hostRoot;
    if (AnswerFromVolume(drive->hostRoot, [looked] { LookAtRoot(looked->first, looked->second); }, refused)) {
        holder = looked->first;
        volume.present = looked->second;
    }
    if (volume.present) {
        volume.hostRoot = holder;
    }
    const std::vector<MountRecord> mounts = ReadMounts();
    if (const MountRecord* mount = FindMountOf(mounts, holder)) {
        volume.mount = *mount;
        volume.mounted = true;
    }
    return NO_ERROR;
}

APIRET FindDriveMount(char letter, DriveVolume& volume)
{
    const Drive* drive = FindDrive(letter);
    if (drive == nullptr) {
        return ERROR_INVALID_DRIVE;
    }
    volume = DriveVolume{};
    volume.letter = drive->letter;
    volume.hostRoot = drive->hostRoot;
    const std::vector<MountRecord> mounts = ReadMounts();
    if (const MountRecord* mount = FindMountOf(mounts, drive->hostRoot)) {
        volume.mount = *mount;
        volume.mounted = true;
    }
    volume.present = volume.mounted;
    return NO_ERROR;
}

bool IsNetworkVolume(const DriveVolume& volume)
{
    return volume.mounted && IsNetworkFileSystem(volume.mount.fsType);
}

bool BlockDeviceOf(const MountRecord& mount, unsigned& major, unsigned& minor)
{
    if (mount.major != 0) {
        major = mount.major;
        minor = mount.minor;
        return true;
    }
    struct stat status;
    // The source must start with "/dev/" and really be a block device. On a false return the
    // caller's numbers are left untouched.
    if (mount.source.rfind("/dev/", 0) == 0 && ::stat(mount.source.c_str(), &status) == 0 && S_ISBLK(status.st_mode)) {
        major = ::major(status.st_rdev);
        minor = ::minor(status.st_rdev);
        return true;
    }
    return false;
}

DeviceKind ClassifyBlockDevice(unsigned major, unsigned minor, const std::string& sysfsRoot)
{
    // For 8:1 this is "/sys/dev/block/8:1". Resolving the link gives the full device path, whose
    // components show the parent disk and the bus.
    const std::string link = sysfsRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char resolved[PATH_MAX];
    if (::realpath(link.c_str(), resolved) == nullptr) {
        return DeviceKind::Fixed;
    }
    const std::string device = resolved;
    // Only partitions have a "partition" file. For ".../sda/sda1" the disk is ".../sda", where the
    // attributes read below are kept.
    const std::string disk = Exists(device + "/partition") ? ParentOf(device) : device;
    // Tested before the removable check, since an optical drive may also be removable or sit on
    // USB.
    if (LeafOf(disk).rfind("sr", 0) == 0 || FirstLine(disk + "/device/type") == "5") {
        return DeviceKind::Optical;
    }
    if (FirstLine(disk + "/removable") == "1" || disk.find("/usb") != std::string::npos) {
        return DeviceKind::Removable;
    }
    return DeviceKind::Fixed;
}

std::string DecodeUdevName(const std::string& name)
{
    std::string decoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // "MY\x20DISK" becomes "MY DISK": digits 2 and 0 give 2 * 16 + 0 = 32, and the index skips
        // the three characters after the backslash. An incomplete or non-hex escape is copied as
        // it stands.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexValue(name[i + 2]) >= 0 &&
            HexValue(name[i + 3]) >= 0) {
            decoded += static_cast<char>(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3]));
            i += 3;
        } else {
            decoded += name[i];
        }
    }
    return decoded;
}

std::string VolumeLabel(unsigned major, unsigned minor, const std::string& byLabelDirectory)
{
    DIR* stream = ::opendir(byLabelDirectory.c_str());
    if (stream == nullptr) {
        return {};
    }
    std::string label;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        struct stat status;
        // The entries are links, and stat follows them to the device node whose number is compared
        // below. A link whose device has gone fails here and is skipped.
        if (name == "." || name == ".." || ::stat((byLabelDirectory + "/" + name).c_str(), &status) != 0) {
            continue;
        }
        if (S_ISBLK(status.st_mode) && status.st_rdev == ::makedev(major, minor)) {
            label = DecodeUdevName(name);
            break;
        }
    }
    ::closedir(stream);
    return label;
}

}  // namespace dos
