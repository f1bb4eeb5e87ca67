// The Deleting Files dialog (502), the window side of a delete job: it holds the job in the one
// program-wide slot while it runs, keeps the Delete menu item disabled, shows the path the
// worker reports (UM_DEL_PROGRESS), answers its questions (UM_DEL_FAILED, UM_DEL_NO_TRASH), and
// when the worker has ended releases the job and asks for the refresh. The deleting itself is
// deletejob.cpp's.
#include "operations/deletejob.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/shared.h"
#include "core/state.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

namespace {

DeleteJob* runningJob = nullptr;  // the job whose dialog is up; null when none

// The Delete item of the main menu, searched in the pull-downs; posted, as the window may be
// busy with the command that started the job.
void SetDeleteItem(bool disabled)
{
    const HWND menu = WinWindowFromID(App().frameWindow, FID_MENU);
    WinPostMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_DELETE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, disabled ? MIA_DISABLED : 0));
}

void Answered(DeleteJob* job)
{
    if (job != nullptr && job->event != 0)
        DosPostEventSem(job->event);
}

MRESULT InitDeleting(HWND dialog, MPARAM mp2)
{
    DeleteJob* job = PVOIDFROMMP<DeleteJob>(mp2);
    runningJob = job;
    // Changes on disk are the job's own until it ends; its Refresh shows them.
    App().deleteActive = 1;
    if (job != nullptr)
        job->cancel = 0;
    SetDeleteItem(true);
    CentreDialog(dialog);
    return 0;
}

MRESULT ShowDeletingPath(HWND dialog)
{
    if (runningJob != nullptr)
        WinSetDlgItemText(dialog, ID_DELETING_PATH, runningJob->shownPath);
    Answered(runningJob);
    return 0;
}

MRESULT ReportDeleteFailure(HWND dialog)
{
    DeleteJob* job = runningJob;
    if (job != nullptr) {
        const ULONG answer = WinMessageBox(HWND_DESKTOP, dialog, WithReason(kCannotDeleteText + job->shownPath, job->shownReason),
                                           kDeleteErrorTitle, 0,
                                           MB_OKCANCEL | MB_ICONEXCLAMATION);
        if (answer == MBID_CANCEL)
            job->cancel = 1;
    }
    Answered(job);
    return 0;
}

MRESULT TellMountLeft(HWND dialog)
{
    DeleteJob* job = runningJob;
    if (job != nullptr)
        WinMessageBox(HWND_DESKTOP, dialog, MountLeftText(job->shownPath), kDeleteErrorTitle, 0, MB_OK | MB_ICONEXCLAMATION);
    Answered(job);
    return 0;
}

MRESULT AskDeletePermanently(HWND dialog)
{
    DeleteJob* job = runningJob;
    if (job != nullptr) {
        const ULONG answer = WinMessageBox(HWND_DESKTOP, dialog, TrashRefusedText(job->shownPath), kTrashTitle, 0,
                                           MB_YESNO | MB_ICONQUESTION);
        job->permanent = answer == MBID_YES ? 1 : 0;
    }
    Answered(job);
    return 0;
}

// Cancel (the button, Esc, or a close from the window system): the worker stops before its
// next entry; the dialog goes out of sight at once and stays until the worker closes it.
MRESULT CancelDeleting(HWND dialog)
{
    if (runningJob != nullptr)
        runningJob->cancel = 1;
    WinDismissDlg(dialog, ID_DELETING_CANCEL);
    return 0;
}

// The worker has ended: the directory window is refreshed when it shows what the job
// changed (always in the tree view unless the job was cancelled), the menu item comes back,
// the slot is free, and the job and the dialog go.
MRESULT EndDeleting(HWND dialog)
{
    AppState& app = App();
    DeleteJob* job = runningJob;
    runningJob = nullptr;
    app.deleteActive = 0;
    SetDeleteItem(false);
    if (job != nullptr) {
        const bool shown = job->baseDir == app.currentPath || (app.treeMode && job->cancel == 0);
        if (shown)
            WinPostMsg(app.frameWindow, WM_COMMAND, MPFROMSHORT(IDM_REFRESH), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        FreeDeleteJob(job);
    }
    WinDismissDlg(dialog, ID_DELETING_CANCEL);
    WinDestroyWindow(dialog);
    return 0;
}

MRESULT CloseDeleting(HWND dialog, MPARAM mp1)
{
    if (LONGFROMMP(mp1) == DELETE_JOB_ENDED)
        return EndDeleting(dialog);
    return CancelDeleting(dialog);
}

MRESULT DeletingCommand(HWND dialog, USHORT id)
{
    if (id == ID_DELETING_CANCEL || id == DID_CANCEL)
        return CancelDeleting(dialog);
    return 0;
}

}  // namespace

bool DeleteJobRunning()
{
    return runningJob != nullptr;
}

HWND DeletingDialog()
{
    return runningJob != nullptr ? runningJob->dialog : 0;
}

MRESULT DeletingDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitDeleting(dialog, mp2);
    case WM_COMMAND: return DeletingCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CLOSE: return CloseDeleting(dialog, mp1);
    case WM_CONTROL: return 0;
    case UM_DEL_PROGRESS: return ShowDeletingPath(dialog);
    case UM_DEL_FAILED: return ReportDeleteFailure(dialog);
    case UM_DEL_NO_TRASH: return AskDeletePermanently(dialog);
    case UM_DEL_MOUNT_LEFT: return TellMountLeft(dialog);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
