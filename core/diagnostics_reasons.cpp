// The reasons in words under an error box's own text: a return code alone ("COPY ERROR (31)")
// tells a user nothing. One table from the return codes the file services answer to a
// sentence; a code the table does not know is named by its number. A drive whose server is
// silent is named as such: its calls give up with the code of a drive without a disk.
#include "core/diagnostics.h"

#include <iterator>

namespace {

struct ReasonRow {
    APIRET code;         // the return code
    const char* reason;  // what it means to the user
};

constexpr ReasonRow kReasons[] = {
    {ERROR_FILE_NOT_FOUND, "The file is not there any more"},
    {ERROR_PATH_NOT_FOUND, "The directory is not there any more (was its disk removed?)"},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open"},
    {ERROR_ACCESS_DENIED, "Permission denied"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory"},
    {ERROR_INVALID_DRIVE, "The drive is not there"},
    {ERROR_NOT_SAME_DEVICE, "The two names are on different disks"},
    {ERROR_WRITE_PROTECT, "The file system is read-only"},
    {ERROR_NOT_READY, "The disk is not ready or was removed"},
    {ERROR_WRITE_FAULT, "Input/output error while writing"},
    {ERROR_READ_FAULT, "Input/output error while reading"},
    {ERROR_GEN_FAILURE, "Input/output error (the disk may have been removed)"},
    {ERROR_SHARING_VIOLATION, "The file is in use"},
    {ERROR_LOCK_VIOLATION, "The file is locked"},
    {ERROR_NOT_SUPPORTED, "The file system cannot do this (a pipe, socket or device is not copied)"},
    {ERROR_BAD_NETPATH, "The network drive does not answer"},
    {ERROR_INTERRUPT, "Cancelled"},
    {ERROR_DISK_FULL, "No space left on the target disk"},
    {ERROR_INVALID_NAME, "The name is not valid on the target file system"},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty"},
    {ERROR_FILENAME_EXCED_RANGE, "The name is too long for the target file system"},
};

}  // namespace

std::string FailureReason(APIRET rc)
{
    for (const ReasonRow& row : kReasons) {
        if (row.code == rc)
            return row.reason;
    }
    return "System error code " + std::to_string(rc);
}

std::string FailureReasonOn(APIRET rc, const std::string& drivePath)
{
    ULONG answer = DRIVE_ANSWERS;
    const char letter = drivePath.empty() ? '\0' : static_cast<char>(drivePath[0] & ~0x20);
    if (rc == ERROR_NOT_READY && letter >= 'A' && letter <= 'Z' && drivePath.size() > 1 && drivePath[1] == ':' &&
        DosQueryDriveAnswer(ULONG(letter - 'A' + 1), &answer) == NO_ERROR && answer != DRIVE_ANSWERS)
        return "The drive's server does not answer";
    return FailureReason(rc);
}

std::string WithReason(const std::string& text, const std::string& reason)
{
    return reason.empty() ? text : text + '\n' + reason;
}
