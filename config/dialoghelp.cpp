// Help instances of the dialogs: the HELPINIT record every dialog fills the same way, the
// association with the dialog, and the help-file message when the library is not there.
#include "config/dialoghelp.h"

#include "core/diagnostics.h"
#include "core/program.h"
#include "core/state.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "resources/stringids.h"

#include <string>

namespace {

// The help-file message: the program goes on without help, so it only says where the
// library belongs.
void ShowHelpFileMessage()
{
    ShowStringBox(HWND_DESKTOP, IDS_HELP_NOT_FOUND_TITLE, IDS_HELP_NOT_FOUND_TEXT, 1, MB_OK | MB_MOVEABLE);
}

}  // namespace

HWND AttachDialogHelp(HWND dialog, USHORT helpTable)
{
    HELPINIT init = ProgramHelpInit(helpTable);
    HWND instance = WinCreateHelpInstance(App().anchorBlock, &init);
    // An instance without its library would answer every request with an error: the
    // message is shown now, once, and the dialog keeps no instance.
    if (instance != 0 && init.ulReturnCode != 0) {
        WinDestroyHelpInstance(instance);
        instance = 0;
    }
    if (instance == 0) {
        ShowHelpFileMessage();
        return 0;
    }
    WinAssociateHelpInstance(instance, dialog);
    return instance;
}

void DetachDialogHelp(HWND& helpInstance)
{
    if (helpInstance != 0)
        WinDestroyHelpInstance(helpInstance);
    helpInstance = 0;
}

void ShowDialogHelp(HWND helpInstance, USHORT panel)
{
    if (helpInstance != 0)
        WinSendMsg(helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
}
