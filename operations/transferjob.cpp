// The job record's life and the worker's half of the hand-shake with its dialog.
#include "operations/transferjob.h"

#include "core/diagnostics.h"
#include "items/item.h"
#include "operations/copypool.h"
#include "operations/transferbatch.h"
#include "platform/pmwin.h"

namespace {

std::atomic<ULONG> jobsAlive{0};

}  // namespace

TransferJob* TransferJobCreate()
{
    auto* job = new TransferJob;
    const APIRET rc = DosCreateEventSem(nullptr, &job->event, 0, FALSE);
    if (CHECK_RC("DosCreateEventSem", rc, NO_ERROR) != 0) {
        delete job;
        RaiseInternalError();
        return nullptr;
    }
    // Counted only once the semaphore exists, so the failure path above needs no matching
    // decrement.
    jobsAlive.fetch_add(1);
    return job;
}

void TransferJobRelease(TransferJob* job)
{
    if (job == nullptr)
        return;
    DosCloseEventSem(job->event);
    ItemListFree(&job->maskList);
    ItemListFree(&job->items);
    // Deleting the job also destroys its batch, whose destructor waits for a running sync. The
    // count drops afterwards, so zero means every job's memory is gone.
    delete job;
    jobsAlive.fetch_sub(1);
}

ULONG TransferJobsAlive()
{
    return jobsAlive.load();
}

void TransferPostAndWait(TransferJob& job, ULONG msg, MPARAM mp1)
{
    WinPostMsg(job.dialog, msg, mp1, 0);
    // An answer posted before this wait begins is not lost, as the event stays posted until reset.
    // Resetting ahead of the wait could erase that answer and block the worker forever.
    DosWaitEventSem(job.event, SEM_INDEFINITE_WAIT);
    ULONG posts = 0;
    DosResetEventSem(job.event, &posts);
}

void TransferNoteCurrent(TransferJob& job, const std::string& sourcePath, const std::string& targetPath,
                         ULONG fileNumber)
{
    std::lock_guard<std::mutex> lock(job.currentLock);
    // A repeated note for the same number and source returns early and saves the string copies.
    if (job.current.fileNumber == fileNumber && job.current.sourcePath == sourcePath)
        return;
    job.current.sourcePath = sourcePath;
    job.current.targetPath = targetPath;
    job.current.fileNumber = fileNumber;
}
