// The start-up sequence, the message loop and the teardown. The order matters: the first scan
// is finished inside window creation, before the window is first shown; window creation also
// reads the profile (app/client.cpp).
#include "app/startup.h"
#include "core/program.h"

#include "app/cleanup.h"
#include "app/client.h"
#include "app/cmdline.h"
#include "core/diagnostics.h"
#include "app/startupdialog.h"
#include "core/state.h"
#include "files/scan.h"
#include "commands/command.h"
#include "config/listeditors.h"
#include "config/profile.h"
#include "dragdrop/title.h"
#include "items/drives.h"
#include "items/fileitem.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmres.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"
#include "resources/helptables.h"
#include "resources/resourceset.h"

#include <string>

static_assert(kMainFrameFlags ==
              (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_VERTSCROLL |
               FCF_SHELLPOSITION | FCF_ICON | FCF_ACCELTABLE));

namespace {

constexpr ULONG kMainResources = 280;  // menu, accelerator table and icon of the main window
constexpr ULONG kFallbackPathLength = 260;

}  // namespace

// The path buffers are sized from the system's maximum path length, before anything uses one.
bool SizePathBuffers()
{
    ULONG maxPath = kFallbackPathLength;
    APIRET rc = DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &maxPath, sizeof maxPath);
    if (CHECK_RC("DosQuerySysInfo", rc, NO_ERROR))
        return false;
    AppState& app = App();
    app.pathBufferSize = maxPath + 2;
    app.currentPath.reserve(app.pathBufferSize);
    app.workPath.reserve(app.pathBufferSize);
    app.profilePath.reserve(app.pathBufferSize);
    app.typeAhead.reserve(app.pathBufferSize);
    return true;
}

// The window system, the program's resources and the client class, which the main window needs.
bool StartWindowSystem(PFNWP clientProcedure)
{
    AppState& app = App();
    std::string error;
    if (!WinRegisterResources(Program().resources(), &error)) {
        LogLine("Cannot register the program's resources: " + error);
        return false;
    }
    RegisterHelpTables(Program().helpTables);
    // The custom menu is built by the list editors and runs its commands through the command
    // language, which sits above them: both are connected here, before the profile is read.
    SetCustomMenuBuilder(BuildCustomMenu);
    SetCommandRunner(ProcessCommand);
    FileItemRegisterKind();
    DriveKindRegister();
    WinSetRefusalReport([](const std::string& line) { LogLine(line); });
    app.anchorBlock = WinInitialize(0);
    if (app.anchorBlock == 0) {
        LogLine("Cannot initialise the window system");
        return false;
    }
    app.messageQueue = WinCreateMsgQueue(app.anchorBlock, 0);
    if (CHECK_RC("WinCreateMsgQueue", app.messageQueue != 0, TRUE))
        return false;
    BOOL registered = WinRegisterClass(app.anchorBlock, kClientClass, clientProcedure, CS_SIZEREDRAW, 0);
    return CHECK_RC("WinRegisterClass", registered, TRUE) == 0;
}

// The scan's hand-shake events and the log lock (created posted, that is free), then scanMutex.
bool CreateSemaphores()
{
    AppState& app = App();
    struct Event {
        HEV* handle;
        BOOL posted;
    };
    const Event events[] = {
        {&app.scanGo, FALSE},           {&app.scanStarted, FALSE}, {&app.scanDone, FALSE},
        {&app.sizeWindowClosed, FALSE}, {&app.logLock, TRUE},
    };
    for (const Event& event : events) {
        if (CHECK_RC("DosCreateEventSem", DosCreateEventSem(nullptr, event.handle, 0, event.posted), NO_ERROR))
            return false;
    }
    if (CHECK_RC("DosCreateMutexSem", DosCreateMutexSem(nullptr, &app.scanMutex, 0, FALSE), NO_ERROR))
        return false;
    DiagnosticsAttach(&app.profilePath, 0, app.logLock, app.anchorBlock);
    return true;
}

// The help instance. Without the library the program runs on without help.
void CreateHelpInstance()
{
    AppState& app = App();
    HELPINIT init = ProgramHelpInit(HELPTABLE_MAIN);
    app.helpInstance = WinCreateHelpInstance(app.anchorBlock, &init);
    if (app.helpInstance == 0 || init.ulReturnCode != 0)
        ShowHelpFileBox();
}

// The main window; its client's WM_CREATE runs the first scan before this returns.
bool CreateMainWindow()
{
    AppState& app = App();
    ULONG flags = kMainFrameFlags;
    HWND client = 0;
    app.frameWindow =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kClientClass, "", 0, 0, kMainResources, &client);
    if (app.frameWindow == 0 || client == 0) {
        LogLine("Cannot create the main window");
        return false;
    }
    app.clientWindow = client;
    ScanReportsTo(client);
    DiagnosticsAttach(&app.profilePath, app.clientWindow, app.logLock, app.anchorBlock);
    // What a copy killed half-way left in its target directories goes before anything else
    // is copied.
    DosSweepCopyTemporaries();
    return true;
}

void RunMessageLoop()
{
    const HAB hab = App().anchorBlock;
    QMSG message;
    while (WinGetMsg(hab, &message, 0, 0, 0))
        WinDispatchMsg(hab, &message);
}

// The end of a run: help, window, queue and anchor block go in the reverse order of the start.
void TearDown()
{
    AppState& app = App();
    if (app.helpInstance != 0)
        WinDestroyHelpInstance(app.helpInstance);
    app.helpInstance = 0;
    WinDestroyWindow(app.frameWindow);
    app.frameWindow = 0;
    WinDestroyMsgQueue(app.messageQueue);
    app.messageQueue = 0;
    WinTerminate(app.anchorBlock);
}

int OstrelMain(const std::vector<std::string>& words)
{
    if (!SizePathBuffers())
        return EXIT_FATAL;
    ApplyCommandLine(words);
    if (!StartWindowSystem(ClientWindowProc))
        return EXIT_FATAL;
    AppState& app = App();
    // The 16-bit program starts without the start-up window.
    app.startupDialog = Program().profile.startupDialog ? LoadStartupDialog() : 0;
    if (!CreateSemaphores())
        return EXIT_FATAL;
    CreateHelpInstance();
    if (!CreateMainWindow())
        return EXIT_FATAL;
    if (app.helpInstance != 0)
        WinAssociateHelpInstance(app.helpInstance, app.frameWindow);
    ShowStartArgumentFailure();
    RemoveLeftOverCommandFiles();
    RunMessageLoop();
    TearDown();
    return EXIT_NORMAL;
}
