// The display form and the font commands.
#include "app/displaycommands.h"

#include "resources/commandids.h"
#include "app/layout.h"
#include "app/menustate.h"
#include "core/state.h"
#include "config/fontservice.h"
#include "items/fonts.h"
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

void ChooseDisplayFont()
{
    FontServiceInUse().choose();
}
