// The command ids of the main window's menu bar and accelerator table (resource 280) and of
// the custom menu. One table, grouped as the menu groups them; the menu
// and accelerator templates in resources/menus/main.mnu carry the same numbers. The dialogs'
// ids come with it from resources/dialogids.h.
#pragma once

#include "platform/os2def.h"
#include "resources/dialogids.h"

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
constexpr USHORT IDM_EXIT_SEPARATOR = 414;  // the separator above Exit, moved with it by the custom menu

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
// The sort items by sort order (SORT_NAME ... SORT_PATH of files/sort.h), the one table the
// check marks follow.
constexpr USHORT kSortMenuItems[] = {IDM_SORT_NAME, IDM_SORT_EXTENSION, IDM_SORT_DATE, IDM_SORT_SIZE, IDM_SORT_PATH};

// Options.
constexpr USHORT IDM_NEW_DIRECTORY = 348;
constexpr USHORT IDM_QUICK_CHANGE = 399;
constexpr USHORT IDM_SAVE_DIRECTORY = 400;
constexpr USHORT IDM_PREVIOUS_DIRECTORY = 401;  // Ctrl+W, in the accelerator table only
constexpr USHORT IDM_SELECT_ALL = 286;
constexpr USHORT IDM_UNSELECT_ALL = 392;
constexpr USHORT IDM_COPY_TO_CLIPBOARD = 507;
constexpr USHORT IDM_REMEMBER_DIRECTORIES = 498;
constexpr USHORT IDM_MAP_NETWORK_DRIVE = 620;  // our own: the Map Network Drive dialog (610)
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

// The custom-menu entries take the ids from here on, one per entry; the first ten have the
// accelerators Ctrl-1 ... Ctrl-9, Ctrl-0. The custom pull-downs are numbered from 901, each
// made from the empty pull-down template 5999.
constexpr USHORT IDM_CUSTOM_FIRST = 800;
constexpr USHORT IDM_CUSTOM_LAST_ACCELERATED = 809;
constexpr USHORT IDM_PULLDOWN_FIRST = 901;
constexpr ULONG MENU_EMPTY_PULLDOWN = 5999;

// The help panels are resources/helptables.h's; the dialogs and their controls are
// resources/dialogids.h's.
