// Drawing, fonts, bitmaps and pointers: the graphics services (PMGPI) and the painting,
// font-dialog and pointer calls of the window system that go with them.
// A window's presentation space draws into an image that persists between paints, so partial
// repaints, copies of pixels within the window (scrolling), inversions and dotted frames
// behave as the old system's did; the window shows that image. Windows, messages and dialogs
// themselves are declared in pmwin.h. Coordinates are pels with the origin at the lower left
// and y growing upwards; a rectangle's right and top are exclusive unless a call says otherwise.
#pragma once

#include "platform/pmdef.h"

#include <array>
#include <cstddef>
#include <string_view>

// ---------------------------------------------------------------------------------------
// Scalars and results.

using FIXED = LONG;   // 16.16 fixed point: high half the integer part, low half the fraction
using HMF = LHANDLE;  // what DevCloseDC gives back

constexpr FIXED MAKEFIXED(int integer, unsigned fraction)
{
    return static_cast<FIXED>((static_cast<ULONG>(integer) << 16) | (fraction & 0xFFFF));
}
constexpr LONG FIXEDINT(FIXED value)
{
    return value >> 16;
}

constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
constexpr LONG GPI_ALTERROR = -1;
constexpr HBITMAP HBM_ERROR = 0xFFFFFFFF;  // GpiSetBitmap failed
constexpr LONG DEV_ERROR = 0;
constexpr LONG DEV_OK = 1;
constexpr HDC DEV_ERROR_HDC = 0;  // DevOpenDC / WinOpenWindowDC failed

// ---------------------------------------------------------------------------------------
// Device contexts and presentation spaces.

// DevOpenDC types.
constexpr LONG OD_QUEUED = 2;
constexpr LONG OD_DIRECT = 5;
constexpr LONG OD_INFO = 6;
constexpr LONG OD_METAFILE = 7;
constexpr LONG OD_MEMORY = 8;

// The device-open data of DevOpenDC; only the driver name is looked at ("DISPLAY").
struct DEVOPENSTRUC {
    const char* pszLogAddress = nullptr;
    const char* pszDriverName = nullptr;
    const void* pdriv = nullptr;
    const char* pszDataType = nullptr;
};

// GpiCreatePS options: units, presentation-space type, association.
constexpr ULONG PU_ARBITRARY = 0x0004;
constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIT_NORMAL = 0x0000;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_NOASSOC = 0x0000;
constexpr ULONG GPIA_ASSOC = 0x4000;

// DevQueryCaps items: the device's size in pels and its font resolution (logical dots per
// inch of the screen, as the desktop sets it).
constexpr LONG CAPS_FAMILY = 0;
constexpr LONG CAPS_HEIGHT = 4;
constexpr LONG CAPS_WIDTH = 5;
constexpr LONG CAPS_VERTICAL_RESOLUTION = 8;    // pels per metre
constexpr LONG CAPS_HORIZONTAL_RESOLUTION = 9;  // pels per metre
constexpr LONG CAPS_HORIZONTAL_FONT_RES = 37;
constexpr LONG CAPS_VERTICAL_FONT_RES = 38;

// The window device context (for a presentation space associated with the window).
HDC WinOpenWindowDC(HWND hwnd);
// A memory device context: type OD_MEMORY, token "*", driver "DISPLAY" in the open data.
HDC DevOpenDC(HAB hab, LONG type, const char* token, LONG count, const DEVOPENSTRUC* data, HDC compatible);
HMF DevCloseDC(HDC hdc);  // DEV_OK, or DEV_ERROR for an unknown or still used context
// count items from start into values; FALSE for an unknown context or item.
BOOL DevQueryCaps(HDC hdc, LONG start, LONG count, LONG* values);

// A presentation space on a device context: on a window context it draws into the window's
// image; on a memory context it draws into the bitmap selected with GpiSetBitmap. The size
// is not needed (0 by 0 is usual).
HPS GpiCreatePS(HAB hab, HDC hdc, const SIZEL* size, ULONG options);
BOOL GpiDestroyPS(HPS hps);
HDC GpiQueryDevice(HPS hps);

// A cached presentation space of the window (drawing outside WM_PAINT shows at once), and
// one of the whole screen (an image of the desktop's size; nothing it draws is shown).
// Both are given back with WinReleasePS.
HPS WinGetPS(HWND hwnd);
HPS WinGetScreenPS(HWND desktop);
BOOL WinReleasePS(HPS hps);

// ---------------------------------------------------------------------------------------
// Painting.

// Begins the answer to WM_PAINT: gives the update rectangle (the union of everything
// invalidated since the last paint), clips drawing to it and validates the window. hps is
// the window's own presentation space, or 0 for a cached one. Returns the space drawn with.
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update);
// Ends the paint: the window shows what was drawn.
BOOL WinEndPaint(HPS hps);
// Adds the rectangle (null: the whole window) to the update area and queues WM_PAINT.
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);
// Sends WM_PAINT now when the window has an update area.
BOOL WinUpdateWindow(HWND hwnd);
// Fills the rectangle (right and top exclusive) with the colour.
BOOL WinFillRect(HPS hps, const RECTL* rect, COLOR color);

// ---------------------------------------------------------------------------------------
// Colours, line types, lines, boxes.

// GpiSetColor takes the CLR_* indices and SYSCLR_* values of pmdef.h. The system colours
// come from the desktop's palette: SYSCLR_WINDOW and CLR_BACKGROUND the palette's base
// (view background), SYSCLR_WINDOWTEXT and CLR_NEUTRAL/CLR_DEFAULT its text colour,
// SYSCLR_WINDOWSTATICTEXT its placeholder-text colour laid over the base (a dimmer text).
BOOL GpiSetColor(HPS hps, COLOR color);
COLOR GpiQueryColor(HPS hps);  // what was set, CLR_DEFAULT at first; GPI_ALTERROR on a bad space

constexpr LONG LINETYPE_DEFAULT = 0;        // solid
constexpr LONG LINETYPE_DOT = 1;            // 1 on, 2 off
constexpr LONG LINETYPE_SHORTDASH = 2;      // 4 on, 4 off
constexpr LONG LINETYPE_DASHDOT = 3;        // 6 on, 2 off, 1 on, 2 off
constexpr LONG LINETYPE_DOUBLEDOT = 4;      // 1 on, 1 off, 1 on, 4 off
constexpr LONG LINETYPE_LONGDASH = 5;       // 9 on, 3 off
constexpr LONG LINETYPE_DASHDOUBLEDOT = 6;  // 6 on, 2 off, 1 on, 2 off, 1 on, 2 off
constexpr LONG LINETYPE_SOLID = 7;
constexpr LONG LINETYPE_INVISIBLE = 8;
constexpr LONG LINETYPE_ALTERNATE = 9;  // every other pel, starting "on" at the start point
// A pattern starts at the current position and runs on along lines drawn one after another;
// GpiMove and GpiSetLineType start it again.
BOOL GpiSetLineType(HPS hps, LONG lineType);
LONG GpiQueryLineType(HPS hps);

BOOL GpiMove(HPS hps, const POINTL* point);
BOOL GpiQueryCurrentPosition(HPS hps, POINTL* point);
// A line from the current position to the point, both ends drawn; the point becomes current.
LONG GpiLine(HPS hps, const POINTL* point);

constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;
// A box with corners at the current position and the point, both corners inclusive; the
// outline is traced from the current position along x first. Rounding is not drawn.
// The current position stays.
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG hRound, LONG vRound);

// ---------------------------------------------------------------------------------------
// Text. Texts are UTF-8 byte strings of the given length (file names in host spelling).

// Draws the text with its base line at the point (left end); the point after the text
// becomes the current position. The pels of the base line row belong to the glyphs' bodies.
LONG GpiCharStringAt(HPS hps, const POINTL* point, LONG count, const char* text);
LONG GpiCharString(HPS hps, LONG count, const char* text);

constexpr LONG TXTBOX_TOPLEFT = 0;
constexpr LONG TXTBOX_BOTTOMLEFT = 1;
constexpr LONG TXTBOX_TOPRIGHT = 2;
constexpr LONG TXTBOX_BOTTOMRIGHT = 3;
constexpr LONG TXTBOX_CONCAT = 4;
constexpr LONG TXTBOX_COUNT = 5;
// The box of the text relative to its start on the base line: left 0, right the advance of
// the whole text as GpiCharStringAt draws it (kerning included), top the ascent, bottom
// minus the descent; CONCAT is where the next text would start. count points are filled.
BOOL GpiQueryTextBox(HPS hps, LONG textLength, const char* text, LONG count, POINTL* points);
// The advances (the text box's top right x) of count texts at once, into widths: what
// GpiQueryTextBox gives for each, with the space and its font looked up once per batch (a
// listing measures every name it holds).
BOOL GpiQueryTextAdvances(HPS hps, LONG count, const std::string_view* texts, LONG* widths);

// ---------------------------------------------------------------------------------------
// Bit-block transfers and bitmaps.

constexpr LONG ROP_SRCCOPY = 0x00CC;
constexpr LONG ROP_SRCPAINT = 0x00EE;    // source OR target
constexpr LONG ROP_SRCAND = 0x0088;      // source AND target
constexpr LONG ROP_SRCINVERT = 0x0066;   // source XOR target
constexpr LONG ROP_SRCERASE = 0x0044;    // source AND NOT target
constexpr LONG ROP_NOTSRCCOPY = 0x0033;  // NOT source
constexpr LONG ROP_NOTSRCERASE = 0x0011;
constexpr LONG ROP_MERGEPAINT = 0x00BB;
constexpr LONG ROP_PATCOPY = 0x00F0;  // the pattern is the current colour
constexpr LONG ROP_PATINVERT = 0x005A;
constexpr LONG ROP_DSTINVERT = 0x0055;
constexpr LONG ROP_ZERO = 0x0000;
constexpr LONG ROP_ONE = 0x00FF;

constexpr ULONG BBO_OR = 0;
constexpr ULONG BBO_AND = 1;
constexpr ULONG BBO_IGNORE = 2;

// points: target lower left, target upper right (exclusive), source lower left, and in the
// 4-point form the source upper right (exclusive; the source is stretched or compressed to
// the target, rows and columns dropped or repeated whichever BBO_* option is given). The
// source may be the target space itself, overlapping it (a scroll): the result is as if the
// source had been read whole first. Source pels outside the source leave the target alone.
// Returns GPI_OK, or GPI_ERROR for a bad space or count.
LONG GpiBitBlt(HPS target, HPS source, LONG count, const POINTL* points, LONG rop, ULONG options);

// A bitmap of the program's own resources by id (552..557: the drive row), stretched to
// width by height pels when those are not 0. Returns 0 when there is no such bitmap.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE module, ULONG id, LONG width, LONG height);
BOOL GpiDeleteBitmap(HBITMAP bitmap);  // FALSE while it is selected in a space
// Selects the bitmap into a memory space (0: none) and returns the one selected before, or
// HBM_ERROR (not a memory space, or the bitmap is selected in another space).
HBITMAP GpiSetBitmap(HPS hps, HBITMAP bitmap);

constexpr ULONG DBM_NORMAL = 0x0000;
constexpr ULONG DBM_INVERT = 0x0001;
constexpr ULONG DBM_HALFTONE = 0x0002;
constexpr ULONG DBM_STRETCH = 0x0004;
constexpr ULONG DBM_IMAGEATTRS = 0x0008;
// Draws the bitmap (source rectangle null: the whole of it) with its lower left at the point.
// Pels of a bitmap that are transparent take the background colour; the drive bitmaps with
// masks are opaque black-and-white masks and images for the ROP_SRCAND / ROP_SRCINVERT pair.
BOOL WinDrawBitmap(HPS hps, HBITMAP bitmap, const RECTL* source, const POINTL* point, COLOR foreground,
                   COLOR background, ULONG options);

// ---------------------------------------------------------------------------------------
// Fonts.

constexpr LONG LCID_DEFAULT = 0;
constexpr LONG FONT_DEFAULT = 1;  // GpiCreateLogFont: no such face, the default font stands in
constexpr LONG FONT_MATCH = 2;    // GpiCreateLogFont: the font was found

// FATTRS fsSelection, fsType and fsFontUse bits.
constexpr USHORT FATTR_SEL_ITALIC = 0x0001;
constexpr USHORT FATTR_SEL_UNDERSCORE = 0x0002;
constexpr USHORT FATTR_SEL_OUTLINE = 0x0008;
constexpr USHORT FATTR_SEL_STRIKEOUT = 0x0010;
constexpr USHORT FATTR_SEL_BOLD = 0x0020;
constexpr USHORT FATTR_TYPE_KERNING = 0x0004;
constexpr USHORT FATTR_FONTUSE_NOMIX = 0x0002;
constexpr USHORT FATTR_FONTUSE_OUTLINE = 0x0004;
constexpr USHORT FATTR_FONTUSE_TRANSFORMABLE = 0x0008;

constexpr std::size_t FACESIZE = 32;
constexpr std::size_t FATTRS_SIZE = 56;  // the record as the profile stores it

// The attributes a logical font is made from. In memory and in its stored form the fields
// lie in this order, 56 bytes, little-endian (see FattrsPack).
struct FATTRS {
    USHORT usRecordLength = FATTRS_SIZE;
    USHORT fsSelection = 0;          // FATTR_SEL_*
    LONG lMatch = 0;                 // a font's lMatch from GpiQueryFonts / the font dialog, or 0
    char szFacename[FACESIZE] = {};  // face (family) name, NUL-padded
    USHORT idRegistry = 0;
    USHORT usCodePage = 0;     // 0: the default
    LONG lMaxBaselineExt = 0;  // pels: line height; for an outline font the em height
    LONG lAveCharWidth = 0;    // pels; 0: as the face has it
    USHORT fsType = 0;         // FATTR_TYPE_*
    USHORT fsFontUse = 0;      // FATTR_FONTUSE_*
};
static_assert(sizeof(FATTRS) == FATTRS_SIZE);

using FattrsBytes = std::array<BYTE, FATTRS_SIZE>;
FattrsBytes FattrsPack(const FATTRS& attrs);
// FALSE when the bytes do not hold a record (usRecordLength other than 56).
BOOL FattrsUnpack(const BYTE* bytes, std::size_t length, FATTRS* attrs);

// FONTMETRICS fsType and fsDefn bits.
constexpr USHORT FM_TYPE_FIXED = 0x0001;  // fixed pitch
constexpr USHORT FM_TYPE_LICENSED = 0x0002;
constexpr USHORT FM_TYPE_KERNING = 0x0004;  // proportional fonts: Qt kerns what it draws
constexpr USHORT FM_DEFN_OUTLINE = 0x0001;  // a scalable (outline) font
constexpr USHORT FM_SEL_ITALIC = 0x0001;
constexpr USHORT FM_SEL_UNDERSCORE = 0x0002;
constexpr USHORT FM_SEL_STRIKEOUT = 0x0010;
constexpr USHORT FM_SEL_BOLD = 0x0020;

// The measures of a font in pels. A fixed-pitch font has fsType FM_TYPE_FIXED and nothing
// else; a proportional one FM_TYPE_KERNING.
struct FONTMETRICS {
    char szFamilyname[FACESIZE] = {};
    char szFacename[FACESIZE] = {};
    USHORT idRegistry = 0;
    USHORT usCodePage = 850;
    LONG lEmHeight = 0;  // pixel size of the em
    LONG lXHeight = 0;
    LONG lMaxAscender = 0;       // above the base line, base line row included
    LONG lMaxDescender = 0;      // below the base line
    LONG lLowerCaseAscent = 0;   // height of "d" above the base line
    LONG lLowerCaseDescent = 0;  // depth of "p" below it
    LONG lInternalLeading = 0;   // lMaxBaselineExt - lEmHeight, at least 0
    LONG lExternalLeading = 0;
    LONG lAveCharWidth = 0;
    LONG lMaxCharInc = 0;
    LONG lEmInc = 0;           // advance of "M"
    LONG lMaxBaselineExt = 0;  // lMaxAscender + lMaxDescender: the height of a text row
    SHORT sCharSlope = 0;
    SHORT sInlineDir = 0;
    SHORT sCharRot = 0;
    USHORT usWeightClass = 5;  // 1..9, 5 normal, 7 bold
    USHORT usWidthClass = 5;   // 1..9, 5 normal
    SHORT sXDeviceRes = 96;    // the logical dots per inch the font was sized for
    SHORT sYDeviceRes = 96;
    SHORT sFirstChar = 32;
    SHORT sLastChar = 255;
    SHORT sDefaultChar = 63;
    SHORT sBreakChar = 32;
    SHORT sNominalPointSize = 0;  // decipoints
    SHORT sMinimumPointSize = 0;
    SHORT sMaximumPointSize = 0;
    USHORT fsType = 0;       // FM_TYPE_*
    USHORT fsDefn = 0;       // FM_DEFN_*
    USHORT fsSelection = 0;  // FM_SEL_*
    USHORT fsCapabilities = 0;
    LONG lSubscriptXSize = 0;
    LONG lSubscriptYSize = 0;
    LONG lSubscriptXOffset = 0;
    LONG lSubscriptYOffset = 0;
    LONG lSuperscriptXSize = 0;
    LONG lSuperscriptYSize = 0;
    LONG lSuperscriptXOffset = 0;
    LONG lSuperscriptYOffset = 0;
    LONG lUnderscoreSize = 0;
    LONG lUnderscorePosition = 0;
    LONG lStrikeoutSize = 0;
    LONG lStrikeoutPosition = 0;
    SHORT sKerningPairs = 0;
    SHORT sFamilyClass = 0;
    LONG lMatch = 0;  // names this font of the public list to GpiCreateLogFont
};

// Creates logical font lcid (1..254) in the space from the attributes: the face by name
// (case-insensitive), sized by lMaxBaselineExt (and lAveCharWidth where it narrows the
// choice), bold and italic from fsSelection; lMatch of a listed font picks that font when the
// face names agree. name is the logical font's 8-character name, unused. Returns FONT_MATCH,
// FONT_DEFAULT (no such face: the desktop's font at the asked height stands in), or GPI_ERROR.
LONG GpiCreateLogFont(HPS hps, const char* name, LONG lcid, const FATTRS* attrs);
BOOL GpiSetCharSet(HPS hps, LONG lcid);  // LCID_DEFAULT: the desktop's default font
LONG GpiQueryCharSet(HPS hps);
BOOL GpiDeleteSetId(HPS hps, LONG lcid);  // FALSE while it is the current font
// The metrics of the current font; length is the caller's record size and must be positive.
BOOL GpiQueryFontMetrics(HPS hps, LONG length, FONTMETRICS* metrics);

constexpr ULONG QF_PUBLIC = 0x0001;
constexpr ULONG QF_PRIVATE = 0x0002;
// The public fonts: each family at the sizes it offers (scalable families at 8, 9, 10, 12,
// 14, 18 and 24 points), in family order. face null or empty: all faces. requested is
// in/out: records wanted, records given. Returns the number of fonts not given back (all of
// them when *requested is 0), or GPI_ALTERROR.
LONG GpiQueryFonts(HPS hps, ULONG options, const char* face, LONG* requested, LONG length, FONTMETRICS* metrics);

// ---------------------------------------------------------------------------------------
// The font dialog.

constexpr ULONG FNTS_CENTER = 0x00000001;
constexpr ULONG FNTS_CUSTOM = 0x00000002;
constexpr ULONG FNTS_OWNERDRAWPREVIEW = 0x00000004;
constexpr ULONG FNTS_HELPBUTTON = 0x00000008;
constexpr ULONG FNTS_APPLYBUTTON = 0x00000010;
constexpr ULONG FNTS_RESETBUTTON = 0x00000020;
constexpr ULONG FNTS_MODELESS = 0x00000040;
constexpr ULONG FNTS_INITFROMFATTRS = 0x00000080;
constexpr ULONG FNTS_BITMAPONLY = 0x00000100;
constexpr ULONG FNTS_VECTORONLY = 0x00000200;
constexpr ULONG FNTS_FIXEDWIDTHONLY = 0x00000400;
constexpr ULONG FNTS_PROPORTIONALONLY = 0x00000800;
constexpr ULONG FNTS_NOSYNTHESIZEDFONTS = 0x00001000;

struct FONTDLG {
    ULONG cbSize = sizeof(FONTDLG);
    HPS hpsScreen = 0;   // the screen space the sizes are measured on
    HPS hpsPrinter = 0;  // unused
    const char* pszTitle = nullptr;
    const char* pszPreview = nullptr;     // sample text shown in the dialog
    const char* pszPtSizeList = nullptr;  // unused: the dialog offers the face's sizes
    PFNWP pfnDlgProc = nullptr;           // unused
    char* pszFamilyname = nullptr;        // in: family to show first; out: the chosen family
    FIXED fxPointSize = 0;                // in: size to show first (0: from fAttrs); out: chosen size
    ULONG fl = 0;                         // FNTS_*
    ULONG flFlags = 0;
    ULONG flType = 0;
    ULONG flTypeMask = 0;
    ULONG flStyle = 0;
    ULONG flStyleMask = 0;
    LONG clrFore = SYSCLR_WINDOWTEXT;
    LONG clrBack = SYSCLR_WINDOW;
    ULONG ulUser = 0;
    LONG lReturn = 0;  // out: DID_OK or DID_CANCEL
    LONG lSRC = 0;
    LONG lEmHeight = 0;  // out: of the chosen font, in pels
    LONG lXHeight = 0;
    LONG lExternalLeading = 0;
    HMODULE hMod = 0;
    FATTRS fAttrs{};  // in (FNTS_INITFROMFATTRS) and out: the chosen font
    SHORT sNominalPointSize = 0;
    USHORT usWeight = 5;
    USHORT usWidth = 5;
    SHORT x = 0;
    SHORT y = 0;
    USHORT usDlgId = 0;
    USHORT usFamilyBufLen = 0;  // size of the pszFamilyname buffer, NUL included
    USHORT usReserved = 0;
};

// Runs the desktop's font dialog modally over the owner. The chosen font comes back in
// fAttrs as an outline font (fsFontUse FATTR_FONTUSE_OUTLINE, lMaxBaselineExt the em height
// in pels at the screen's font resolution), its size in fxPointSize. Returns the owner's
// handle (non-zero) when the dialog ran, 0 when it could not be shown.
HWND WinFontDlg(HWND parent, HWND owner, FONTDLG* dialog);

// ---------------------------------------------------------------------------------------
// Pointers (mouse cursors).

constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_TEXT = 2;
constexpr LONG SPTR_WAIT = 3;
constexpr LONG SPTR_SIZE = 4;
constexpr LONG SPTR_MOVE = 5;
constexpr LONG SPTR_SIZENWSE = 6;
constexpr LONG SPTR_SIZENESW = 7;
constexpr LONG SPTR_SIZEWE = 8;
constexpr LONG SPTR_SIZENS = 9;
constexpr LONG SPTR_APPICON = 10;
constexpr LONG SPTR_ICONINFORMATION = 11;
constexpr LONG SPTR_ICONQUESTION = 12;
constexpr LONG SPTR_ICONERROR = 13;
constexpr LONG SPTR_ICONWARNING = 14;
constexpr LONG SPTR_ILLEGAL = 18;
constexpr LONG SPTR_FILE = 19;
constexpr LONG SPTR_FOLDER = 20;
constexpr LONG SPTR_MULTFILE = 21;
constexpr LONG SPTR_PROGRAM = 22;

// A system pointer's handle (the same handle every time; copy is ignored), 0 for an unknown id.
HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy);
// Shows the pointer over all of the program's windows until another is set; setting the
// arrow gives the windows back their own pointers. FALSE for an unknown handle.
BOOL WinSetPointer(HWND desktop, HPOINTER pointer);
HPOINTER WinQueryPointer(HWND desktop);  // the last one set, the arrow at first
