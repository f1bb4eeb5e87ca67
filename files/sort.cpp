// Module FILES: the five orders of a file list; see sort.h. Each order turns every entry into
// a small key (the texts it compares, its rank for directories-first, its position), sorts
// the keys, and then moves the entries' contents into their new positions along the cycles of
// the permutation. The keys carry the position as the last tie-break, so entries that compare
// equal keep the scan's order, and the sort takes O(n log n) time also on input that is
// already in order — a re-sort of a large sorted listing must not freeze the window.
#include "files/sort.h"

#include "app/diagnostics.h"
#include "app/state.h"
#include "items/fileitem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char* kModule = "FILES";

// -1, 0 or 1 for two texts of known lengths, by CompareNoCase's rule.
int CompareNoCaseLength(const char* a, std::size_t aLength, const char* b, std::size_t bLength)
{
    std::size_t common = std::min(aLength, bLength);
    for (std::size_t i = 0; i < common; ++i) {
        int ca = std::toupper(static_cast<unsigned char>(a[i]));
        int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (aLength == bLength)
        return 0;
    return aLength < bLength ? -1 : 1;
}

// The texts an entry is ordered by. An item of another kind is ordered by its name alone.
struct EntryTexts {
    const char* name = "";
    const char* ext = "";
    const char* size = "";
    const char* date = "";
    const char* time = "";
};

EntryTexts TextsOf(const Item* item)
{
    EntryTexts texts;
    if (const FileItem* record = FileItemOf(item)) {
        texts.name = record->name();
        texts.ext = record->ext();
        texts.size = record->size();
        texts.date = record->date();
        texts.time = record->time();
    } else {
        texts.name = ItemName(item);
    }
    return texts;
}

// Directories (and the parent entry and placeholder) rank before files.
std::int32_t DirectoriesFirst(const Item* item)
{
    return item->tag < 0 ? 0 : 1;
}

// The key of one entry for the text orders: rank, a first text of known length, a second
// NUL-terminated text (may be null), and the entry's position in the list.
struct TextKey {
    const char* first;
    const char* second;
    std::uint32_t firstLength;
    std::uint32_t position;
    std::int32_t rank;
};

// The key of one entry for the size order.
struct SizeKey {
    ULONGLONG size;
    std::uint32_t position;
    std::int32_t rank;
};

int CompareSecond(const TextKey& a, const TextKey& b)
{
    if (a.second == nullptr || b.second == nullptr)
        return 0;
    return CompareNoCaseLength(a.second, std::strlen(a.second), b.second, std::strlen(b.second));
}

int CompareTexts(const TextKey& a, const TextKey& b)
{
    int result = CompareNoCaseLength(a.first, a.firstLength, b.first, b.firstLength);
    return result != 0 ? result : CompareSecond(a, b);
}

enum class Direction { Ascending, Descending };

// Strict order on keys: rank, then the texts in the order's direction, then position.
struct TextOrder {
    Direction direction;
    bool operator()(const TextKey& a, const TextKey& b) const
    {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        int result = CompareTexts(a, b);
        if (result != 0)
            return direction == Direction::Ascending ? result < 0 : result > 0;
        return a.position < b.position;
    }
};

// Largest first.
struct SizeOrder {
    bool operator()(const SizeKey& a, const SizeKey& b) const
    {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.size != b.size)
            return a.size > b.size;
        return a.position < b.position;
    }
};

// The decimal value of a size text with its blanks trimmed; 0 for a text without digits.
ULONGLONG SizeValue(const char* text)
{
    std::string_view view = text;
    std::size_t start = view.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 0;
    ULONGLONG value = 0;
    std::from_chars(view.data() + start, view.data() + view.size(), value);
    return value;
}

// The contents ItemSwap exchanges; moved around the cycles of the permutation.
struct Contents {
    LONG kind;
    LONG tag;
    USHORT flags;
    void* data;
    std::string text;
};

Contents Take(Item* item)
{
    return Contents{item->kind, item->tag, item->flags, item->data, std::move(item->text)};
}

void Put(Item* item, Contents&& contents)
{
    item->kind = contents.kind;
    item->tag = contents.tag;
    item->flags = static_cast<USHORT>(contents.flags | ITEM_REPAINT);
    item->text = std::move(contents.text);
    // A plain item's data is its own text, which now lives in this item.
    item->data = item->kind == KIND_PLAIN ? item->text.data() : contents.data;
}

// Moves contents so that position i receives what stood at position source[i].
void Permute(const std::vector<Item*>& items, std::vector<std::uint32_t>& source)
{
    for (std::uint32_t start = 0; start < source.size(); ++start) {
        if (source[start] == start)
            continue;
        Contents saved = Take(items[start]);
        std::uint32_t to = start;
        while (true) {
            std::uint32_t from = source[to];
            source[to] = to;
            if (from == start) {
                Put(items[to], std::move(saved));
                break;
            }
            Put(items[to], Take(items[from]));
            to = from;
        }
    }
}

template <typename Key, typename Order>
void SortByKeys(const std::vector<Item*>& items, std::vector<Key>& keys, Order order)
{
    std::sort(keys.begin(), keys.end(), order);
    std::vector<std::uint32_t> source(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        source[i] = keys[i].position;
    keys.clear();
    keys.shrink_to_fit();
    Permute(items, source);
}

// How an order builds the text key of an entry; false stops the sort (an entry that breaks
// the order's rule).
using TextKeyMaker = bool (*)(const Item* item, TextKey& key);

bool NameKey(const Item* item, TextKey& key)
{
    EntryTexts texts = TextsOf(item);
    std::string_view name = texts.name;
    if (App().treeMode != 0) {
        // In the tree view names carry their paths; the order is by the file's own name.
        std::size_t slash = name.rfind('\\');
        if (slash != std::string_view::npos)
            name.remove_prefix(slash + 1);
    }
    key = TextKey{name.data(), nullptr, static_cast<std::uint32_t>(name.size()), 0, DirectoriesFirst(item)};
    return true;
}

bool ExtensionKey(const Item* item, TextKey& key)
{
    EntryTexts texts = TextsOf(item);
    key = TextKey{texts.ext, texts.name, static_cast<std::uint32_t>(std::strlen(texts.ext)), 0, DirectoriesFirst(item)};
    return true;
}

bool DateKey(const Item* item, TextKey& key)
{
    EntryTexts texts = TextsOf(item);
    key = TextKey{texts.date, texts.time, static_cast<std::uint32_t>(std::strlen(texts.date)), 0, DirectoriesFirst(item)};
    return true;
}

// The directory part before the name's last backslash, then the rest from that backslash on.
bool PathKey(const Item* item, TextKey& key)
{
    EntryTexts texts = TextsOf(item);
    const char* slash = std::strrchr(texts.name, '\\');
    if (slash == nullptr) {
        LogFormatted("%s(%d) SortByPath: entry without a path: %s\n", kModule, __LINE__, texts.name);
        RaiseInternalError();
        return false;
    }
    key = TextKey{texts.name, slash, static_cast<std::uint32_t>(slash - texts.name), 0, 0};
    return true;
}

void SortByText(const std::vector<Item*>& items, TextKeyMaker makeKey, Direction direction)
{
    std::vector<TextKey> keys(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!makeKey(items[i], keys[i]))
            return;
        keys[i].position = static_cast<std::uint32_t>(i);
    }
    SortByKeys(items, keys, TextOrder{direction});
}

void SortBySize(const std::vector<Item*>& items)
{
    // With the sizes of sub-directories shown, directories and files are ranked together.
    bool mixed = App().showDirSizes != 0;
    std::vector<SizeKey> keys(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keys[i] = SizeKey{SizeValue(TextsOf(items[i]).size), static_cast<std::uint32_t>(i),
                          mixed ? 0 : DirectoriesFirst(items[i])};
    SortByKeys(items, keys, SizeOrder{});
}

}  // namespace

int CompareNoCase(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    return CompareNoCaseLength(a, std::strlen(a), b, std::strlen(b));
}

void SortFileList(ItemList* list)
{
    if (list == nullptr || list->first == nullptr || list->first == list->last)
        return;
    AppState& app = App();
    if (app.treeMode == 0 && app.sortOrder == SORT_PATH)
        app.sortOrder = SORT_NAME;

    std::vector<Item*> items;
    for (Item* item = list->first; item != nullptr; item = item->next)
        items.push_back(item);

    switch (app.sortOrder) {
    case SORT_NAME: SortByText(items, NameKey, Direction::Ascending); break;
    case SORT_EXTENSION: SortByText(items, ExtensionKey, Direction::Ascending); break;
    case SORT_DATE: SortByText(items, DateKey, Direction::Descending); break;
    case SORT_SIZE: SortBySize(items); break;
    case SORT_PATH: SortByText(items, PathKey, Direction::Ascending); break;
    default: break;
    }
}
