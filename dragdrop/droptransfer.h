// Module DRAGDROP: the "Drop Transfer" dialog (509), which asks whether entries dropped on
// the main window are copied or moved into its current directory and whether existing or
// older files are replaced. Used by drops from another instance and from the desktop.
#pragma once

#include "platform/pmdef.h"

// Dialog and control ids.
constexpr ULONG ID_DROP_TRANSFER_DIALOG = 509;
constexpr ULONG ID_DROP_REPLACE_EXISTING = 511;
constexpr ULONG ID_DROP_REPLACE_OLDER = 512;
constexpr ULONG ID_DROP_OK = 513;
constexpr ULONG ID_DROP_CANCEL = 514;
// OSTREL32's COPY and MOVE buttons and their group box; the dialog takes the running
// program's from its record (Program().dropRadios), since OSTRELPM numbers them 534 to 536.
constexpr ULONG ID_DROP_COPY = 536;
constexpr ULONG ID_DROP_MOVE = 537;
constexpr ULONG ID_DROP_GROUP = 538;

// Runs the dialog modally (owner the main frame), starting from copyChoice and the replace
// settings; returns 513 (OK) or 514 (Cancel) and leaves copyChoice, replaceExistingChoice
// and replaceOlderChoice set.
ULONG RunDropTransferDialog();

MRESULT DropTransferDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
