// WM_PAINT of the main client window: the background and the separator line on a full
// redraw, then the drive row and the entry grid, each entry drawing itself when flagged for
// repaint; while a scan runs, the centred busy text instead of the lists.
#include "app/layout.h"

#include "app/state.h"
#include "items/fontmetrics.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "resources/stringtable.h"

#include <algorithm>
#include <string>

namespace {

constexpr ULONG kScanMutexWait = 180000;

// The lists are locked for the whole paint, in the program's lock order (scanMutex, then the
// drive row, then the file list), so the scan thread cannot rebuild one while it is drawn.
class PaintLocks {
public:
    PaintLocks()
    {
        AppState& app = App();
        DosRequestMutexSem(app.scanMutex, kScanMutexWait);
        if (app.driveList != nullptr)
            ItemListLock(app.driveList);
        if (app.fileList != nullptr)
            ItemListLock(app.fileList);
        busy_ = app.scanBusy != 0;
        DosReleaseMutexSem(app.scanMutex);
        drives_ = app.driveList;
        files_ = app.fileList;
    }
    ~PaintLocks()
    {
        if (files_ != nullptr)
            ItemListUnlock(files_);
        if (drives_ != nullptr)
            ItemListUnlock(drives_);
    }
    PaintLocks(const PaintLocks&) = delete;
    PaintLocks& operator=(const PaintLocks&) = delete;
    bool busy() const { return busy_; }

private:
    ItemList* drives_ = nullptr;
    ItemList* files_ = nullptr;
    bool busy_ = false;
};

// "Building File List (one moment, please) ..." in the middle of the window.
void PaintBusyText(HPS hps, const RECTL& update)
{
    const WindowLayout& layout = Layout();
    WinFillRect(hps, &update, CLR_BACKGROUND);
    const char* loaded = StringTableText(IDS_BUILDING_LIST);
    const std::string text = loaded != nullptr ? loaded : "";
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box);
    const LONG textWidth = box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
    const LONG rowHeight = std::max<LONG>(lineHeight, 1);
    POINTL at;
    at.x = std::max<LONG>(layout.width / 2 - textWidth / 2, 1);
    at.y = layout.height - rowHeight * ((layout.height / rowHeight) / 2);
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    GpiCharStringAt(hps, &at, LONG(text.size()), text.c_str());
}

// The background and the line between the drive row and the grid: solid under the mask "*",
// short-dashed under any other mask, so a filtered listing shows at a glance.
void PaintBackground(HPS hps, const RECTL& update)
{
    AppState& app = App();
    WinFillRect(hps, &update, CLR_BACKGROUND);
    if (app.driveList != nullptr)
        ItemListInvalidate(app.driveList);
    if (app.fileList != nullptr)
        ItemListInvalidate(app.fileList);
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    GpiSetLineType(hps, app.fileMask == "*" ? LINETYPE_SOLID : LINETYPE_SHORTDASH);
    const POINTL from{1, SeparatorY()};
    const POINTL to{Layout().width, SeparatorY()};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    GpiSetLineType(hps, LINETYPE_SOLID);
}

void PaintLists(HPS hps)
{
    AppState& app = App();
    const WindowLayout& layout = Layout();
    if (app.driveList != nullptr)
        ItemListPaint(app.driveList, hps, layout.height - 2, layout.width);
    if (app.fileList != nullptr)
        ItemListPaint(app.fileList, hps, layout.gridHeight, layout.width);
}

}  // namespace

MRESULT PaintClient(HWND client)
{
    AppState& app = App();
    WindowLayout& layout = Layout();
    RECTL update;
    HPS hps = WinBeginPaint(client, app.clientPS, &update);
    {
        PaintLocks locks;
        if (locks.busy()) {
            PaintBusyText(hps, update);
        } else {
            if (layout.fullRedraw || layout.forceFullRepaint)
                PaintBackground(hps, update);
            layout.fullRedraw = 1;
            layout.forceFullRepaint = 0;
            GpiSetColor(hps, SYSCLR_WINDOWTEXT);
            PaintLists(hps);
            // The paint after a long command ends its wait pointer.
            const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
            if (WinQueryPointer(HWND_DESKTOP) != arrow)
                WinSetPointer(HWND_DESKTOP, arrow);
        }
        WinEndPaint(hps);
    }
    return 0;
}
