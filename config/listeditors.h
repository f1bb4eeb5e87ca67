// The user's lists and their editors: the custom menu (412) and the commands it runs, the
// associations (444), the drag/drop windows (460) and the quick-switch dialog (399).
// Window thread only.
#pragma once

#include "platform/os2def.h"

// Commands 412, 444 and 460: the list editor on the custom menu, the associations and the
// drag/drop windows.
void EditCustomMenu();
void EditAssociations();
void EditDropWindows();

// Command 399: the quick-switch dialog on the quick-change list.
void QuickChange();

// A command id from the custom menu (800 and up): the entry of customMenuList it stands for.
void RunCustomMenuEntry(USHORT id);
