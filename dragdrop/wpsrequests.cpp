// The requests a drop target sends back to the source of a desktop drag: discard (the entries
// go through the Delete command with its confirmation) and print (the dragged files are copied
// to the printer's port by the internal copy command); and opening a file as a desktop object.
#include "dragdrop/wpsdrag.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "core/workerboxes.h"
#include "dragdrop/dropservices.h"
#include "platform/pmdrag.h"
#include "platform/pmdlg.h"
#include "platform/pmspl.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

#include <string>
#include <vector>

namespace {

constexpr USHORT kDeleteCommand = 279;
constexpr LONG kDeviceLevel = 3;

}  // namespace

MRESULT PrintDraggedFiles(HWND client, MPARAM mp1, MPARAM mp2)
{
    AppState& app = App();
    const PRINTDEST* destination = PVOIDFROMMP<const PRINTDEST>(mp2);
    if (app.dragList == nullptr || destination == nullptr)
        return WinDefWindowProc(client, DM_PRINTOBJECT, mp1, mp2);
    ULONG needed = 0;
    ULONG rc = SplQueryDevice(nullptr, destination->pszPrinter, kDeviceLevel, nullptr, 0, &needed);
    if (rc != NERR_BufTooSmall)
        LogFormatted("SplQueryDevice Err=%ld, cbNeeded=%ld\n", long(rc), long(needed));
    if (needed == 0)
        return WinDefWindowProc(client, DM_PRINTOBJECT, mp1, mp2);
    std::vector<char> buffer(needed);
    rc = SplQueryDevice(nullptr, destination->pszPrinter, kDeviceLevel, buffer.data(), needed, &needed);
    const PRDINFO3* device = reinterpret_cast<const PRDINFO3*>(buffer.data());
    if (rc == NO_ERROR && device->pszLogAddr != nullptr && device->pszLogAddr[0] != '\0') {
        const std::string command = std::string(".copy / ") + device->pszLogAddr;
        if (app.commandEntries != nullptr)
            ItemListFree(&app.commandEntries);
        app.commandEntries = app.dragList;
        app.dragList = ItemListCreate();
        if (DropServicesInUse().processCommand)
            DropServicesInUse().processCommand(command);
    }
    return WinDefWindowProc(client, DM_PRINTOBJECT, mp1, mp2);
}

MRESULT DiscardDraggedFiles(HWND client, MPARAM, MPARAM)
{
    AppState& app = App();
    if (app.dragList == nullptr)
        return MRESULT(DRR_SOURCE);
    if (app.commandEntries != nullptr)
        ItemListFree(&app.commandEntries);
    app.commandEntries = app.dragList;
    app.dragList = nullptr;
    app.dragFlag = 1;
    WinPostMsg(client, WM_COMMAND, MPFROM2SHORT(kDeleteCommand, kDeleteCommand), 0);
    return MRESULT(DRR_SOURCE);
}

namespace {

// Why the default application did not open a file, from the opener's exit status.
std::string OpenFailureReason(int status)
{
    switch (status) {
    case 0: return "The desktop's opener (xdg-open) could not be started";
    case 2: return "The file is not there any more";
    case 3: return "No application is set up to open this kind of file";
    case 4: return "The application could not open it";
    default: return "The desktop's opener (xdg-open) failed with code " + std::to_string(status);
    }
}

// A file the default application could not open is reported, though the opener tells it only
// later, on a thread of its own.
void ShowOpenFailure(const std::string& path, int status)
{
    const std::string text = WithReason(kCannotOpenText + path, OpenFailureReason(status));
    ShowBoxOnWindowThread(
        [text] { return WinMessageBox(HWND_DESKTOP, App().frameWindow, text, kProgramTitle, 0, MB_OK | MB_ICONEXCLAMATION); },
        BoxWait::NoWait);
}

}  // namespace

void OpenObject(const std::string& path)
{
    WinSetObjectOpenFailed(ShowOpenFailure);
    const HOBJECT object = WinQueryObject(path);
    if (object == 0 || !WinSetObjectData(object, "OPEN=DEFAULT;PARAMETERS=" + path))
        ShowOpenFailure(path, object == 0 ? 2 : 0);
}
