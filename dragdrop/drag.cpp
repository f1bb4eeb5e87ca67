// The start of a drag and the configurable drop. A drag takes the Workplace Shell protocol
// (the desktop's drag and drop) when the protocol default and Alt differ in the program that
// has it, else the program's own: the mouse is captured and the drop is classified when
// button 2 is released.
#include "dragdrop/drag.h"

#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/pointerstate.h"
#include "core/shared.h"
#include "core/state.h"
#include "dragdrop/dragentries.h"
#include "dragdrop/dragprotocol.h"
#include "dragdrop/dropblock.h"
#include "dragdrop/dropservices.h"
#include "dragdrop/droptarget.h"
#include "dragdrop/wpsdrag.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "resources/stringids.h"

#include <string>
#include <vector>

namespace {

// Command ids of Move and Copy, sent to ourselves for a drop on our own drive or directory.
constexpr USHORT kMoveCommand = 287;
constexpr USHORT kCopyCommand = 288;
// The configurable protocol tells one entry from several, no more.
constexpr ULONG kCountLimit = 2;

POINTL PointOf(MPARAM point)
{
    return POINTL{SHORT(SHORT1FROMMP(point)), SHORT(SHORT2FROMMP(point))};
}

void ShowNoObjectsBox()
{
    ShowStringBox(HWND_DESKTOP, IDS_NO_DRAG_TITLE, IDS_NO_DRAG_TEXT, 1, MB_OK | MB_SYSTEMMODAL);
}

MRESULT RunWorkplaceShellDrag(HWND client)
{
    PointerInput& pointer = Pointer();
    pointer.dragCount = 0;
    pointer.wpsDragActive = 1;
    const ULONG ran = StartWpsDrag(client, App().dragList);
    WinUpdateWindow(HWND_DESKTOP);
    pointer.wpsDragActive = 0;
    TakeKeySnapshot();
    return ran != 0 ? MRESULT(0) : MRESULT(1);
}

std::vector<std::string> PathsOf(const ItemList* list)
{
    std::vector<std::string> paths;
    for (const Item* entry = list->first; entry != nullptr; entry = entry->next)
        paths.emplace_back(ItemName(entry));
    return paths;
}

void PushCurrentDirectory()
{
    if (DropServicesInUse().pushQuickDir)
        DropServicesInUse().pushQuickDir(App().currentPath);
}

// Code 1: the paths go to the other instance in a DropBlock, sent and waited for.
void SendDropList(HWND client, HWND target)
{
    AppState& app = App();
    const std::vector<std::string> paths = PathsOf(app.commandEntries);
    const ULONG size = DropBlockSize(paths, app.fileMask);
    void* block = nullptr;
    if (DosAllocSharedMem(&block, nullptr, size,
                          PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_TILE | OBJ_GIVEABLE | OBJ_GETTABLE) == NO_ERROR) {
        PID process = 0;
        TID thread = 0;
        WinQueryWindowProcess(target, &process, &thread);
        if (APIRET rc = DosGiveSharedMem(block, process, PAG_READ | PAG_WRITE); rc != NO_ERROR)
            LogFormatted("BAD Return Code from DosGiveSeg %ld", long(rc));
        FillDropBlock(static_cast<char*>(block), size, paths, app.fileMask);
        WinSendMsg(target, DD_DROP_LIST, MPFROMP(block), MPFROMHWND(client));
        DosFreeMem(block);
    }
    ItemListFree(&app.commandEntries);
    PushCurrentDirectory();
}

// Code 56: our own Copy or Move command, preset to the drive or directory dropped on.
void DropOnOwnDirectory(HWND client)
{
    AppState& app = App();
    app.dragFlag = 1;
    const bool copy = (app.ctrlDown != 0) != (app.dragCopyDefault != 0);
    const USHORT command = copy ? kCopyCommand : kMoveCommand;
    WinSendMsg(client, WM_COMMAND, MPFROM2SHORT(command, command), 0);
    ItemListFree(&app.commandEntries);
}

// Code 100 or more: the DROPLIST entry's command runs on the entries.
void DropOnTitledWindow(ULONG code)
{
    AppState& app = App();
    std::string command;
    for (const Item* entry = app.dropWindowList != nullptr ? app.dropWindowList->first : nullptr; entry != nullptr;
         entry = entry->next) {
        if (entry->tag == LONG(code)) {
            command = DropEntryCommand(ItemName(entry));
            break;
        }
    }
    if (DropServicesInUse().processCommand)
        DropServicesInUse().processCommand(command);
    else
        ItemListFree(&app.commandEntries);
    PushCurrentDirectory();
}

}  // namespace

MRESULT StartDrag(HWND client)
{
    AppState& app = App();
    PointerInput& pointer = Pointer();
    const bool workplaceShell = DragProtocolInUse().desktopDrag();
    if (app.dragList != nullptr)
        ItemListFree(&app.dragList);
    const ULONG count =
        workplaceShell ? CollectDragEntries(&app.dragList, 0) : CollectDragEntries(nullptr, kCountLimit);
    if (count == 0) {
        if (app.dragList != nullptr)
            ItemListFree(&app.dragList);
        pointer.skipMoves = 30000;
        ShowNoObjectsBox();
        pointer.dragCount = 0;
        pointer.skipMoves = 0;
        return MRESULT(0);
    }
    if (workplaceShell)
        return RunWorkplaceShellDrag(client);
    pointer.dragCount = USHORT(count);
    WinSetCapture(HWND_DESKTOP, client);
    return MRESULT(1);
}

ULONG DropTargetAt(HWND client, MPARAM point)
{
    return FindDropTarget(client, PointOf(point), RememberedDirectories::Ignore).code;
}

void DropAt(HWND client, MPARAM point)
{
    AppState& app = App();
    const DropTarget target = FindDropTarget(client, PointOf(point), RememberedDirectories::Use);
    const bool known =
        target.code == DROP_INSTANCE || target.code == DROP_OWN_DIRECTORY || target.code >= DROP_WINDOW_ENTRY;
    if (!known)
        return;
    if (app.commandEntries != nullptr)
        ItemListFree(&app.commandEntries);
    app.commandEntries = DropEntries();
    if (app.commandEntries == nullptr)
        return;
    if (target.code == DROP_INSTANCE)
        SendDropList(client, target.window);
    else if (target.code == DROP_OWN_DIRECTORY)
        DropOnOwnDirectory(client);
    else
        DropOnTitledWindow(target.code);
}
