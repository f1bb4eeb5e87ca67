// The drawing frame shared by the kinds' drawings; see itemframe.h. Only the graphics calls
// of the presentation space are used, so inversions and dotted frames land on the persistent
// image exactly where the cell is.
#include "items/itemframe.h"

#include "items/fontmetrics.h"
#include "platform/pmgpi.h"

RECTL ItemWindowRect(const Item* item, const RECTL& area)
{
    RECTL window = item->rect;
    window.yBottom -= area.yBottom;
    window.yTop -= area.yBottom;
    return window;
}

COLOR ItemTextColor(const Item* item)
{
    return item->tag < 0 ? SYSCLR_WINDOWSTATICTEXT : SYSCLR_WINDOWTEXT;
}

LONG ItemBaseLine(const RECTL& window)
{
    return window.yBottom + descender;
}

bool ItemFrameBegin(Item* item, HPS hps, const RECTL& area, RECTL* window)
{
    if ((item->flags & ITEM_REPAINT) == 0 || !ItemIsVisible(item, area))
        return false;
    *window = ItemWindowRect(item, area);
    WinFillRect(hps, window, SYSCLR_WINDOW);
    GpiSetColor(hps, ItemTextColor(item));
    return true;
}

void ItemFrameText(HPS hps, const RECTL& window, LONG x, std::string_view text)
{
    POINTL start{x, ItemBaseLine(window)};
    GpiCharStringAt(hps, &start, static_cast<LONG>(text.size()), text.data());
}

void ItemFrameEnd(Item* item, HPS hps, const RECTL& window)
{
    bool marked = (item->flags & ITEM_MARKED) != 0;
    if (marked) {
        POINTL points[3] = {
            {window.xLeft, window.yBottom}, {window.xRight, window.yTop}, {window.xLeft, window.yBottom}};
        GpiBitBlt(hps, hps, 3, points, ROP_NOTSRCCOPY, BBO_IGNORE);
    }
    if ((item->flags & ITEM_CURSOR) != 0) {
        // On an inverted cell a frame in the text colour would vanish into the inversion.
        if (marked)
            GpiSetColor(hps, SYSCLR_WINDOW);
        GpiSetLineType(hps, LINETYPE_ALTERNATE);
        POINTL start{window.xLeft, window.yBottom};
        GpiMove(hps, &start);
        POINTL corner{window.xRight - 1, window.yBottom + lineHeight - 1};
        GpiBox(hps, DRO_OUTLINE, &corner, 0, 0);
    }
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    item->flags &= ~ITEM_REPAINT;
}
