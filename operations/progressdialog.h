// The progress dialog of a transfer ("Transferring Files", 323): loaded modeless for one job,
// it shows what the worker posts (UM_XFER_*), asks the user its questions, writes the answers
// into the job and posts the job's event; Cancel (the button, Esc, the window's close) stops
// the job at once: the copies in flight are given up between two blocks. Each
// dialog serves exactly its own job (kept in the dialog's window word), so a transfer started
// after a Cancel while the cancelled worker still finishes has a dialog and flags of its own.
// Window thread only.
#pragma once

#include "platform/pmdef.h"

#include <string>

struct TransferJob;

// Loads the dialog for the job (parent the desktop, owner the main frame); 0 when it fails.
HWND ProgressDialogOpen(TransferJob& job);

MRESULT ProgressDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Called after the dialog has handled each message of a worker, before the worker is let
// go on (null: nobody). Lets a test see what the dialog showed at each step.
using ProgressWatcher = void (*)(HWND dialog, ULONG msg, TransferJob& job);
void ProgressDialogSetWatcher(ProgressWatcher watcher);

// The progress line's texts: a byte count as "512 bytes", "1.5 KiB", "12.3 MiB", ...; a
// time as "5 s", "2 min", "1 h 05 min".
std::string ProgressBytesText(ULONGLONG bytes);
std::string ProgressTimeText(ULONGLONG seconds);
// The bar: 40 cells, the share done of them full blocks, the rest light shade.
std::string ProgressBarText(ULONGLONG done, ULONGLONG total);
