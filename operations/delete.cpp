// The Delete command: the marked entries collected, confirmed (Confirm Delete, then once more
// for every directory tree when the setting asks), made into a delete job and handed to its
// worker with the Deleting Files dialog up. One job runs at a time: a Delete that comes while
// one runs (the Del key does not see the disabled menu item) is refused with a box and the
// running job goes on. The worker is deletejob.cpp, its dialog deletingdialog.cpp.
#include "operations/delete.h"

#include "resources/commandids.h"
#include "resources/messages.h"
#include "core/state.h"
#include "files/dirpath.h"
#include "files/walklevel.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "operations/confirmdelete.h"
#include "operations/deletejob.h"
#include "platform/crt.h"
#include "platform/pmdlg.h"
#include "resources/texts.h"

#include <cstring>
#include <map>
#include <string>
#include <unordered_set>

namespace {

// A worker's stack, as every worker of the program asks for.
constexpr unsigned kWorkerStack = 50000;


// The text an entry has in the job: its full path in the tree view, else its name.
Item* JobEntry(const Item* entry)
{
    const char* name = App().treeMode ? ItemPlainName(entry) : ItemFileName(entry);
    return ItemCreate(name != nullptr ? name : "", entry->tag);
}

bool IsParent(const Item* entry)
{
    const char* name = ItemName(entry);
    return name != nullptr && std::strstr(name, "..\\") != nullptr;
}

// The marked entries, without the parent and placeholder entries, in list order.
ItemList* CollectMarked()
{
    ItemList* list = ItemListCreate();
    ItemList* files = App().fileList;
    if (files == nullptr)
        return list;
    ItemListLock(files);
    for (const Item* entry = files->first; entry != nullptr; entry = entry->next) {
        if ((entry->flags & ITEM_MARKED) && entry->tag != TAG_EMPTY && !IsParent(entry))
            ItemListAppend(list, JobEntry(entry));
    }
    ItemListUnlock(files);
    return list;
}

// Whether a directory path (ending with a backslash) names a symbolic link to a directory,
// reading each parent directory once.
bool IsDirectoryLink(const std::string& path, std::map<std::string, std::unordered_set<std::string>>& links)
{
    const std::string bare = PathWithoutTrailingSlash(path);
    const std::size_t slash = bare.rfind('\\');
    if (slash == std::string::npos || bare.size() <= 3)
        return false;
    const std::string parent = bare.substr(0, slash + 1);
    auto found = links.find(parent);
    if (found == links.end())
        found = links.emplace(parent, LinkedDirectoriesIn(parent)).first;
    return found->second.count(bare.substr(slash + 1)) != 0;
}

// With the prompt on, every directory tree is asked about once more; a tree the user does
// not confirm leaves the list. A link to a directory is no tree: it goes as itself with the
// files, which the confirmation list already named.
void AskForTrees(ItemList* list, const std::string& baseDir)
{
    if (!App().promptDirectoryDelete)
        return;
    std::map<std::string, std::unordered_set<std::string>> links;
    Item* entry = list->first;
    while (entry != nullptr) {
        Item* next = entry->next;
        const std::string path = baseDir + entry->text;
        if (!path.empty() && path.back() == '\\' && !IsDirectoryLink(path, links)) {
            const ULONG answer = WinMessageBox(HWND_DESKTOP, App().frameWindow,
                                               kDeleteTreeText + path + kQuestionEnd, kDeleteTreeTitle, 0,
                                               MB_YESNO | MB_ICONQUESTION);
            if (answer != MBID_YES) {
                ItemListUnlink(list, entry);
                ItemFree(&entry);
            }
        }
        entry = next;
    }
}

void StartJob(ItemList* list, const std::string& baseDir)
{
    AppState& app = App();
    DeleteJob* job = new DeleteJob;
    job->items = list;
    job->baseDir = baseDir;
    TakeDeleteSettings(*job);
    job->dialog = WinLoadDlg(HWND_DESKTOP, app.frameWindow, DeletingDialogProc, 0, DLG_DELETING, job);
    if (_beginthread(DeleteThread, nullptr, kWorkerStack, job) == -1) {
        // No worker: nothing was deleted; the dialog and the job go again.
        if (job->dialog != 0)
            WinSendMsg(job->dialog, WM_CLOSE, MPFROMLONG(DELETE_JOB_ENDED), 0);
        else
            FreeDeleteJob(job);
        WinPostMsg(app.clientWindow, UM_INTERNAL_ERROR, 0, 0);
    }
}

}  // namespace

void StartDelete()
{
    AppState& app = App();
    if (DeleteJobRunning()) {
        WinMessageBox(HWND_DESKTOP, app.frameWindow, kDeleteBusyText, kDeleteBusyTitle, 0, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ItemList* list = CollectMarked();
    if (list->first == nullptr) {
        ItemListFree(&list);
        return;
    }
    if (WinDlgBox(HWND_DESKTOP, app.frameWindow, ConfirmDeleteDialogProc, 0, DLG_CONFIRM_DELETE, list) !=
        ID_CONFIRM_YES) {
        ItemListFree(&list);
        return;
    }
    const std::string baseDir = app.treeMode ? std::string() : app.currentPath;
    AskForTrees(list, baseDir);
    if (list->first == nullptr) {
        ItemListFree(&list);
        return;
    }
    StartJob(list, baseDir);
}
