// ReadTree and TallyDirectorySizes (see tree.h).
//
// The tree view's order is that of a walk which, again and again, expands the first directory
// entry of the list (appending its entries at the end) and removes it. Since everything before
// that entry is already expanded, the directories come up exactly in the order they were
// appended: a queue. So the walk keeps the directories waiting in a queue, appends files as
// it finds them, and touches every entry once, however many directories the tree holds.
// Reading the directories is nearly all of the cost; they are read on several threads ahead
// of the list, which still takes each up in the queue's order.
#include "files/tree.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "files/countfiles.h"
#include "files/listing.h"
#include "files/scan.h"
#include "files/walklevel.h"
#include "items/fileitem.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// One directory of the tree as a worker read it, waiting for its turn in the list.
struct TreeDirectory {
    std::string path;                                         // full path, ending with a backslash
    std::shared_ptr<TreeHandle> parent;                       // the open directory above it, null for the top
    std::vector<FILEFINDBUF> files;                           // its files, in the order read
    std::vector<std::unique_ptr<TreeDirectory>> directories;  // its directories to walk, in order
    std::vector<APIRET> failures;                             // codes of the searches that failed
    std::atomic<bool> read{false};                            // all of the above is filled in
};

// What every directory of one tree is read with.
struct TreeRead {
    WalkWorkers& workers;
    const std::string& pattern;
    ULONG attribute;
    const ItemList* patterns;
};

// Reads one directory and queues the reading of the directories it holds.
void ReadInto(TreeDirectory* directory, const TreeRead& how)
{
    auto handle = std::make_shared<TreeHandle>();
    const APIRET opened =
        WalkOpen(directory->parent != nullptr ? directory->parent->get() : 0, directory->path, *handle,
                 &directory->failures);
    directory->parent.reset();
    if (opened != NO_ERROR) {
        directory->read.store(true, std::memory_order_release);
        return;
    }
    // The tree's directories-only passes take every directory but hidden and system ones,
    // whatever the search attribute says. A mount point is neither listed nor walked.
    WalkLevel(
        handle->get(), directory->path, how.pattern, how.attribute, how.patterns, kDirectoriesOnly,
        [directory](const FILEFINDBUF& find, WalkEntry kind) {
            if (kind == WalkEntry::MountPoint)
                return;
            if (kind != WalkEntry::Directory) {
                directory->files.push_back(find);
                return;
            }
            auto below = std::make_unique<TreeDirectory>();
            below->path.reserve(directory->path.size() + find.achName.size() + 1);
            below->path = directory->path;
            below->path += find.achName;
            below->path += '\\';
            directory->directories.push_back(std::move(below));
        },
        &directory->failures);
    for (const std::unique_ptr<TreeDirectory>& below : directory->directories) {
        below->parent = handle;
        TreeDirectory* next = below.get();
        how.workers.Queue([next, &how] { ReadInto(next, how); });
    }
    // The last the reader does with the directory: from here on it belongs to the list.
    directory->read.store(true, std::memory_order_release);
}

// Appends every file below top, level by level. The directories are read on several threads,
// in about the order the list takes them up; the list takes them up strictly in the order of
// the queue, so the entries stand exactly as a walk on one thread would put them.
void WalkTree(ItemList* list, const std::string& top, const std::string& mask, ULONG attribute)
{
    const ItemList* patterns = App().maskPatterns;
    const std::string pattern = WalkPattern(mask, patterns);
    WalkWorkers workers;
    const TreeRead how{workers, pattern, attribute, patterns};
    std::deque<std::unique_ptr<TreeDirectory>> pending;
    pending.push_back(std::make_unique<TreeDirectory>());
    pending.front()->path = TrimBlanks(top);
    TreeDirectory* root = pending.front().get();
    workers.Queue([root, &how] { ReadInto(root, how); });
    while (!pending.empty()) {
        const std::unique_ptr<TreeDirectory> directory = std::move(pending.front());
        pending.pop_front();
        workers.WaitUntil([&directory] { return directory->read.load(std::memory_order_acquire); });
        for (APIRET rc : directory->failures)
            LogWalkFailure(directory->path, rc);
        for (const FILEFINDBUF& find : directory->files)
            AppendFileEntry(list, FileItemFromFind(find, directory->path, EntryPath::WithDirectory));
        for (std::unique_ptr<TreeDirectory>& below : directory->directories)
            pending.push_back(std::move(below));
    }
}

}  // namespace

// =======================================================================================
// ReadTree

APIRET ReadTree(ItemList** holder, const std::string& top, const std::string& mask, ULONG attribute)
{
    if (holder == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (*holder == nullptr)
        *holder = FileListCreate();
    ItemList* list = *holder;
    ASSERT(list != nullptr);
    ItemListLock(list);
    ItemListClear(list);

    if (EnterDirectory(top) != NO_ERROR) {
        // The listing of one directory tells the user about a directory it cannot enter, from
        // whichever thread it runs on; the tree leaves that to it. Should the directory be
        // back by then, its tree is read after all.
        ItemListUnlock(list);
        APIRET rc = ReadDirectory(holder, top, mask, attribute);
        if (rc != NO_ERROR)
            return rc;
        ItemListLock(list);
        ItemListClear(list);
    }
    WalkTree(list, top, mask, attribute);
    if (list->first == nullptr)
        AppendFileEntry(list, FileItemCreatePlaceholder());
    MarkFirstEntry(list);
    ItemListUnlock(list);
    return NO_ERROR;
}

// =======================================================================================
// TallyDirectorySizes

void TallyDirectorySizes()
{
    AppState& app = App();
    ItemList* list = app.fileList;
    if (list == nullptr)
        return;
    ItemListLock(list);
    // The listing does not say which of its directories are links: the directory is asked
    // once, when the first directory entry comes up.
    bool linksKnown = false;
    std::unordered_set<std::string> links;
    std::vector<Item*> items;
    std::vector<std::string> directories;
    for (Item* item = list->first; item != nullptr; item = item->next) {
        if (item->tag != TAG_DIRECTORY)
            continue;
        std::string name = ItemFileName(item);
        if (name.find("..\\") != std::string::npos)
            continue;
        if (!linksKnown) {
            links = LinkedDirectoriesIn(app.currentPath);
            linksKnown = true;
        }
        std::string bare = name;
        if (!bare.empty() && bare.back() == '\\')
            bare.pop_back();
        if (links.count(bare) != 0)
            continue;
        items.push_back(item);
        directories.push_back(app.currentPath + name);
    }
    // The sizes are those of every file the search attribute admits, whatever the mask, read
    // without the program's mask being changed for the while. All the directories are read
    // side by side: one large directory among small ones still has every thread at work.
    const std::vector<ULONGLONG> totals = CountFilesBelowEach(directories, "*", nullptr, app.searchAttributes);
    for (std::size_t i = 0; i < items.size(); ++i)
        FileItemSetSize(items[i], totals[i]);
    ItemListUnlock(list);
}
