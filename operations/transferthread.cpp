// The steps of one transfer pass: for each entry the target directory, the pair of paths,
// the refusals (a file over itself, a directory under itself, compared by identity), the
// conflict rules, the transfer itself and the error table; then the end of the job.
#include "operations/transferthread.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "resources/messages.h"
#include "files/dirpath.h"
#include "files/listing.h"
#include "files/names.h"
#include "files/walklevel.h"
#include "items/item.h"
#include "operations/copypool.h"
#include "operations/transferbatch.h"
#include "operations/transferjob.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "platform/treewalk.h"

#include <atomic>
#include <chrono>

namespace {

// What the loop does after an entry.
enum class Step { Next, Stop };

bool EndsWithBackslash(const std::string& text)
{
    return !text.empty() && text.back() == '\\';
}

std::string WithoutBackslash(std::string text)
{
    if (EndsWithBackslash(text))
        text.pop_back();
    return text;
}

// A fatal item error (4124, 4127, 4128): the dialog acknowledges it and no further entry is
// transferred at any level.
Step Fatal(TransferJob& job, ULONG msg)
{
    TransferSettle(job);
    TransferPostAndWait(job, msg);
    job.fatal = 1;
    return Step::Stop;
}

// The nearest level of a directory path that exists: the target directory is made before the
// refusal is asked, but what it will be inside is known from its existing parents already.
std::string ExistingLevel(std::string path)
{
    path = WithoutBackslash(path);
    for (;;) {
        ULONG kind = ENTRY_NONE;
        if (DosQueryEntryKind(path, &kind) == NO_ERROR || path.size() <= 3)
            return path;
        const std::size_t slash = path.rfind('\\');
        if (slash == std::string::npos)
            return path;
        path.erase(slash == 2 ? 3 : slash);
    }
}

// A directory copied or moved into itself or below itself, however the two are named.
bool TargetInsideSource(const TransferJob& job)
{
    const std::string source = WithoutBackslash(job.sourcePath);
    if (job.sourcePath == job.targetDir)
        return true;
    BOOL inside = FALSE;
    return DosQueryPathInside(ExistingLevel(job.targetDir), source, &inside) == NO_ERROR && inside;
}

// Source and target are one file, however the two are named.
bool SameFile(const TransferJob& job)
{
    if (job.sourcePath == job.targetPath)
        return true;
    BOOL same = FALSE;
    return DosQuerySameEntry(WithoutBackslash(job.sourcePath), WithoutBackslash(job.targetPath), &same) == NO_ERROR &&
        same;
}

bool Exists(const std::string& path)
{
    ULONG kind = ENTRY_NONE;
    return DosQueryEntryKind(path, &kind) == NO_ERROR;
}

// Whether the target of the entry in hand exists: known for a directory the job created,
// looked up otherwise (once a copy still queued for the same name has ended).
bool TargetExists(TransferJob& job)
{
    TransferSettleFor(job, job.targetPath);
    const auto fresh = job.freshDirectories.find(TransferDirectoryPart(job.targetPath));
    if (fresh == job.freshDirectories.end())
        return Exists(job.targetPath);
    return fresh->second.count(TransferFoldedName(job.targetPath)) != 0;
}

// The directories and the pair of paths of one entry, refused when a target lies in its source.
Step PreparePaths(TransferJob& job, const std::string& text, USHORT fullPaths, USHORT relativePaths)
{
    if (fullPaths)
        job.sourceDir = TransferDirectoryPart(text);
    // A directory under itself is refused before anything, its target directory too, is made.
    // (Below a top-level entry that passed, a target cannot lie inside its source.)
    job.sourcePath = job.sourceDir + (relativePaths ? text : TransferLastComponent(text));
    if (!job.nested && EndsWithBackslash(job.sourcePath) && TargetInsideSource(job))
        return Fatal(job, UM_XFER_INTO_ITSELF);
    // The entries of one directory share their target directory: it is made once.
    if (job.targetDir != job.madeDirectory && job.freshDirectories.count(job.targetDir) == 0) {
        if (MakeDirectoryPath(job.targetDir) != MAKE_PATH_DONE)
            return Fatal(job, UM_XFER_NO_TARGET_DIR);
        job.madeDirectory = job.targetDir;
    }
    const std::string name = relativePaths ? text : TransferLastComponent(text);
    job.sourcePath = job.sourceDir + name;
    if (relativePaths && MakeDirectoryPath(TransferDirectoryPart(job.targetDir + text)) != MAKE_PATH_DONE)
        return Fatal(job, UM_XFER_NO_TARGET_DIR);
    job.targetPath = job.targetDir + name;
    return Step::Next;
}

// Whether an existing target is replaced, asking the user when no option decides.
Step ApplyConflictRules(TransferJob& job, bool exists)
{
    if (!exists)
        return Step::Next;
    if (job.replaceOlder) {
        // A target without dates of its own (a dangling link) is not known to be older.
        FILESTATUS3 status;
        const bool dated = DosQueryPathInfo(job.targetPath, FIL_STANDARD, &status) == NO_ERROR &&
            DosQueryPathInfo(job.sourcePath, FIL_STANDARD, &status) == NO_ERROR;
        job.proceed = dated && CompareFileDates(job.sourcePath, job.targetPath) > 0 ? 1 : 0;
        return Step::Next;
    }
    if (job.replaceExisting)
        return Step::Next;
    TransferSettle(job);
    if (job.cancel)
        return Step::Stop;  // cancelled while the copies before it ended: nothing more is asked
    TransferPostAndWait(job, UM_XFER_EXISTS);
    return job.cancel ? Step::Stop : Step::Next;
}

// The error table: three errors let the user go on, any other ends the job after this entry.
void ReportTransferError(TransferJob& job, APIRET rc)
{
    // A wait on a silent network drive that the user's Cancel ended: nothing to report.
    if (rc == ERROR_INTERRUPT && job.cancel)
        return;
    switch (rc) {
    case ERROR_ACCESS_DENIED: TransferPostAndWait(job, UM_XFER_ACCESS); return;
    case ERROR_SHARING_VIOLATION: TransferPostAndWait(job, UM_XFER_SHARING); return;
    case ERROR_DISK_FULL: TransferPostAndWait(job, UM_XFER_DISK_FULL); return;
    default:
        TransferPostAndWait(job, UM_XFER_ERROR, MPFROMLONG(rc));
        job.cancel = 1;
        return;
    }
}

// A file, link or directory now stands at the target.
void NotePlaced(TransferJob& job, ULONGLONG bytes)
{
    const std::string directory = TransferDirectoryPart(job.targetPath);
    const auto fresh = job.freshDirectories.find(directory);
    if (fresh != job.freshDirectories.end())
        fresh->second.insert(TransferFoldedName(job.targetPath));
    job.batch->Placed(directory, bytes);
}

// Whether the source entry of a tree still lies where the walk came to it: its directory's
// path leads to the directory the job listed. A directory swapped for a link while the job ran
// leads elsewhere; nothing is then copied from there, and a move takes nothing away.
bool SourceInPlace(const TransferJob& job)
{
    const auto listed = job.listedDirectories.find(TransferDirectoryPart(job.sourcePath));
    if (listed == job.listedDirectories.end())
        return true;
    DIRECTORYID now;
    if (DosQueryDirectoryId(listed->first, 0, &now) == NO_ERROR && now == listed->second)
        return true;
    LogFormatted("Left %s in place: its directory is no longer the one listed\n", job.sourcePath.c_str());
    return false;
}

// A copy is placed; for a move its source goes once the copy is durable. (A link's mode
// is its target's: nothing to clear there.)
void Placed(TransferJob& job, ULONGLONG bytes, ULONG kind)
{
    NotePlaced(job, bytes);
    if (job.copy || !SourceInPlace(job))
        return;
    if (job.replaceReadOnly && kind == ENTRY_FILE)
        ClearReadOnly(job.sourcePath);
    job.batch->DeleteLater(job.sourcePath);
}

// Whether the target's name is known to be free: it does not exist, in a directory the job made.
bool KnownFree(const TransferJob& job, bool exists)
{
    return !exists && job.freshDirectories.count(TransferDirectoryPart(job.targetPath)) != 0;
}

APIRET CopyEntry(const TransferJob& job, ULONG kind, bool exists)
{
    return TransferCopyEntry(job.sourcePath, job.targetPath, kind, KnownFree(job, exists));
}

// What follows a copy: the copy placed, or the 8.3 form of a name the target file system
// cannot hold tried once (the source of a move then stays in place beside a copy under
// another name), or the error table. counted: the copy's bytes are in bytesDone already.
void AfterCopy(TransferJob& job, APIRET rc, ULONG kind, ULONGLONG bytes, bool counted)
{
    if (rc != NO_ERROR && job.cancel)
        return;  // stopped by the cancel (its temporary is gone), or after the job's last box
    if (rc == ERROR_FILENAME_EXCED_RANGE || rc == ERROR_INVALID_NAME) {
        ShortenToFat(job.targetPath);
        job.targetPath = WithoutBackslash(job.targetPath);
        rc = CopyEntry(job, kind, true);
        if (rc == NO_ERROR) {
            NotePlaced(job, bytes);
            job.bytesDone += bytes;
            return;
        }
    } else if (rc == NO_ERROR) {
        Placed(job, bytes, kind);
        if (!counted)
            job.bytesDone += bytes;
        return;
    }
    ReportTransferError(job, rc);
}

// A copy, or a move whose two names cannot be renamed into each other, on this thread.
void CopyFile(TransferJob& job, ULONG kind, ULONGLONG bytes, bool exists)
{
    AfterCopy(job, CopyEntry(job, kind, exists), kind, bytes, false);
}

// The key under which the pool knows a target: its directory and its name as the drive's
// case rule compares names.
std::string PendingKey(const std::string& targetPath)
{
    return TransferDirectoryPart(targetPath) + TransferFoldedName(targetPath);
}

// While it lives, the job's pair of paths and file number are a queued copy's, so that the
// dialog shows or asks about that copy as if it had just run here.
class AsIfRunning {
public:
    AsIfRunning(TransferJob& job, CopyPool::Task& task) : job_(job), task_(task) { Swap(); }
    ~AsIfRunning() { Swap(); }
    AsIfRunning(const AsIfRunning&) = delete;
    AsIfRunning& operator=(const AsIfRunning&) = delete;

private:
    void Swap()
    {
        std::swap(job_.sourcePath, task_.sourcePath);
        std::swap(job_.targetPath, task_.targetPath);
        std::swap(job_.fileNumber, task_.fileNumber);
    }
    TransferJob& job_;
    CopyPool::Task& task_;
};

// How many threads copy beside the worker (0: the worker copies alone).
std::atomic<unsigned> copyThreads{CopyPool::ThreadsForMachine()};

// The pair in the dialog. A dialog cannot show more than a few files a second anyway, and a hand-shake per
// file would cost a small-file copy half its speed: the pair is shown for the first file and
// then whenever the last showing is older than the interval. Between two showings the
// dialog's timer shows the file noted as current.
std::atomic<ULONG> progressInterval{100};

bool ProgressDue(const TransferJob& job)
{
    const auto now = std::chrono::steady_clock::now();
    return job.shown == std::chrono::steady_clock::time_point{} ||
        now - job.shown >= std::chrono::milliseconds(progressInterval.load());
}

void PostProgress(TransferJob& job)
{
    TransferPostAndWait(job, UM_XFER_PROGRESS);
    job.shown = std::chrono::steady_clock::now();
    job.postedNumber = job.fileNumber;
}

// A file the worker copies itself.
void ShowProgress(TransferJob& job)
{
    TransferNoteCurrent(job, job.sourcePath, job.targetPath, job.fileNumber);
    if (ProgressDue(job))
        PostProgress(job);
}

// The dialog follows the copies on the threads: the file it shows is the oldest one not
// finished and its number, however far ahead the worker has queued. Its timer reads the note
// ten times a second, so between two waits for a copy the note is taken at most every few
// milliseconds (a small-file copy passes here for every file); before a wait (force) always.
constexpr auto kNoteInterval = std::chrono::milliseconds(10);

void ShowOldest(TransferJob& job, bool force)
{
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - job.noted < kNoteInterval && !ProgressDue(job))
        return;
    CopyPool::Task oldest;
    if (job.cancel || !job.pool->Oldest(oldest))
        return;
    job.noted = now;
    TransferNoteCurrent(job, oldest.sourcePath, oldest.targetPath, oldest.fileNumber);
    if (oldest.fileNumber == job.postedNumber || !ProgressDue(job))
        return;
    AsIfRunning running(job, oldest);
    PostProgress(job);
}

// The oldest copy once it has finished (with wait, once it has). Before the worker waits for
// a copy, the dialog is told it is the file in progress.
bool TakeOldest(TransferJob& job, CopyPool::Task& task, bool wait)
{
    ShowOldest(job, false);
    if (job.pool->TakeOldest(task, false))
        return true;
    if (!wait)
        return false;
    ShowOldest(job, true);
    return job.pool->TakeOldest(task, true);
}

// A copy the pool has finished, taken up as if it had just run here: the error boxes come
// in the order of the files. After a cancel nothing more is reported, and what had not
// started is not copied.
void TakeResult(TransferJob& job, CopyPool::Task& task)
{
    if (!task.ran || (task.rc != NO_ERROR && job.cancel))
        return;
    AsIfRunning running(job, task);
    if (task.rc == ERROR_DISK_FULL) {
        // The copies running beside it may have held the room it lacked: it is tried again
        // alone, as it would have run one after the other.
        job.pool->Hold();
        task.rc = TransferCopyEntry(job.sourcePath, job.targetPath, task.kind, task.knownFree);
        job.pool->Release();
        if (task.rc == NO_ERROR)
            job.bytesDone += task.bytes;
    }
    if (task.rc == CopyPool::kMoved) {
        LogFormatted("Left %s in place: it or its directory is no longer what was listed\n", job.sourcePath.c_str());
        return;
    }
    if (task.rc == CopyPool::kSpecial)
        TransferPostAndWait(job, UM_XFER_ERROR, MPFROMLONG(ERROR_NOT_SUPPORTED));
    else
        AfterCopy(job, task.rc, task.kind, task.bytes, true);
}

// The finished copies, oldest first; with wait, every queued copy.
void Collect(TransferJob& job, bool wait)
{
    if (job.pool == nullptr)
        return;
    CopyPool::Task task;
    for (;;) {
        if (job.cancel)
            job.pool->DropWaiting();
        if (!TakeOldest(job, task, wait))
            return;
        TakeResult(job, task);
    }
}

// A copy handed to the pool, so the worker goes on with the next entry meanwhile.
// False when the job copies on this thread alone.
bool QueueCopy(TransferJob& job, bool exists)
{
    if (job.pool == nullptr && job.copyThreads != 0)
        job.pool = std::make_unique<CopyPool>(job.copyThreads, job.bytesDone, &job.cancel);  // the first copy made
    if (job.pool == nullptr)
        return false;
    if (job.pool->Full()) {
        CopyPool::Task oldest;
        if (TakeOldest(job, oldest, true))
            TakeResult(job, oldest);
    }
    CopyPool::Task task;
    task.sourcePath = job.sourcePath;
    task.targetPath = job.targetPath;
    task.pendingKey = PendingKey(job.targetPath);
    task.fileNumber = job.fileNumber;
    task.knownFree = KnownFree(job, exists);
    const auto listed = job.listedDirectories.find(TransferDirectoryPart(job.sourcePath));
    if (listed != job.listedDirectories.end()) {
        task.listedDirectory = listed->first;
        task.listedId = listed->second;
    }
    job.pool->Submit(std::move(task));
    Collect(job, false);
    return true;
}

// A move on one drive: one rename, over the target when the rules said replace.
void MoveFile(TransferJob& job, ULONG kind, ULONGLONG bytes, bool exists)
{
    if (!SourceInPlace(job))
        return;
    const bool fresh = job.freshDirectories.count(TransferDirectoryPart(job.targetPath)) != 0;
    const APIRET rc = DosRenameEntry(job.sourcePath, job.targetPath,
                                     exists      ? DCPY_EXISTING
                                         : fresh ? RENAME_NEW_NAME
                                                 : 0);
    if (rc == ERROR_NOT_SAME_DEVICE) {
        CopyFile(job, kind, bytes, exists);  // two host file systems under one drive letter
        return;
    }
    if (rc != NO_ERROR) {
        ReportTransferError(job, rc);
        return;
    }
    NotePlaced(job, 0);
    job.bytesDone += bytes;
}

// Whether two paths begin with the same drive letter, in either case.
bool SameDriveLetter(const std::string& a, const std::string& b)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return !a.empty() && !b.empty() && upper(a[0]) == upper(b[0]);
}

// Whether a move renames its files: on one drive letter (where two host file systems share
// the letter, the rename falls back to a copy), and between two letters whose directories lie
// on one host file system, since two letters of one disk need no copy. The answer for the
// last pair of directories is kept: a tree's files come directory by directory.
bool MovesByRename(const TransferJob& job)
{
    if (job.copy)
        return false;
    if (SameDriveLetter(job.sourceDir, job.targetDir))
        return true;
    thread_local std::string lastSource, lastTarget;
    thread_local bool lastAnswer = false;
    if (job.sourceDir == lastSource && job.targetDir == lastTarget)
        return lastAnswer;
    ULONGLONG source = 0, target = 0;
    lastAnswer = DosQueryFileSystemId(job.sourceDir, &source) == NO_ERROR &&
        DosQueryFileSystemId(job.targetDir, &target) == NO_ERROR && source == target;
    lastSource = job.sourceDir;
    lastTarget = job.targetDir;
    return lastAnswer;
}

// One file (or a link, which is moved or copied as itself): the rules, then the copy or move.
void TransferFile(TransferJob& job, bool exists)
{
    job.proceed = 1;
    if (ApplyConflictRules(job, exists) == Step::Stop)
        return;
    if (exists && job.proceed && job.replaceReadOnly)
        ClearReadOnly(job.targetPath);
    if (!job.proceed || job.cancel)
        return;
    const bool rename = MovesByRename(job);
    if (!rename && QueueCopy(job, exists))
        return;
    TransferSettle(job);  // what the pool still copies comes first
    if (job.cancel)
        return;
    ShowProgress(job);
    if (job.cancel)
        return;  // cancelled while the dialog showed this file: it is not started
    if (!SourceInPlace(job))
        return;
    ULONG kind = ENTRY_NONE;
    ULONGLONG size = 0;
    if (const APIRET rc = DosQueryEntryKind(job.sourcePath, &kind, &size); rc != NO_ERROR) {
        ReportTransferError(job, rc);
        return;
    }
    if (kind == ENTRY_DIRECTORY && job.listedDirectories.count(TransferDirectoryPart(job.sourcePath)) != 0) {
        // The walk listed no directory here: one put in the entry's place since is not
        // copied by its path, which may lead anywhere by now.
        LogFormatted("Left %s in place: it is no longer what was listed\n", job.sourcePath.c_str());
        return;
    }
    if (kind == ENTRY_SPECIAL) {
        // A pipe, socket or device has no end to read to: reported, and the job goes on.
        TransferPostAndWait(job, UM_XFER_ERROR, MPFROMLONG(ERROR_NOT_SUPPORTED));
        return;
    }
    const ULONGLONG bytes = kind == ENTRY_FILE ? size : 0;
    if (rename)
        MoveFile(job, kind, bytes, exists);
    else
        CopyFile(job, kind, bytes, exists);
}

// A mount point inside a tree of the job: nothing under it is copied or moved away. The user
// hears of the first of a job; a move keeps the source directories that hold one.
void LeaveMountPoint(TransferJob& job)
{
    job.mountsLeft.push_back(job.sourcePath + '\\');
    if (job.mountsLeft.size() > 1)
        return;
    TransferSettle(job);
    TransferPostAndWait(job, UM_XFER_MOUNT_LEFT);
}

// Whether a mount point left alone lies in the source directory (ending with a backslash).
bool HoldsMountLeft(const TransferJob& job, const std::string& directory)
{
    for (const std::string& mount : job.mountsLeft) {
        if (mount.compare(0, directory.size(), directory) == 0)
            return true;
    }
    return false;
}

// Opens the source directory in hand for its listing: from the directory of the pass when
// there is one, so that neither a link nor a mount met in its place is gone through; by its
// path at the top, where a link in its own place is refused too. A failure other than those
// two is logged as a failed search of it and lists nothing.
APIRET OpenSourceDirectory(const TransferJob& job, TreeHandle& tree)
{
    const APIRET rc = job.sourceTree != 0
        ? DosOpenSubTree(job.sourceTree, TransferLastComponent(job.sourcePath), tree.out())
        : DosOpenTree(job.sourcePath, tree.out(), 0);
    if (rc != NO_ERROR && rc != ERROR_NOT_SAME_DEVICE && rc != ERROR_DIRECTORY)
        LogWalkFailure(job.sourcePath + '\\', rc);
    return rc;
}

// A directory's contents through a nested pass, and for a move its removal after.
void TransferDirectory(TransferJob& job, bool exists)
{
    job.sourcePath = WithoutBackslash(job.sourcePath);
    job.targetPath = WithoutBackslash(job.targetPath);
    ULONG kind = ENTRY_NONE;
    if (DosQueryEntryKind(job.sourcePath, &kind) == NO_ERROR && kind == ENTRY_LINK) {
        // A link to a directory is transferred as the link, never gone into; it counts as
        // a file, as the count took it.
        ++job.fileNumber;
        TransferFile(job, exists);
        return;
    }
    if (job.nested && DosIsMountPoint(job.sourcePath)) {
        LeaveMountPoint(job);
        return;
    }
    TreeHandle tree;
    const APIRET rc = OpenSourceDirectory(job, tree);
    if (rc == ERROR_NOT_SAME_DEVICE) {
        LeaveMountPoint(job);  // mounted since the listing that met it
        return;
    }
    if (rc == ERROR_DIRECTORY) {
        LogFormatted("Left %s in place: it is no longer a directory\n", job.sourcePath.c_str());
        return;
    }
    // The files of the directory are copied by their paths once the path is known to lead
    // to the directory that was read; one that cannot be read gets an id no path leads to.
    DIRECTORYID id;
    if (rc != NO_ERROR || DosQueryTreeId(tree.get(), &id) != NO_ERROR)
        id = DIRECTORYID{};
    job.listedDirectories[job.sourcePath + '\\'] = id;
    job.listingTree = tree.get();
    CopyTree(job, job.sourcePath, job.targetPath);
    job.listingTree = 0;
    NotePlaced(job, 0);
    if (job.copy)
        return;
    TransferSettle(job);  // the directory goes after the files that were in it
    if (!job.fatal && !job.cancel && !HoldsMountLeft(job, job.sourcePath + '\\'))
        job.batch->RemoveDirectoryLater(job.sourcePath + '\\');
}

// One entry of the job, from its paths to its copy or move.
Step TransferItem(TransferJob& job, const Item* item, USHORT fullPaths, USHORT relativePaths)
{
    const std::string text = item->text;
    if (item->tag == TAG_FILE)
        ++job.fileNumber;
    if (PreparePaths(job, text, fullPaths, relativePaths) == Step::Stop)
        return Step::Stop;
    const bool directory = EndsWithBackslash(job.sourcePath);
    // Blanks around a name are cut only when the name as given names nothing: a file whose
    // name ends with blanks is that file, and without them it could be another one.
    if (!directory && TrimBlanks(job.sourcePath).size() != job.sourcePath.size() && !Exists(job.sourcePath)) {
        job.sourcePath = std::string(TrimBlanks(job.sourcePath));
        job.targetPath = std::string(TrimBlanks(job.targetPath));
    }
    const bool exists = TargetExists(job);
    if (exists && SameFile(job))
        return Fatal(job, UM_XFER_SAME_FILE);
    if (directory)
        TransferDirectory(job, exists);
    else
        TransferFile(job, exists);
    return job.fatal ? Step::Stop : Step::Next;
}

void PostRefresh(HWND window)
{
    WinPostMsg(window, WM_COMMAND, MPFROMSHORT(IDM_REFRESH), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

// The end of a job, normal or cancelled: what was copied made durable and the sources of a
// move deleted, the dialog closed (it releases the job), the windows refreshed. The job is
// not touched after the dialog is asked to close.
void EndJob(TransferJob& job, USHORT fullPaths, USHORT relativePaths)
{
    TransferSettle(job);
    job.pool.reset();
    DosSetCopyCancel(nullptr);
    job.batch->Flush();
    DosSetVerifyBatched(FALSE);
    DosSetVerify(FALSE);
    const HWND frame = job.mainFrame;
    const bool refreshMain = (job.sourceDir == job.startDirectory && !job.copy) || fullPaths != 0 || relativePaths != 0;
    const HWND notify = !job.copy ? job.notifyWindow : 0;
    const bool fatal = job.fatal != 0;
    WinPostMsg(job.dialog, WM_CLOSE, MPFROMP(&job), 0);
    if (fatal)
        return;  // a refused or failed job changed nothing the windows show
    if (refreshMain)
        PostRefresh(frame);
    if (notify != 0)
        PostRefresh(notify);
}

}  // namespace

// =======================================================================================
// TransferCopyEntry

// A link is copied as the same link, never followed; a file's contents are copied, into a
// directory the job made without a search for a name known to be free there.
APIRET TransferCopyEntry(const std::string& sourcePath, const std::string& targetPath, ULONG kind, bool knownFree)
{
    if (kind == ENTRY_LINK)
        return DosCopyLink(sourcePath, targetPath, DCPY_EXISTING);
    if (knownFree)
        return DosCopyToNewName(sourcePath, TransferDirectoryPart(targetPath), TransferLastComponent(targetPath), 0);
    return DosCopy(sourcePath, targetPath, DCPY_EXISTING);
}

// =======================================================================================
// TransferSettle, TransferSettleFor

void TransferSettle(TransferJob& job)
{
    Collect(job, true);
}

void TransferSettleFor(TransferJob& job, const std::string& targetPath)
{
    if (job.pool != nullptr && job.pool->Pending(PendingKey(WithoutBackslash(targetPath))))
        TransferSettle(job);
}

// =======================================================================================
// TransferSetCopyThreads

void TransferSetCopyThreads(unsigned int threads)
{
    copyThreads = threads;
}

// =======================================================================================
// TransferSetProgressInterval

void TransferSetProgressInterval(unsigned int milliseconds)
{
    progressInterval = milliseconds;
}

// =======================================================================================
// TransferDirectoryPart, TransferLastComponent, TransferFoldedName

std::string TransferDirectoryPart(const std::string& text)
{
    if (text.size() < 2)
        return text;
    const std::size_t slash = text.rfind('\\', text.size() - 2);
    return slash == std::string::npos ? text : text.substr(0, slash + 1);
}

std::string TransferLastComponent(const std::string& text)
{
    if (text.size() < 2)
        return text;
    const std::size_t slash = text.rfind('\\', text.size() - 2);
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// =======================================================================================
// TransferThread

void TransferThread(void* argument)
{
    TransferJob& job = *static_cast<TransferJob*>(argument);
    // Cancel ends a wait on a network drive whose server does not answer.
    const std::atomic<USHORT>* outerCancel = DosSetCancelFlag(&job.cancel);
    const USHORT fullPaths = job.fullPaths;
    const USHORT relativePaths = job.relativePaths;
    const USHORT nested = job.nested;
    if (!nested) {
        DosSetVerify(TRUE);
        DosSetVerifyBatched(TRUE);
        // A Cancel stops the copy this thread is making between two blocks.
        DosSetCopyCancel(&job.cancel);
        // One file gains nothing from threads; a move inside a drive renames and needs none.
        job.copyThreads = job.fileCount > 1 ? copyThreads.load() : 0;
    }
    for (const Item* item = job.items != nullptr ? job.items->first : nullptr; item != nullptr && !job.cancel;
         item = item->next) {
        if (TransferItem(job, item, fullPaths, relativePaths) == Step::Stop)
            break;
    }
    if (!nested)
        EndJob(job, fullPaths, relativePaths);
    DosSetCancelFlag(outerCancel);
}

std::string TransferFoldedName(const std::string& path)
{
    std::string name = TransferLastComponent(path);
    if (!name.empty() && name.back() == '\\')
        name.pop_back();
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return name;
}
