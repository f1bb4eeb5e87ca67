// The receiver of a configurable drop. The block comes from another process: it is checked
// whole (dropblock.h) before anything of it is used, and its text is copied out before the
// sender's wait ends, since the sender frees the block as soon as the answer is back.
#include "dragdrop/droplist.h"

#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/shared.h"
#include "core/state.h"
#include "dragdrop/dropblock.h"
#include "dragdrop/dropservices.h"
#include "dragdrop/droptransfer.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/stringids.h"

#include <string>

namespace {

constexpr ULONG kScanMutexWait = 180000;

bool ScanRunning()
{
    AppState& app = App();
    if (DosRequestMutexSem(app.scanMutex, kScanMutexWait) != NO_ERROR)
        return true;
    const bool busy = app.scanBusy != 0;
    DosReleaseMutexSem(app.scanMutex);
    return busy;
}

// The block's contents after its checks; false (logged) for a block that fails them. The
// sender could still write to the shared block, so the checks and the reading work on a
// private copy of it, taken only when its size is within bounds.
bool ReadBlock(MPARAM mp1, DropBlockContents& contents)
{
    const char* block = PVOIDFROMMP<const char>(mp1);
    ULONG size = 0;
    if (block == nullptr || DosQueryMem(block, &size, nullptr) != NO_ERROR) {
        LogLine("Drop refused: no shared block");
        return false;
    }
    DropBlockFault fault = DropBlockFault::TooLarge;
    if (size <= DROP_BLOCK_MAX_SIZE) {
        const std::string copy(block, size);
        fault = ReadDropBlock(copy.data(), size, contents);
    }
    if (fault != DropBlockFault::None) {
        LogFormatted("Drop refused: %s", DropBlockFaultName(fault));
        return false;
    }
    return true;
}

}  // namespace

void ShowTransferInProgress()
{
    ShowStringBox(HWND_DESKTOP, IDS_TRANSFER_BUSY_TITLE, IDS_TRANSFER_BUSY_TEXT, 1, MB_OK | MB_MOVEABLE);
}

MRESULT ReceiveDropList(HWND client, MPARAM mp1, MPARAM mp2)
{
    AppState& app = App();
    if (ScanRunning())
        return WinDefWindowProc(client, DD_DROP_LIST, mp1, mp2);
    DropBlockContents contents;
    if (!ReadBlock(mp1, contents))
        return 0;
    const HWND sender = HWNDFROMMP(mp2);
    if (sender == client)
        return 0;
    if (app.transferActive) {
        ShowTransferInProgress();
        return WinDefWindowProc(client, DD_DROP_LIST, mp1, mp2);
    }
    TakeKeySnapshot();
    app.copyChoice = (app.ctrlDown != 0) != (app.dragCopyDefault != 0) ? 1 : 0;
    if (RunDropTransferDialog() == ID_DROP_OK && DropServicesInUse().startListTransfer)
        DropServicesInUse().startListTransfer(contents.pathList + '\0' + contents.mask, sender, contents.carriesMask);
    return 0;
}
