// The delete worker (see deletejob.h). It plans nothing ahead: every entry is reported to the
// dialog before it goes, so Cancel stops the job before the next one. Directories are read with
// the scan's rules by the tree walks' reader, which tells a link to a directory from the
// directory and leaves the current directory alone: a link goes as itself, and the user can
// keep browsing while a long delete runs.
#include "operations/deletejob.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/state.h"
#include "files/dirpath.h"
#include "files/listing.h"
#include "files/names.h"
#include "files/walklevel.h"
#include "items/currentdir.h"
#include "items/fileitem.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

#include <chrono>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(40);

// ---------------------------------------------------------------------------------------
// Talking to the dialog, or to the user directly when there is no dialog.

// Posts the message to the dialog and waits until the dialog has served it; false when the
// dialog is gone, so the worker never waits for an answer that cannot come.
bool AskDialog(DeleteJob& job, ULONG msg)
{
    if (job.dialog == 0 || job.event == 0)
        return false;
    ULONG posts = 0;
    DosResetEventSem(job.event, &posts);
    if (!WinPostMsg(job.dialog, msg, 0, 0))
        return false;
    DosWaitEventSem(job.event, SEM_INDEFINITE_WAIT);
    return true;
}

// The path being deleted, shown at most every kProgressInterval: each showing is a round trip
// to the window thread that costs more than deleting a file, and no one reads paths faster.
// Cancel does not wait for it; the worker reads the flag before every entry.
void ShowProgress(DeleteJob& job, const std::string& path)
{
    // While another thread of the job waits for the user's answer, nothing more goes: the
    // answer may be Cancel.
    if (job.asking) {
        std::lock_guard<std::mutex> answered(job.talking);
    }
    std::unique_lock<std::mutex> talking(job.talking, std::try_to_lock);
    if (!talking.owns_lock())
        return;  // another thread of the job is showing or asking just now
    const auto now = std::chrono::steady_clock::now();
    if (job.shownOnce && now - job.lastShown < kProgressInterval)
        return;
    job.shownOnce = true;
    job.lastShown = now;
    job.shownPath = path;
    AskDialog(job, UM_DEL_PROGRESS);
}

// Marks the job as waiting for the user's answer while it lives (under `talking`).
class Asking {
public:
    explicit Asking(DeleteJob& job) : job_(job) { job_.asking = true; }
    ~Asking() { job_.asking = false; }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

private:
    DeleteJob& job_;
};

bool ReadOnly(const std::string& path);

// Why the entry did not go, in words: a read-only file refused because the setting that
// would let it go is off is named as such, not only as a refused permission.
std::string DeleteReason(const std::string& path, APIRET rc, USHORT readOnlyAllowed)
{
    if (rc == ERROR_ACCESS_DENIED && !readOnlyAllowed && ReadOnly(path))
        return "The file is read-only, and the Preferences do not allow deleting read-only files";
    return FailureReasonOn(rc, path);
}

void ReportFailure(DeleteJob& job, const std::string& path, APIRET rc, USHORT readOnlyAllowed)
{
    std::lock_guard<std::mutex> talking(job.talking);
    const Asking asking(job);
    job.shownPath = path;
    job.shownReason = DeleteReason(path, rc, readOnlyAllowed);
    if (job.dialog == 0)
        WinMessageBox(HWND_DESKTOP, App().frameWindow, WithReason(kCannotDeleteText + path, job.shownReason),
                      kDeleteErrorTitle, 0, MB_OK | MB_ICONEXCLAMATION);
    else
        AskDialog(job, UM_DEL_FAILED);
}

// Whether the entry the trash refused may be deleted for good.
bool DeletePermanently(DeleteJob& job, const std::string& path)
{
    std::lock_guard<std::mutex> talking(job.talking);
    const Asking asking(job);
    job.shownPath = path;
    job.permanent = 0;
    if (job.dialog == 0)
        return WinMessageBox(HWND_DESKTOP, App().frameWindow, TrashRefusedText(path), kTrashTitle, 0,
                             MB_YESNO | MB_ICONQUESTION) == MBID_YES;
    return AskDialog(job, UM_DEL_NO_TRASH) && job.permanent != 0;
}

// ---------------------------------------------------------------------------------------
// Removing one entry.

// The trash cannot take entries of this volume (or of this drive's part of it).
bool NoTrashHere(APIRET rc)
{
    return rc == ERROR_NOT_SUPPORTED || rc == ERROR_NOT_SAME_DEVICE;
}

bool ReadOnly(const std::string& path)
{
    FILESTATUS3 status;
    return DosQueryPathInfo(path, FIL_STANDARD, &status) == NO_ERROR && (status.attrFile & FILE_READONLY);
}

// What an entry is, as far as the caller knows: a listing tells links apart, a marked entry
// is asked about only when it matters.
enum class EntryKind { Unknown, File, Link };

// Whether the path names a symbolic link, as the directory search sees it (the status calls
// follow links). A name with wildcard characters matches others too, so the entry is picked
// by its name.
bool IsSymbolicLink(const std::string& path)
{
    constexpr ULONG everything = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
    const std::string name = path.substr(path.rfind('\\') + 1);
    FILEFINDBUF find;
    HDIR handle = HDIR_CREATE;
    ULONG count = 1;
    APIRET rc = DosFindFirst(path, &handle, everything, &find, &count);
    bool link = false;
    bool found = false;
    while (rc == NO_ERROR && !found) {
        found = find.achName == name;
        link = found && find.symbolicLink;
        count = 1;
        if (!found)
            rc = DosFindNext(handle, &find, &count);
    }
    if (handle != HDIR_CREATE)
        DosFindClose(handle);
    return link;
}

bool IsLink(const std::string& path, EntryKind kind)
{
    return kind == EntryKind::Link || (kind == EntryKind::Unknown && IsSymbolicLink(path));
}

// A file (or a link, as itself) removed for good. The read-only attribute is cleared first
// when the setting that governs it allows, but never through a link: that would change the
// file it points to, and a link goes whatever its target's attribute.
APIRET DeleteFile(const std::string& path, USHORT readOnlyAllowed, EntryKind kind)
{
    if (readOnlyAllowed && !IsLink(path, kind))
        ClearReadOnly(path);
    return DosDelete(path);
}

// A file to the trash. The read-only rules hold as for deleting (a read-only file goes only
// when allowed; a link whatever its target), but the file keeps its attribute: it may be
// restored.
APIRET TrashFile(DeleteJob& job, const std::string& path, USHORT readOnlyAllowed, EntryKind kind)
{
    if (!readOnlyAllowed && ReadOnly(path) && !IsLink(path, kind))
        return ERROR_ACCESS_DENIED;
    const APIRET rc = DosMoveToTrash(path);
    if (!NoTrashHere(rc))
        return rc;
    return DeletePermanently(job, path) ? DeleteFile(path, readOnlyAllowed, kind) : NO_ERROR;
}

APIRET RemoveFile(DeleteJob& job, const std::string& path, USHORT readOnlyAllowed, EntryKind kind)
{
    return job.toTrash ? TrashFile(job, path, readOnlyAllowed, kind) : DeleteFile(path, readOnlyAllowed, kind);
}

// ---------------------------------------------------------------------------------------
// Trees.

// What one directory holds, as the scan would list it.
struct Contents {
    std::vector<std::string> files;        // files
    std::vector<std::string> links;        // symbolic links (to files or directories)
    std::vector<std::string> directories;  // real directories on the tree's mount, each name ending with "\"
    std::vector<std::string> mounts;       // mount points, each name ending with "\": left alone
};

Contents ReadContents(const DeleteJob& job, HTREE handle, const std::string& tree)
{
    Contents contents;
    const ULONG directoriesOnly = (job.attributes & FILE_SYSTEM) ? kDirectoriesOnlyWithHidden : kDirectoriesOnly;
    WalkLevel(handle, tree, WalkPattern(job.mask, job.patterns), job.attributes, job.patterns, directoriesOnly,
              [&contents](const FILEFINDBUF& find, WalkEntry kind) {
                  if (kind == WalkEntry::Directory)
                      contents.directories.push_back(find.achName + "\\");
                  else if (kind == WalkEntry::MountPoint)
                      contents.mounts.push_back(find.achName + "\\");
                  else if (find.symbolicLink)
                      contents.links.push_back(find.achName);
                  else
                      contents.files.push_back(find.achName);
              });
    return contents;
}

// A mount point met inside a tree: nothing under it goes, and it stays itself with the
// directories that hold it. The user hears of the first of a job; the rest go to the log.
void LeaveMountPoint(DeleteJob& job, const std::string& path)
{
    if (job.mountTold.exchange(true)) {
        LogFormatted("Left mount point %s alone\n", path.c_str());
        return;
    }
    std::lock_guard<std::mutex> talking(job.talking);
    const Asking asking(job);
    job.shownPath = path;
    if (job.dialog == 0)
        WinMessageBox(HWND_DESKTOP, App().frameWindow, MountLeftText(path), kDeleteErrorTitle, 0, MB_OK | MB_ICONEXCLAMATION);
    else
        AskDialog(job, UM_DEL_MOUNT_LEFT);
}

// One entry of an open directory of the tree removed as itself (a link never followed), or to
// the trash, under the read-only rules of DeleteFile and TrashFile.
APIRET RemoveInTree(DeleteJob& job, HTREE handle, const std::string& path, const std::string& name,
                    EntryKind kind)
{
    if (job.toTrash)
        return TrashFile(job, path, job.replaceReadOnly, kind);
    if (job.replaceReadOnly && kind != EntryKind::Link)
        ClearReadOnly(path);
    return DosDeleteInTree(handle, name);
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the drive's current directory is the directory (a full path ending with a
// backslash) or lies in it. Names compare without regard to case, as the drives look them up.
bool CurrentDirectoryInside(const std::string& directory)
{
    const std::string current = DriveCurrentDirectory(directory[0]);
    if (current.size() < directory.size())
        return false;
    for (std::size_t i = 0; i < directory.size(); ++i) {
        if (UpperAscii(current[i]) != UpperAscii(directory[i]))
            return false;
    }
    return true;
}

// An emptied directory of a tree goes at once, from the directory that holds it, unless the
// drive's current directory is in it; otherwise, or when that fails, DeleteEmptyDirectory
// leaves it, removes it and reports a failure. That moves the program's current directory,
// which one thread at a time may do.
void RemoveTreeDirectory(DeleteJob& job, HTREE parent, const std::string& tree)
{
    if (!CurrentDirectoryInside(tree)) {
        const std::string bare = PathWithoutTrailingSlash(tree);
        const APIRET rc = parent != 0 ? DosDeleteDirInTree(parent, bare.substr(bare.rfind('\\') + 1))
                                      : DosDeleteDir(bare);
        if (rc == NO_ERROR)
            return;
    }
    std::lock_guard<std::mutex> removing(job.removing);
    DeleteEmptyDirectory(tree);
}

// Where a directory was confirmed or listed, something else stands now. A link goes as
// itself, removed from the directory that holds it and only while it is a link; anything else
// is not what the user confirmed: it stays and is reported.
void RemoveLinkInPlace(DeleteJob& job, HTREE parent, const std::string& directory, const std::string& bare)
{
    const std::string name = bare.substr(bare.rfind('\\') + 1);
    APIRET rc = ERROR_DIRECTORY;
    if (job.toTrash) {
        if (IsSymbolicLink(bare))
            rc = TrashFile(job, bare, 1, EntryKind::Link);
    } else if (parent != 0) {
        rc = DosDeleteInTree(parent, name, TREE_LINK_ONLY);
    } else {
        TreeHandle holder;
        rc = DosOpenTree(directory, holder.out());
        if (rc == NO_ERROR)
            rc = DosDeleteInTree(holder.get(), name, TREE_LINK_ONLY);
    }
    if (rc != NO_ERROR)
        ReportFailure(job, rc == ERROR_DIRECTORY ? bare + "\\" : bare, rc, 1);
}

// What became of a tree.
enum class TreeEnd {
    Emptied,    // deleted, or its failures reported
    Kept,       // it holds a mount point, so it and the directories above it stay
    Cancelled,  // the job was cancelled inside it
};

TreeEnd Worse(TreeEnd a, TreeEnd b)
{
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

// The sub-directories of a tree, deleted on the job's threads when it has them (each
// sub-directory a task of its own; the thread that waits for them works off tasks too), else
// one after the other.
TreeEnd TreeDelete(HTREE parent, const std::string& directory, const std::string& name, DeleteJob& job,
                   WalkWorkers* workers);

TreeEnd DeleteSubTrees(HTREE parent, const std::string& tree, const std::vector<std::string>& subs, DeleteJob& job,
                       WalkWorkers* workers)
{
    TreeEnd end = TreeEnd::Emptied;
    if (workers == nullptr || subs.size() < 2) {
        for (const std::string& sub : subs) {
            end = Worse(end, TreeDelete(parent, tree, sub, job, workers));
            if (end == TreeEnd::Cancelled)
                return end;
        }
        return end;
    }
    std::atomic<std::size_t> left{subs.size()};
    std::mutex ends;
    for (const std::string& sub : subs) {
        workers->Queue([parent, &tree, &sub, &job, workers, &left, &ends, &end] {
            const TreeEnd one = TreeDelete(parent, tree, sub, job, workers);
            {
                std::lock_guard<std::mutex> lock(ends);
                end = Worse(end, one);
            }
            --left;
        });
    }
    workers->WaitUntil([&left] { return left == 0; });
    return end;
}

// A directory of the tree is opened from the one that holds it (the top by its path): a link
// that stands where the walk expected a directory is removed as the link it is, a mount point
// is left alone.
TreeEnd TreeDelete(HTREE parent, const std::string& directory, const std::string& name, DeleteJob& job,
                   WalkWorkers* workers)
{
    if (job.cancel)
        return TreeEnd::Cancelled;
    const std::string tree = directory + name;
    const std::string bare = PathWithoutTrailingSlash(tree);
    TreeHandle handle;
    const std::string bareName = name.size() > 1 && name.back() == '\\' ? name.substr(0, name.size() - 1) : name;
    const APIRET rc = parent != 0 ? DosOpenSubTree(parent, bareName, handle.out())
                                  : DosOpenTree(tree, handle.out());
    if (rc == ERROR_NOT_SAME_DEVICE) {
        LeaveMountPoint(job, tree);
        return TreeEnd::Kept;
    }
    if (rc == ERROR_DIRECTORY) {
        RemoveLinkInPlace(job, parent, directory, bare);
        return TreeEnd::Emptied;
    }
    if (rc != NO_ERROR) {
        // Vanished or unreadable: logged as a listing of it would be, and the removal says
        // what it finds.
        LogWalkFailure(tree, rc);
        RemoveTreeDirectory(job, parent, tree);
        return TreeEnd::Emptied;
    }
    const Contents contents = ReadContents(job, handle.get(), tree);
    TreeEnd end = TreeEnd::Emptied;
    for (const std::string& mount : contents.mounts) {
        LeaveMountPoint(job, tree + mount);
        end = TreeEnd::Kept;
    }
    for (const std::vector<std::string>* names : {&contents.files, &contents.links}) {
        const EntryKind kind = names == &contents.links ? EntryKind::Link : EntryKind::File;
        for (const std::string& entry : *names) {
            const std::string path = tree + entry;
            if (job.dialog != 0) {
                ShowProgress(job, path);
                if (job.cancel)
                    return TreeEnd::Cancelled;
            }
            if (const APIRET rc = RemoveInTree(job, handle.get(), path, entry, kind); rc != NO_ERROR)
                ReportFailure(job, path, rc, job.replaceReadOnly);
        }
    }
    end = Worse(end, DeleteSubTrees(handle.get(), tree, contents.directories, job, workers));
    if (end != TreeEnd::Emptied)
        return end;
    handle.Close();
    RemoveTreeDirectory(job, parent, tree);
    return TreeEnd::Emptied;
}

// A tree of a job with a dialog is deleted on several threads: deleting is a few system
// calls per entry, and the directories of a tree are independent.
bool DeleteWholeTree(DeleteJob& job, const std::string& name)
{
    WalkWorkers workers;
    return TreeDelete(0, job.baseDir, name, job, &workers) != TreeEnd::Cancelled;
}

// The mask selects every entry, so a directory can go to the trash whole.
bool WholeTrees(const DeleteJob& job)
{
    return job.mask == "*" && job.patterns == nullptr;
}

// The symbolic links to directories, per parent directory, read once per parent.
class DirectoryLinks {
public:
    // Whether the directory path (ending with a backslash) is a link to a directory.
    bool IsLink(const std::string& path)
    {
        const std::string bare = PathWithoutTrailingSlash(path);
        const std::size_t slash = bare.rfind('\\');
        if (slash == std::string::npos || bare.size() <= 3)
            return false;
        const std::string parent = bare.substr(0, slash + 1);
        auto found = links_.find(parent);
        if (found == links_.end())
            found = links_.emplace(parent, LinkedDirectoriesIn(parent)).first;
        return found->second.count(bare.substr(slash + 1)) != 0;
    }

private:
    std::map<std::string, std::unordered_set<std::string>> links_;
};

// A marked directory: a link goes as itself, a tree to the trash whole when it can, else
// through DeleteTree. False when the job was cancelled.
bool DeleteDirectoryEntry(DeleteJob& job, const std::string& path, const Item* entry, DirectoryLinks& links)
{
    const std::string bare = PathWithoutTrailingSlash(path);
    if (links.IsLink(path)) {
        if (const APIRET rc = RemoveFile(job, bare, 1, EntryKind::Link); rc != NO_ERROR)
            ReportFailure(job, bare, rc, 1);
        return true;
    }
    // A tree that holds a mount point goes entry by entry, so that the mount stays behind.
    if (job.toTrash && WholeTrees(job) && !DosTreeHoldsMount(path)) {
        const APIRET rc = DosMoveToTrash(bare);
        if (rc == NO_ERROR)
            return true;
        if (!NoTrashHere(rc)) {
            ReportFailure(job, bare, rc, 1);
            return true;
        }
        if (!DeletePermanently(job, bare))
            return true;
        // For good, as without the trash: the tree's files are deleted, not trashed.
        job.toTrash = 0;
        const bool done = DeleteWholeTree(job, entry->text);
        job.toTrash = 1;
        return done;
    }
    return DeleteWholeTree(job, entry->text);
}

// False when the job was cancelled.
bool DeleteEntry(DeleteJob& job, const Item* entry, DirectoryLinks& links)
{
    const std::string path = job.baseDir + entry->text;
    ShowProgress(job, path);
    if (job.cancel)
        return false;
    if (!path.empty() && path.back() == '\\')
        return DeleteDirectoryEntry(job, path, entry, links) && !job.cancel;
    if (const APIRET rc = RemoveFile(job, path, job.deleteReadOnly, EntryKind::Unknown); rc != NO_ERROR)
        ReportFailure(job, path, rc, job.deleteReadOnly);
    return true;
}

// The end of every job: the dialog is told, and it releases the job and asks for the
// refresh on the window thread, where currentPath and the tree view may be read. Without a
// dialog the worker does both itself.
void EndJob(DeleteJob* job)
{
    if (job->event != 0)
        DosCloseEventSem(job->event);
    job->event = 0;
    ItemListFree(&job->items);
    const HWND dialog = job->dialog;
    if (dialog != 0 && WinPostMsg(dialog, WM_CLOSE, MPFROMLONG(DELETE_JOB_ENDED), 0))
        return;
    FreeDeleteJob(job);
    WinPostMsg(App().frameWindow, WM_COMMAND, MPFROMSHORT(IDM_REFRESH), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

}  // namespace

// =======================================================================================
// The job's settings

void TakeDeleteSettings(DeleteJob& job)
{
    const AppState& app = App();
    job.mask = app.fileMask;
    ItemListFree(&job.patterns);
    if (app.maskPatterns != nullptr) {
        job.patterns = ItemListCreate();
        for (const Item* pattern = app.maskPatterns->first; pattern != nullptr; pattern = pattern->next)
            ItemListAppend(job.patterns, ItemCreate(pattern->text, pattern->tag));
    }
    job.attributes = app.searchAttributes;
    job.deleteReadOnly = app.deleteReadOnly;
    job.replaceReadOnly = app.replaceReadOnly;
    job.toTrash = app.deleteToTrash;
}

void FreeDeleteJob(DeleteJob* job)
{
    if (job == nullptr)
        return;
    ItemListFree(&job->items);
    ItemListFree(&job->patterns);
    delete job;
}

std::string MountLeftText(const std::string& path)
{
    return kLeftText + path + kMountLeftDeleteTextEnd;
}

std::string TrashRefusedText(const std::string& path)
{
    return kCannotTrashText + path + kCannotTrashTextEnd;
}

// =======================================================================================
// DeleteThread

void DeleteThread(void* argument)
{
    DeleteJob* job = static_cast<DeleteJob*>(argument);
    if (DosCreateEventSem(nullptr, &job->event, 0, FALSE) != NO_ERROR) {
        job->event = 0;
        WinPostMsg(App().clientWindow, UM_INTERNAL_ERROR, 0, 0);
        EndJob(job);
        return;
    }
    DirectoryLinks links;
    for (const Item* entry = job->items->first; entry != nullptr; entry = entry->next) {
        if (!DeleteEntry(*job, entry, links))
            break;
    }
    EndJob(job);
}

// =======================================================================================
// DeleteTree

void DeleteTree(const std::string& directory, const std::string& name, DeleteJob* job)
{
    if (job != nullptr) {
        TreeDelete(0, directory, name, *job, nullptr);
        return;
    }
    DeleteJob direct;
    TakeDeleteSettings(direct);
    TreeDelete(0, directory, name, direct, nullptr);
    ItemListFree(&direct.patterns);
}
