// DosCopyToNewName: DosCopy for a target name its caller knows to be free, in every case, in
// a directory the caller made and filled itself. The lookup of a missing name reads the whole
// directory for a case variant; a copy of many files into one new directory would read it
// once per file. The copy itself is DosCopy's, and it still refuses a name taken meanwhile.
#include "platform/dos/dosint.h"
#include "platform/dos/fileops.h"
#include "platform/dos/hostpath.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

// ---------------------------------------------------------------------------------------
// DosCopyToNewName

APIRET DosCopyToNewName(const std::string& source, const std::string& targetDirectory, const std::string& name,
                        ULONG options)
{
    // A network or FUSE volume may not answer: the whole call then runs off this thread.
    APIRET handed = NO_ERROR;
    if (dos::HandOff(source, targetDirectory, handed, [=] { return DosCopyToNewName(source, targetDirectory, name, options); }))
        return handed;
    if ((options & ~DCPY_FAILEAS) != 0 || name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
        return ERROR_INVALID_PARAMETER;
    }
    if (name.size() > 255) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    dos::ResolvedPath from;
    if (APIRET rc = dos::ResolvePath(source, dos::Lookup::Existing, from)) {
        return rc;
    }
    dos::ResolvedPath into;
    if (APIRET rc = dos::ResolvePath(targetDirectory, dos::Lookup::Existing, into)) {
        return rc;
    }
    dos::CopyOptions copy;
    copy.existing = dos::Existing::Refuse;
    copy.ownership = dos::Ownership::Caller;
    copy.durability = dos::VerifyEachWrite() ? dos::Durability::Synced : dos::Durability::Buffered;
    copy.attributes = (options & DCPY_FAILEAS) != 0 ? dos::Attributes::Required : dos::Attributes::BestEffort;
    copy.sourceStatus = from.statusKnown ? &from.status : nullptr;
    copy.targetFree = true;
    return dos::CopyHostEntry(from.hostPath, dos::HostJoin(into.hostPath, name), copy);
}
