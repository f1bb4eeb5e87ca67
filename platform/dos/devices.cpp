// Drives opened as devices: DosOpen of "X:" with OPEN_FLAGS_DASD, DosDevIOCtl's device
// parameters (IOCTL_DISK / DSK_GETDEVICEPARAMS) and DosClose. The device type comes from the
// mount table and sysfs (volumes.cpp): optical, removable or fixed. Ordinary files are not
// opened here; the program reaches them through the C runtime stand-ins.
#include "platform/dos/dosboxwire.h"
#include "platform/dos/dosint.h"
#include "platform/dos/volumes.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

constexpr ULONG FILE_EXISTED = 1;                // the action DosOpen reports for a device
constexpr ULONG kDeviceParamsSize = 36;          // bytes of the DSK_GETDEVICEPARAMS data packet
constexpr std::size_t kMediaOffset = 10;         // BPB media descriptor byte
constexpr std::size_t kLargeSectorsOffset = 21;  // BPB 32-bit sector count
constexpr std::size_t kDeviceTypeOffset = 33;
constexpr std::size_t kDeviceAttributesOffset = 34;
constexpr BYTE kMediaFixed = 0xF8;
constexpr BYTE kMediaRemovable = 0xF0;

// One open drive.
struct DeviceHandle {
    char letter = 0;  // the drive it was opened on
};

struct HandleTable {
    std::mutex mutex;
    std::map<HFILE, DeviceHandle> open;  // by handle
    HFILE next = 0x100;                  // handles are never reused while the process runs
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

bool LookUpHandle(HFILE handle, DeviceHandle& device)
{
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.open.find(handle);
    if (found == table.open.end()) {
        return false;
    }
    device = found->second;
    return true;
}

void PutLittleEndian(BYTE* at, std::uint64_t value, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        at[i] = static_cast<BYTE>(value >> (8 * i));
    }
}

// The device parameters packet: a BIOS parameter block for 512-byte sectors, then the type
// byte and the attributes (bit 0: the medium cannot be removed).
APIRET FillDeviceParameters(const dos::DriveVolume& volume, BYTE* data)
{
    dos::DeviceKind kind = dos::DeviceKind::Fixed;  // no block device (tmpfs, overlay): fixed
    unsigned major = 0;
    unsigned minor = 0;
    if (volume.mounted && dos::BlockDeviceOf(volume.mount, major, minor)) {
        kind = dos::ClassifyBlockDevice(major, minor);
    }
    std::memset(data, 0, kDeviceParamsSize);
    PutLittleEndian(data, 512, 2);
    data[2] = 1;  // sectors per cluster
    data[kMediaOffset] = kind == dos::DeviceKind::Fixed ? kMediaFixed : kMediaRemovable;
    auto space = std::make_shared<std::pair<int, struct statvfs>>();
    space->first = -1;
    const std::string root = volume.hostRoot;
    APIRET refused = NO_ERROR;
    if (volume.present &&
        dos::AnswerFromVolume(
            root, [space, root] { space->first = ::statvfs(root.c_str(), &space->second); }, refused) &&
        space->first == 0) {
        const std::uint64_t sectors =
            static_cast<std::uint64_t>(space->second.f_blocks) * space->second.f_frsize / 512;
        PutLittleEndian(data + kLargeSectorsOffset, std::min<std::uint64_t>(sectors, UINT32_MAX), 4);
    }
    switch (kind) {
    case dos::DeviceKind::Optical: data[kDeviceTypeOffset] = DEVTYPE_OPTICAL; break;
    case dos::DeviceKind::Removable: data[kDeviceTypeOffset] = DEVTYPE_REMOVABLE; break;
    case dos::DeviceKind::Fixed:
        data[kDeviceTypeOffset] = DEVTYPE_FIXED;
        PutLittleEndian(data + kDeviceAttributesOffset, DEVATTR_NONREMOVABLE, 2);
        break;
    }
    return NO_ERROR;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosOpen: a drive as a device. A drive whose medium or share is gone is not ready; a network
// volume is refused as the old network redirector refused it, which the drive classification
// takes for a remote drive.

APIRET DosOpen(const std::string& name, HFILE* handle, ULONG* action, ULONG /*size*/, ULONG /*attribute*/,
               ULONG openFlags, ULONG openMode, void* /*extendedAttributes*/)
{
    if (handle == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (dos::IsDosBoxDevice(name)) {
        return dos::OpenDosBoxDevice(handle, action, openFlags, openMode);
    }
    if (((openMode | openFlags) & OPEN_FLAGS_DASD) == 0) {
        return ERROR_NOT_SUPPORTED;
    }
    if (name.size() != 2 || name[1] != ':') {
        return ERROR_INVALID_DRIVE;
    }
    dos::DriveVolume volume;
    if (APIRET rc = dos::FindDriveVolume(name[0], volume)) {
        return rc;
    }
    if (dos::IsNetworkVolume(volume)) {
        return ERROR_NETWORK_ACCESS_DENIED;
    }
    if (!volume.present) {
        return ERROR_NOT_READY;
    }
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    *handle = table.next++;
    table.open[*handle] = DeviceHandle{volume.letter};
    if (action != nullptr) {
        *action = FILE_EXISTED;
    }
    return NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// DosClose

APIRET DosClose(HFILE handle)
{
    if (dos::CloseDosBoxDevice(handle)) {
        return NO_ERROR;
    }
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.open.erase(handle) == 1 ? NO_ERROR : ERROR_INVALID_HANDLE;
}

// ---------------------------------------------------------------------------------------
// DosDevIOCtl: only the device parameters of a disk are answered.

APIRET DosDevIOCtl(HFILE handle, ULONG category, ULONG function, void* /*parameters*/, ULONG /*parametersMax*/,
                   ULONG* parametersLength, void* data, ULONG dataMax, ULONG* dataLength)
{
    DeviceHandle device;
    if (!LookUpHandle(handle, device)) {
        return ERROR_INVALID_HANDLE;
    }
    if (category != IOCTL_DISK || function != DSK_GETDEVICEPARAMS) {
        return ERROR_NOT_SUPPORTED;
    }
    if (data == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (dataMax < kDeviceParamsSize) {
        return ERROR_BUFFER_OVERFLOW;
    }
    dos::DriveVolume volume;
    if (APIRET rc = dos::FindDriveVolume(device.letter, volume)) {
        return rc;
    }
    if (!volume.present) {
        return ERROR_NOT_READY;  // the medium went away after the open
    }
    if (APIRET rc = FillDeviceParameters(volume, static_cast<BYTE*>(data))) {
        return rc;
    }
    if (parametersLength != nullptr) {
        *parametersLength = 2;
    }
    if (dataLength != nullptr) {
        *dataLength = kDeviceParamsSize;
    }
    return NO_ERROR;
}
