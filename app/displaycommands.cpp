// The display form and the font commands.
#include "app/displaycommands.h"

#include "app/commandids.h"
#include "app/layout.h"
#include "app/menustate.h"
#include "app/program.h"
#include "app/state.h"
#include "config/profile.h"
#include "items/fonts.h"
#include "items/userfont.h"
#include "platform/pmwin.h"

void ToggleDisplayForm(HWND client)
{
    AppState& app = App();
    ShowWaitPointer();
    MarkMenuItem(IDM_LIST_ATTRIBUTES, app.shortDisplay ? MenuMark::Checked : MenuMark::Clear);
    app.shortDisplay = app.shortDisplay ? 0 : 1;
    // Every entry is measured and drawn again; the arrow pointer comes back with the paint.
    Layout().fullRedraw = 1;
    WinSendMsg(client, WM_SIZE, Layout().previousSize, ClientSizeParam());
    WinInvalidateRect(client, nullptr, FALSE);
}

namespace {

// The 16-bit program's own dialog, its choice kept as the FONT text.
void ChooseUserDisplayFont()
{
    std::string text;
    if (!ChooseUserFont(&text))
        return;
    App().fontText = text;
    WriteProfileValue(Program().profileFontKey, text);
}

}  // namespace

void ChooseDisplayFont()
{
    if (!Program().features.standardFontDialog)
        return ChooseUserDisplayFont();
    ChooseFont();
    if (customFont != 0) {
        const FattrsBytes bytes = FattrsPack(fontAttrs);
        WriteProfileValue(Program().profileFontKey, bytes.data(), static_cast<ULONG>(bytes.size()));
    }
}
