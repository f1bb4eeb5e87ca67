// The command ids of the main window's menu bar and accelerator table (resource 280), the
// help panels the client answers with, and the ids of the dialogs the commands open with
// their controls. One table, grouped as the menu groups them; the menu and accelerator
// templates in resources/menus/main.mnu carry the same numbers.
#pragma once

#include "platform/os2def.h"

// ---------------------------------------------------------------------------------------
// Menu bar and pull-downs.

constexpr USHORT IDM_MENU_BAR = 280;
constexpr USHORT IDM_FILE_MENU = 256;
constexpr USHORT IDM_VIEW_MENU = 258;
constexpr USHORT IDM_OPTIONS_MENU = 261;
constexpr USHORT IDM_PROFILE_MENU = 411;
constexpr USHORT IDM_HELP_MENU = 1000;

// ---------------------------------------------------------------------------------------
// Commands, by the pull-down that shows them.

// File.
constexpr USHORT IDM_COPY = 288;
constexpr USHORT IDM_MOVE = 287;
constexpr USHORT IDM_CLONE = 330;
constexpr USHORT IDM_RENAME = 331;
constexpr USHORT IDM_DELETE = 279;
constexpr USHORT IDM_ATTRIBUTES = 265;
constexpr USHORT IDM_COMMAND = 264;
constexpr USHORT IDM_EXIT = 263;

// View.
constexpr USHORT IDM_REFRESH = 289;
constexpr USHORT IDM_LIST_ATTRIBUTES = 281;
constexpr USHORT IDM_FILE_MASK = 285;
constexpr USHORT IDM_TREE_VIEW = 445;
constexpr USHORT IDM_DIR_SIZES = 290;
constexpr USHORT IDM_SORT_NAME = 282;
constexpr USHORT IDM_SORT_EXTENSION = 283;
constexpr USHORT IDM_SORT_DATE = 284;
constexpr USHORT IDM_SORT_SIZE = 393;
constexpr USHORT IDM_SORT_PATH = 429;  // only in the tree view, added and removed at run time

// Options.
constexpr USHORT IDM_NEW_DIRECTORY = 348;
constexpr USHORT IDM_QUICK_CHANGE = 399;
constexpr USHORT IDM_SAVE_DIRECTORY = 400;
constexpr USHORT IDM_PREVIOUS_DIRECTORY = 401;  // Ctrl+W, in the accelerator table only
constexpr USHORT IDM_SELECT_ALL = 286;
constexpr USHORT IDM_UNSELECT_ALL = 392;
constexpr USHORT IDM_COPY_TO_CLIPBOARD = 507;
constexpr USHORT IDM_REMEMBER_DIRECTORIES = 498;
constexpr USHORT IDM_SIZE_INFORMATION = 257;

// Profile.
constexpr USHORT IDM_CUSTOM_MENU_OPTIONS = 412;
constexpr USHORT IDM_ASSOCIATIONS = 444;
constexpr USHORT IDM_DROP_WINDOWS = 460;
constexpr USHORT IDM_TEMPORARY_DRIVE = 468;
constexpr USHORT IDM_FONTS = 407;
constexpr USHORT IDM_PREFERENCES = 522;
constexpr USHORT IDM_SAVE_OPTIONS = 413;
constexpr USHORT IDM_SAVE_POSITION = 501;

// Help.
constexpr USHORT IDM_HELP_FOR_HELP = 1004;
constexpr USHORT IDM_ABOUT = 363;

// The custom-menu entries take the ids from here on, one per entry.
constexpr USHORT IDM_CUSTOM_FIRST = 800;

// ---------------------------------------------------------------------------------------
// Help panels the client names itself.

constexpr USHORT PANEL_KEYS_HELP = 1005;

// ---------------------------------------------------------------------------------------
// Dialogs the commands open, with their controls.

// Directory Mask.
constexpr ULONG DLG_MASK = 300;
constexpr USHORT ID_MASK_ENTRY = 302;
constexpr USHORT ID_MASK_OK = 303;
constexpr USHORT ID_MASK_CANCEL = 304;
constexpr USHORT ID_MASK_SET_ALL = 305;
constexpr USHORT ID_MASK_SYSTEM_HIDDEN = 384;
constexpr ULONG MASK_ENTRY_LIMIT = 259;

// About Ostrel/PM.
constexpr ULONG DLG_ABOUT = 357;
constexpr USHORT ID_ABOUT_PRODUCT = 358;
constexpr USHORT ID_ABOUT_OK = 362;
constexpr USHORT ID_ABOUT_ICON = 400;
constexpr USHORT ID_ABOUT_DATE = 410;
constexpr USHORT ID_ABOUT_PROFILE = 500;

// Ostrel Size Information (modeless).
constexpr ULONG DLG_SIZE_INFORMATION = 349;
constexpr USHORT ID_SIZE_OK = 356;

// Choose Destination (modal).
constexpr ULONG DLG_DESTINATION = 314;
constexpr USHORT ID_DEST_DRIVES = 317;
constexpr USHORT ID_DEST_DIRECTORIES = 318;
constexpr USHORT ID_DEST_ENTRY = 320;
constexpr USHORT ID_DEST_REPLACE_EXISTING = 409;
constexpr USHORT ID_DEST_REPLACE_OLDER = 506;
constexpr USHORT ID_DEST_COPY = 533;
constexpr USHORT ID_DEST_MOVE = 534;
constexpr USHORT ID_DEST_HELP = 3000;

// Transferring Files (modeless).
constexpr ULONG DLG_TRANSFER = 323;
constexpr USHORT ID_XFER_ACTION = 324;
constexpr USHORT ID_XFER_SOURCE = 325;
constexpr USHORT ID_XFER_TARGET = 327;
constexpr USHORT ID_XFER_CANCEL = 328;
constexpr USHORT ID_XFER_COUNTER = 329;
constexpr USHORT ID_XFER_BYTES = 330;   // "%s of %s, about %s left"
constexpr USHORT ID_XFER_BAR = 331;     // the share of the bytes done, as a bar
