// The program's help tables: which help panel answers for a window and for each item in it.
// The main frame's instance takes table 998 (sub-table 999); the dialogs with their own help
// take 2998 (destination chooser), 3008 (Enter Command), 5070 (preferences) and 1010, 1012,
// 1014 (the three uses of the list editor). The panels themselves live in the help library
// (help/OSTREL32.HLP, help/OSTRELPM.HLP). Registered once at start, like the templates.
#pragma once

#include "platform/os2def.h"

// Help tables (the ids given to HELPINIT.phtHelpTable) and their sub-tables. A dialog's
// sub-table is its table's id + 1, as the main window's 999 follows 998.
constexpr USHORT HELPTABLE_MAIN = 998;
constexpr USHORT HELPSUBTABLE_MAIN = 999;
constexpr USHORT HELPTABLE_DESTINATION = 2998;
constexpr USHORT HELPSUBTABLE_DESTINATION = 2999;
constexpr USHORT HELPTABLE_COMMAND = 3008;
constexpr USHORT HELPSUBTABLE_COMMAND = 3009;
constexpr USHORT HELPTABLE_PREFERENCES = 5070;
constexpr USHORT HELPSUBTABLE_PREFERENCES = 5071;
constexpr USHORT HELPTABLE_CUSTOM_MENU = 1010;
constexpr USHORT HELPSUBTABLE_CUSTOM_MENU = 1011;
constexpr USHORT HELPTABLE_ASSOCIATIONS = 1012;
constexpr USHORT HELPSUBTABLE_ASSOCIATIONS = 1013;
constexpr USHORT HELPTABLE_DROP_WINDOWS = 1014;
constexpr USHORT HELPSUBTABLE_DROP_WINDOWS = 1015;

// Help panels. The menu panels carry the ids of their pull-downs.
constexpr USHORT PANEL_MAIN_WINDOW = 280;  // extended help of the main window
constexpr USHORT PANEL_FILE_MENU = 256;
constexpr USHORT PANEL_VIEW_MENU = 258;
constexpr USHORT PANEL_OPTIONS_MENU = 261;
constexpr USHORT PANEL_PROFILE_MENU = 411;
constexpr USHORT PANEL_HELP_MENU = 1000;
constexpr USHORT PANEL_EXTENDED_HELP_ITEM = 1001;  // "Help for ~Ostrel/PM..."
constexpr USHORT PANEL_HELP_INDEX_ITEM = 1002;     // "Help ~index..."
constexpr USHORT PANEL_KEYS_HELP_ITEM = 1003;      // "~Keys help..."
constexpr USHORT PANEL_HELP_FOR_HELP = 1004;       // "~Help for Help...", also help on help
constexpr USHORT PANEL_KEYS = 1005;                // the keys help (HM_QUERY_KEYS_HELP)
// The dialogs' Help buttons show these; the destination chooser and Enter Command show the
// panel numbered like their Help button, as the preferences dialog does.
constexpr USHORT PANEL_DESTINATION = 3000;
constexpr USHORT PANEL_COMMAND = 3010;
constexpr USHORT PANEL_PREFERENCES = 5090;
constexpr USHORT PANEL_CUSTOM_MENU = 427;
constexpr USHORT PANEL_ASSOCIATIONS = 442;
constexpr USHORT PANEL_DROP_WINDOWS = 458;
constexpr USHORT PANEL_SELECT_FONT = 5060;  // the 16-bit build's font dialog (402)

// Which program the tables are for: the 16-bit build has no preferences table.
enum class HelpTableSet { Ostrel32, OstrelPm };

// Registers every help table and sub-table of the program with the help manager. FALSE when
// the help manager refused one (the program then runs without that help).
BOOL RegisterHelpTables(HelpTableSet set);
