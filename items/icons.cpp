// The drive bitmaps and the system pointers, loaded once, and the drawing of a drive bitmap on
// the drive row. Two pictures (the fixed disk and the parent button) are not rectangular: they
// are drawn as a mask and an image, so the row's own background shows around them, on a
// marked (inverted) button too. Which bitmap a drive gets is diskitem.cpp's.
#include "items/icons.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "items/driverules.h"

namespace {

constexpr const char* kModule = "ICONS";

// The memory space the masked pairs pass through: big enough for any one drive bitmap.
constexpr LONG kBitmapSpaceCx = 64;
constexpr LONG kBitmapSpaceCy = 32;

HBITMAP LoadOne(HPS hps, ULONG id)
{
    return GpiLoadBitmap(hps, 0, id, DRIVE_BITMAP_CX, DRIVE_BITMAP_CY);
}

// A bitmap drawn as itself; the colours matter only for a monochrome picture.
void DrawPlain(HPS hps, HBITMAP bitmap, const POINTL& point)
{
    WinDrawBitmap(hps, bitmap, nullptr, &point, 0, SYSCLR_WINDOW, DBM_NORMAL);
}

// One half of a masked drawing: the bitmap goes through bitmapPS and is combined with the
// target over the bitmap's rectangle at the point.
void BlitThroughSpace(HPS target, const POINTL& point, HBITMAP bitmap, LONG rop)
{
    GpiSetBitmap(bitmapPS, bitmap);
    DrawPlain(bitmapPS, bitmap, POINTL{0, 0});
    POINTL points[3] = {point, {point.x + DRIVE_BITMAP_CX, point.y + DRIVE_BITMAP_CY}, {0, 0}};
    GpiBitBlt(target, bitmapPS, 3, points, rop, BBO_IGNORE);
}

// The mask's zero bits clear the hole the picture goes into; the image, black around the
// picture, is then combined into it and leaves the rest of the target as it was.
void DrawMasked(HPS target, const POINTL& point, HBITMAP image, HBITMAP mask)
{
    BlitThroughSpace(target, point, mask, ROP_SRCAND);
    BlitThroughSpace(target, point, image, ROP_SRCINVERT);
}

}  // namespace

HBITMAP remoteBitmap = 0;
HBITMAP removableBitmap = 0;
HBITMAP fixedBitmap = 0;
HBITMAP fixedMaskBitmap = 0;
HBITMAP parentBitmap = 0;
HBITMAP parentMaskBitmap = 0;
HDC bitmapDC = 0;
HPS bitmapPS = 0;

HPOINTER arrowPointer = 0;
HPOINTER waitPointer = 0;
HPOINTER filePointer = 0;
HPOINTER multiFilePointer = 0;
HPOINTER illegalPointer = 0;

void LoadDriveBitmaps()
{
    HPS screen = WinGetPS(HWND_DESKTOP);
    if (DriveRulesInUse().pictures) {
        remoteBitmap = LoadOne(screen, BMP_DRIVE_REMOTE);
        removableBitmap = LoadOne(screen, BMP_DRIVE_REMOVABLE);
    }

    arrowPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
    waitPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    filePointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_FILE, FALSE);
    multiFilePointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_MULTFILE, FALSE);
    illegalPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ILLEGAL, FALSE);

    if (!WinReleasePS(screen))
        LogFormatted(" Error in releasing the bitmap presentation space.\n");

    DEVOPENSTRUC open;
    open.pszDriverName = "DISPLAY";
    bitmapDC = DevOpenDC(App().anchorBlock, OD_MEMORY, "*", 4, &open, 0);
    const SIZEL size{kBitmapSpaceCx, kBitmapSpaceCy};
    bitmapPS = GpiCreatePS(App().anchorBlock, bitmapDC, &size, PU_PELS | GPIA_ASSOC | GPIT_NORMAL);
    if (!DriveRulesInUse().pictures)
        return;
    fixedBitmap = LoadOne(bitmapPS, BMP_DRIVE_FIXED);
    fixedMaskBitmap = LoadOne(bitmapPS, BMP_DRIVE_FIXED_MASK);
    parentBitmap = LoadOne(bitmapPS, BMP_DRIVE_PARENT);
    parentMaskBitmap = LoadOne(bitmapPS, BMP_DRIVE_PARENT_MASK);
}

void DrawDriveBitmap(HPS target, const POINTL& point, ULONG code)
{
    switch (code) {
    case DRAW_REMOVABLE: DrawPlain(target, removableBitmap, point); break;
    case DRAW_REMOTE: DrawPlain(target, remoteBitmap, point); break;
    case DRAW_FIXED: DrawMasked(target, point, fixedBitmap, fixedMaskBitmap); break;
    case DRAW_PARENT: DrawMasked(target, point, parentBitmap, parentMaskBitmap); break;
    default:
        CheckReturnCode(kModule, __LINE__, "DrawDriveBitmap", code, DRAW_FIXED);
        RaiseInternalError();
        break;
    }
}
