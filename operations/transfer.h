// Copying and moving: the Copy and Move commands of the main window, the transfers that drops
// start, and the one transfer that may run at a time. Window thread only.
#pragma once

#include "platform/pmdef.h"

#include <string>

// Whether a command copies or moves, as `copyChoice` stores it.
enum class TransferKind : USHORT { Move = 0, Copy = 1 };

// Commands 287 (Move) and 288 (Copy): refused with a box while a transfer runs; otherwise the
// destination chooser and then the transfer of the marked entries.
void CopyOrMoveCommand(TransferKind kind);

// The marked entries (or, for a drag, the unmarked cursor entry) copied or moved into the
// work path, as `copyChoice` and the replace choices say; refused with a box while a
// transfer runs.
void StartMenuTransfer();

// A drop received from another window: the full paths of `text` (one a line, a directory's
// ending with a backslash) copied or moved, as `copyChoice` says, into the current directory.
// When `carriesMask` is 1 the sender's file mask follows the list's terminating zero.
void StartListTransfer(const std::string& text, HWND notifyWindow, USHORT carriesMask);
