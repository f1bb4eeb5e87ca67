// The Copy and Move commands and the start of a transfer.
#include "operations/transfer.h"

#include "app/state.h"
#include "platform/pmdlg.h"
#include "resources/stringids.h"

namespace {

// A second transfer would share the one progress dialog with the first.
void RefuseSecondTransfer()
{
    AppState& app = App();
    std::string title;
    std::string text;
    WinLoadString(app.anchorBlock, 0, IDS_TRANSFER_BUSY_TITLE, title);
    WinLoadString(app.anchorBlock, 0, IDS_TRANSFER_BUSY_TEXT, text);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 0, MB_OK | MB_MOVEABLE);
}

}  // namespace

void CopyOrMoveCommand(TransferKind kind)
{
    AppState& app = App();
    if (app.transferActive) {
        RefuseSecondTransfer();
        return;
    }
    app.copyChoice = static_cast<USHORT>(kind);
}

void StartListTransfer(const std::string& text, HWND notifyWindow, USHORT carriesMask)
{
    (void)text;
    (void)notifyWindow;
    (void)carriesMask;
}
