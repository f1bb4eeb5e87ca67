// CopyTree: one directory of a transfer — its target directory made (or a file in its way
// replaced when the user agrees), its entries read through the walker by the job's own mask
// and carried through a nested pass of the same job. Links to directories are listed as
// entries of their own and never gone into.
#include "operations/transferthread.h"

#include "resources/messages.h"
#include "files/listing.h"
#include "files/names.h"
#include "files/sort.h"
#include "files/walklevel.h"
#include "items/item.h"
#include "operations/transferjob.h"
#include "platform/doscalls.h"

#include <algorithm>
#include <vector>

namespace {

bool NameRefused(APIRET rc)
{
    return rc == ERROR_FILENAME_EXCED_RANGE || rc == ERROR_INVALID_NAME;
}

bool Missing(APIRET rc)
{
    return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND || rc == ERROR_BAD_NETPATH;
}

// A target directory that cannot be made ends the job with a box naming it; the program
// goes on.
bool CannotCreate(TransferJob& job, const std::string& targetPath)
{
    TransferSettle(job);
    job.targetDir = targetPath + '\\';
    TransferPostAndWait(job, UM_XFER_NO_TARGET_DIR);
    job.fatal = 1;
    return false;
}

// A directory the job made holds only what the job put there since.
bool Created(TransferJob& job, const std::string& targetPath)
{
    if (DosCreateDir(targetPath, nullptr) != NO_ERROR)
        return CannotCreate(job, targetPath);
    job.freshDirectories[targetPath + '\\'];
    return true;
}

// Whether the directory's name is known to be free: its parent was made by the job and
// holds nothing of that name.
bool KnownMissing(const TransferJob& job, const std::string& targetPath)
{
    const auto fresh = job.freshDirectories.find(TransferDirectoryPart(targetPath));
    return fresh != job.freshDirectories.end() && fresh->second.count(TransferFoldedName(targetPath)) == 0;
}

// Makes or finds the target directory; true when targetPath is a directory to transfer into.
bool MakeTargetDirectory(TransferJob& job, std::string& targetPath)
{
    TransferSettleFor(job, targetPath);
    if (KnownMissing(job, targetPath) && DosCreateDir(targetPath, nullptr) == NO_ERROR) {
        job.freshDirectories[targetPath + '\\'];
        return true;
    }
    FILESTATUS3 status;
    APIRET rc = DosQueryPathInfo(targetPath, FIL_STANDARD, &status);
    if (NameRefused(rc)) {
        ShortenToFat(targetPath);
        rc = DosQueryPathInfo(targetPath, FIL_STANDARD, &status);
    }
    if (Missing(rc))
        return Created(job, targetPath);
    if (rc != NO_ERROR)
        return CannotCreate(job, targetPath);
    if (status.attrFile & FILE_DIRECTORY)
        return true;
    TransferSettle(job);
    TransferPostAndWait(job, UM_XFER_FILE_IN_WAY);
    if (!job.proceed)
        return false;
    if (DosDelete(targetPath) != NO_ERROR)
        return CannotCreate(job, targetPath);
    return Created(job, targetPath);
}

// One listed entry: its name and whether it is a directory to go into.
struct Listed {
    std::string name;
    bool directory = false;
};

// The entries of the open directory that the job's mask selects, in name order
// (directories first, as the name order of a listing puts them). The walker has said what
// each is: a link is carried as the link, a mount point as the directory it is, which its
// pass leaves alone.
ItemList* ListEntries(const TransferJob& job, HTREE directory, const std::string& shown)
{
    std::vector<Listed> found;
    if (directory == 0)
        return nullptr;  // it could not be opened: logged, nothing to list
    const ULONG directoriesAttribute =
        (job.searchAttributes & FILE_SYSTEM) ? kDirectoriesOnlyWithHidden : kDirectoriesOnly;
    WalkLevel(directory, shown, WalkPattern(job.mask, job.maskList), job.searchAttributes, job.maskList,
              directoriesAttribute, [&found](const FILEFINDBUF& find, WalkEntry kind) {
                  found.push_back({find.achName, kind == WalkEntry::Directory || kind == WalkEntry::MountPoint});
              });
    std::stable_sort(found.begin(), found.end(), [](const Listed& a, const Listed& b) {
        if (a.directory != b.directory)
            return a.directory;
        return CompareNoCase(a.name.c_str(), b.name.c_str()) < 0;
    });
    if (found.empty())
        return nullptr;
    ItemList* items = ItemListCreate();
    for (const Listed& entry : found) {
        // A link to a directory is carried as the link itself, counted as a file.
        ItemListAppend(
            items, entry.directory ? ItemCreate(entry.name + '\\', TAG_DIRECTORY) : ItemCreate(entry.name, TAG_FILE));
    }
    return items;
}

// What a nested pass changes in the job and gives back afterwards.
struct Saved {
    ItemList* items;
    std::string sourceDir, targetDir, sourcePath, targetPath;
    USHORT fullPaths, relativePaths, nested;
    HTREE sourceTree;
};

}  // namespace

// =======================================================================================
// CopyTree

void CopyTree(TransferJob& job, std::string& sourcePath, std::string& targetPath)
{
    // The directory to list was opened by the pass that met it; it is this call's from here.
    const HTREE listing = job.listingTree;
    job.listingTree = 0;
    if (job.cancel || !MakeTargetDirectory(job, targetPath) || job.cancel)
        return;
    const Saved saved{job.items,      job.sourceDir,     job.targetDir, job.sourcePath, job.targetPath,
                      job.fullPaths, job.relativePaths, job.nested,    job.sourceTree};
    ItemList* items = ListEntries(job, listing, sourcePath + '\\');
    if (items != nullptr) {
        job.sourceTree = listing;
        job.items = items;
        job.sourceDir = sourcePath + '\\';
        job.targetDir = targetPath + '\\';
        job.nested = 1;
        job.fullPaths = 0;
        job.relativePaths = 0;
        TransferThread(&job);
        ItemListFree(&items);
    }
    // Its entries are all known from here on only to the listing, not to the job.
    job.freshDirectories.erase(targetPath + '\\');
    job.items = saved.items;
    job.sourceDir = saved.sourceDir;
    if (!job.fatal)
        job.targetDir = saved.targetDir;  // a fatal box names the directory that failed
    job.sourcePath = saved.sourcePath;
    job.targetPath = saved.targetPath;
    job.fullPaths = saved.fullPaths;
    job.relativePaths = saved.relativePaths;
    job.nested = saved.nested;
    job.sourceTree = saved.sourceTree;
}
