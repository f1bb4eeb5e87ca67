// The shared pieces of the single-entry operations (see singleitemshared.h).
#include "operations/singleitemshared.h"

#include "core/state.h"
#include "platform/pmdlg.h"

#include <cstring>

bool IsParentOrPlaceholder(const Item* entry)
{
    return entry->tag == TAG_EMPTY || std::strstr(ItemName(entry), "..\\") != nullptr;
}

ULONG EntryFieldLimit()
{
    return App().pathBufferSize;
}

std::string TargetPath(const std::string& typed)
{
    const AppState& app = App();
    const bool full = typed.size() >= 2 && typed[1] == ':';
    if (app.treeMode || full || (!typed.empty() && typed[0] == '\\'))
        return typed;
    return app.currentPath + typed;
}

MRESULT CancelOnEscape(HWND dialog, MPARAM mp1, MPARAM mp2, USHORT cancelId)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC) {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(cancelId), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 1;
    }
    return WinDefDlgProc(dialog, WM_CHAR, mp1, mp2);
}
