// Change Attributes (command 265) and its Change File Attributes dialog (364): for each of
// read-only, archive, system and hidden the user sets, clears or leaves the attribute of every
// marked entry. The OK handler does the work entry by entry; a failure is shown and passed
// over, and the listing is read again whatever the answer. Other single-entry commands are
// singleitem.cpp's.
#include "operations/singleitem.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "core/shared.h"
#include "core/state.h"
#include "config/quickdir.h"
#include "files/scan.h"
#include "items/fileitem.h"
#include "items/fonts.h"
#include "items/item.h"
#include "operations/singleitemshared.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "resources/texts.h"

#include <cstdio>
#include <vector>

namespace {

// The four groups: each has Set, Clear and Ignore buttons with consecutive ids.
struct AttributeGroup {
    USHORT setButton;  // Set; Clear and Ignore follow
    ULONG bit;         // FILE_* bit
};
constexpr AttributeGroup kGroups[] = {
    {ID_ATTR_READONLY_SET, FILE_READONLY},
    {ID_ATTR_ARCHIVE_SET, FILE_ARCHIVED},
    {ID_ATTR_SYSTEM_SET, FILE_SYSTEM},
    {ID_ATTR_HIDDEN_SET, FILE_HIDDEN},
};
constexpr USHORT kClearOffset = 1;
constexpr USHORT kIgnoreOffset = 2;


std::string Formatted(const char* format, const std::string& name, APIRET rc)
{
    std::vector<char> text(name.size() + 96);
    std::snprintf(text.data(), text.size(), format, name.c_str(), static_cast<unsigned long>(rc));
    return text.data();
}

// The names of the marked entries: full paths in the tree view, else below currentPath;
// without a trailing backslash.
std::vector<std::string> MarkedNames()
{
    std::vector<std::string> names;
    ItemList* files = App().fileList;
    if (files == nullptr)
        return names;
    const bool tree = App().treeMode != 0;
    ItemListLock(files);
    for (const Item* entry = files->first; entry != nullptr; entry = entry->next) {
        if (!(entry->flags & ITEM_MARKED) || IsParentOrPlaceholder(entry))
            continue;
        std::string name = tree ? ItemPlainName(entry) : ItemFileName(entry);
        if (name.size() > 1 && name.back() == '\\')
            name.pop_back();
        names.push_back(tree ? name : TargetPath(name));
    }
    ItemListUnlock(files);
    return names;
}

MRESULT InitAttributes(HWND dialog)
{
    for (const AttributeGroup& group : kGroups)
        WinCheckButton(dialog, group.setButton + kIgnoreOffset, 1);
    CentreDialog(dialog);
    return 0;
}

void ChangeOne(HWND dialog, const std::string& name, ULONG setMask, ULONG keepMask)
{
    FILESTATUS3 status;
    APIRET rc = DosQueryPathInfo(name, FIL_STANDARD, &status);
    if (rc != NO_ERROR) {
        WinMessageBox(HWND_DESKTOP, dialog, Formatted(kGetAttributesFormat, name, rc), kAttributeErrorTitle,
                      0, MB_OK | MB_ICONEXCLAMATION);
        WinDismissDlg(dialog, ID_ATTR_OK);
        return;
    }
    status.attrFile = (status.attrFile | setMask) & keepMask;
    // Only the attributes change: zero dates and times leave the file's times as they are,
    // which a write of the two-second times just read would not.
    FILESTATUS3 change;
    change.attrFile = status.attrFile;
    rc = DosSetPathInfo(name, FIL_STANDARD, &change, 0);
    if (rc != NO_ERROR) {
        CHECK_RC("DosSetPathInfo", rc, NO_ERROR);
        WinMessageBox(HWND_DESKTOP, dialog, Formatted(kSetAttributesFormat, name, rc), kAttributeErrorTitle,
                      0, MB_OK | MB_ICONEXCLAMATION);
        WinDismissDlg(dialog, ID_ATTR_OK);
    }
}

MRESULT AcceptAttributes(HWND dialog)
{
    ULONG setMask = 0;
    ULONG keepMask = 0xFF;
    for (const AttributeGroup& group : kGroups) {
        const SHORT index = static_cast<SHORT>(
            SHORT1FROMMR(WinSendDlgItemMsg(dialog, group.setButton + kIgnoreOffset, BM_QUERYCHECKINDEX, 0, 0)));
        if (index == 0)
            setMask |= group.bit;
        else if (index == kClearOffset)
            keepMask &= ~group.bit;
    }
    ShowWaitPointer();
    for (const std::string& name : MarkedNames())
        ChangeOne(dialog, name, setMask, keepMask);
    ShowArrowPointer();
    PushQuickDir(App().currentPath);
    WinDismissDlg(dialog, ID_ATTR_OK);
    return 0;
}

MRESULT AttributesCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_ATTR_OK: return AcceptAttributes(dialog);
    case ID_ATTR_CANCEL:
    case DID_CANCEL: WinDismissDlg(dialog, ID_ATTR_CANCEL); return 0;
    default: return 0;
    }
}

MRESULT AttributesDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitAttributes(dialog);
    case WM_COMMAND: return AttributesCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CHAR: return CancelOnEscape(dialog, mp1, mp2, ID_ATTR_CANCEL);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

void ChangeFileAttributes()
{
    WinDlgBox(HWND_DESKTOP, App().frameWindow, AttributesDialogProc, 0, DLG_ATTRIBUTES, nullptr);
    RequestDirectoryScan();
}
