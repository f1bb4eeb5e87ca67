// The list editors and the custom menu's commands. Until the editors are in place the
// commands open nothing.
#include "config/listeditors.h"

void EditCustomMenu() {}
void EditAssociations() {}
void EditDropWindows() {}
void QuickChange() {}

void RunCustomMenuEntry(USHORT id)
{
    (void)id;
}
