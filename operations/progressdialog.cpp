// The procedure of the progress dialog 323: one handler per message of the worker, the
// boxes with their exact texts and titles, Cancel, the close that releases the job, and the
// line of bytes done and time left that a timer keeps current.
#include "operations/progressdialog.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/shared.h"
#include "core/state.h"
#include "files/dirpath.h"
#include "operations/transferjob.h"
#include "operations/transferthread.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>

namespace {

constexpr ULONG kBytesTimer = 1;       // the progress line's timer
constexpr ULONG kBytesInterval = 100;  // ms: at most ten updates a second
// The line while a cancelled job stops: the copies in flight are given up between two
// blocks and their temporaries removed, which takes a moment on a slow disk.
constexpr char kStoppingText[] = "Cancelled, stopping ...";

// The newest dialog: only its close may clear transferActive, so an older dialog closing
// late does not open the way for a second job beside the newest.
HWND newestDialog = 0;

ProgressWatcher watcher = nullptr;

TransferJob* JobOf(HWND dialog)
{
    return static_cast<TransferJob*>(WinQueryWindowPtr(dialog, QWL_USER));
}

ULONG Box(HWND owner, const std::string& text, const std::string& title, ULONG style)
{
    return WinMessageBox(HWND_DESKTOP, owner, text, title, 0, style | MB_SYSTEMMODAL);
}

HWND MainFrame()
{
    return App().frameWindow;
}

// Every message of the worker ends with its event posted: the worker waits for it.
MRESULT Answered(HWND dialog)
{
    if (TransferJob* job = JobOf(dialog))
        DosPostEventSem(job->event);
    return 0;
}

// ---------------------------------------------------------------------------------------
// The dialog's own messages.

MRESULT InitProgress(HWND dialog, TransferJob* job)
{
    WinSetWindowPtr(dialog, QWL_USER, job);
    job->cancel = 0;
    App().transferActive = 1;
    newestDialog = dialog;
    if (!job->copy)
        WinSetDlgItemText(dialog, ID_XFER_ACTION, "MOVING");
    WinStartTimer(App().anchorBlock, dialog, kBytesTimer, kBytesInterval);
    CentreDialog(dialog);
    return 0;
}

// Until the worker has stopped, the dialog shows that the Cancel was taken: the button is
// disabled and the line says so.
void ShowStopping(HWND dialog)
{
    WinEnableWindow(WinWindowFromID(dialog, ID_XFER_CANCEL), FALSE);
    WinSetDlgItemText(dialog, ID_XFER_BYTES, kStoppingText);
}

MRESULT CancelProgress(HWND dialog)
{
    if (TransferJob* job = JobOf(dialog)) {
        job->cancel = 1;
        ShowStopping(dialog);
    }
    if (newestDialog == dialog) {
        App().transferActive = 0;
        newestDialog = 0;
    }
    return 0;
}

MRESULT ProgressCommand(HWND dialog, USHORT id)
{
    if (id == ID_XFER_CANCEL || id == DID_CANCEL)
        return CancelProgress(dialog);
    return 0;
}

// The worker's close carries its job: the dialog goes, and the job with it, since nothing
// else refers to it any more. Any other close (a window manager's) stands for Cancel, as
// the worker still needs the dialog to finish.
MRESULT CloseProgress(HWND dialog, const TransferJob* closing)
{
    TransferJob* job = JobOf(dialog);
    if (closing == nullptr || closing != job)
        return CancelProgress(dialog);
    if (newestDialog == dialog) {
        App().transferActive = 0;
        newestDialog = 0;
    }
    WinStopTimer(App().anchorBlock, dialog, kBytesTimer);
    WinSetWindowPtr(dialog, QWL_USER, nullptr);
    WinDestroyWindow(dialog);
    TransferJobRelease(job);
    return 0;
}

void ShowPair(HWND dialog, TransferJob& job, const std::string& sourcePath, const std::string& targetPath,
              ULONG fileNumber)
{
    WinSetDlgItemText(dialog, ID_XFER_SOURCE, sourcePath);
    WinSetDlgItemText(dialog, ID_XFER_TARGET, targetPath);
    char counter[64];
    std::snprintf(counter, sizeof counter, "File %ld of %ld", long(fileNumber), long(job.fileCount));
    WinSetDlgItemText(dialog, ID_XFER_COUNTER, counter);
    job.currentShown = fileNumber;
}

// Between the worker's messages the pair and the counter follow the file the copies are at.
void ShowCurrent(HWND dialog, TransferJob& job)
{
    TransferJob::Current current;
    {
        std::lock_guard<std::mutex> lock(job.currentLock);
        if (job.current.fileNumber == 0 || job.current.fileNumber == job.currentShown)
            return;
        current = job.current;
    }
    ShowPair(dialog, job, current.sourcePath, current.targetPath, current.fileNumber);
}

// The time the job has run, less the time its boxes waited for the user.
double SecondsWorked(const TransferJob& job)
{
    const auto now = std::chrono::steady_clock::now();
    auto worked = now - job.started - job.asked;
    if (job.askingSince != std::chrono::steady_clock::time_point{})
        worked -= now - job.askingSince;
    return std::chrono::duration<double>(worked).count();
}

// "%s of %s, about %s left", at most ten times a second, also while one large file is
// being copied (the count of bytes done moves on after each file). The count never goes
// back: a file that failed half-way took its time all the same.
MRESULT ShowBytes(HWND dialog)
{
    TransferJob* job = JobOf(dialog);
    if (job == nullptr)
        return 0;
    ShowCurrent(dialog, *job);
    if (job->cancel) {
        ShowStopping(dialog);
        return 0;
    }
    if (job->byteCount == 0)
        return 0;
    // The file being written moves on inside a large file too. (The worker's own paths
    // change under it; the target it was given does not.)
    ULONGLONG done = job->bytesDone.load();
    ULONGLONG writing = 0;
    if (DosQueryBytesBeingWritten(job->topTarget, &writing) == NO_ERROR)
        done += writing;
    done = std::min(std::max(done, job->doneShown), job->byteCount);
    job->doneShown = done;
    std::string left = "?";
    const double elapsed = SecondsWorked(*job);
    if (done > 0 && elapsed > 0.0)
        left = ProgressTimeText(ULONGLONG(elapsed * double(job->byteCount - done) / double(done) + 0.5));
    WinSetDlgItemText(dialog, ID_XFER_BAR, ProgressBarText(done, job->byteCount));
    WinSetDlgItemText(dialog, ID_XFER_BYTES,
                      ProgressBytesText(done) + " of " + ProgressBytesText(job->byteCount) + ", about " + left +
                          " left");
    return 0;
}

// ---------------------------------------------------------------------------------------
// The worker's messages.

// The pair the worker is at (it waits meanwhile): shown, and noted as the current file so
// that the timer keeps it until the copies move on.
void ShowProgress(HWND dialog, TransferJob& job)
{
    TransferNoteCurrent(job, job.sourcePath, job.targetPath, job.fileNumber);
    ShowPair(dialog, job, job.sourcePath, job.targetPath, job.fileNumber);
}

// A box asks about the file the worker holds: the dialog shows that file while it asks, and
// the time left does not count the wait.
bool AsksTheUser(ULONG msg)
{
    return msg != UM_XFER_PROGRESS && msg != UM_XFER_REMOVE_DIRECTORY;
}

void BeginAsking(HWND dialog, TransferJob& job)
{
    ShowProgress(dialog, job);
    job.askingSince = std::chrono::steady_clock::now();
}

void EndAsking(TransferJob& job)
{
    job.asked += std::chrono::steady_clock::now() - job.askingSince;
    job.askingSince = {};
}

void AskOverwrite(HWND dialog, TransferJob& job)
{
    const ULONG answer = Box(dialog, job.targetPath + kOverwriteQuestion, kFileExistsTitle,
                             MB_YESNOCANCEL | MB_ICONQUESTION);
    job.proceed = answer == MBID_YES ? 1 : 0;
    if (answer != MBID_YES && answer != MBID_NO)
        job.cancel = 1;
}

void AskReplaceFile(TransferJob& job)
{
    const ULONG answer = Box(MainFrame(), kReplaceText + job.targetPath + kReplaceWithText + job.sourcePath + kQuestionEnd,
                             kReplaceWithDirectoryTitle, MB_YESNO | MB_ICONQUESTION);
    job.proceed = answer == MBID_YES ? 1 : 0;
}

// The boxes after which the user may go on or stop the job.
void AskGoOn(TransferJob& job, const std::string& text)
{
    if (Box(MainFrame(), text, kProgramTitle, MB_OKCANCEL | MB_ICONEXCLAMATION) == MBID_CANCEL)
        job.cancel = 1;
}

// Why the copy failed, in words: a target directory that is gone (its disk removed, most
// often) is named as such, whatever the code the failing write answered. A drive whose
// server does not answer is named first: asking it about the directory would only wait.
std::string CopyReason(const TransferJob& job, ULONG rc)
{
    if (rc == ERROR_NOT_READY) {
        const std::string onTarget = FailureReasonOn(APIRET(rc), job.targetPath);
        return onTarget != FailureReason(APIRET(rc)) ? onTarget : FailureReasonOn(APIRET(rc), job.sourcePath);
    }
    ULONG kind = ENTRY_NONE;
    if (rc != ERROR_NOT_SUPPORTED && DosQueryEntryKind(TransferDirectoryPart(job.targetPath), &kind) != NO_ERROR)
        return "The target directory is gone (was its disk removed?)";
    return FailureReason(APIRET(rc));
}

void ShowCopyError(const TransferJob& job, ULONG rc)
{
    char title[32];
    std::snprintf(title, sizeof title, kCopyErrorFormat, int(USHORT(rc)));
    Box(MainFrame(), WithReason(kCannotCopyToText + job.targetPath, CopyReason(job, rc)), title,
        MB_OKCANCEL | MB_ICONEXCLAMATION);
}

// The job's mask stands in for the program's while its emptied source goes: a directory
// that the job's own mask left files in is not an error to report.
void RemoveSourceDirectory(const TransferJob& job)
{
    AppState& app = App();
    const std::string mask = app.fileMask;
    ItemList* patterns = app.maskPatterns;
    app.fileMask = job.mask;
    app.maskPatterns = job.maskList;
    DeleteEmptyDirectory(job.removalPath);
    app.fileMask = mask;
    app.maskPatterns = patterns;
}

void ShowFatal(const std::string& text, const std::string& title)
{
    Box(MainFrame(), text, title, MB_OK | MB_ICONEXCLAMATION);
}

MRESULT WorkerMessage(HWND dialog, ULONG msg, MPARAM mp1)
{
    TransferJob* job = JobOf(dialog);
    if (job == nullptr)
        return 0;
    if (AsksTheUser(msg))
        BeginAsking(dialog, *job);
    switch (msg) {
    case UM_XFER_PROGRESS: ShowProgress(dialog, *job); break;
    case UM_XFER_ERROR: ShowCopyError(*job, LONGFROMMP(mp1)); break;
    case UM_XFER_EXISTS: AskOverwrite(dialog, *job); break;
    case UM_XFER_FILE_IN_WAY: AskReplaceFile(*job); break;
    case UM_XFER_NO_TARGET_DIR:
        ShowFatal("Cannot Create Directory", "Cannot Create Target Directory " + job->targetDir);
        break;
    case UM_XFER_SHARING: AskGoOn(*job, "Sharing Violation transferring " + job->sourcePath); break;
    case UM_XFER_ACCESS: AskGoOn(*job, "Access Denied transferring " + job->sourcePath); break;
    case UM_XFER_SAME_FILE:
        ShowFatal("Cannot Copy " + job->sourcePath + " to " + job->targetPath, "Cannot Copy a file over itself");
        break;
    case UM_XFER_INTO_ITSELF:
        ShowFatal("Cannot Copy " + job->sourcePath + " to " + job->targetDir, "Cannot Copy a directory under itself");
        break;
    case UM_XFER_DISK_FULL: AskGoOn(*job, "Cannot transfer " + job->sourcePath + ": target disk is full"); break;
    case UM_XFER_REMOVE_DIRECTORY: RemoveSourceDirectory(*job); break;
    case UM_XFER_MOUNT_LEFT:
        Box(MainFrame(), kLeftText + job->sourcePath + kMountLeftTransferTextEnd, kProgramTitle,
            MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    if (AsksTheUser(msg))
        EndAsking(*job);
    if (watcher != nullptr)
        watcher(dialog, msg, *job);
    return Answered(dialog);
}

bool IsWorkerMessage(ULONG msg)
{
    return msg == UM_XFER_PROGRESS || msg == UM_XFER_ERROR || msg == UM_XFER_EXISTS ||
        (msg >= UM_XFER_FILE_IN_WAY && msg <= UM_XFER_MOUNT_LEFT);
}

}  // namespace

// =======================================================================================
// ProgressDialogOpen

HWND ProgressDialogOpen(TransferJob& job)
{
    job.dialog = WinLoadDlg(HWND_DESKTOP, App().frameWindow, ProgressDialogProc, 0, DLG_TRANSFER, &job);
    return job.dialog;
}

// =======================================================================================
// ProgressDialogSetWatcher

void ProgressDialogSetWatcher(ProgressWatcher newWatcher)
{
    watcher = newWatcher;
}

// =======================================================================================
// ProgressDialogProc

MRESULT ProgressDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (IsWorkerMessage(msg))
        return WorkerMessage(dialog, msg, mp1);
    switch (msg) {
    case WM_INITDLG: return InitProgress(dialog, PVOIDFROMMP<TransferJob>(mp2));
    case WM_COMMAND: return ProgressCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CLOSE: return CloseProgress(dialog, PVOIDFROMMP<TransferJob>(mp1));
    case WM_CONTROL: return 0;
    case WM_TIMER: return ShowBytes(dialog);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

// =======================================================================================
// ProgressBytesText, ProgressTimeText

std::string ProgressBytesText(ULONGLONG bytes)
{
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    double value = double(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 10.0 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
    return text;
}

std::string ProgressTimeText(ULONGLONG totalSeconds)
{
    const unsigned long long seconds = totalSeconds;
    char text[32];
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%llu s", seconds);
    else if (seconds < 3600)
        std::snprintf(text, sizeof text, "%llu min", (seconds + 30) / 60);
    else
        std::snprintf(text, sizeof text, "%llu h %02llu min", seconds / 3600, (seconds % 3600) / 60);
    return text;
}

std::string ProgressBarText(ULONGLONG done, ULONGLONG total)
{
    constexpr ULONGLONG kCells = 40;
    const ULONGLONG filled = total == 0 ? 0 : std::min(kCells, done * kCells / total);
    std::string bar;
    for (ULONGLONG cell = 0; cell < kCells; ++cell)
        bar += cell < filled ? "\u2588" : "\u2591";  // full block, light shade
    return bar;
}
