// Module DRAGDROP: the "Drop Transfer" dialog (509), which asks whether entries dropped on
// the main window are copied or moved into its current directory and whether existing or
// older files are replaced. Used by drops from another instance and from the desktop.
#pragma once

#include "platform/pmdef.h"
#include "resources/dialogids.h"

// Runs the dialog modally (owner the main frame), starting from copyChoice and the replace
// settings; returns 513 (OK) or 514 (Cancel) and leaves copyChoice, replaceExistingChoice
// and replaceOlderChoice set.
ULONG RunDropTransferDialog();

MRESULT DropTransferDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
