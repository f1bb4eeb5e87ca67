// The program's string table: every text the program loads by id (box titles and texts, the
// debug file's name, the profile's file name). This header owns the lookup only; loading a
// text into a caller's buffer, as the window system does, is WinLoadString's business.
#pragma once

#include "platform/os2def.h"
#include "resources/stringids.h"

// The text of a string id, null when the table has no such id.
const char* StringTableText(ULONG id);
// The constant's name of a string id ("IDS_DEBUG_FILE"), for log lines; null when absent.
const char* StringTableName(ULONG id);
// The 16-bit program's table: the common texts, with its own where it differs (the help
// library it names, the drag text, the DOS box's boxes). Null when it has no such id.
const char* OstrelPmStringText(ULONG id);
