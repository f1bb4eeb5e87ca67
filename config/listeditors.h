// The user's lists and their editors: the custom menu (412) with the menu it builds and the
// commands it runs, the associations (444), the drag/drop windows (460) and the quick-switch
// dialog (399). Window thread only.
#pragma once

#include "platform/os2def.h"
#include "platform/pmdef.h"

#include <string>

// Commands 412, 444 and 460: the list editor on the custom menu, the associations and the
// drag/drop windows; Save writes the list (FCMDLIST, ASSOCLIST, DROPLIST).
void EditCustomMenu();
void EditAssociations();
void EditDropWindows();

// The list editor's dialog procedure (dialog 484). Its creation parameter is the address of
// the state's list to edit (&App().customMenuList, &App().associationList or
// &App().dropWindowList); any other is an internal error.
MRESULT ListEditorDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Command 399: the quick-switch dialog on the quick-change list; the directory it leaves is
// changed to and rescanned.
void QuickChange();

// Rebuilds the custom part of the menu bar from customMenuList: the entries' items at the end
// of the File pull-down or in pull-downs of their own (901 upward) before Help, then the
// separator (414) and the exit item (263). Nothing without a menu bar.
void BuildCustomMenu();

// A command id from the custom menu (800 and up): the entry of customMenuList it stands for
// runs on the marked entries.
void RunCustomMenuEntry(USHORT id);

// The command language runs the custom menu's commands. It lives above this module, so the
// program installs its entry point (ProcessCommand) at start; until then a command only
// gives its entries back.
using CommandRunner = void (*)(const std::string& text);
void SetCommandRunner(CommandRunner runner);
