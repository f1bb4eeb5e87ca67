// WM_PAINT of the main client window: the background and the separator line on a full
// redraw, the pending rows of the grid scrolled by copying its pixels, then the drive row and
// the entry grid, each entry drawing itself only when flagged for repaint; while a scan runs,
// the centred busy text instead of the lists.
#include "resources/commandids.h"
#include "app/layout.h"

#include "app/menustate.h"
#include "core/state.h"
#include "files/sort.h"
#include "items/fontmetrics.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "resources/stringtable.h"

#include <algorithm>
#include <cstdlib>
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

LONG RowHeight()
{
    return std::max<LONG>(lineHeight, 1);
}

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
    POINTL at;
    at.x = std::max<LONG>(layout.width / 2 - textWidth / 2, 1);
    at.y = layout.height - RowHeight() * ((layout.height / RowHeight()) / 2);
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
    // A laid-out listing needs only the entries in view flagged: those outside keep the
    // flag until they are drawn.
    if (app.fileList != nullptr && !ItemListInvalidateVisible(app.fileList, Layout().gridHeight, Layout().width))
        ItemListInvalidate(app.fileList);
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    GpiSetLineType(hps, app.fileMask == "*" ? LINETYPE_SOLID : LINETYPE_SHORTDASH);
    const POINTL from{1, SeparatorY()};
    const POINTL to{Layout().width, SeparatorY()};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    GpiSetLineType(hps, LINETYPE_SOLID);
}

// The grid's whole rows, in window coordinates: the band whose pixels scrolling moves. Its top
// is the grid's top edge and its bottom the lowest edge of a whole row; below it lies at most
// a part of a row, which is never drawn.
struct RowBand {
    LONG bottom = 0;  // pels
    LONG top = 0;     // pels, exclusive
    LONG rows = 0;    // whole rows in the band
};

RowBand GridBand()
{
    RowBand band;
    band.top = Layout().gridHeight;
    band.rows = std::max<LONG>(band.top / RowHeight(), 0);
    band.bottom = band.top - band.rows * RowHeight();
    return band;
}

// Moves fileList by up to `rows` rows (positive towards the end) and answers how many it
// really moved: at either end of the listing it stops.
LONG MoveListRows(ItemList* files, LONG rows)
{
    const LONG gridHeight = Layout().gridHeight;
    LONG moved = 0;
    for (LONG step = 0; step < std::abs(rows); ++step) {
        const LONG before = files->scrollTop;
        if (rows > 0)
            ItemListLineDown(files, gridHeight);
        else
            ItemListLineUp(files);
        if (files->scrollTop == before)
            break;
        ++moved;
    }
    return rows > 0 ? moved : -moved;
}

// Copies the band's pixels `rows` rows up (positive: the listing moves towards its end) or
// down, and clears the strip that is uncovered.
void CopyRows(HPS hps, const RowBand& band, LONG rows)
{
    const LONG width = Layout().width;
    const LONG shift = std::abs(rows) * RowHeight();
    RECTL strip;
    if (rows > 0) {
        const POINTL points[3] = {{0, band.bottom + shift}, {width, band.top}, {0, band.bottom}};
        if (band.bottom + shift < band.top)
            GpiBitBlt(hps, hps, 3, points, ROP_SRCCOPY, BBO_IGNORE);
        strip = RECTL{0, 0, width, std::min(band.bottom + shift, band.top)};
    } else {
        const POINTL points[3] = {{0, band.bottom}, {width, band.top - shift}, {0, band.bottom + shift}};
        if (band.top - shift > band.bottom)
            GpiBitBlt(hps, hps, 3, points, ROP_SRCCOPY, BBO_IGNORE);
        strip = RECTL{0, std::max(band.top - shift, band.bottom), width, band.top};
    }
    WinFillRect(hps, &strip, SYSCLR_WINDOW);
}

// Entries that were outside the grid before the scroll and are inside it now are drawn.
void FlagEntriesComingIntoView(ItemList* files, const RECTL& before)
{
    const WindowLayout& layout = Layout();
    ItemListFlagComingIntoView(files, before, ItemListVisibleArea(files, layout.gridHeight, layout.width));
}

// The rows the scroll commands left pending, applied by copying pixels in steps: one step for
// all of them, or steps of two rows less than the grid holds when they are more than that.
void ApplyPendingRows(HPS hps)
{
    WindowLayout& layout = Layout();
    ItemList* files = App().fileList;
    LONG remaining = layout.pendingRows;
    layout.pendingRows = 0;
    if (remaining == 0 || files == nullptr || files->height < 0)
        return;
    const RowBand band = GridBand();
    const RECTL before = ItemListVisibleArea(files, layout.gridHeight, layout.width);
    while (remaining != 0) {
        LONG step = std::abs(remaining);
        if (step > band.rows)
            step = std::max<LONG>(band.rows - 2, 1);
        if (remaining < 0)
            step = -step;
        const LONG moved = MoveListRows(files, step);
        if (moved == 0)
            break;
        CopyRows(hps, band, moved);
        remaining = moved == step ? remaining - step : 0;
    }
    layout.topRow = ItemListScrolledRows(files);
    FlagEntriesComingIntoView(files, before);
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

// The paint after a long command ends its wait pointer.
void ShowArrow()
{
    const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
    if (WinQueryPointer(HWND_DESKTOP) != arrow)
        WinSetPointer(HWND_DESKTOP, arrow);
}

void PaintWindow(HPS hps, const RECTL& update)
{
    WindowLayout& layout = Layout();
    if (layout.fullRedraw || layout.forceFullRepaint)
        PaintBackground(hps, update);
    layout.fullRedraw = 1;
    layout.forceFullRepaint = 0;
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    ApplyPendingRows(hps);
    PaintLists(hps);
    ShowArrow();
}

// The path order belongs to the tree view; once the view is left, the listing the scan has
// just sorted is shown by name. The scan's sort may have turned the order to the name order
// already, before this paint; the check mark follows it all the same.
void LeavePathOrder()
{
    AppState& app = App();
    if (app.treeMode != 0)
        return;
    if (app.sortOrder == SORT_PATH || (app.sortOrder == SORT_NAME && MenuItemChecked(IDM_SORT_NAME) == 0))
        SetSortOrder(SORT_NAME);
}

}  // namespace

MRESULT PaintClient(HWND client)
{
    AppState& app = App();
    RECTL update;
    HPS hps = WinBeginPaint(client, app.clientPS, &update);
    PaintLocks locks;
    if (locks.busy())
        PaintBusyText(hps, update);
    else
        PaintWindow(hps, update);
    WinEndPaint(hps);
    LeavePathOrder();
    return 0;
}
