// The main client window's procedure and the handlers of the messages that start the window,
// follow the directory scan and end the program. Messages without a case here go to the
// default procedure. Window thread only.
#include "app/client.h"

#include "app/cleanup.h"
#include "app/clientnotices.h"
#include "app/commands.h"
#include "core/diagnostics.h"
#include "app/diskwatch.h"
#include "app/dropsetup.h"
#include "app/keyboard.h"
#include "app/layout.h"
#include "resources/messages.h"
#include "app/mouse.h"
#include "app/scroll.h"
#include "app/selection.h"
#include "core/shared.h"
#include "core/state.h"
#include "core/workerboxes.h"
#include "commands/dosbox.h"
#include "config/fontservice.h"
#include "config/netdrives.h"
#include "config/profile.h"
#include "config/winpos.h"
#include "dragdrop/droplist.h"
#include "dragdrop/title.h"
#include "dragdrop/wpsdrag.h"
#include "files/dirpath.h"
#include "files/filemask.h"
#include "files/scan.h"
#include "items/drives.h"
#include "items/fonts.h"
#include "items/icons.h"
#include "platform/doscalls.h"
#include "platform/pmgpi.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

#include <string>

namespace {

// How long window creation waits for the first scan.
constexpr ULONG kFirstScanWait = 120000;

// From a probe's thread: the window hears of it on its own.
void PostDriveAnswer()
{
    const HWND client = App().clientWindow;
    if (client != 0)
        WinPostMsg(client, UM_DRIVE_ANSWER, 0, 0);
}

// WM_CREATE: a micro presentation space in pels on the window's device context, kept for the
// window's life so every paint and measure uses the same font; its measures are taken now.
void CreateClientSpace(HWND hwnd)
{
    AppState& app = App();
    const HDC dc = WinOpenWindowDC(hwnd);
    const SIZEL size{0, 0};
    app.clientPS = GpiCreatePS(app.anchorBlock, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    QueryFontMetrics(app.clientPS);
}

// WM_CREATE: the first full scan runs before the window is first shown, so it never shows empty.
void RunFirstScan(HWND hwnd)
{
    AppState& app = App();
    RequestFullScan();
    if (DosWaitEventSem(app.scanDone, kFirstScanWait) != NO_ERROR) {
        LogLine("Timed out waiting for Scan to Finish (WM_CREATE)");
        WinPostMsg(hwnd, UM_INTERNAL_ERROR, 0, 0);
    }
    ULONG posts = 0;
    DosResetEventSem(app.scanDone, &posts);
}

// WM_CREATE. The state's client handle is not known yet: this window's own handle is used.
// A mask from the command line is kept aside while the profile is read, so that it wins over
// the stored MASK for this run.
MRESULT CreateClient(HWND hwnd)
{
    AppState& app = App();
    app.frameWindow = WinQueryWindow(hwnd, QW_PARENT);
    app.scrollBar = WinWindowFromID(app.frameWindow, FID_VERTSCROLL);
    InstallDropServices();
    CreateClientSpace(hwnd);
    LoadDriveBitmaps();
    // A window without its scan thread could never show a listing: creation fails, and the
    // program ends with exit code 99.
    if (FileScanStart() != NO_ERROR)
        return 1;
    DosSetDriveNotice(PostDriveAnswer);
    WorkerBoxesStart();
    const std::string commandLineMask = app.fileMask;
    LocateProfile(hwnd);
    LoadPreferences();
    if (app.maskFromCommandLine)
        InstallFileMask(commandLineMask);
    if (app.startupDialog != 0)
        WinSendMsg(app.startupDialog, UM_STARTUP_DRIVES, 0, 0);
    RunFirstScan(hwnd);
    LoadDisplayFont();
    FontServiceInUse().apply();
    TakeKeySnapshot();
    FollowDiskStart(hwnd);
    RestoreNetworkDrives(hwnd);
    WinPostMsg(hwnd, UM_TAKE_FOCUS, 0, 0);
    return 0;
}

MRESULT ShowScanStarted()
{
    const HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    if (WinQueryPointer(HWND_DESKTOP) != wait)
        WinSetPointer(HWND_DESKTOP, wait);
    WinInvalidateRect(App().clientWindow, nullptr, FALSE);  // the busy text replaces the stale lists
    FollowDiskScanStarted();
    return 0;
}

// The scan has rebuilt the lists: new title, new layout, everything drawn again, at once.
MRESULT ShowScanFinished(HWND hwnd)
{
    Layout().forceFullRepaint = 1;
    SetWindowTitle(App().frameWindow, kProgramTitle);
    WinSendMsg(hwnd, WM_SIZE, Layout().previousSize, ClientSizeParam());
    PlaceCursorOnCameFrom(hwnd);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    // Shown before the watches on disk are set up: a tree view's thousands of directories
    // take a while to watch.
    WinUpdateWindow(hwnd);
    FollowDiskScanFinished(hwnd);
    return 0;
}

// A drive stopped answering or answers again: the title says which, and a listing left
// empty by the silence of its drive is read again once the drive answers.
MRESULT DriveAnswerChanged(HWND hwnd)
{
    AppState& app = App();
    SetWindowTitle(app.frameWindow, kProgramTitle);
    if (!app.currentPath.empty() && !DriveIsSilent(app.currentPath[0]) && ScanLeftSilent() && !ScanIsBusy())
        RequestFullScan();
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

MRESULT TakeFocus(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WinSetFocus(HWND_DESKTOP, hwnd);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// WM_DESTROY: the presentation space goes with the window, and so does the task-list entry,
// so that other instances no longer count this one while it ends. Internal errors raised
// from now on end the program at once, as there is no window left to show their box.
MRESULT DestroyClient()
{
    AppState& app = App();
    FollowDiskStop(app.clientWindow);
    DiagnosticsAttach(&app.profilePath, 0, app.logLock, app.anchorBlock);
    ScanReportsTo(0);
    app.clientWindow = 0;
    if (app.clientPS != 0)
        GpiDestroyPS(app.clientPS);
    app.clientPS = 0;
    if (switchHandle != 0)
        WinRemoveSwitchEntry(switchHandle);
    switchHandle = 0;
    return 0;
}

}  // namespace

MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE: return CreateClient(hwnd);
    case WM_SIZE: return SizeClient(hwnd, mp1, mp2);
    case WM_PAINT: return PaintClient(hwnd);
    case WM_VSCROLL: return ScrollClient(hwnd, msg, mp1, mp2);
    case UM_SCROLLBAR_RESET:
    case UM_SCROLLBAR_UPDATE: return UpdateScrollBarFromList(hwnd, msg, mp1, mp2);
    case WM_COMMAND: return ClientCommand(hwnd, mp1, mp2);
    case WM_CLOSE: return CloseMainWindow(hwnd);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, mp1, mp2);
    case WM_BUTTON1DOWN: return OnButton1Down(hwnd, mp1, mp2);
    case WM_BUTTON1UP: return OnButton1Up(hwnd, mp1, mp2);
    case WM_BUTTON1DBLCLK: return OnButton1DblClk(hwnd, mp1, mp2);
    case WM_BUTTON2DOWN: return OnButton2Down(hwnd, mp1, mp2);
    case WM_BUTTON2UP: return OnButton2Up(hwnd, mp1, mp2);
    case WM_BUTTON2DBLCLK: return OnButton2DblClk(hwnd, mp1, mp2);
    case WM_CHAR: return OnChar(hwnd, mp1, mp2);
    case WM_DESTROY: return DestroyClient();
    case UM_TEMPFILE_CLEANUP: return CleanUpTempFiles(hwnd, mp1);
    case UM_DOS_BOX_BUSY:
    case UM_DOS_BOX_ERROR:
    case UM_DOS_BOX_MISSING: return ShowDosBoxFailure(msg);
    case UM_SCAN_STARTED: return ShowScanStarted();
    case UM_SCAN_FINISHED: return ShowScanFinished(hwnd);
    case UM_INTERNAL_ERROR: InternalErrorStop();
    case UM_TAKE_FOCUS: return TakeFocus(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS: return ClientSetFocus(hwnd, mp1, mp2);
    case WM_FOCUSCHANGE: return ClientFocusChange(hwnd, mp1, mp2);
    case UM_KEY_SNAPSHOT: return ClientKeySnapshot();
    case HM_ERROR: return ClientHelpError(hwnd, mp1, mp2);
    case HM_QUERY_KEYS_HELP: return ClientKeysHelpPanel();
    case DD_QUERY_INSTANCE: return ClientQueryInstance();
    case DD_DROP_LIST: return ReceiveDropList(hwnd, mp1, mp2);
    case DM_DRAGOVER: return WpsDragOver(hwnd, PVOIDFROMMP<DRAGINFO>(mp1));
    case DM_DROP: return WpsDrop(hwnd, PVOIDFROMMP<DRAGINFO>(mp1));
    case DM_PRINTOBJECT: return PrintDraggedFiles(hwnd, mp1, mp2);
    case DM_DISCARDOBJECT: return DiscardDraggedFiles(hwnd, mp1, mp2);
    case UM_SAVE_POSITION: return SavePositionRequested(hwnd);
    case UM_DISK_CHANGED: return FollowDiskChanged(hwnd);
    case UM_DRIVE_ANSWER: return DriveAnswerChanged(hwnd);
    case UM_NET_DRIVE_MAPPED: return NetworkDriveMapped(hwnd, mp1);
    case WM_TIMER: return FollowDiskTimer(hwnd, msg, mp1, mp2);
    case WM_SAVEAPPLICATION: return SaveApplication(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
