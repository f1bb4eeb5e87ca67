// DosQueryFSInfo (space and label of a drive's volume) and DosQueryFSAttach (local or
// network volume, and its file-system type). Totals are 64-bit: a large disk is never
// reported as smaller or as full. The drive's volume comes from volumes.cpp.
#include "platform/dos/dosint.h"
#include "platform/dos/volumes.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

// The byte sizes of the old records: what the callers pass as buffer sizes.
constexpr ULONG kAllocateRecordSize = 18;  // FSALLOCATE
constexpr ULONG kInfoRecordSize = 17;      // FSINFO (date, time, counted 11-character label)
constexpr ULONG kAttachHeaderSize = 8;     // FSQBUFFER2: type and three lengths
constexpr ULONG kSectorSize = 512;

// Drive number 0 is the current drive; 1 = A: to 26 = Z:.
APIRET DriveLetterOf(ULONG driveNumber, char& letter)
{
    if (driveNumber == 0) {
        ULONG current = 0;
        ULONG map = 0;
        if (APIRET rc = DosQueryCurrentDisk(&current, &map)) {
            return rc;
        }
        driveNumber = current;
    }
    if (driveNumber < 1 || driveNumber > 26) {
        return ERROR_INVALID_DRIVE;
    }
    letter = static_cast<char>('A' + driveNumber - 1);
    return NO_ERROR;
}

// Fragments of the file system expressed as 512-byte sectors where they divide evenly, so
// units x sectors x bytes gives the volume's bytes.
APIRET QueryAllocation(const dos::DriveVolume& volume, FSALLOCATE& allocation)
{
    if (!volume.present) {
        return ERROR_NOT_READY;
    }
    // statvfs and stat reach the server of a network volume: they wait as the caller may.
    struct Asked {
        int failure = 0;  // errno of statvfs, 0 when it answered
        struct statvfs space {};
        dev_t device = 0;  // the root's device, 0 when stat failed
    };
    auto asked = std::make_shared<Asked>();
    const std::string root = volume.hostRoot;
    APIRET refused = NO_ERROR;
    const bool answered = dos::AnswerFromVolume(
        root,
        [asked, root] {
            if (::statvfs(root.c_str(), &asked->space) != 0) {
                asked->failure = errno;
                return;
            }
            struct stat status;
            asked->device = ::stat(root.c_str(), &status) == 0 ? status.st_dev : 0;
        },
        refused);
    if (!answered) {
        return refused;
    }
    if (asked->failure != 0) {
        return dos::ApiretFromErrno(asked->failure, dos::NotFound::Path);
    }
    const struct statvfs& space = asked->space;
    const unsigned long fragment = space.f_frsize != 0 ? space.f_frsize : space.f_bsize;
    if (fragment >= kSectorSize && fragment % kSectorSize == 0) {
        allocation.cbSector = kSectorSize;
        allocation.cSectorUnit = static_cast<ULONG>(fragment / kSectorSize);
    } else {
        allocation.cbSector = static_cast<ULONG>(fragment);
        allocation.cSectorUnit = 1;
    }
    allocation.cUnit = space.f_blocks;
    allocation.cUnitAvail = space.f_bavail;
    allocation.idFileSystem = static_cast<ULONG>(asked->device);
    return NO_ERROR;
}

APIRET QueryLabel(const dos::DriveVolume& volume, FSINFO& info)
{
    if (!volume.present) {
        return ERROR_NOT_READY;
    }
    info.fdateCreation = FDATE{};
    info.ftimeCreation = FTIME{};
    info.szVolLabel.clear();
    unsigned major = 0;
    unsigned minor = 0;
    if (volume.mounted && dos::BlockDeviceOf(volume.mount, major, minor)) {
        info.szVolLabel = dos::VolumeLabel(major, minor);
    }
    return NO_ERROR;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosQueryFSInfo

APIRET DosQueryFSInfo(ULONG driveNumber, ULONG infoLevel, void* buffer, ULONG bufferSize)
{
    if (infoLevel != FSIL_ALLOC && infoLevel != FSIL_VOLSER) {
        return ERROR_INVALID_LEVEL;
    }
    if (buffer == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    char letter = 0;
    if (APIRET rc = DriveLetterOf(driveNumber, letter)) {
        return rc;
    }
    dos::DriveVolume volume;
    if (APIRET rc = dos::FindDriveVolume(letter, volume)) {
        return rc;
    }
    if (infoLevel == FSIL_ALLOC) {
        if (bufferSize < kAllocateRecordSize) {
            return ERROR_BUFFER_OVERFLOW;
        }
        return QueryAllocation(volume, *static_cast<FSALLOCATE*>(buffer));
    }
    if (bufferSize < kInfoRecordSize) {
        return ERROR_BUFFER_OVERFLOW;
    }
    return QueryLabel(volume, *static_cast<FSINFO*>(buffer));
}

// ---------------------------------------------------------------------------------------
// DosQueryFSAttach: only the query by name ("X:") is served; the ordinal is not needed then.

APIRET DosQueryFSAttach(const std::string& deviceName, ULONG /*ordinal*/, ULONG infoLevel, FSQBUFFER2* buffer,
                        ULONG* bufferLength)
{
    if (infoLevel != FSAIL_QUERYNAME) {
        return ERROR_INVALID_LEVEL;
    }
    if (buffer == nullptr || bufferLength == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (deviceName.size() != 2 || deviceName[1] != ':') {
        return ERROR_INVALID_DRIVE;
    }
    // Only the mount table is asked: the attach type of a drive whose server is down is
    // known all the same, and the drive classification asks it first.
    dos::DriveVolume volume;
    const dos::Drive* drive = dos::FindDrive(deviceName[0]);
    const bool mayHang = drive != nullptr && !dos::HangProneMountOf(drive->hostRoot).empty();
    if (APIRET rc = mayHang ? dos::FindDriveMount(deviceName[0], volume) : dos::FindDriveVolume(deviceName[0], volume)) {
        return rc;
    }
    const std::string name = std::string(1, volume.letter) + ":";
    const std::string fsType = volume.mounted ? volume.mount.fsType : std::string();
    const std::string source = volume.mounted ? volume.mount.source : std::string();
    const ULONG nameEnd = kAttachHeaderSize + static_cast<ULONG>(name.size()) + 1;
    const ULONG needed = nameEnd + static_cast<ULONG>(fsType.size() + 1 + source.size() + 1);

    // The attach type always arrives: the callers ask with a short buffer for just that.
    buffer->iType = dos::IsNetworkVolume(volume) ? FSAT_REMOTEDRV : FSAT_LOCALDRV;
    if (*bufferLength >= nameEnd) {
        buffer->szName = name;
    }
    const ULONG given = *bufferLength;
    *bufferLength = needed;
    if (given < needed) {
        return ERROR_BUFFER_OVERFLOW;
    }
    buffer->szFSDName = fsType;
    buffer->szFSAData = source;
    return NO_ERROR;
}
