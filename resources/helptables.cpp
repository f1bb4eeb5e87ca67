// The contents of the help tables of helptables.h and their registration with the help
// manager. The main window's sub-table also maps every fixed menu item to its pull-down's
// panel, so that F1 on a highlighted item explains the item's menu.
#include "resources/helptables.h"

#include "resources/commandids.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"

#include <initializer_list>
#include <vector>

namespace {

// Which programs a table belongs to: the 16-bit program has no preferences dialog, and its
// destination chooser numbers the COPY and MOVE buttons differently.
enum class Programs { Both, Ostrel32Only, OstrelPmOnly };

struct DialogHelp {
    Programs programs;                    // the programs that have the table
    USHORT table;                         // help table resource
    USHORT subTable;                      // its sub-table
    USHORT dialog;                        // the dialog's window id
    USHORT panel;                         // the dialog's panel
    std::initializer_list<USHORT> items;  // controls that explain themselves with that panel
};

// The dialogs that attach help of their own, with the controls a user can press F1 on.
const DialogHelp kDialogHelp[] = {
    {Programs::Ostrel32Only,
     HELPTABLE_DESTINATION,
     HELPSUBTABLE_DESTINATION,
     DLG_DESTINATION,
     PANEL_DESTINATION,
     {317, 318, 320, 409, 506, 533, 534, 321, 322, 3000}},
    {Programs::OstrelPmOnly,
     HELPTABLE_DESTINATION,
     HELPSUBTABLE_DESTINATION,
     DLG_DESTINATION,
     PANEL_DESTINATION,
     {317, 318, 320, 409, 506, 531, 532, 321, 322, 3000}},
    {Programs::Both,
     HELPTABLE_COMMAND,
     HELPSUBTABLE_COMMAND,
     DLG_COMMAND,
     PANEL_COMMAND,
     {309, 310, 311, 312, 515, 3010}},
    {Programs::Ostrel32Only,
     HELPTABLE_PREFERENCES,
     HELPSUBTABLE_PREFERENCES,
     DLG_PREFERENCES,
     PANEL_PREFERENCES,
     {527, 528, 529, 530, 531, 532, 540, 541, 542, 543, 545, 552, 553, 524, 525, 5090}},
    {Programs::Both,
     HELPTABLE_CUSTOM_MENU,
     HELPSUBTABLE_CUSTOM_MENU,
     DLG_LIST_EDITOR,
     PANEL_CUSTOM_MENU,
     {486, 488, 489, 491, 492, 493, 494, 495, 496, 497}},
    {Programs::Both,
     HELPTABLE_ASSOCIATIONS,
     HELPSUBTABLE_ASSOCIATIONS,
     DLG_LIST_EDITOR,
     PANEL_ASSOCIATIONS,
     {486, 488, 489, 491, 492, 493, 494, 495, 496, 497}},
    {Programs::Both,
     HELPTABLE_DROP_WINDOWS,
     HELPSUBTABLE_DROP_WINDOWS,
     DLG_LIST_EDITOR,
     PANEL_DROP_WINDOWS,
     {486, 488, 489, 491, 492, 493, 494, 495, 496, 497}},
};

// The fixed items of each pull-down of menu 280 (the custom entries come and go).
struct MenuHelp {
    USHORT panel;                         // the pull-down's id and panel
    std::initializer_list<USHORT> items;  // its items
};
const MenuHelp kMenuHelp[] = {
    {PANEL_FILE_MENU, {IDM_COPY, IDM_MOVE, IDM_CLONE, IDM_RENAME, IDM_DELETE, IDM_ATTRIBUTES, IDM_COMMAND, IDM_EXIT}},
    {PANEL_VIEW_MENU,
     {IDM_REFRESH, IDM_LIST_ATTRIBUTES, IDM_FILE_MASK, IDM_TREE_VIEW, IDM_DIR_SIZES, IDM_SORT_NAME, IDM_SORT_EXTENSION,
      IDM_SORT_DATE, IDM_SORT_SIZE, IDM_SORT_PATH}},
    {PANEL_OPTIONS_MENU,
     {IDM_NEW_DIRECTORY, IDM_QUICK_CHANGE, IDM_SAVE_DIRECTORY, IDM_SELECT_ALL, IDM_UNSELECT_ALL, IDM_COPY_TO_CLIPBOARD,
      IDM_REMEMBER_DIRECTORIES, IDM_SIZE_INFORMATION}},
    {PANEL_PROFILE_MENU,
     {IDM_CUSTOM_MENU_OPTIONS, IDM_ASSOCIATIONS, IDM_DROP_WINDOWS, IDM_TEMPORARY_DRIVE, IDM_FONTS, IDM_PREFERENCES,
      IDM_SAVE_OPTIONS, IDM_SAVE_POSITION}},
    {PANEL_HELP_MENU, {IDM_ABOUT}},
};

std::vector<HELPSUBTABLEENTRY> MainSubTable()
{
    // The pairs the main window's help relies on come first.
    std::vector<HELPSUBTABLEENTRY> entries = {
        {PANEL_FILE_MENU, PANEL_FILE_MENU},         {PANEL_HELP_MENU, PANEL_HELP_MENU},
        {PANEL_HELP_FOR_HELP, PANEL_HELP_FOR_HELP}, {SC_HELPEXTENDED, PANEL_EXTENDED_HELP_ITEM},
        {SC_HELPKEYS, PANEL_KEYS_HELP_ITEM},        {SC_HELPINDEX, PANEL_HELP_INDEX_ITEM},
        {PANEL_VIEW_MENU, PANEL_VIEW_MENU},         {PANEL_OPTIONS_MENU, PANEL_OPTIONS_MENU},
        {PANEL_PROFILE_MENU, PANEL_PROFILE_MENU},
    };
    for (const MenuHelp& menu : kMenuHelp)
        for (USHORT item : menu.items)
            entries.push_back({item, menu.panel});
    return entries;
}

}  // namespace

BOOL RegisterHelpTables(HelpTableSet set)
{
    BOOL ok = RegisterHelpTable(HELPTABLE_MAIN, {{IDM_MENU_BAR, HELPSUBTABLE_MAIN, PANEL_MAIN_WINDOW}});
    ok = RegisterHelpSubTable(HELPSUBTABLE_MAIN, MainSubTable()) && ok;
    for (const DialogHelp& dialog : kDialogHelp) {
        const Programs skipped = set == HelpTableSet::Ostrel32 ? Programs::OstrelPmOnly : Programs::Ostrel32Only;
        if (dialog.programs == skipped)
            continue;
        std::vector<HELPSUBTABLEENTRY> items;
        for (USHORT item : dialog.items)
            items.push_back({item, dialog.panel});
        ok = RegisterHelpTable(dialog.table, {{dialog.dialog, dialog.subTable, dialog.panel}}) && ok;
        ok = RegisterHelpSubTable(dialog.subTable, items) && ok;
    }
    return ok ? TRUE : FALSE;
}
