// Dragging the main window's entries out as desktop objects: one item per entry of dragList,
// named by the container and the entry's path after it, offered with the file mechanism (the
// desktop gets file URLs), the discard mechanism and the print mechanism.
#include "dragdrop/wpsdrag.h"

#include "core/shared.h"
#include "core/state.h"
#include "files/listing.h"
#include "items/icons.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/stringids.h"
#include "resources/texts.h"

namespace {

void ShowDragError(ULONG stringId)
{
    std::string text;
    WinLoadString(App().anchorBlock, 0, stringId, text);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, kProgramTitle, 0, MB_OK | MB_ICONHAND);
}

bool OnFloppyDrive(const std::string& path)
{
    const char drive = path.empty() ? '\0' : path[0];
    return drive == 'A' || drive == 'B' || drive == 'a' || drive == 'b';
}

// The drag item of one entry at its index in the drag; false when it cannot be set.
bool SetEntryItem(HWND client, DRAGINFO* info, const Item* entry, ULONG index, const std::string& container, HSTR type,
                  HSTR rmf, HSTR containerName, USHORT control)
{
    const std::string path(TrimBlanks(ItemName(entry)));
    const std::string name = path.size() > container.size() ? path.substr(container.size()) : std::string();
    const HSTR nameHandle = DrgAddStrHandle(name);
    DRAGITEM item;
    item.hwndItem = client;
    item.ulItemID = index;
    item.hstrType = type;
    item.hstrRMF = rmf;
    item.hstrContainerName = containerName;
    item.hstrSourceName = nameHandle;
    item.hstrTargetName = nameHandle;
    item.fsControl = control;
    item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE;
    return DrgSetDragitem(info, &item, sizeof item, index) != FALSE;
}

}  // namespace

std::string WpsContainer()
{
    const AppState& app = App();
    return app.treeMode ? app.currentPath.substr(0, 2) : app.currentPath;
}

ULONG StartWpsDrag(HWND client, ItemList* entries)
{
    const ULONG count = entries != nullptr ? ItemListCount(entries) : 0;
    DRAGINFO* info = count > 0 ? DrgAllocDraginfo(count) : nullptr;
    if (info == nullptr)
        return 0;
    const HSTR type = DrgAddStrHandle(WPS_ITEM_TYPE);
    const HSTR rmf = DrgAddStrHandle(WPS_SOURCE_RMF);
    const std::string container = WpsContainer();
    const USHORT control = OnFloppyDrive(App().currentPath) ? DC_REMOVEABLEMEDIA : 0;
    const HSTR containerName = DrgAddStrHandle(container);
    ULONG index = 0;
    for (const Item* entry = entries->first; entry != nullptr; entry = entry->next, ++index) {
        if (!SetEntryItem(client, info, entry, index, container, type, rmf, containerName, control)) {
            ShowDragError(IDS_DRAG_SET_ITEM_ERROR);
            DrgFreeDraginfo(info);
            return 0;
        }
    }
    DRAGIMAGE image;
    image.hImage = count == 1 ? filePointer : multiFilePointer;
    image.fl = DRG_ICON;
    image.cxOffset = -15;
    image.cyOffset = -15;
    info->hwndSource = client;
    info->usOperation = DO_DEFAULT;
    TakeKeySnapshot();
    DrgDrag(client, info, &image, 1, VK_BUTTON2, nullptr);
    // The desktop's programs take their copy of the names during the drop: ours go now.
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
    return 1;
}
