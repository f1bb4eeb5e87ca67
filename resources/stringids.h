// The identifiers of the program's string table, one name per text, grouped as the program
// uses them. The texts themselves live in stringtable.cpp; WinLoadString reads them by id.
#pragma once

#include "platform/os2def.h"

// Main window, clipboard, drag and save-directory boxes.
constexpr ULONG IDS_BUILDING_LIST = 7000;  // drawn in the window while a scan runs
// The DOS box (the 16-bit program only): the title and the three reasons a command did not
// reach it, and the name of the 16-bit program's help library.
constexpr ULONG IDS_DOS_BOX_TITLE = 7001;
constexpr ULONG IDS_DOS_BOX_BUSY = 7002;
constexpr ULONG IDS_DOS_BOX_ERROR = 7003;
constexpr ULONG IDS_DOS_BOX_MISSING = 7004;
constexpr ULONG IDS_HELP_LIBRARY = 7006;
constexpr ULONG IDS_HELP_NOT_FOUND_TITLE = 7005;
constexpr ULONG IDS_CLIPBOARD_ERROR_TITLE = 7007;
constexpr ULONG IDS_CLIPBOARD_ERROR_TEXT = 7008;
constexpr ULONG IDS_DEBUG_FILE = 7009;  // the debug file's name, read at every log write
constexpr ULONG IDS_NO_DRAG_TITLE = 7010;
constexpr ULONG IDS_NO_DRAG_TEXT = 7011;
constexpr ULONG IDS_SAVE_DIR_TITLE = 7012;
constexpr ULONG IDS_SAVE_DIR_TEXT = 7013;

// Profile placement.
constexpr ULONG IDS_INI_PLACEMENT_ERROR = 7014;
constexpr ULONG IDS_INI_FILE_NAME = 7015;
constexpr ULONG IDS_INI_PATH_VARIABLE = 7016;

// The internal-error box; the text is a format taking the debug file's name.
constexpr ULONG IDS_INTERNAL_ERROR_TITLE = 7017;
constexpr ULONG IDS_INTERNAL_ERROR_TEXT = 7018;

// A second transfer refused, the configuration file unreadable, the help file missing.
constexpr ULONG IDS_TRANSFER_BUSY_TITLE = 7021;
constexpr ULONG IDS_TRANSFER_BUSY_TEXT = 7022;
constexpr ULONG IDS_CONFIG_OPEN_ERROR = 7023;  // a format taking the profile's path
constexpr ULONG IDS_HELP_NOT_FOUND_TEXT = 7024;

// Workplace Shell drag and drop.
constexpr ULONG IDS_DRAG_SET_ITEM_ERROR = 8000;
constexpr ULONG IDS_DRAG_ACCESS_ERROR = 8001;
constexpr ULONG IDS_DRAG_MANIPULATION_ERROR = 8002;
constexpr ULONG IDS_DRAG_FREE_ERROR = 8003;
constexpr ULONG IDS_DRAG_QUERY_EMPTY = 8004;
constexpr ULONG IDS_DRAG_QUERY_ITEM_ERROR = 8010;

// Rename refused.
constexpr ULONG IDS_RENAME_SHARING = 8011;
constexpr ULONG IDS_RENAME_ACCESS = 8012;
