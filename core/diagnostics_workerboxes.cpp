// The object window that shows the workers' boxes on the window thread.
#include "core/workerboxes.h"

#include "resources/messages.h"
#include "core/state.h"
#include "core/windowclasses.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <atomic>
#include <memory>

namespace {

std::atomic<HWND> boxWindow{0};    // the object window, 0 until WorkerBoxesStart
std::atomic<TID> windowThread{0};  // the thread that made it, 0 before

TID CurrentThread()
{
    TIB* tib = nullptr;
    PIB* pib = nullptr;
    DosGetInfoBlocks(&tib, &pib);
    return tib != nullptr ? tib->tib_ordinal : 0;
}

// What UM_WORKER_BOX carries: the box to show and, for a waiting sender, where its answer goes.
struct BoxRequest {
    std::function<ULONG()> show;  // shows the box, answers its result
    ULONG answer = MBID_ERROR;    // filled in on the window thread
};

MRESULT BoxWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != UM_WORKER_BOX)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    BoxRequest* request = PVOIDFROMMP<BoxRequest>(mp1);
    request->answer = request->show();
    // A posted request (mp2 1) belongs to the window from now on.
    if (LONGFROMMP(mp2) != 0)
        delete request;
    return 0;
}

}  // namespace

void WorkerBoxesStart()
{
    windowThread = CurrentThread();
    if (boxWindow != 0 || App().anchorBlock == 0)
        return;
    if (!WinRegisterClass(App().anchorBlock, kWorkerBoxClass, BoxWindowProc, 0, 0))
        return;
    boxWindow = WinCreateWindow(HWND_OBJECT, kWorkerBoxClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
}

bool OnWindowThread()
{
    const TID owner = windowThread;
    return owner == 0 || owner == CurrentThread();
}

ULONG ShowBoxOnWindowThread(std::function<ULONG()> show, BoxWait wait)
{
    const HWND window = boxWindow;
    if (OnWindowThread() || window == 0)
        return show();
    if (wait == BoxWait::ForAnswer) {
        BoxRequest request{std::move(show)};
        WinSendMsg(window, UM_WORKER_BOX, MPFROMP(&request), 0);
        return request.answer;
    }
    auto request = std::make_unique<BoxRequest>(BoxRequest{std::move(show)});
    if (!WinPostMsg(window, UM_WORKER_BOX, MPFROMP(request.get()), MPFROMLONG(1)))
        return MBID_ERROR;
    request.release();
    return MBID_OK;
}
