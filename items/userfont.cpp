// The 16-bit program's font: the public fonts described as the FONT text describes them, the
// font of that text made at start, and the dialog "Select a Font" (402) that changes it. The
// window keeps at most one logical font of the program besides the one the dialog is trying.
#include "items/userfont.h"

#include "core/diagnostics.h"
#include "core/shared.h"
#include "core/state.h"
#include "items/fonts.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"
#include "resources/dialogids.h"
#include "resources/helptables.h"
#include "resources/texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kFontTextMax = 80;
constexpr LONG kHighestFontId = 254;  // local identifiers run from 1 to 254

// What one run of the dialog works with.
struct FontDialogState {
    std::vector<FONTMETRICS> fonts;  // the public fonts, in list order
    LONG before = 0;                 // the font in use when the dialog opened, 0: none
    FONTMETRICS beforeMetrics{};     // its measures, restored by Cancel
    LONG current = 0;                // the font last made in the dialog, 0: none yet
    std::string text;                // the description shown in 406
};
FontDialogState* dialogState = nullptr;

// A logical font for a listed font: the system's own record of it, found by its match number
// and face name.
LONG CreateFontFor(HPS hps, const char* name, LONG lcid, const FONTMETRICS& metrics)
{
    FATTRS attrs;
    attrs.usRecordLength = FATTRS_SIZE;
    attrs.lMatch = metrics.lMatch;
    std::memcpy(attrs.szFacename, metrics.szFacename, FACESIZE);
    attrs.lMaxBaselineExt = metrics.lMaxBaselineExt;
    attrs.lAveCharWidth = metrics.lAveCharWidth;
    return GpiCreateLogFont(hps, name, lcid, &attrs);
}

// The identifier after the one in use, never one of those the dialog still holds.
LONG NextUserFontId(LONG after, LONG keep)
{
    LONG next = after;
    do
        next = next % kHighestFontId + 1;
    while (next == keep);
    return next;
}

void ShowBox(const char* text)
{
    WinMessageBox(HWND_DESKTOP, App().frameWindow, text, kProgramTitle, 0, MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
}

// ---------------------------------------------------------------------------------------
// The dialog.

MRESULT InitSelectFont(HWND dialog)
{
    FontDialogState& state = *dialogState;
    state.fonts = QueryPublicFonts(App().clientPS);
    for (const FONTMETRICS& font : state.fonts)
        WinSendDlgItemMsg(dialog, ID_FONT_LIST, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)),
                          MPFROMP(FontDescription(font).c_str()));
    WinSetDlgItemText(dialog, ID_FONT_IN_USE, App().fontText);
    CentreDialog(dialog);
    return 0;
}

// A picked entry becomes the window's font at once, so the listing shows it behind the dialog.
void TryFont(HWND dialog, SHORT index)
{
    FontDialogState& state = *dialogState;
    if (index < 0 || static_cast<std::size_t>(index) >= state.fonts.size())
        return;
    const FONTMETRICS& font = state.fonts[static_cast<std::size_t>(index)];
    const HPS hps = App().clientPS;
    const LONG inUse = state.current != 0 ? state.current : state.before;
    const LONG lcid = NextUserFontId(std::max(inUse, fontId), state.before);
    if (CreateFontFor(hps, USER_FONT_NAME, lcid, font) != FONT_MATCH) {
        GpiDeleteSetId(hps, lcid);
        ShowBox(kFontInUseText);
        return;
    }
    GpiSetCharSet(hps, lcid);
    // The font that was on trial goes; the one from before the dialog stays for Cancel.
    if (state.current != 0 && state.current != lcid)
        GpiDeleteSetId(hps, state.current);
    state.current = lcid;
    fontId = lcid;
    state.text = FontDescription(font).substr(0, kFontTextMax);
    WinSetDlgItemText(dialog, ID_FONT_IN_USE, state.text);
    TakeFontMetrics(font);
    RequestFontRelayout();
}

MRESULT SelectFontControl(HWND dialog, MPARAM mp1)
{
    if (SHORT1FROMMP(mp1) == ID_FONT_LIST && SHORT2FROMMP(mp1) == LN_SELECT) {
        const SHORT index =
            SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_FONT_LIST, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0));
        TryFont(dialog, index);
    }
    return 0;
}

void AcceptFont(HWND dialog)
{
    FontDialogState& state = *dialogState;
    const HPS hps = App().clientPS;
    if (state.current != 0 && state.before != 0 && state.before != state.current)
        GpiDeleteSetId(hps, state.before);
    WinDismissDlg(dialog, state.current != 0 ? ID_FONT_OK : ID_FONT_CANCEL);
}

// Without an earlier font the first entry is taken, so the window is never left without one
// the profile can name.
void CancelFont(HWND dialog)
{
    FontDialogState& state = *dialogState;
    if (state.before == 0) {
        if (!state.fonts.empty() && state.current == 0)
            TryFont(dialog, 0);
        AcceptFont(dialog);
        return;
    }
    const HPS hps = App().clientPS;
    GpiSetCharSet(hps, state.before);
    TakeFontMetrics(state.beforeMetrics);
    if (state.current != 0 && state.current != state.before)
        GpiDeleteSetId(hps, state.current);
    state.current = 0;
    fontId = state.before;
    RequestFontRelayout();
    WinInvalidateRect(App().clientWindow, nullptr, FALSE);
    WinDismissDlg(dialog, ID_FONT_CANCEL);
}

void ShowFontHelp()
{
    const HWND help = App().helpInstance;
    if (help != 0)
        WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(PANEL_SELECT_FONT), MPFROMSHORT(HM_RESOURCEID));
}

MRESULT SelectFontCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_FONT_OK: AcceptFont(dialog); break;
    case ID_FONT_CANCEL:
    case DID_CANCEL: CancelFont(dialog); break;
    case ID_FONT_HELP: ShowFontHelp(); break;
    default: break;
    }
    return 0;
}

}  // namespace

LONG userFontId = 0;

std::string FontDescription(const FONTMETRICS& metrics)
{
    char face[FACESIZE + 1] = {};
    std::memcpy(face, metrics.szFacename, FACESIZE);
    char text[FACESIZE + 48];
    std::snprintf(text, sizeof text, "%s %ldx%ld", face, static_cast<long>(metrics.lEmHeight),
                  static_cast<long>(metrics.lAveCharWidth));
    return text;
}

std::vector<FONTMETRICS> QueryPublicFonts(HPS hps)
{
    std::vector<FONTMETRICS> fonts(USER_FONT_QUERY_MAX);
    LONG count = USER_FONT_QUERY_MAX;
    if (GpiQueryFonts(hps, QF_PUBLIC, nullptr, &count, USER_FONT_RECORD_SIZE, fonts.data()) == GPI_ALTERROR)
        count = 0;
    fonts.resize(static_cast<std::size_t>(std::clamp<LONG>(count, 0, USER_FONT_QUERY_MAX)));
    return fonts;
}

void ApplyFontText(const std::string& text)
{
    if (text.empty())
        return;
    const HPS hps = App().clientPS;
    const std::vector<FONTMETRICS> fonts = QueryPublicFonts(hps);
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (FontDescription(fonts[i]) != text)
            continue;
        const LONG lcid = static_cast<LONG>(i) + 1;
        const LONG match = CreateFontFor(hps, nullptr, lcid, fonts[i]);
        if (match != FONT_MATCH) {
            ShowBox(kCannotSetFontText);
            CHECK_RC("GpiCreateLogFont", static_cast<ULONG>(match), FONT_MATCH);
            if (match != GPI_ERROR)
                GpiDeleteSetId(hps, lcid);
            return;
        }
        GpiSetCharSet(hps, lcid);
        userFontId = lcid;
        fontId = lcid;
        TakeFontMetrics(fonts[i]);
        RequestFontRelayout();
        return;
    }
    ShowBox(kFontNotFoundText);
}

BOOL ChooseUserFont(std::string* text)
{
    FontDialogState state;
    state.before = userFontId;
    if (state.before != 0)
        GpiQueryFontMetrics(App().clientPS, static_cast<LONG>(sizeof(FONTMETRICS)), &state.beforeMetrics);
    dialogState = &state;
    const ULONG result = WinDlgBox(HWND_DESKTOP, App().frameWindow, SelectFontDlgProc, 0, DLG_SELECT_FONT, nullptr);
    dialogState = nullptr;
    if (result != ID_FONT_OK || state.current == 0)
        return FALSE;
    userFontId = state.current;
    *text = state.text;
    return TRUE;
}

MRESULT SelectFontDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (dialogState == nullptr)
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    switch (msg) {
    case WM_INITDLG: return InitSelectFont(dialog);
    case WM_CONTROL: return SelectFontControl(dialog, mp1);
    case WM_COMMAND: return SelectFontCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CLOSE: CancelFont(dialog); return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
