// The template language of the program's resources and the plain records it is read into.
// Reading a script gives records only; the dialog and menu modules build widgets from them.
// No Qt here, so the records can be checked without a display.
//
// A script is a sequence of lines; "#" starts a comment, blank lines do not count. Numbers are
// decimal or 0x-hex; a style or flag is a number or a name (WS_VISIBLE, BS_DEFAULT, AF_CHAR …)
// joined with "|". Texts are in double quotes with the escapes \t (tab), \" and \\; any other
// backslash stands for itself. A tilde in a text marks the mnemonic.
//
//   DIALOG id "title" x y cx cy [styles]         a dialog; positions in dialog units, with the
//     CONTROL class id "text" x y cx cy [styles]  origin at the lower left of the dialog; one
//     ...                                         unit is 1/4 of the font's average character
//   END                                           width across and 1/8 of its height up
//
//   MENU id                                       a menu bar or a pull-down (may be empty)
//     MENUITEM "text\tAccel" id [styles] [attrs]  MIS_* styles, MIA_* attributes
//     MENUITEM SEPARATOR
//     SUBMENU "text" id [styles] [attrs]           a pull-down, its items up to its END
//       ...
//     END
//   END
//
//   ACCELTABLE id
//     KEY "c" command flags                       a character key (AF_CHAR)
//     KEY VK_F3 command flags                     a virtual key (AF_VIRTUALKEY)
//   END
//
// Control classes: WC_STATIC, WC_BUTTON, WC_ENTRYFIELD, WC_LISTBOX (or "#5", "#3", "#6", "#7").
#pragma once

#include "platform/os2def.h"
#include "platform/pmdlg.h"

#include <map>
#include <string>
#include <vector>

namespace pm {

struct ControlTemplate {
    std::string className;  // "#3" … as WC_* names them
    USHORT id = 0;          // control id
    std::string text;       // initial text, tildes kept
    LONG x = 0, y = 0;      // lower left corner, dialog units from the dialog's lower left
    LONG cx = 0, cy = 0;    // size in dialog units
    ULONG style = 0;        // WS_* and class style bits
};

struct DialogTemplate {
    USHORT id = 0;
    std::string title;
    LONG x = 0, y = 0, cx = 0, cy = 0;      // dialog units
    ULONG style = 0;                        // WS_* and FS_* bits
    std::vector<ControlTemplate> controls;  // in template order (the tab and group order)
};

struct MenuTemplate;

struct MenuItemTemplate {
    std::string text;  // with tildes and a tab before the accelerator text
    USHORT id = 0;
    USHORT style = MIS_TEXT;              // MIS_*
    USHORT attributes = 0;                // MIA_*
    std::vector<MenuItemTemplate> items;  // the pull-down's items when style has MIS_SUBMENU
};

struct MenuTemplate {
    USHORT id = 0;
    std::vector<MenuItemTemplate> items;
};

struct AccelTableTemplate {
    USHORT id = 0;
    std::vector<ACCEL> entries;
};

// Everything read from the scripts of one module, by resource id.
struct ResourceTables {
    std::map<ULONG, DialogTemplate> dialogs;
    std::map<ULONG, MenuTemplate> menus;
    std::map<ULONG, AccelTableTemplate> accelTables;
};

// Reads one script into `tables`. False at the first fault, with `error` naming the script,
// the line and the fault; a second template of the same kind with the same id is a fault.
bool ReadResourceScript(const std::string& name, const std::string& text, ResourceTables& tables, std::string& error);

// Menu texts hold "~" for the mnemonic and a tab before the accelerator text.
struct MenuText {
    std::string label;        // before the tab
    std::string accelerator;  // after the tab, shown right-aligned
};
MenuText SplitMenuText(const std::string& text);

}  // namespace pm
