// Focus changes, the key snapshot, the help manager's notices and the instance query.
#include "app/clientnotices.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "app/layout.h"
#include "resources/messages.h"
#include "core/shared.h"
#include "core/state.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"
#include "resources/helptables.h"

namespace {

// The main frame and its own controls share the client's picture; any other window may
// have covered it.
bool InsideMainFrame(HWND window)
{
    const HWND frame = App().frameWindow;
    return window == frame || (window != 0 && WinQueryWindow(window, QW_PARENT) == frame);
}

}  // namespace

MRESULT ClientFocusChange(HWND client, MPARAM mp1, MPARAM mp2)
{
    WinSendMsg(client, UM_TEMPFILE_CLEANUP, 0, 0);
    TakeKeySnapshot();
    if (!InsideMainFrame(HWNDFROMMP(mp1)))
        Layout().forceFullRepaint = 1;
    return WinDefWindowProc(client, WM_FOCUSCHANGE, mp1, mp2);
}

MRESULT ClientSetFocus(HWND client, MPARAM mp1, MPARAM mp2)
{
    // Taking the focus back as it leaves would keep it from every dialog the program opens.
    if (SHORT1FROMMP(mp2) != FALSE)
        WinSetFocus(HWND_DESKTOP, client);
    return WinDefWindowProc(client, WM_SETFOCUS, mp1, mp2);
}

MRESULT ClientKeySnapshot()
{
    TakeKeySnapshot();
    return 0;
}

MRESULT ClientHelpError(HWND client, MPARAM mp1, MPARAM mp2)
{
    ShowHelpFileBox();
    return WinDefWindowProc(client, HM_ERROR, mp1, mp2);
}

MRESULT ClientKeysHelpPanel()
{
    return MRFROMSHORT(PANEL_KEYS);
}

MRESULT ClientQueryInstance()
{
    return 1;
}
