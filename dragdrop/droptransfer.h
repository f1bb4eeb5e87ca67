// The "Drop Transfer" dialog (509): whether the entries dropped on the main window are copied
// or moved into its current directory, and whether existing or older files are replaced.
// Drops from another instance (droplist.cpp) and from the desktop (wpsdrop.cpp) both run it;
// the transfer that follows is theirs.
#pragma once

#include "platform/pmdef.h"
#include "resources/dialogids.h"

// Runs the dialog modally (owner the main frame), starting from copyChoice and the replace
// settings; returns 513 (OK) or 514 (Cancel) and leaves copyChoice, replaceExistingChoice
// and replaceOlderChoice set.
ULONG RunDropTransferDialog();

MRESULT DropTransferDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
