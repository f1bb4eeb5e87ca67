// Clone and Rename (commands 330 and 331) with their New File Name dialog (332): each marked
// entry in turn gets the dialog, and the typed name is the target. An existing target is only
// replaced once the user said so, by a copy over it or a rename over it in one step, so the old
// target is never gone before the new one is in place. A target that is the source under
// another spelling is no conflict: a rename gives it the spelling, a clone refuses.
#include "operations/singleitem.h"

#include "resources/commandids.h"
#include "core/shared.h"
#include "core/state.h"
#include "config/quickdir.h"
#include "files/listing.h"
#include "files/scan.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "operations/singleitemshared.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/stringids.h"
#include "resources/texts.h"

#include <vector>

namespace {


// One marked entry to clone or rename.
struct NamedEntry {
    std::string name;  // the full path in the tree view, else the name; no trailing backslash
    LONG tag;          // the entry's tag
};

std::vector<NamedEntry> MarkedEntries()
{
    std::vector<NamedEntry> entries;
    ItemList* files = App().fileList;
    if (files == nullptr)
        return entries;
    const bool tree = App().treeMode != 0;
    ItemListLock(files);
    for (const Item* entry = files->first; entry != nullptr; entry = entry->next) {
        if (!(entry->flags & ITEM_MARKED) || IsParentOrPlaceholder(entry))
            continue;
        // The exact name: blanks at its ends belong to it, and without them it could name
        // another entry of the directory.
        const char* name = tree ? ItemPlainName(entry) : ItemFileName(entry);
        std::string text(name != nullptr ? name : "");
        if (text.size() > 1 && text.back() == '\\')
            text.pop_back();
        entries.push_back(NamedEntry{text, entry->tag});
    }
    ItemListUnlock(files);
    return entries;
}

ULONG ShowBox(HWND owner, const std::string& text, const char* title, ULONG style)
{
    return WinMessageBox(HWND_DESKTOP, owner, text, title, 0, style);
}

bool Exists(const std::string& path)
{
    FILESTATUS3 status;
    return DosQueryPathInfo(path, FIL_STANDARD, &status) == NO_ERROR;
}

bool SameEntry(const std::string& a, const std::string& b)
{
    BOOL same = FALSE;
    return DosQuerySameEntry(a, b, &same) == NO_ERROR && same;
}

bool OverwriteConfirmed(const std::string& target)
{
    return ShowBox(App().frameWindow, kFileText + target + kOverwriteQuestion, kFileExistsTitle,
                   MB_YESNO | MB_ICONQUESTION) == MBID_YES;
}

void Clone(const std::string& source, const std::string& target)
{
    const HWND frame = App().frameWindow;
    if (Exists(target)) {
        // A copy onto the source itself could only destroy it.
        if (SameEntry(source, target)) {
            ShowBox(frame, kCannotWriteText + target, kCloneErrorTitle, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!OverwriteConfirmed(target))
            return;
    }
    if (DosCopy(source, target, DCPY_EXISTING) != NO_ERROR)
        ShowBox(frame, kCannotWriteText + target, kCloneErrorTitle, MB_OK | MB_ICONEXCLAMATION);
}

void ReportRenameFailure(APIRET rc, const std::string& target)
{
    std::string text;
    if (rc == ERROR_ACCESS_DENIED || rc == ERROR_SHARING_VIOLATION) {
        WinLoadString(App().anchorBlock, 0, rc == ERROR_ACCESS_DENIED ? IDS_RENAME_ACCESS : IDS_RENAME_SHARING, text);
        ShowBox(HWND_DESKTOP, text, kProgramTitle, MB_OK | MB_ICONHAND);
        return;
    }
    ShowBox(App().frameWindow, kCannotRenameText + target, kRenameErrorTitle, MB_OK | MB_ICONEXCLAMATION);
}

void Rename(const std::string& source, const std::string& target)
{
    APIRET rc = NO_ERROR;
    if (Exists(target) && !SameEntry(source, target)) {
        if (!OverwriteConfirmed(target))
            return;
        rc = DosMoveReplace(source, target);
    } else {
        rc = DosMove(source, target);
    }
    if (rc != NO_ERROR)
        ReportRenameFailure(rc, target);
}

// ---------------------------------------------------------------------------------------
// The New File Name dialog.

MRESULT InitFileName(HWND dialog, MPARAM mp2)
{
    const AppState& app = App();
    const NameChange* change = PVOIDFROMMP<NameChange>(mp2);
    const bool clone = change != nullptr && *change == NameChange::Clone;
    WinSetDlgItemText(dialog, ID_FILE_NAME_PROMPT, (clone ? "Clone file " : "Rename file ") + app.workPath + " to:");
    WinSendDlgItemMsg(dialog, ID_FILE_NAME_ENTRY, EM_SETTEXTLIMIT, MPFROMLONG(EntryFieldLimit()), 0);
    WinSetDlgItemText(dialog, ID_FILE_NAME_ENTRY, app.workPath);
    CentreDialog(dialog);
    return 0;
}

// OK: a name that is blank keeps the dialog open.
MRESULT AcceptFileName(HWND dialog)
{
    std::string typed;
    WinQueryDlgItemText(dialog, ID_FILE_NAME_ENTRY, typed);
    const std::string name(TrimBlanks(typed));
    if (name.empty())
        return 0;
    AppState& app = App();
    app.workPath = name;
    PushQuickDir(app.currentPath);
    WinDismissDlg(dialog, ID_FILE_NAME_OK);
    return 0;
}

MRESULT FileNameCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_FILE_NAME_OK: return AcceptFileName(dialog);
    case ID_FILE_NAME_CANCEL:
    case DID_CANCEL: WinDismissDlg(dialog, ID_FILE_NAME_CANCEL); return 0;
    default: return 0;
    }
}

MRESULT FileNameDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitFileName(dialog, mp2);
    case WM_COMMAND: return FileNameCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CHAR: return CancelOnEscape(dialog, mp1, mp2, ID_FILE_NAME_CANCEL);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

void CloneOrRename(NameChange change)
{
    AppState& app = App();
    for (const NamedEntry& entry : MarkedEntries()) {
        app.workPath = entry.name;
        if (WinDlgBox(HWND_DESKTOP, app.frameWindow, FileNameDialogProc, 0, DLG_FILE_NAME, &change) != ID_FILE_NAME_OK)
            continue;
        const std::string source = app.treeMode ? entry.name : app.currentPath + entry.name;
        const std::string target = TargetPath(app.workPath);
        if (change == NameChange::Clone)
            Clone(source, target);
        else
            Rename(source, target);
    }
    RequestDirectoryScan();
}
