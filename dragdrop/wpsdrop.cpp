// Files dragged over and dropped on the main window: the operation and the drop indicator of
// DM_DRAGOVER, and DM_DROP: a drag of our own onto a drive button or a directory entry starts
// the Copy or Move command preset there; files of another window go into the current
// directory through the copy engine after the Drop Transfer dialog; items the source has to
// render are asked for with DM_RENDER, retried while the source asks for it.
#include "dragdrop/wpsdrag.h"

#include "core/shared.h"
#include "core/state.h"
#include "dragdrop/dragprotocol.h"
#include "dragdrop/droplist.h"
#include "dragdrop/dropservices.h"
#include "dragdrop/droptarget.h"
#include "dragdrop/droptransfer.h"
#include "dragdrop/wpsfiles.h"
#include "files/listing.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/stringids.h"
#include "resources/texts.h"

namespace {

constexpr USHORT kMoveCommand = 287;
constexpr USHORT kCopyCommand = 288;
constexpr ULONG kContainerLength = 260;
constexpr ULONG kNameLength = 256;
constexpr ULONG kRenderRetryTimer = 0x7D02;
constexpr ULONG kRenderRetryWait = 1000;
constexpr int kRenderSends = 3;

void ShowDragError(ULONG stringId)
{
    std::string text;
    WinLoadString(App().anchorBlock, 0, stringId, text);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, kProgramTitle, 0, MB_OK | MB_ICONHAND);
}

bool OnFloppyDrive()
{
    const std::string& path = App().currentPath;
    const char drive = path.empty() ? '\0' : path[0];
    return drive == 'A' || drive == 'B' || drive == 'a' || drive == 'b';
}

bool CtrlDown()
{
    return (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0;
}

// A name of an item; false (with message 8004) when it is empty.
bool QueryName(HSTR handle, ULONG length, std::string& name)
{
    std::string buffer(length, '\0');
    const ULONG got = DrgQueryStrName(handle, length, buffer.data());
    if (got == 0) {
        ShowDragError(IDS_DRAG_QUERY_EMPTY);
        return false;
    }
    name.assign(buffer.data(), got);
    return true;
}

// The operation of a default drag: by the container of the first item.
bool DefaultOperation(DRAGINFO* info, USHORT& operation)
{
    DRAGITEM* first = DrgQueryDragitemPtr(info, 0);
    std::string container;
    if (first == nullptr || !QueryName(first->hstrContainerName, kContainerLength, container))
        return false;
    const std::string& current = App().currentPath;
    if (!current.empty() && container[0] == current[0])
        operation = DO_MOVE;
    else if (OnFloppyDrive())
        operation = DO_COPY;
    else
        operation = (first->fsControl & DC_REMOVEABLEMEDIA) || CtrlDown() ? DO_COPY : DO_MOVE;
    return true;
}

// A drop is taken only when every item allows the operation and offers the file mechanism.
USHORT DropIndicator(DRAGINFO* info, USHORT operation)
{
    const ULONG count = DrgQueryDragitemCount(info);
    for (ULONG i = 0; i < count; ++i) {
        const DRAGITEM* item = DrgQueryDragitemPtr(info, i);
        const bool allowed = ((item->fsSupportedOps & DO_COPYABLE) && operation == DO_COPY) ||
            ((item->fsSupportedOps & DO_MOVEABLE) && operation == DO_MOVE);
        if (!allowed)
            return DOR_NODROPOP;
        if (!DrgVerifyRMF(item, "DRM_OS2FILE", "DRF_UNKNOWN"))
            return DOR_NEVERDROP;
    }
    return DOR_DROP;
}

// With Copy as the default drop action, Ctrl alone decides at the drop.
void AdjustOperation()
{
    if (App().dragCopyDefault == 1)
        DropOperation() = CtrlDown() ? DO_MOVE : DO_COPY;
}

void ReleaseDrop(DRAGINFO* info)
{
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
}

// Our own drag dropped on our window: handled as a move or copy within the program.
MRESULT DropFromOwnWindow(HWND client, DRAGINFO* info)
{
    AppState& app = App();
    POINTL point{info->xDrop, info->yDrop};
    WinMapWindowPoints(HWND_DESKTOP, client, &point, 1);
    app.presetDestination.clear();
    const MPARAM at = MPFROM2SHORT(USHORT(point.x), USHORT(point.y));
    const DropServices& services = DropServicesInUse();
    Item* button = services.driveButtonAt ? services.driveButtonAt(at) : nullptr;
    Item* entry = button == nullptr && services.entryAt ? services.entryAt(at) : nullptr;
    if (button != nullptr && button->tag != TAG_PARENT) {
        app.presetDestination = DriveDropDirectory(char(button->tag), RememberedDirectories::Use);
    } else if (entry != nullptr && entry->tag == TAG_DIRECTORY) {
        const char* name = ItemFileName(entry);
        app.presetDestination = app.currentPath + std::string(TrimBlanks(name != nullptr ? name : ""));
    } else {
        ReleaseDrop(info);
        return 0;
    }
    app.dragFlag = 1;
    TakeKeySnapshot();
    AdjustOperation();
    const USHORT command = DropOperation() == DO_MOVE ? kMoveCommand : kCopyCommand;
    WinPostMsg(client, WM_COMMAND, MPFROM2SHORT(command, command), 0);
    ReleaseDrop(info);
    return 0;
}

// Waits for the retry timer while the other messages go on.
void WaitForRetry(HWND client)
{
    AppState& app = App();
    WinStartTimer(app.anchorBlock, client, kRenderRetryTimer, kRenderRetryWait);
    QMSG message{};
    while (WinGetMsg(app.anchorBlock, &message, 0, 0, 0)) {
        if (message.hwnd == client && message.msg == WM_TIMER && ULONG(message.mp1) == kRenderRetryTimer)
            break;
        WinDispatchMsg(app.anchorBlock, &message);
    }
    WinStopTimer(app.anchorBlock, client, kRenderRetryTimer);
    if (message.msg == WM_QUIT)
        WinPostMsg(0, WM_QUIT, 0, 0);
}

// The source renders each item into the current directory; the transfer follows from there.
MRESULT RenderDroppedItems(HWND client, DRAGINFO* info)
{
    const ULONG count = DrgQueryDragitemCount(info);
    DRAGTRANSFER* transfers = DrgAllocDragtransfer(count);
    if (transfers == nullptr)
        return 0;
    for (ULONG i = 0; i < count; ++i) {
        DRAGITEM* item = DrgQueryDragitemPtr(info, i);
        std::string name;
        if (item == nullptr || !QueryName(item->hstrTargetName, kNameLength, name)) {
            DrgFreeDragtransfer(&transfers[i]);
            continue;
        }
        std::string target = App().currentPath;
        while (!target.empty() && target.back() == '\\')
            target.pop_back();
        const std::size_t lead = name.find_first_not_of('\\');
        target += "\\" + (lead == std::string::npos ? std::string() : name.substr(lead));
        DRAGTRANSFER& transfer = transfers[i];
        transfer.hwndClient = client;
        transfer.pditem = item;
        transfer.hstrSelectedRMF = DrgAddStrHandle(WPS_RENDER_RMF);
        transfer.hstrRenderToName = DrgAddStrHandle(target);
        transfer.ulTargetInfo = 0;
        transfer.usOperation = info->usOperation;
        transfer.fsReply = 0;
        bool rendered = false;
        for (int send = 1; send <= kRenderSends; ++send) {
            if (DrgSendTransferMsg(item->hwndItem, DM_RENDER, MPFROMP(&transfer), 0)) {
                rendered = true;
                break;
            }
            if (!(transfer.fsReply & DMFL_RENDERRETRY) || send == kRenderSends)
                break;
            transfer.fsReply = 0;
            WaitForRetry(client);
        }
        DrgDeleteStrHandle(transfer.hstrSelectedRMF);
        DrgDeleteStrHandle(transfer.hstrRenderToName);
        DrgFreeDragtransfer(&transfer);
        (void)rendered;
    }
    return 0;
}

// The program without the desktop's drag and drop takes nothing dropped from it: the drag
// is refused where it enters, and what it was handed is freed.
MRESULT RefuseDesktopDrag(DRAGINFO* info, ULONG msg)
{
    if (!DrgAccessDraginfo(info))
        return msg == DM_DRAGOVER ? MRFROM2SHORT(DOR_NEVERDROP, 0) : MRESULT(0);
    if (msg == DM_DROP) {
        ReleaseDrop(info);
        return 0;
    }
    DrgFreeDraginfo(info);
    return MRFROM2SHORT(DOR_NEVERDROP, 0);
}

}  // namespace

USHORT& DropOperation()
{
    static USHORT operation = DO_MOVE;
    return operation;
}

MRESULT WpsDragOver(HWND client, DRAGINFO* info)
{
    return DragProtocolInUse().dragOver(client, info);
}

MRESULT WpsDrop(HWND client, DRAGINFO* info)
{
    return DragProtocolInUse().drop(client, info);
}

MRESULT RefuseDesktopDragOver(HWND, DRAGINFO* info)
{
    return RefuseDesktopDrag(info, DM_DRAGOVER);
}

MRESULT RefuseDesktopDrop(HWND, DRAGINFO* info)
{
    return RefuseDesktopDrag(info, DM_DROP);
}

MRESULT TakeDesktopDragOver(HWND, DRAGINFO* info)
{
    if (!DrgAccessDraginfo(info)) {
        ShowDragError(IDS_DRAG_ACCESS_ERROR);
        return MRFROM2SHORT(DOR_NODROPOP, 0);
    }
    USHORT& operation = DropOperation();
    operation = DO_MOVE;
    switch (info->usOperation) {
    case DO_COPY:
    case DO_MOVE: operation = info->usOperation; break;
    case DO_DEFAULT:
        if (!DefaultOperation(info, operation))
            return MRFROM2SHORT(DOR_NODROPOP, 0);
        break;
    case DO_UNKNOWN:
        if (!DrgFreeDraginfo(info))
            ShowDragError(IDS_DRAG_FREE_ERROR);
        return MRFROM2SHORT(DOR_NODROPOP, 0);
    default: break;
    }
    const USHORT indicator = DropIndicator(info, operation);
    if (DrgFreeDraginfo(info) || ERRORIDERROR(WinGetLastError(App().anchorBlock)) == PMERR_SOURCE_SAME_AS_TARGET)
        return MRFROM2SHORT(indicator, operation);
    ShowDragError(IDS_DRAG_FREE_ERROR);
    return MRFROM2SHORT(DOR_NODROPOP, 0);
}

MRESULT TakeDesktopDrop(HWND client, DRAGINFO* info)
{
    if (!DrgAccessDraginfo(info)) {
        ShowDragError(IDS_DRAG_ACCESS_ERROR);
        return 0;
    }
    if (info->hwndSource == client)
        return DropFromOwnWindow(client, info);
    const DRAGITEM* first = DrgQueryDragitemPtr(info, 0);
    if (first != nullptr && first->hstrSourceName != 0) {
        TakeKeySnapshot();
        AdjustOperation();
        StartWpsDropTransfer(client, info, DropOperation());
        return 0;
    }
    MRESULT result = RenderDroppedItems(client, info);
    ReleaseDrop(info);
    return result;
}

void StartWpsDropTransfer(HWND client, DRAGINFO* info, USHORT operation)
{
    (void)client;
    AppState& app = App();
    if (app.transferActive) {
        ShowTransferInProgress();
        ReleaseDrop(info);
        return;
    }
    app.copyChoice = operation == DO_COPY ? 1 : 0;
    if (RunDropTransferDialog() != ID_DROP_OK) {
        ReleaseDrop(info);
        return;
    }
    DroppedFiles files;
    files.copy = app.copyChoice;
    files.notifyWindow = info->hwndSource;
    const ULONG count = DrgQueryDragitemCount(info);
    for (ULONG i = 0; i < count; ++i) {
        DRAGITEM item;
        if (!DrgQueryDragitem(info, sizeof item, &item, i)) {
            ShowDragError(IDS_DRAG_QUERY_ITEM_ERROR);
            continue;
        }
        if (item.hstrSourceName == 0 || item.hstrTargetName == 0 || item.hstrContainerName == 0)
            continue;
        std::string container;
        std::string source;
        if (!QueryName(item.hstrContainerName, kContainerLength, container) ||
            !QueryName(item.hstrSourceName, kNameLength, source))
            continue;
        AddDroppedFile(files, container, source);
    }
    if (files.entries.empty()) {
        ReleaseDrop(info);
        return;
    }
    StartDroppedFilesTransfer(files);
    for (ULONG i = 0; i < count; ++i) {
        DRAGITEM item;
        if (!DrgQueryDragitem(info, sizeof item, &item, i)) {
            ShowDragError(IDS_DRAG_QUERY_ITEM_ERROR);
            continue;
        }
        DrgSendTransferMsg(item.hwndItem, DM_ENDCONVERSATION, MPARAM(item.ulItemID),
                           MPFROMSHORT(DMFL_TARGETSUCCESSFUL));
    }
    const bool deleted = DrgDeleteDraginfoStrHandles(info) != FALSE;
    if (!DrgFreeDraginfo(info) || !deleted)
        ShowDragError(IDS_DRAG_MANIPULATION_ERROR);
}
