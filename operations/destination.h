// The destination chooser ("Choose Destination", dialog 314): a drive and directory picked
// for a copy or move, or for a command's path parameter. Window thread only.
#pragma once

#include "platform/os2def.h"

// Result of the chooser: OK or Cancel.
constexpr ULONG ID_DEST_OK = 321;
constexpr ULONG ID_DEST_CANCEL = 322;

// Runs the chooser modally (owner the main frame). On OK the work path holds the chosen
// directory with a trailing backslash and the replace choices are set; on Cancel the work
// path is empty. `copyChoice` says which radio button starts selected (10: neither).
ULONG ChooseDestination();
