// The receiving end of a configurable drop from another instance (DD_DROP_LIST): the block
// checked, the refusals while a scan or a transfer runs, the Drop Transfer dialog, and the
// list transfer into the current directory. The block's format is dropblock.h's; the copy
// itself is the transfer engine's.
#pragma once

#include "platform/pmdef.h"

// DD_DROP_LIST to the main client window: mp1 the DropBlock, mp2 the sender's window.
MRESULT ReceiveDropList(HWND client, MPARAM mp1, MPARAM mp2);

// The box "File Transfer In Progress" (7021/7022), owner the desktop.
void ShowTransferInProgress();
