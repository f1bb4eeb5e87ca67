// The program's one display font: the measures every layout uses read from the window's font,
// a chosen font applied to the main window, the font dialog of the Fonts command, and the busy
// and normal pointers. The profile reads and writes FONT32 itself; this file only keeps
// fontAttrs and customFont for it. The 16-bit program's font is userfont.cpp's.
#include "items/fonts.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kTitle = "Ostrel/PM Font Selection";
constexpr const char* kPreview = "Ostrel/PM File Manager";
constexpr LONG kHighestFontId = 254;  // logical font ids run from 1 to 254

}  // namespace

// The four measures of a font as the layout uses them. Plain bitmap fonts and fixed-pitch
// fonts (fsType 0 or 1) are measured by their average width; any other font by its em
// advance, since its names get extra blanks to make up for their varying widths.
void TakeFontMetrics(const FONTMETRICS& metrics)
{
    if (metrics.fsType <= FM_TYPE_FIXED) {
        simpleFont = 1;
        charWidth = metrics.lAveCharWidth;
    } else {
        simpleFont = 0;
        charWidth = metrics.lEmInc;
    }
    lineHeight = metrics.lMaxBaselineExt;
    descender = metrics.lMaxDescender;
}

namespace {

// The next logical font id. The ids go up by two; once the range is used up they start
// again from the bottom, skipping the id in use, because the font that one replaced has
// been deleted by then.
LONG NextFontId(LONG inUse)
{
    LONG next = fontId + 2;
    if (next > kHighestFontId)
        next = inUse == 1 ? 3 : 1;
    return next;
}

// The main window's size now, as WM_SIZE carries it.
MPARAM ClientSize()
{
    RECTL rect{};
    WinQueryWindowRect(App().clientWindow, &rect);
    return MPFROM2SHORT(static_cast<USHORT>(rect.xRight - rect.xLeft), static_cast<USHORT>(rect.yTop - rect.yBottom));
}

}  // namespace

// Both lists are laid out by the window's WM_SIZE; the size itself has not changed.
void RequestFontRelayout()
{
    if (App().clientWindow == 0)
        return;
    MPARAM size = ClientSize();
    WinPostMsg(App().clientWindow, WM_SIZE, size, size);
}

namespace {

// The dialog's starting font: the window's font as its metrics describe it, or the font
// chosen before.
void PrepareDialog(FONTDLG& dialog, const FONTMETRICS& metrics, HPS screen, char* family, USHORT familySize)
{
    dialog.hpsScreen = screen;
    dialog.hpsPrinter = 0;
    dialog.pszTitle = kTitle;
    dialog.pszPreview = kPreview;
    dialog.pszPtSizeList = nullptr;
    dialog.pfnDlgProc = nullptr;
    std::memcpy(family, metrics.szFamilyname, std::min<std::size_t>(familySize - 1u, FACESIZE));
    family[familySize - 1] = '\0';
    dialog.pszFamilyname = family;
    dialog.usFamilyBufLen = familySize;
    dialog.fxPointSize = pointSize;
    dialog.fl = FNTS_CENTER | FNTS_INITFROMFATTRS | FNTS_NOSYNTHESIZEDFONTS;
    dialog.flFlags = 0;
    dialog.flType = metrics.fsType;
    dialog.flTypeMask = 0;
    dialog.flStyle = 0;
    dialog.flStyleMask = 0;
    dialog.clrFore = SYSCLR_WINDOWTEXT;
    dialog.clrBack = SYSCLR_WINDOW;
    dialog.sNominalPointSize = metrics.sNominalPointSize;
    dialog.usWeight = metrics.usWeightClass;
    dialog.usWidth = metrics.usWidthClass;
    dialog.x = 0;
    dialog.y = 0;
    if (customFont == 1) {
        dialog.fAttrs = fontAttrs;
    } else {
        dialog.fAttrs.fsSelection = metrics.fsSelection;
        dialog.fAttrs.lMatch = metrics.lMatch;
        dialog.fAttrs.idRegistry = metrics.idRegistry;
        dialog.fAttrs.usCodePage = metrics.usCodePage;
        dialog.fAttrs.lMaxBaselineExt = metrics.lMaxBaselineExt;
        dialog.fAttrs.fsType = metrics.fsType;
    }
}

HPOINTER HeldPointer(HPOINTER& held, LONG id)
{
    if (held == 0)
        held = WinQuerySysPointer(HWND_DESKTOP, id, FALSE);
    return held;
}

}  // namespace

SHORT simpleFont = 1;
FATTRS fontAttrs{};
LONG customFont = 0;
LONG fontId = -1;
FIXED pointSize = 0;

void QueryFontMetrics(HPS hps)
{
    FONTMETRICS metrics;
    GpiQueryFontMetrics(hps, static_cast<LONG>(sizeof(FONTMETRICS)), &metrics);
    TakeFontMetrics(metrics);
}

void ApplyFont()
{
    if (customFont == 0)
        return;
    HPS hps = App().clientPS;
    const LONG previous = GpiQueryCharSet(hps);
    fontId = NextFontId(previous);
    LONG match = GpiCreateLogFont(hps, nullptr, fontId, &fontAttrs);
    if (match != FONT_MATCH) {
        ShowErrorCodeBox(kCannotSetFontText, match);
        CHECK_RC("GpiCreateLogFont", static_cast<ULONG>(match), FONT_MATCH);
        // A substitute the platform made under the id must not linger.
        if (match != GPI_ERROR)
            GpiDeleteSetId(hps, fontId);
        customFont = 0;
        return;
    }
    GpiSetCharSet(hps, fontId);
    FONTMETRICS metrics;
    BOOL measured = GpiQueryFontMetrics(hps, static_cast<LONG>(sizeof(FONTMETRICS)), &metrics);
    if (measured != TRUE) {
        ShowErrorCodeBox(kCannotQueryFontText, measured);
        // The window keeps the font its measures were taken from.
        GpiSetCharSet(hps, previous);
        GpiDeleteSetId(hps, fontId);
        customFont = 0;
        return;
    }
    if (previous != LCID_DEFAULT)
        GpiDeleteSetId(hps, previous);
    TakeFontMetrics(metrics);
    RequestFontRelayout();
}

void ChooseFont()
{
    FONTMETRICS metrics;
    HPS window = WinGetPS(App().clientWindow);
    GpiQueryFontMetrics(window, static_cast<LONG>(sizeof(FONTMETRICS)), &metrics);
    WinReleasePS(window);

    char family[FACESIZE] = {};
    FONTDLG dialog{};
    HPS screen = WinGetScreenPS(HWND_DESKTOP);
    PrepareDialog(dialog, metrics, screen, family, static_cast<USHORT>(sizeof(family)));
    HWND shown = WinFontDlg(HWND_DESKTOP, App().frameWindow, &dialog);
    WinReleasePS(screen);

    if (shown == 0 || dialog.lReturn != DID_OK)
        return;
    pointSize = dialog.fxPointSize;
    if ((dialog.fAttrs.fsFontUse & FATTR_FONTUSE_OUTLINE) != 0)
        OutlineFontSize(pointSize, &dialog.fAttrs);
    customFont = 1;
    fontAttrs = dialog.fAttrs;
    ApplyFont();
}

void OutlineFontSize(FIXED size, FATTRS* attrs)
{
    HPS screen = WinGetScreenPS(HWND_DESKTOP);
    LONG resolution[2] = {0, 0};  // horizontal, vertical font resolution
    DevQueryCaps(GpiQueryDevice(screen), CAPS_HORIZONTAL_FONT_RES, 2, resolution);
    // Divided before it is multiplied, in 16.16: 12 points at 96 dots per inch give 15
    // pels, not 16, exactly as the fonts were sized when the choice was stored.
    const ULONG perPoint = static_cast<ULONG>(size) / 72;
    attrs->lMaxBaselineExt = static_cast<LONG>((perPoint * static_cast<ULONG>(resolution[1])) >> 16);
    attrs->lAveCharWidth = static_cast<LONG>((perPoint * static_cast<ULONG>(resolution[0])) >> 16);
    WinReleasePS(screen);
}

void ShowWaitPointer()
{
    static HPOINTER held = 0;
    WinSetPointer(HWND_DESKTOP, HeldPointer(held, SPTR_WAIT));
}

void ShowArrowPointer()
{
    static HPOINTER held = 0;
    WinSetPointer(HWND_DESKTOP, HeldPointer(held, SPTR_ARROW));
}
