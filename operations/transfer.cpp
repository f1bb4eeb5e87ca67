// The Copy and Move commands and the starters of a transfer: the job built from the marked
// entries (StartMenuTransfer) or from a dropped list of paths (StartListTransfer), counted,
// given its progress dialog and handed to its worker thread.
#include "operations/transfer.h"

#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/state.h"
#include "config/quickdir.h"
#include "files/countfiles.h"
#include "files/filemask.h"
#include "files/listing.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "operations/destination.h"
#include "operations/progressdialog.h"
#include "operations/transferbatch.h"
#include "operations/transferjob.h"
#include "operations/transferthread.h"
#include "platform/crt.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/stringids.h"

#include <charconv>
#include <string_view>

namespace {

// The stack a worker asks for; the platform gives at least enough for a deep tree.
constexpr unsigned kWorkerStack = 50000;

// A second transfer would share the one progress dialog with the first.
void RefuseSecondTransfer()
{
    ShowStringBox(HWND_DESKTOP, IDS_TRANSFER_BUSY_TITLE, IDS_TRANSFER_BUSY_TEXT, 1, MB_OK | MB_MOVEABLE);
}

// The mask in force, with the job's own copy of the pattern list: the window may change it.
void TakeMask(TransferJob& job, const std::string& mask, const ItemList* patterns)
{
    job.mask = mask;
    ItemListFree(&job.maskList);
    if (patterns == nullptr)
        return;
    job.maskList = ItemListCreate();
    for (const Item* pattern = patterns->first; pattern != nullptr; pattern = pattern->next)
        ItemListAppend(job.maskList, ItemCreate(ItemName(pattern), pattern->tag));
}

// A job with the chosen kind and options, and what the worker must not read from the window
// thread's state later.
TransferJob* NewJob()
{
    AppState& app = App();
    TransferJob* job = TransferJobCreate();
    if (job == nullptr)
        return nullptr;
    job->copy = app.copyChoice != 0 ? 1 : 0;
    job->replaceExisting = app.replaceExistingChoice;
    job->replaceOlder = app.replaceOlderChoice;
    job->mainFrame = app.frameWindow;
    job->startDirectory = app.currentPath;
    job->searchAttributes = app.searchAttributes;
    job->replaceReadOnly = app.replaceReadOnly;
    // An emptied source directory is removed on the window thread, which owns the program's
    // current directory that the removal first moves out of the tree.
    job->batch = std::make_unique<TransferBatch>([job](const std::string& path) {
        job->removalPath = path;
        TransferPostAndWait(*job, UM_XFER_REMOVE_DIRECTORY);
    });
    TakeMask(*job, app.fileMask, app.maskPatterns);
    return job;
}

// The value of a listed file's size text: what a plain item of the job no longer carries.
ULONGLONG ListedSize(const Item* entry)
{
    return entry->tag == TAG_FILE ? FileItemSizeValue(entry) : 0;
}

bool IsParentEntry(const Item* entry)
{
    return TrimBlanks(ItemFileName(entry)) == "..\\";
}

// The entries of the listing the job takes; *bytes gets the sum of the files' sizes.
ItemList* ChosenEntries(USHORT treeMode, ULONGLONG* bytes)
{
    *bytes = 0;
    AppState& app = App();
    ItemList* items = ItemListCreate();
    ItemList* files = app.fileList;
    if (files == nullptr)
        return items;
    ItemListLock(files);
    const Item* cursor = ItemListCursorItem(files);
    if (cursor != nullptr && !(cursor->flags & ITEM_MARKED) && app.dragFlag) {
        if (!IsParentEntry(cursor)) {
            ItemListAppend(items, ItemCreate(ItemName(cursor), cursor->tag));
            *bytes += ListedSize(cursor);
        }
    } else {
        for (const Item* entry = files->first; entry != nullptr; entry = entry->next) {
            if (!(entry->flags & ITEM_MARKED) || entry->tag == TAG_EMPTY || IsParentEntry(entry))
                continue;
            ItemListAppend(items, ItemCreate(treeMode ? ItemPlainName(entry) : ItemFileName(entry), entry->tag));
            *bytes += ListedSize(entry);
        }
    }
    ItemListUnlock(files);
    app.dragFlag = 0;
    return items;
}

// The job counted, its first pair primed, its dialog loaded and its worker started.
// The count's bytes are those below the directories; fileBytes adds the files' own.
void Launch(TransferJob* job, ULONGLONG fileBytes)
{
    const EntryPath texts = job->fullPaths ? EntryPath::WithDirectory : EntryPath::NameOnly;
    job->fileCount = CountFiles(job->items, job->sourceDir, texts, &job->byteCount);
    job->byteCount += fileBytes;
    job->fileNumber = 0;
    job->topTarget = job->targetDir;
    const std::string first = job->items->first->text;
    job->sourcePath = job->sourceDir + TransferLastComponent(first);
    job->targetPath = job->targetDir + TransferLastComponent(first);
    if (ProgressDialogOpen(*job) == 0) {
        LogLine("Cannot load the Transferring Files dialog");
        TransferJobRelease(job);
        return;
    }
    if (_beginthread(TransferThread, nullptr, kWorkerStack, job) == -1) {
        CHECK_RC("_beginthread", ERROR_NOT_ENOUGH_MEMORY, NO_ERROR);
        WinPostMsg(job->dialog, WM_CLOSE, MPFROMP(job), 0);
    }
}

bool Empty(const TransferJob* job)
{
    return job->items == nullptr || job->items->first == nullptr;
}

// One item per line of a dropped list of full paths; a directory's ends with a backslash.
// *bytes gets the sum of the files' sizes.
ItemList* ListedPaths(const std::string& list, ULONGLONG* bytes)
{
    *bytes = 0;
    ItemList* items = ItemListCreate();
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string line = list.substr(start, end - start);
        FILESTATUS3 status;
        if (!line.empty() && line.back() != '\\' && DosQueryPathInfo(line, FIL_STANDARD, &status) == NO_ERROR)
            *bytes += status.cbFile;
        if (!line.empty())
            ItemListAppend(items, ItemCreate(line, line.back() == '\\' ? TAG_DIRECTORY : TAG_FILE));
        start = end + 1;
    }
    return items;
}

}  // namespace

// =======================================================================================
// CopyOrMoveCommand

void CopyOrMoveCommand(TransferKind kind)
{
    AppState& app = App();
    if (app.transferActive) {
        RefuseSecondTransfer();
        return;
    }
    app.copyChoice = static_cast<USHORT>(kind);
    if (ChooseDestination() != ID_DEST_OK || app.workPath.empty())
        return;
    StartMenuTransfer();
    PushQuickDir(app.currentPath);
}

// =======================================================================================
// StartMenuTransfer

void StartMenuTransfer()
{
    AppState& app = App();
    if (app.transferActive) {
        RefuseSecondTransfer();
        return;
    }
    TransferJob* job = NewJob();
    if (job == nullptr)
        return;
    job->fullPaths = app.treeMode != 0 ? 1 : 0;
    job->sourceDir = app.treeMode ? std::string() : app.currentPath;
    job->targetDir = app.workPath;
    ULONGLONG fileBytes = 0;
    job->items = ChosenEntries(app.treeMode, &fileBytes);
    if (Empty(job)) {
        TransferJobRelease(job);
        return;
    }
    Launch(job, fileBytes);
}

// =======================================================================================
// StartListTransfer

void StartListTransfer(const std::string& text, HWND notifyWindow, USHORT carriesMask)
{
    AppState& app = App();
    if (app.transferActive) {
        RefuseSecondTransfer();
        return;
    }
    TransferJob* job = NewJob();
    if (job == nullptr)
        return;
    const std::size_t end = text.find('\0');
    job->fullPaths = 1;
    job->notifyWindow = notifyWindow;
    job->sourceDir.clear();
    job->targetDir = app.currentPath;
    ULONGLONG fileBytes = 0;
    job->items = ListedPaths(text.substr(0, end), &fileBytes);
    if (Empty(job)) {
        TransferJobRelease(job);
        return;
    }
    if (carriesMask == 0 || end == std::string::npos) {
        Launch(job, fileBytes);
        return;
    }
    // The sender's mask selects what its directories give, for the count as for the copy.
    std::string senderMask = text.substr(end + 1);
    senderMask = senderMask.substr(0, senderMask.find('\0'));
    const std::string savedMask = app.fileMask;
    ItemList* savedPatterns = app.maskPatterns;
    app.maskPatterns = nullptr;
    InstallFileMask(senderMask);
    TakeMask(*job, app.fileMask, app.maskPatterns);
    Launch(job, fileBytes);
    ItemListFree(&app.maskPatterns);
    app.maskPatterns = savedPatterns;
    app.fileMask = savedMask;
}
