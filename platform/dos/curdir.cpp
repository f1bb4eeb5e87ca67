// DosQueryCurrentDisk, DosSetDefaultDisk, DosQueryCurrentDir, DosSetCurrentDir: the current
// drive of the process and the current directory of each drive. The state itself is kept by
// the drive map (drivemap.cpp); the host's own working directory is never read or changed
// here, so threads and drives never disturb one another through it.
#include "platform/dos/dosint.h"
#include "platform/dos/drivestate.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

namespace {

char LetterOfDriveNumber(ULONG driveNumber)
{
    return driveNumber >= 1 && driveNumber <= 26 ? static_cast<char>('A' + driveNumber - 1) : 0;
}

// The directory a path names, when it is one (a symbolic link to one counts).
APIRET EnterableDirectory(const std::string& path, dos::ResolvedPath& resolved)
{
    APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved);
    if (rc == ERROR_FILE_NOT_FOUND)
        return ERROR_PATH_NOT_FOUND;
    if (rc != NO_ERROR)
        return rc;
    struct stat info {};
    if (::stat(resolved.hostPath.c_str(), &info) != 0)
        return dos::ApiretFromErrno(errno, dos::NotFound::Path);
    if (!S_ISDIR(info.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return NO_ERROR;
}

}  // namespace

// =======================================================================================
// DosQueryCurrentDisk

APIRET DosQueryCurrentDisk(ULONG* driveNumber, ULONG* logicalDriveMap)
{
    if (driveNumber == nullptr || logicalDriveMap == nullptr)
        return ERROR_INVALID_PARAMETER;
    char letter = dos::CurrentDriveLetter();
    *driveNumber = letter == 0 ? 0 : static_cast<ULONG>(letter - 'A' + 1);
    *logicalDriveMap = dos::MappedDriveBits();
    return NO_ERROR;
}

// =======================================================================================
// DosSetDefaultDisk
// The program probes every letter with this call, so it answers from the map alone and
// never touches the drive's volume.

APIRET DosSetDefaultDisk(ULONG driveNumber)
{
    char letter = LetterOfDriveNumber(driveNumber);
    if (letter == 0 || !dos::SetCurrentDriveLetter(letter))
        return ERROR_INVALID_DRIVE;
    return NO_ERROR;
}

// =======================================================================================
// DosQueryCurrentDir

APIRET DosQueryCurrentDir(ULONG driveNumber, std::string& directory)
{
    char letter = driveNumber == 0 ? dos::CurrentDriveLetter() : LetterOfDriveNumber(driveNumber);
    if (letter == 0)
        return ERROR_INVALID_DRIVE;
    std::string current;
    if (!dos::CurrentDirectoryOf(letter, current))
        return ERROR_INVALID_DRIVE;
    directory = std::move(current);
    return NO_ERROR;
}

// =======================================================================================
// DosSetCurrentDir
// The path names an existing directory (a symbolic link to one counts); its drive's current
// directory becomes it, in the host spelling the case rule found. The current drive is left
// as it is, as the old call did. The look at the volume waits only as long as the calling
// thread may (volumewait.h).

APIRET DosSetCurrentDir(const std::string& path)
{
    auto resolved = std::make_shared<dos::ResolvedPath>();
    auto found = std::make_shared<APIRET>(NO_ERROR);
    APIRET refused = NO_ERROR;
    if (!dos::AnswerFromDrivePath(path, [path, resolved, found] { *found = EnterableDirectory(path, *resolved); },
                                  refused))
        return refused;
    if (*found != NO_ERROR)
        return *found;
    if (!dos::SetCurrentDirectoryOf(resolved->drive, resolved->drivePath.substr(3)))
        return ERROR_INVALID_DRIVE;
    return NO_ERROR;
}
