// Module FILES: CountFiles (see countfiles.h). The count reads directories straight from the
// find records instead of building a listing of each: the sum of the entries' size texts is
// the sum of the sizes the records carry, and a count of a large tree should not pay for
// display texts nobody sees. Directories wait on an explicit stack, so a deep tree never
// deepens the thread's stack.
#include "files/countfiles.h"

#include "app/state.h"
#include "files/walklevel.h"

#include <charconv>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Search attributes of the directories-only pass of a listing.
constexpr ULONG kDirectoriesOnly = FILE_DIRECTORY;                                       // 0x10
constexpr ULONG kDirectoriesOnlyWithHidden = FILE_DIRECTORY | FILE_SYSTEM | FILE_HIDDEN;  // 0x16

std::string_view Trimmed(std::string_view text)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The value of a file entry's size text; 0 for any other item.
ULONGLONG SizeOf(const Item* item)
{
    const FileItem* record = FileItemOf(item);
    if (record == nullptr)
        return 0;
    std::string_view text = Trimmed(record->size());
    ULONGLONG value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// What the walk of one tree adds up.
struct Tally {
    ULONG files = 0;       // files counted
    ULONGLONG bytes = 0;   // sum of their sizes
};

// Counts everything below directory; directories found are walked in turn.
void CountBelow(const std::string& directory, const std::string& mask, const ItemList* patterns, ULONG attribute,
                Tally& tally)
{
    const std::string pattern = WalkPattern(mask, patterns);
    const ULONG directoriesAttribute = (attribute & FILE_SYSTEM) ? kDirectoriesOnlyWithHidden : kDirectoriesOnly;
    std::vector<std::string> pending{directory};
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        WalkLevel(current, pattern, attribute, patterns, directoriesAttribute,
                  [&](const FILEFINDBUF& find, WalkEntry kind) {
                      if (kind == WalkEntry::Directory) {
                          pending.push_back(current + find.achName + '\\');
                          return;
                      }
                      ++tally.files;
                      tally.bytes += find.cbFile;
                  });
    }
}

// Where an item's directory lies: its parent directory and its own name, without the
// trailing backslash.
struct Place {
    std::string parent;  // ends with a backslash
    std::string name;
};

Place PlaceOf(const Item* item, const std::string& dirPath, EntryPath texts)
{
    std::string text = texts == EntryPath::WithDirectory ? ItemPlainName(item) : ItemFileName(item);
    text = std::string(Trimmed(text));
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
    for (const Item* item = items != nullptr ? items->first : nullptr; item != nullptr; item = item->next) {
        if (item->tag == TAG_FILE) {
            ++tally.files;
            tally.bytes += SizeOf(item);
            continue;
        }
        if (item->tag != TAG_DIRECTORY || Trimmed(ItemFileName(item)) == "..\\")
            continue;
        const Place place = PlaceOf(item, dirPath, texts);
        auto found = links.find(place.parent);
        if (found == links.end())
            found = links.emplace(place.parent, LinkedDirectoriesIn(place.parent)).first;
        if (found->second.count(place.name) != 0) {
            ++tally.files;
            tally.bytes += SizeOf(item);
            continue;
        }
        CountBelow(place.parent + place.name + '\\', app.fileMask, app.maskPatterns, app.searchAttributes, tally);
    }
    if (bytes != nullptr)
        *bytes = tally.bytes;
    return tally.files;
}

// =======================================================================================
// CountFilesBelow

ULONG CountFilesBelow(const std::string& directory, const std::string& mask, const ItemList* patterns,
                      ULONG attribute, ULONGLONG* bytes)
{
    Tally tally;
    CountBelow(directory, mask, patterns, attribute, tally);
    if (bytes != nullptr)
        *bytes = tally.bytes;
    return tally.files;
}
