// The desktop drag of the main window's entries.
#include "dragdrop/wpsdrag.h"

ULONG StartWpsDrag(HWND client, ItemList* entries)
{
    (void)client;
    (void)entries;
    return 0;
}
