// The two sets of drive rules and the choice between them.
#include "items/driverules.h"

#include "core/diagnostics.h"
#include "items/diskitem.h"
#include "items/drives.h"

namespace {

LONG ClassifyByDevice(char letter)
{
    // A network or FUSE volume is classified from the mount table alone, which gives what
    // the device test would (no block device behind it), without waiting for its server.
    if (DriveMayHang(letter))
        return DriveIsRemote(letter) ? DRIVE_REMOTE : DRIVE_FIXED;
    if (DriveIsRemovable(letter))
        return DRIVE_REMOVABLE;
    if (DriveIsRemote(letter))
        return DRIVE_REMOTE;
    return DRIVE_FIXED;
}

// Opening the device can be slow on removable and network drives; a row of letters has no
// use for the answer.
LONG EveryDriveFixed(char)
{
    return DRIVE_FIXED;
}

void LogAttachFailureWithDevice(const std::string& device, APIRET rc)
{
    LogFormatted("Error Returned from DosQFSAttach(%s): %u \n", device.c_str(), static_cast<unsigned>(rc));
}

void LogAttachFailure(const std::string&, APIRET rc)
{
    LogFormatted("Error Returned from DosQFSAttach(): %u\n", static_cast<unsigned>(rc));
}

const DriveRules* inUse = &kClassifiedDrives;

}  // namespace

const DriveRules kClassifiedDrives = {&ClassifyByDevice, &LogAttachFailureWithDevice, true};
const DriveRules kLetterOnlyDrives = {&EveryDriveFixed, &LogAttachFailure, false};

const DriveRules& DriveRulesInUse()
{
    return *inUse;
}

void UseDriveRules(const DriveRules& rules)
{
    inUse = &rules;
}
