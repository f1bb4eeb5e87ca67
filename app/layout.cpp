// WM_SIZE of the main client window: the client's size, the layout of the drive row and of
// the entry grid below it, the title, and the end of the start-up dialog.
#include "app/layout.h"

#include "app/state.h"
#include "dragdrop/title.h"
#include "items/diskitem.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

namespace {

// How long a test of scanBusy waits for the scan thread to let go of scanMutex.
constexpr ULONG kScanMutexWait = 180000;
constexpr const char* kTitleName = "Ostrel/PM";

// The start-up dialog stays until the window has its first ordinary size.
void CloseStartupDialog()
{
    AppState& app = App();
    if (app.startupDialog == 0)
        return;
    WinPostMsg(app.startupDialog, WM_CLOSE, 0, 0);
    app.startupDialog = 0;
}

// The drive row first, since the grid's height follows from its rows.
void LayOutLists()
{
    AppState& app = App();
    WindowLayout& layout = Layout();
    if (app.driveList != nullptr)
        ItemListLayout(app.driveList, app.clientPS, layout.width);
    layout.gridHeight = layout.height - (DriveRows() * DriveRowHeight() + 10);
    if (app.fileList != nullptr)
        ItemListLayout(app.fileList, app.clientPS, layout.width);
}

}  // namespace

WindowLayout& Layout()
{
    static WindowLayout layout;
    return layout;
}

MPARAM ClientSizeParam()
{
    return MPFROM2SHORT(USHORT(Layout().width), USHORT(Layout().height));
}

LONG DriveRows()
{
    const ItemList* drives = App().driveList;
    return drives != nullptr && drives->rows > 0 ? drives->rows : 0;
}

LONG SeparatorY()
{
    return Layout().height - DriveRows() * DriveRowHeight() - 4;
}

bool ScanIsBusy()
{
    AppState& app = App();
    DosRequestMutexSem(app.scanMutex, kScanMutexWait);
    const bool busy = app.scanBusy != 0;
    DosReleaseMutexSem(app.scanMutex);
    return busy;
}

MRESULT SizeClient(HWND client, MPARAM previousSize, MPARAM newSize)
{
    AppState& app = App();
    WindowLayout& layout = Layout();
    layout.previousSize = previousSize;
    // The first size of the run is where a saved window position is restored; until the
    // program reads its profile there is none, and this size is an ordinary one.
    app.firstSize = 0;
    CloseStartupDialog();
    layout.width = SHORT1FROMMP(newSize);
    layout.height = SHORT2FROMMP(newSize);
    if (!ScanIsBusy())
        LayOutLists();
    layout.forceFullRepaint = 1;
    SetWindowTitle(app.frameWindow, kTitleName);
    WinInvalidateRect(client, nullptr, FALSE);
    return 0;
}
