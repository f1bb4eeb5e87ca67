// The FileScan thread, its hand-shake, ReadDirectory and ScanDirectory (see scan.h). The thread
// is the only writer of fileList and driveList, and the window thread keeps away from both
// while scanBusy is set. A box the thread must show travels to a small object window made on
// the window thread, because boxes belong to that thread.
#include "files/scan.h"

#include "core/diagnostics.h"
#include "resources/messagenames.h"
#include "resources/messages.h"
#include "core/state.h"
#include "core/workerboxes.h"
#include "files/listing.h"
#include "files/sort.h"
#include "files/tree.h"
#include "files/wildcard.h"
#include "items/currentdir.h"
#include "items/drives.h"
#include "platform/crt.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <string_view>

std::atomic<ULONG> scanRequest{SCAN_IDLE};
std::atomic<ULONG> scanNotify{0};

namespace {

// What ScanReportsTo and ScanSizeReportsTo were last given.
std::atomic<HWND> reportClient{0};
std::atomic<HWND> reportSizeDialog{0};

constexpr const char* kModule = "FILES";

// The scan thread's stack, as the window thread asks for it; the platform gives at least this.
constexpr unsigned kScanStack = 50000;
// Every wait for scanMutex gives up after three minutes; the outcome is not examined, since a
// hand-shake that cannot get the mutex in that time has nothing better to do than go on.
constexpr ULONG kScanMutexWait = 180000;

// Search attributes of the directories-only pass; the scan lists directories only when the
// attribute is exactly one of them.

// ---------------------------------------------------------------------------------------
// Boxes from the scan thread.

// "Cannot Change to Directory %s" with the directory's path after the drive, less its
// trailing backslash, and the code. On the window thread the box comes at once; from the scan
// thread it is posted, so a scan never waits for the user (nor for a window thread that is
// itself waiting for the scan, as window creation does).
void ReportCannotChange(const std::string& path, APIRET rc)
{
    // The drive is named with the path: another drive may hold the same directories.
    std::string shown = path;
    if (shown.size() > 3 && shown.back() == '\\')
        shown.pop_back();
    std::string caption = "Cannot Change to Directory " + shown;
    // Before the scan has started, the caller's thread is tried: the box refuses any thread
    // but the window thread.
    const ULONG answer = ShowBoxOnWindowThread(
        [caption, rc] { return ShowErrorCodeBox(caption, static_cast<LONG>(rc)); }, BoxWait::NoWait);
    if (answer != MBID_ERROR)
        return;
    LogFormatted("%s: Error Code = %u\n", caption.c_str(), static_cast<unsigned>(rc));
}

// A drive whose server does not answer: the listing stays there, empty, and the title says
// "X:\ not responding" until the drive answers again and is scanned anew. Neither a box
// nor a fall-back to another directory: the user changes drive when he likes.
std::atomic<bool> leftSilent{false};

bool Silent(const std::string& path, APIRET rc)
{
    if (rc != ERROR_NOT_READY || path.empty() || !DriveIsSilent(path[0]))
        return false;
    leftSilent = true;
    return true;
}

// ---------------------------------------------------------------------------------------
// The hand-shake.

void Request(ULONG code)
{
    // The three steps stand under the mutex together, so that the thread, which looks at the
    // pending post under the same mutex when it finishes, can never clear scanBusy for a
    // request it has not served.
    AppState& app = App();
    DosRequestMutexSem(app.scanMutex, kScanMutexWait);
    app.scanBusy = 1;
    scanRequest = code;
    DosPostEventSem(app.scanGo);
    DosReleaseMutexSem(app.scanMutex);
}

// Waits for the next request; answers its code.
ULONG TakeRequest()
{
    AppState& app = App();
    DosWaitEventSem(app.scanGo, SEM_INDEFINITE_WAIT);
    DosRequestMutexSem(app.scanMutex, kScanMutexWait);
    ULONG posts = 0;
    DosResetEventSem(app.scanGo, &posts);
    ULONG code = scanRequest;
    DosReleaseMutexSem(app.scanMutex);
    return code;
}

// Ends a scan: idle and not busy, unless a request came in while it ran; that one keeps the
// lists busy until the scan that serves it is over.
void FinishRequest()
{
    AppState& app = App();
    DosRequestMutexSem(app.scanMutex, kScanMutexWait);
    ULONG posts = 0;
    if (DosQueryEventSem(app.scanGo, &posts) != NO_ERROR || posts == 0) {
        scanRequest = SCAN_IDLE;
        app.scanBusy = 0;
    }
    DosReleaseMutexSem(app.scanMutex);
    DosPostEventSem(app.scanDone);
}

// Enters currentPath again before a scan: another program may have removed it, or the
// process's current directory may have moved (a dialog walks through directories).
void EnterCurrentPath()
{
    const std::string& path = App().currentPath;
    APIRET rc = DosSetCurrentDir(PathWithoutTrailingSlash(path));
    if (rc == NO_ERROR || Silent(path, rc))
        return;
    ReportCannotChange(path, rc);
    ChangeDirectory("\\");
}

// Calls visit for every item in the list's order, through the index of the last layout when
// it still holds the chain (see ItemListInOrder).
template <typename Visit> void EachInOrder(ItemList* list, Visit visit)
{
    if (list == nullptr)
        return;
    if (const std::vector<Item*>* inOrder = ItemListInOrder(list)) {
        for (Item* item : *inOrder)
            visit(item);
        return;
    }
    for (Item* item = list->first; item != nullptr; item = item->next)
        visit(item);
}

// Which entries the reset of the selection flags for repaint: those whose mark or cursor it
// takes off, or every entry (after a re-sort, which draws the whole listing again).
enum class Repaint { Changed, Every };

// The cursor on the first entry, which is also the only marked one. One walk takes the mark
// and the cursor off every entry that has either and flags the entries for repaint.
void ResetSelection(ItemList* list, Repaint repaint)
{
    if (list == nullptr)
        return;
    ItemListForgetMarked(list);
    const USHORT every = repaint == Repaint::Every ? ITEM_REPAINT : 0;
    EachInOrder(list, [every](Item* item) {
        if (item->flags & (ITEM_CURSOR | ITEM_MARKED))
            item->flags = static_cast<USHORT>((item->flags & ~(ITEM_CURSOR | ITEM_MARKED)) | ITEM_REPAINT);
        item->flags |= every;
    });
    MarkFirstEntry(list);
}

void Serve(ULONG code)
{
    AppState& app = App();
    switch (code) {
    case SCAN_RESORT:
        SortFileList(app.fileList);  // every entry is flagged for repaint with the selection's reset
        break;
    case SCAN_DIRECTORY:
        ReadCurrentDirectory();
        SortFileList(app.fileList);
        break;
    default:
        DriveListRefresh(&app.driveList);
        ReadCurrentDirectory();
        SortFileList(app.fileList);
        break;
    }
}

// ---------------------------------------------------------------------------------------
// The directory pass.

// ScanDirectory with the pattern list given: the directories pass of ReadDirectory runs
// without the list, and must not take it away from the program to do so.
ULONG ScanPass(ItemList* list, const std::string& directory, const std::string& pattern, ULONG attribute,
               EntryPath path, const ItemList* patterns, APIRET* findResult)
{
    const std::string_view dir = TrimBlanks(directory);
    const bool directoriesOnly = attribute == kDirectoriesOnly || attribute == kDirectoriesOnlyWithHidden;
    ULONG directories = 0;

    FILEFINDBUF find;
    HDIR handle = HDIR_SYSTEM;
    ULONG count = 1;
    APIRET rc = DosFindFirst(std::string(dir) + pattern, &handle, attribute, &find, &count);
    if (findResult != nullptr)
        *findResult = rc;
    while (rc == NO_ERROR) {
        const bool isDirectory = (find.attrFile & FILE_DIRECTORY) != 0;
        // Only the directory itself and its parent are left out: a name beginning with a dot
        // is an ordinary (hidden) entry here, listed when hidden entries are shown.
        const bool selfOrParent = find.achName == "." || find.achName == "..";
        if (!selfOrParent && (isDirectory || !directoriesOnly) &&
            (patterns == nullptr || MatchesAnyPattern(patterns, find.achName))) {
            Item* item = FileItemFromFind(find, dir, path);
            if (item == nullptr) {
                CheckReturnCode(kModule, __LINE__, "FileItemFromFind", ERROR_NOT_ENOUGH_MEMORY, NO_ERROR);
                RaiseInternalError();
                break;
            }
            ItemListAppend(list, item);
            if (isDirectory)
                ++directories;
        }
        count = 1;
        rc = DosFindNext(handle, &find, &count);
    }
    if (rc != NO_ERROR && rc != ERROR_NO_MORE_FILES) {
        LogFormatted("DosFindFirst/Next Return Code %lu for directory %s\n", static_cast<unsigned long>(rc),
                     App().currentPath.c_str());
    }
    DosFindClose(handle);
    return directories;
}

// A first search that fails this way found the directory unreadable, not merely empty: a
// pattern the file system cannot take (too long, a character it refuses) only finds nothing.
// A failure later in the listing keeps the entries found so far.
bool Unreadable(APIRET rc)
{
    return rc != NO_ERROR && rc != ERROR_NO_MORE_FILES && rc != ERROR_FILENAME_EXCED_RANGE && rc != ERROR_INVALID_NAME;
}

// The listing of a directory that cannot be shown: the placeholder alone.
void ShowNothing(ItemList* list)
{
    ItemListClear(list);
    AppendFileEntry(list, FileItemCreatePlaceholder());
    MarkFirstEntry(list);
}

}  // namespace

// =======================================================================================
// FileScanStart

APIRET FileScanStart()
{
    AppState& app = App();
    LocateCurrentDirectory();
    WorkerBoxesStart();
    scanRequest = SCAN_DIRECTORY;
    ULONG posts = 0;
    DosResetEventSem(app.scanStarted, &posts);
    DosResetEventSem(app.scanGo, &posts);
    if (_beginthread(FileScan, nullptr, kScanStack, nullptr) == -1) {
        LogLine("Error in creating Thread for FileScan");
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    DosWaitEventSem(app.scanStarted, SEM_INDEFINITE_WAIT);
    DosResetEventSem(app.scanStarted, &posts);
    return NO_ERROR;
}

// =======================================================================================
// ScanReportsTo, ScanSizeReportsTo

void ScanReportsTo(HWND client)
{
    reportClient = client;
}

void ScanSizeReportsTo(HWND sizeDialog)
{
    reportSizeDialog = sizeDialog;
}

// =======================================================================================
// RequestFullScan, RequestDirectoryScan, RequestResort, ScanLeftSilent

bool ScanLeftSilent()
{
    return leftSilent;
}

void RequestFullScan()
{
    Request(SCAN_FULL);
}
void RequestDirectoryScan()
{
    Request(SCAN_DIRECTORY);
}
void RequestResort()
{
    Request(SCAN_RESORT);
}

// =======================================================================================
// FileScan

void FileScan(void*)
{
    AppState& app = App();
    DosPostEventSem(app.scanStarted);
    for (;;) {
        const ULONG code = TakeRequest();
        leftSilent = false;
        if (const HWND client = reportClient; scanNotify && client != 0)
            PostOrLog(client, UM_SCAN_STARTED, 0, 0);
        EnterCurrentPath();
        Serve(code);
        ResetSelection(app.fileList, code == SCAN_RESORT ? Repaint::Every : Repaint::Changed);
        FinishRequest();
        if (const HWND client = reportClient; scanNotify && client != 0)
            PostOrLog(client, UM_SCAN_FINISHED, 0, 0);
        scanNotify = 1;
        if (const HWND dialog = reportSizeDialog; dialog != 0)
            WinPostMsg(dialog, UM_SIZE_INFO_REFRESH, 0, 0);
    }
}

// =======================================================================================
// ReadCurrentDirectory

void ReadCurrentDirectory()
{
    AppState& app = App();
    auto read = [&app] {
        return app.treeMode ? ReadTree(&app.fileList, app.currentPath, app.fileMask, app.searchAttributes)
                            : ReadDirectory(&app.fileList, app.currentPath, app.fileMask, app.searchAttributes);
    };
    APIRET rc = read();
    // The user has been told; the listing goes on from the drive's root, once: a root that
    // cannot be read either (a volume gone) keeps the placeholder.
    if (rc != NO_ERROR && app.currentPath.size() > 3 && !Silent(app.currentPath, rc)) {
        ChangeDirectory("\\");
        if (app.currentPath.size() == 3)
            rc = read();
    }
    if (rc == NO_ERROR && !app.treeMode && app.showDirSizes)
        TallyDirectorySizes();
}

// =======================================================================================
// ReadDirectory

APIRET ReadDirectory(ItemList** holder, const std::string& path, const std::string& mask, ULONG attribute)
{
    if (holder == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (*holder == nullptr)
        *holder = FileListCreate();
    ItemList* list = *holder;
    ASSERT(list != nullptr);
    ItemListLock(list);
    if (list->first != nullptr)
        ItemListClear(list);

    APIRET rc = EnterDirectory(path);
    if (rc == NO_ERROR) {
        if (path.find('\\') != path.rfind('\\'))
            AppendFileEntry(list, FileItemCreateParent());

        const ItemList* patterns = App().maskPatterns;
        APIRET findResult = NO_ERROR;
        const ULONG directories = ScanPass(list, path, patterns != nullptr ? "*" : mask, attribute, EntryPath::NameOnly,
                                           patterns, &findResult);
        if (Unreadable(findResult)) {
            rc = findResult;
        } else if (directories == 0) {
            // Directories are listed whatever the mask, unless the mask itself took some.
            ScanPass(list, path, "*", (attribute & FILE_SYSTEM) ? kDirectoriesOnlyWithHidden : kDirectoriesOnly,
                     EntryPath::NameOnly, nullptr, nullptr);
        }
    }
    if (rc != NO_ERROR) {
        ShowNothing(list);
        ItemListUnlock(list);
        if (!Silent(path, rc))
            ReportCannotChange(path, rc);
        return rc;
    }
    if (list->first == nullptr)
        AppendFileEntry(list, FileItemCreatePlaceholder());
    MarkFirstEntry(list);
    ItemListUnlock(list);
    return NO_ERROR;
}

// =======================================================================================
// ScanDirectory

ULONG ScanDirectory(ItemList* list, const std::string& directory, const std::string& pattern, ULONG attribute,
                    EntryPath path, APIRET* findResult)
{
    if (list == nullptr)
        return 0;
    return ScanPass(list, directory, pattern, attribute, path, App().maskPatterns, findResult);
}
