// CountFiles and its two relatives (see countfiles.h). The count reads the find records
// straight, without building a listing per directory: a large tree should not pay for display
// texts nobody sees. Every directory is a job of its own for the walk's threads, so a deep
// tree never deepens a thread's stack, and the trees of one count are read side by side.
// Each directory is opened from the one above it by descriptor, so the count never follows
// a link or enters a mount point.
#include "files/countfiles.h"

#include "core/state.h"
#include "files/listing.h"
#include "files/walklevel.h"

#include <atomic>
#include <charconv>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// What the walk of one tree adds up.
struct Tally {
    ULONG files = 0;      // files counted
    ULONGLONG bytes = 0;  // sum of their sizes
};

// What every directory of a count is read with, and where each tree's totals go. A total is
// a sum, the same whichever thread adds which directory first.
struct CountRead {
    WalkWorkers& workers;
    const std::string& pattern;
    const ItemList* patterns;
    ULONG attribute;
    ULONG directoriesAttribute;
    std::vector<std::atomic<ULONG>>& files;      // per tree
    std::vector<std::atomic<ULONGLONG>>& bytes;  // per tree
};

// Counts one directory of tree number tree (opened from the one above it, the top by its
// path) and queues the directories found in it. A mount point or a link is never gone into:
// a link counts as a file, a mount point not at all.
void CountDirectory(std::shared_ptr<TreeHandle> parent, const std::string& directory, std::size_t tree,
                    const CountRead& how)
{
    auto handle = std::make_shared<TreeHandle>();
    if (WalkOpen(parent != nullptr ? parent->get() : 0, directory, *handle) != NO_ERROR)
        return;
    parent.reset();
    Tally tally;
    std::vector<std::string> below;
    WalkLevel(handle->get(), directory, how.pattern, how.attribute, how.patterns, how.directoriesAttribute,
              [&](const FILEFINDBUF& find, WalkEntry kind) {
                  if (kind == WalkEntry::Directory) {
                      below.push_back(directory + find.achName + '\\');
                      return;
                  }
                  if (kind == WalkEntry::MountPoint)
                      return;
                  ++tally.files;
                  tally.bytes += find.cbFile;
              });
    how.files[tree].fetch_add(tally.files, std::memory_order_relaxed);
    how.bytes[tree].fetch_add(tally.bytes, std::memory_order_relaxed);
    for (std::string& next : below)
        how.workers.Queue([handle, path = std::move(next), tree, &how] { CountDirectory(handle, path, tree, how); });
}

// Counts everything below each of the directories, all of them on the same threads.
std::vector<Tally> CountBelowEach(const std::vector<std::string>& directories, const std::string& mask,
                                  const ItemList* patterns, ULONG attribute)
{
    const std::string pattern = WalkPattern(mask, patterns);
    const ULONG directoriesAttribute = (attribute & FILE_SYSTEM) ? kDirectoriesOnlyWithHidden : kDirectoriesOnly;
    std::vector<std::atomic<ULONG>> files(directories.size());
    std::vector<std::atomic<ULONGLONG>> bytes(directories.size());
    {
        WalkWorkers workers;
        const CountRead how{workers, pattern, patterns, attribute, directoriesAttribute, files, bytes};
        for (std::size_t tree = 0; tree < directories.size(); ++tree)
            workers.Queue([&directories, tree, &how] { CountDirectory(nullptr, directories[tree], tree, how); });
        workers.WaitIdle();
    }
    std::vector<Tally> tallies(directories.size());
    for (std::size_t tree = 0; tree < directories.size(); ++tree)
        tallies[tree] = {files[tree].load(), bytes[tree].load()};
    return tallies;
}

// Where an item's directory lies: its parent directory and its own name, without the
// trailing backslash.
struct Place {
    std::string parent;  // ends with a backslash
    std::string name;
};

Place PlaceOf(const Item* item, const std::string& dirPath, EntryPath texts)
{
    // The exact name: a directory's name may begin or end with blanks.
    std::string text = texts == EntryPath::WithDirectory ? ItemPlainName(item) : ItemFileName(item);
    if (!text.empty() && text.back() == '\\')
        text.pop_back();
    if (texts != EntryPath::WithDirectory)
        return {dirPath, text};
    std::size_t slash = text.rfind('\\');
    if (slash == std::string::npos)
        return {std::string(), text};
    return {text.substr(0, slash + 1), text.substr(slash + 1)};
}

}  // namespace

// =======================================================================================
// CountFiles

ULONG CountFiles(const ItemList* items, const std::string& dirPath, EntryPath texts, ULONGLONG* bytes)
{
    const AppState& app = App();
    Tally tally;
    // The entries came from a listing that does not say which directories are links; each
    // parent is asked once, however many of its entries the list holds.
    std::unordered_map<std::string, std::unordered_set<std::string>> links;
    std::vector<std::string> directories;
    for (const Item* item = items != nullptr ? items->first : nullptr; item != nullptr; item = item->next) {
        if (item->tag == TAG_FILE) {
            ++tally.files;
            tally.bytes += FileItemSizeValue(item);
            continue;
        }
        if (item->tag != TAG_DIRECTORY || TrimBlanks(ItemFileName(item)) == "..\\")
            continue;
        const Place place = PlaceOf(item, dirPath, texts);
        auto found = links.find(place.parent);
        if (found == links.end())
            found = links.emplace(place.parent, LinkedDirectoriesIn(place.parent)).first;
        if (found->second.count(place.name) != 0) {
            ++tally.files;
            tally.bytes += FileItemSizeValue(item);
            continue;
        }
        directories.push_back(place.parent + place.name + '\\');
    }
    for (const Tally& below : CountBelowEach(directories, app.fileMask, app.maskPatterns, app.searchAttributes)) {
        tally.files += below.files;
        tally.bytes += below.bytes;
    }
    if (bytes != nullptr)
        *bytes = tally.bytes;
    return tally.files;
}

// =======================================================================================
// CountFilesBelow

ULONG CountFilesBelow(const std::string& directory, const std::string& mask, const ItemList* patterns, ULONG attribute,
                      ULONGLONG* bytes)
{
    const Tally tally = CountBelowEach({directory}, mask, patterns, attribute).front();
    if (bytes != nullptr)
        *bytes = tally.bytes;
    return tally.files;
}

// =======================================================================================
// CountFilesBelowEach

std::vector<ULONGLONG> CountFilesBelowEach(const std::vector<std::string>& directories, const std::string& mask,
                                           const ItemList* patterns, ULONG attribute)
{
    std::vector<ULONGLONG> bytes;
    bytes.reserve(directories.size());
    for (const Tally& tally : CountBelowEach(directories, mask, patterns, attribute))
        bytes.push_back(tally.bytes);
    return bytes;
}
