// Scroll commands of the entry grid and the scroll bar that shows where the grid stands.
// A line step or a short slider drag adds to the pending rows and asks for a partial paint,
// which copies the grid's pixels and draws only the rows that come into view; a page step, a
// jump or a long drag moves fileList at once and asks for a full paint.
#include "app/scroll.h"

#include "app/layout.h"
#include "resources/messages.h"
#include "core/state.h"
#include "items/fontmetrics.h"
#include "items/item.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The scroll bar counts in signed 16-bit values. A listing with more rows than that is shown
// on the bar scaled down to this many steps, so that its range never turns negative.
constexpr LONG kBarSteps = 32767;

// The highest top row that still fills the grid; negative when the listing is shorter.
LONG LastTopRow()
{
    return TotalRows() - RowsPerPage();
}

SHORT ToBar(LONG row)
{
    const LONG last = LastTopRow();
    if (last <= kBarSteps)
        return SHORT(std::clamp<LONG>(row, -kBarSteps, kBarSteps));
    const long long scaled = static_cast<long long>(std::clamp<LONG>(row, 0, last)) * kBarSteps / last;
    return SHORT(scaled);
}

LONG FromBar(SHORT position)
{
    const LONG last = LastTopRow();
    if (last <= kBarSteps)
        return position;
    return LONG((static_cast<long long>(std::max<SHORT>(position, 0)) * last + kBarSteps / 2) / kBarSteps);
}

void SendUpdate(HWND client)
{
    WinSendMsg(client, UM_SCROLLBAR_UPDATE, 0, 0);
}

void LineStep(HWND client, LONG rows)
{
    WindowLayout& layout = Layout();
    layout.pendingRows += rows;
    layout.topRow = TargetTopRow();
    layout.fullRedraw = 0;
    SendUpdate(client);
    WinInvalidateRect(client, nullptr, FALSE);
}

void LineUp(HWND client)
{
    if (TargetTopRow() <= 0)
        return;
    LineStep(client, -1);
}

void LineDown(HWND client)
{
    if (TargetTopRow() >= LastTopRow())
        return;
    LineStep(client, +1);
}

// A page moves fileList itself: the whole grid is drawn again anyway.
enum class Page { Up, Down };
void PageStep(HWND client, Page page)
{
    WindowLayout& layout = Layout();
    ItemList* files = App().fileList;
    if (page == Page::Up)
        ItemListPageUp(files, layout.gridHeight);
    else
        ItemListPageDown(files, layout.gridHeight);
    layout.pendingRows = 0;
    layout.topRow = ItemListScrolledRows(files);
    SendUpdate(client);
    layout.forceFullRepaint = 1;
    WinInvalidateRect(client, nullptr, FALSE);
}

// While the slider is dragged the grid follows by copying, as long as the rows still to move
// fit in the grid; a longer way is one full redraw at the new row.
void SliderTrack(HWND client, LONG row)
{
    WindowLayout& layout = Layout();
    layout.pendingRows += row - TargetTopRow();
    layout.topRow = row;
    if (std::abs(layout.pendingRows) > RowsPerPage()) {
        layout.pendingRows = 0;
        ItemListScrollToRow(App().fileList, row);
        layout.forceFullRepaint = 1;
    } else {
        layout.fullRedraw = 0;
    }
    WinInvalidateRect(client, nullptr, FALSE);
}

// The slider let go: fileList goes straight to the row, so nothing tracked before is left to
// copy.
void SliderPosition(HWND client, LONG row)
{
    WindowLayout& layout = Layout();
    layout.topRow = row;
    layout.pendingRows = 0;
    ItemListScrollToRow(App().fileList, row);
    SendUpdate(client);
    layout.forceFullRepaint = 1;
    WinInvalidateRect(client, nullptr, FALSE);
}

void EndScroll(HWND client)
{
    Layout().fullRedraw = 0;
    SendUpdate(client);
}

}  // namespace

LONG TotalRows()
{
    const ItemList* files = App().fileList;
    return files != nullptr ? std::max<LONG>(files->rows, 0) : 0;
}

LONG RowsPerPage()
{
    return Layout().gridHeight / std::max<LONG>(lineHeight, 1);
}

LONG TargetTopRow()
{
    const ItemList* files = App().fileList;
    if (files == nullptr || files->height < 0)
        return 0;
    return ItemListScrolledRows(files) + Layout().pendingRows;
}

MRESULT ScrollClient(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (ScanIsBusy() || App().fileList == nullptr)
        return WinDefWindowProc(client, msg, mp1, mp2);
    const LONG slider = FromBar(SHORT(SHORT1FROMMP(mp2)));
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: LineUp(client); break;
    case SB_LINEDOWN: LineDown(client); break;
    case SB_PAGEUP: PageStep(client, Page::Up); break;
    case SB_PAGEDOWN: PageStep(client, Page::Down); break;
    case SB_SLIDERTRACK: SliderTrack(client, slider); break;
    case SB_SLIDERPOSITION: SliderPosition(client, slider); break;
    case SB_ENDSCROLL: EndScroll(client); break;
    default: break;
    }
    return 0;
}

MRESULT UpdateScrollBarFromList(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (ScanIsBusy())
        return WinDefWindowProc(client, msg, mp1, mp2);
    const HWND bar = App().scrollBar;
    const LONG total = TotalRows();
    const LONG perPage = RowsPerPage();
    WindowLayout& layout = Layout();
    layout.topRow = TargetTopRow();
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(USHORT(ToBar(layout.topRow))),
               MPFROM2SHORT(0, USHORT(ToBar(LastTopRow()))));
    LONG visible = perPage;
    LONG whole = total;
    if (total > kBarSteps) {
        visible = std::max<LONG>(1, LONG(static_cast<long long>(perPage) * kBarSteps / total));
        whole = kBarSteps;
    }
    WinSendMsg(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(USHORT(visible), USHORT(whole)), 0);
    return 0;
}
