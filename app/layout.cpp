// WM_SIZE of the main client window: the first size of the run with the saved position, the
// correction of a size that is the frame's own, the client's size, the layout of the drive row
// and of the entry grid below it, the scroll bar, the title, and the end of the start-up dialog.
#include "app/layout.h"

#include "resources/messages.h"
#include "core/state.h"
#include "config/winpos.h"
#include "dragdrop/title.h"
#include "items/diskitem.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

namespace {

// How long a test of scanBusy waits for the scan thread to let go of scanMutex.
constexpr ULONG kScanMutexWait = 180000;

// The start-up dialog stays until the window has its first ordinary size.
void CloseStartupDialog()
{
    AppState& app = App();
    if (app.startupDialog == 0)
        return;
    WinPostMsg(app.startupDialog, WM_CLOSE, 0, 0);
    app.startupDialog = 0;
}

// The drive row first, since the grid's height follows from its rows. A layout shows the
// first row again, so rows still waiting to be scrolled belong to the old layout and go.
void LayOutLists()
{
    AppState& app = App();
    WindowLayout& layout = Layout();
    if (app.driveList != nullptr)
        ItemListLayout(app.driveList, app.clientPS, layout.width);
    layout.gridHeight = layout.height - (DriveRows() * DriveRowHeight() + 10);
    if (app.fileList != nullptr)
        ItemListLayout(app.fileList, app.clientPS, layout.width);
    layout.topRow = 0;
    layout.pendingRows = 0;
}

// A size equal to the frame's own is the frame's size handed to the client (a restored
// position does that): the client takes the part inside the borders, below the title bar and
// the menu and left of the scroll bar, and hears its real size. False for an ordinary size.
bool CorrectFrameSize(HWND client, LONG width, LONG height)
{
    AppState& app = App();
    SWP frame;
    if (app.frameWindow == 0 || !WinQueryWindowPos(app.frameWindow, &frame) || frame.cx != width)
        return false;
    const LONG cxBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    const LONG cyBorder = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    WindowLayout& layout = Layout();
    layout.width = width - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) - 2 * cxBorder;
    layout.height = height - WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) -
        2 * cyBorder - 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
    const ULONG flags = ((frame.fl | SWP_MOVE | SWP_SIZE) ^ SWP_NOADJUST) &
        (SWP_MOVE | SWP_SIZE | SWP_NOADJUST | SWP_NOREDRAW | SWP_SHOW);
    WinSetWindowPos(client, 0, cxBorder, cyBorder, layout.width, layout.height, flags);
    WinSendMsg(client, WM_SIZE, ClientSizeParam(), ClientSizeParam());
    return true;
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
    if (app.firstSize != 0) {
        app.firstSize = 0;
        if (RestoreWindowPosition(client))
            return 0;
    }
    CloseStartupDialog();
    layout.width = SHORT1FROMMP(newSize);
    layout.height = SHORT2FROMMP(newSize);
    if (CorrectFrameSize(client, layout.width, layout.height))
        return 0;
    if (!ScanIsBusy()) {
        LayOutLists();
        WinSendMsg(client, UM_SCROLLBAR_RESET, 0, 0);
    }
    layout.forceFullRepaint = 1;
    SetWindowTitle(app.frameWindow, kProgramTitle);
    WinInvalidateRect(client, nullptr, FALSE);
    return 0;
}
