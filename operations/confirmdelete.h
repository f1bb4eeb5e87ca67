// The Confirm Delete dialog (337): the entries about to be deleted, one line each; Enter or a
// double-click on a line takes its entry off the list before the user answers Yes or No.
// Window thread; run modally by StartDelete with the list as creation parameter.
#pragma once

#include "platform/pmdef.h"

MRESULT ConfirmDeleteDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
