// The five orders of sort.h. Each entry becomes a small key (16 bytes of the texts compared,
// its rank for directories-first, its position as the last tie-break, so equal entries keep
// the scan's order); the keys are sorted in O(n log n) whatever the input, a list already in
// order is recognised in one pass, and the entries then move along the permutation's cycles.
//
// Keys that tie on their 16 bytes while their texts go on get the texts' next 16 bytes and are
// sorted again among themselves, so each text is read once per 16 bytes that decide, never once
// per comparison: a re-sort of a large listing must not freeze the window. Everything runs on
// the caller's thread; sharing the sort out cost more in all than the wait it saved.
#include "files/sort.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "items/fileitem.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <array>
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

// The C library's toupper for every byte value, looked up once per sort rather than called
// for every character of every comparison.
struct UpperTable {
    std::array<unsigned char, 256> upper;
    UpperTable()
    {
        for (int c = 0; c < 256; ++c)
            upper[static_cast<std::size_t>(c)] = static_cast<unsigned char>(std::toupper(c));
    }
    unsigned char operator()(char c) const { return upper[static_cast<unsigned char>(c)]; }
};

// -1, 0 or 1 for two texts of known lengths, by CompareNoCase's rule.
int CompareUpper(const UpperTable& up, const char* a, std::size_t aLength, const char* b, std::size_t bLength)
{
    std::size_t common = std::min(aLength, bLength);
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char ca = up(a[i]);
        unsigned char cb = up(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (aLength == bLength)
        return 0;
    return aLength < bLength ? -1 : 1;
}

// The texts one order compares of an entry, and its rank (1 for files when directories come
// first, else 0).
struct OrderTexts {
    std::string_view first;
    std::string_view second;  // compared when the first texts are equal
    std::uint32_t rank = 0;
};

// How an order reads an entry; false stops the sort (an entry that breaks the order's rule).
using TextsMaker = bool (*)(const Item* item, OrderTexts& texts);

const FileItem* RecordOrNull(const Item* item)
{
    return FileItemOf(item);
}

std::string_view NameOf(const Item* item)
{
    const FileItem* record = RecordOrNull(item);
    return record != nullptr ? record->nameView() : ItemName(item);
}

// A directory's text without the backslash (and the blank after it) that ends it, so that a
// name sorts before the longer names it begins: "GL" before "GLES", "lib" before "lib32".
std::string_view WithoutDirectoryEnd(std::string_view text)
{
    if (!text.empty() && text.back() == ' ' && text.size() >= 2 && text[text.size() - 2] == '\\')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '\\')
        text.remove_suffix(1);
    return text;
}

// Directories (and the parent entry and placeholder) rank before files.
std::uint32_t DirectoriesFirst(const Item* item)
{
    return item->tag < 0 ? 0 : 1;
}

bool NameTexts(const Item* item, OrderTexts& texts)
{
    std::string_view name = WithoutDirectoryEnd(NameOf(item));
    if (App().treeMode != 0) {
        // In the tree view names carry their paths; the order is by the file's own name.
        std::size_t slash = name.rfind('\\');
        if (slash != std::string_view::npos)
            name.remove_prefix(slash + 1);
    }
    texts = OrderTexts{name, {}, DirectoriesFirst(item)};
    return true;
}

bool ExtensionTexts(const Item* item, OrderTexts& texts)
{
    const FileItem* record = RecordOrNull(item);
    // A directory without an extension keeps its lone backslash, which ranks it behind the
    // directories with one, as before; an extension itself compares without it.
    std::string_view ext = record != nullptr ? record->extView() : "";
    std::string_view bare = WithoutDirectoryEnd(ext);
    texts = OrderTexts{bare.empty() && !ext.empty() && ext[0] == '\\' ? ext.substr(0, 1) : bare,
                       WithoutDirectoryEnd(NameOf(item)), DirectoriesFirst(item)};
    return true;
}

bool DateTexts(const Item* item, OrderTexts& texts)
{
    const FileItem* record = RecordOrNull(item);
    texts = OrderTexts{record != nullptr ? record->date() : "", record != nullptr ? record->time() : "",
                       DirectoriesFirst(item)};
    return true;
}

// The directory part before the name's last backslash, then the rest from that backslash on.
bool PathTexts(const Item* item, OrderTexts& texts)
{
    std::string_view name = NameOf(item);
    std::size_t slash = name.rfind('\\');
    if (slash == std::string_view::npos) {
        LogFormatted("%s(%d) SortByPath: entry without a path: %.*s\n", kModule, __LINE__,
                     static_cast<int>(name.size()), name.data());
        RaiseInternalError();
        return false;
    }
    texts = OrderTexts{name.substr(0, slash), name.substr(slash), 0};
    return true;
}

// Rank, a flag and the list position share one word: the rank in the top bit, then whether
// the key's 16 bytes hold the rest of its texts whole, then the position.
constexpr std::uint32_t kRankBit = 0x80000000u;
constexpr std::uint32_t kWholeBit = 0x40000000u;
constexpr std::uint32_t kPositionMask = 0x3FFFFFFFu;

// The key of one entry for the text orders: 16 bytes of its texts, upper-cased, written as
// first text, a NUL, second text (no text holds a NUL, so these bytes order as the texts do),
// after the part every entry shares (" IMG_" in a photo directory): the first 16, or the next
// ones once those tie. Comparisons never read the entries' own texts; a date and its time fit
// whole.
// The key is held in 32-bit words, so that it takes 20 bytes rather than 24 with the padding
// that 64-bit words would bring: a sort of a large listing holds one key per entry.
struct TextKey {
    std::uint32_t bytes[4];  // bytes 0..15, four big-endian words, zero-padded
    std::uint32_t bits;      // kRankBit, kWholeBit, position
};

// The key of one entry for the size order.
struct SizeKey {
    ULONGLONG size;
    std::uint32_t bits;  // kRankBit, position
};

enum class Direction { Ascending, Descending };

std::uint32_t PositionOf(std::uint32_t bits)
{
    return bits & kPositionMask;
}

// Strict order on keys: rank, then the key bytes in the order's direction, then position, so
// entries that compare equal keep their order. Keys whose bytes tie but whose texts go on
// are ordered again on the following bytes (RefineTies).
struct TextOrder {
    Direction direction;

    bool operator()(const TextKey& a, const TextKey& b) const
    {
        if ((a.bits ^ b.bits) & kRankBit)
            return a.bits < b.bits;
        for (int i = 0; i < 4; ++i) {
            if (a.bytes[i] != b.bytes[i])
                return (a.bytes[i] < b.bytes[i]) == (direction == Direction::Ascending);
        }
        return PositionOf(a.bits) < PositionOf(b.bits);
    }
    static bool SameBytes(const TextKey& a, const TextKey& b)
    {
        return ((a.bits ^ b.bits) & kRankBit) == 0 && a.bytes[0] == b.bytes[0] && a.bytes[1] == b.bytes[1] &&
            a.bytes[2] == b.bytes[2] && a.bytes[3] == b.bytes[3];
    }
};

// Largest first.
struct SizeOrder {
    bool operator()(const SizeKey& a, const SizeKey& b) const
    {
        if ((a.bits ^ b.bits) & kRankBit)
            return a.bits < b.bits;
        if (a.size != b.size)
            return a.size > b.size;
        return a.bits < b.bits;
    }
};

// How many leading bytes, upper-cased, a text shares with the model, up to `shared`.
std::size_t Shared(const UpperTable& up, std::string_view text, std::string_view model, std::size_t shared)
{
    std::size_t limit = std::min(shared, text.size());
    std::size_t i = 0;
    while (i < limit && up(text[i]) == up(model[i]))
        ++i;
    return i;
}

// The 16 key bytes of an entry's texts from `offset` on, in the bytes the texts make after
// their shared parts: the first text, a NUL, the second text, upper-cased, zero-padded (no
// text holds a NUL, so these bytes order as the texts do). True when they hold the rest of
// the texts whole.
bool KeyBytes(const UpperTable& up, const OrderTexts& texts, std::size_t skipFirst, std::size_t skipSecond,
              std::size_t offset, TextKey& key)
{
    const std::string_view first = texts.first.substr(std::min(skipFirst, texts.first.size()));
    const std::string_view second = texts.second.substr(std::min(skipSecond, texts.second.size()));
    auto byte = [&](std::size_t at) -> std::uint32_t {
        if (at < first.size())
            return up(first[at]);
        if (at == first.size())
            return 0;
        at -= first.size() + 1;
        return at < second.size() ? up(second[at]) : 0;
    };
    for (std::size_t word = 0; word < 4; ++word) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | byte(offset + word * 4 + i);
        key.bytes[word] = value;
    }
    return first.size() + 1 + second.size() <= offset + 16;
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

// Moves contents so that position i receives what stood at the position keys[i] carries.
// The sorted keys themselves record the permutation, and each is marked as its position
// is filled, so the move needs no array of its own.
template <typename Key> void Permute(const std::vector<Item*>& items, std::vector<Key>& keys)
{
    constexpr std::uint32_t kDone = kRankBit;  // the rank is no longer needed once sorted
    auto source = [&keys](std::uint32_t at) { return PositionOf(keys[at].bits); };
    for (std::uint32_t start = 0; start < keys.size(); ++start) {
        if ((keys[start].bits & kDone) != 0)
            continue;
        if (source(start) == start) {
            keys[start].bits |= kDone;
            continue;
        }
        Contents saved = Take(items[start]);
        std::uint32_t to = start;
        while (true) {
            std::uint32_t from = source(to);
            keys[to].bits |= kDone;
            if (from == start) {
                Put(items[to], std::move(saved));
                break;
            }
            Put(items[to], Take(items[from]));
            to = from;
        }
    }
}

// What moves of an entry whose kind and own text every entry of the list shares (a file
// list's entries are all file entries named " "): its tag, flags and record.
struct Moving {
    void* data;
    LONG tag;
    USHORT flags;
};

// Permute for such a list: what moves is copied out in one pass in the list's order and taken
// back in another, so the one look-up out of order per entry goes to this small table rather
// than to the entries themselves, which lie far apart in a large listing.
template <typename Key> void PermuteShared(const std::vector<Item*>& items, const std::vector<Key>& keys)
{
    std::vector<Moving> moving(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item* item = items[i];
        moving[i] = Moving{item->data, item->tag, item->flags};
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint32_t from = PositionOf(keys[i].bits);
        if (from == i)
            continue;
        Item* item = items[i];
        const Moving& contents = moving[from];
        item->data = contents.data;
        item->tag = contents.tag;
        item->flags = static_cast<USHORT>(contents.flags | ITEM_REPAINT);
    }
}

// Whether every entry has the kind and the own text of every other, and is not a plain item
// (whose data is its own text): then only tags, flags and records move. Asked only of a list
// that is to move, so that a re-sort of a sorted one does not walk it for this.
bool SharedContents(const std::vector<Item*>& items)
{
    const Item* model = items.front();
    if (model->kind == KIND_PLAIN)
        return false;
    for (const Item* item : items) {
        if (item->kind != model->kind || item->text != model->text)
            return false;
    }
    return true;
}

// Moves the entries into the order of the sorted keys.
template <typename Key> void MoveIntoOrder(const std::vector<Item*>& items, std::vector<Key>& keys)
{
    const bool shared = SharedContents(items);
    for (Key& key : keys)
        key.bits &= ~kRankBit;
    if (shared)
        PermuteShared(items, keys);
    else
        Permute(items, keys);
}

// Sorts the keys and moves the entries into their order.
template <typename Key, typename Order>
void SortByKeys(const std::vector<Item*>& items, std::vector<Key>& keys, Order order)
{
    // A listing that is already in order (a re-sort, a rescan of an unchanged directory)
    // is recognised in one pass and left as it is: nothing moves, nothing is repainted.
    if (std::is_sorted(keys.begin(), keys.end(), order))
        return;
    std::sort(keys.begin(), keys.end(), order);
    MoveIntoOrder(items, keys);
}

// Whether every entry already stands where the order puts it: one pass that reads each entry
// once while it is still in the cache, so a re-sort of a sorted listing costs little more
// than walking it, and an unsorted one is usually told at its first few entries.
bool TextsInOrder(const UpperTable& up, const std::vector<Item*>& items, TextsMaker makeTexts, Direction direction)
{
    OrderTexts previous;
    if (!makeTexts(items.front(), previous))
        return false;
    for (std::size_t i = 1; i < items.size(); ++i) {
        ItemAskAhead(items, i);
        OrderTexts texts;
        if (!makeTexts(items[i], texts))
            return false;
        if (previous.rank != texts.rank) {
            if (previous.rank > texts.rank)
                return false;
        } else {
            int result =
                CompareUpper(up, previous.first.data(), previous.first.size(), texts.first.data(), texts.first.size());
            if (result == 0)
                result = CompareUpper(up, previous.second.data(), previous.second.size(), texts.second.data(),
                                      texts.second.size());
            if (direction == Direction::Ascending ? result > 0 : result < 0)
                return false;
        }
        previous = texts;
    }
    return true;
}

// The 16-bit program's orders compare texts by the user's country rules (accented letters
// beside their base letters) instead of upper-casing them; ranks, directions and the
// position as the last tie-break are the same.
struct CountryKey {
    std::string_view first;
    std::string_view second;
    std::uint32_t bits;  // kRankBit, position
};

struct CountryOrder {
    Direction direction;

    static int Compare(std::string_view a, std::string_view b)
    {
        const ULONG result = WinCompareStrings(0, 0, 0, a, b, 0);
        return result == WCS_LT ? -1 : (result == WCS_GT ? 1 : 0);
    }
    bool operator()(const CountryKey& a, const CountryKey& b) const
    {
        if ((a.bits ^ b.bits) & kRankBit)
            return a.bits < b.bits;
        int result = Compare(a.first, b.first);
        if (result == 0)
            result = Compare(a.second, b.second);
        if (result != 0)
            return direction == Direction::Ascending ? result < 0 : result > 0;
        return PositionOf(a.bits) < PositionOf(b.bits);
    }
};

// The texts stay where the entries hold them: only the keys move while sorting.
void SortByCountryOrder(const std::vector<Item*>& items, TextsMaker makeTexts, Direction direction)
{
    std::vector<CountryKey> keys(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        OrderTexts texts;
        if (!makeTexts(items[i], texts))
            return;
        keys[i] =
            CountryKey{texts.first, texts.second, (texts.rank != 0 ? kRankBit : 0) | static_cast<std::uint32_t>(i)};
    }
    SortByKeys(items, keys, CountryOrder{direction});
}

// Orders again, on the texts' following 16 bytes, every run of keys that tie on their bytes
// while the texts of some go on; runs within those likewise, until the texts end.
void RefineTies(const UpperTable& up, const std::vector<Item*>& items, TextsMaker makeTexts, std::size_t skipFirst,
                std::size_t skipSecond, Direction direction, std::vector<TextKey>& keys)
{
    struct Run {
        std::size_t begin;
        std::size_t end;
        std::size_t offset;  // of the bytes its keys hold
    };
    std::vector<Run> pending;
    auto queueTies = [&](std::size_t begin, std::size_t end, std::size_t offset) {
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            bool goesOn = (keys[i].bits & kWholeBit) == 0;
            while (j < end && TextOrder::SameBytes(keys[i], keys[j])) {
                goesOn = goesOn || (keys[j].bits & kWholeBit) == 0;
                ++j;
            }
            if (j - i > 1 && goesOn)
                pending.push_back(Run{i, j, offset});
            i = j;
        }
    };
    queueTies(0, keys.size(), 0);
    while (!pending.empty()) {
        const Run run = pending.back();
        pending.pop_back();
        const std::size_t offset = run.offset + 16;
        for (std::size_t k = run.begin; k < run.end; ++k) {
            OrderTexts texts;
            makeTexts(items[PositionOf(keys[k].bits)], texts);
            const bool whole = KeyBytes(up, texts, skipFirst, skipSecond, offset, keys[k]);
            keys[k].bits = (keys[k].bits & ~kWholeBit) | (whole ? kWholeBit : 0);
        }
        const auto from = keys.begin() + static_cast<std::ptrdiff_t>(run.begin);
        std::sort(from, from + static_cast<std::ptrdiff_t>(run.end - run.begin), TextOrder{direction});
        queueTies(run.begin, run.end, offset);
    }
}

}  // namespace

// How the text orders compare their texts; its sort stands for the whole text order, since
// the upper-casing order sorts by key bytes rather than by a comparison.
struct NameOrder {
    void (*sortByText)(const std::vector<Item*>& items, TextsMaker makeTexts, Direction direction);
};

namespace {

void SortByUpperCase(const std::vector<Item*>& items, TextsMaker makeTexts, Direction direction);

const NameOrder* nameOrder = &kUpperCaseNameOrder;

void SortByText(const std::vector<Item*>& items, TextsMaker makeTexts, Direction direction)
{
    nameOrder->sortByText(items, makeTexts, direction);
}

void SortByUpperCase(const std::vector<Item*>& items, TextsMaker makeTexts, Direction direction)
{
    UpperTable up;
    if (TextsInOrder(up, items, makeTexts, direction))
        return;
    // What every entry's texts share, so the key bytes go to where they differ: guessed from a
    // sample of entries, then checked on every entry while its key is made. Skipping less than
    // all share is right too, only less telling; a guess that some entry does not share is
    // put right by making the keys once more with what all share. The path order refuses an
    // entry without a path as an internal error, reported once at the first such entry in the
    // list's order.
    OrderTexts model;
    if (!makeTexts(items.front(), model))
        return;
    constexpr std::size_t kSample = 128;
    std::size_t guessFirst = model.first.size();
    std::size_t guessSecond = model.second.size();
    const std::size_t stride = std::max<std::size_t>(1, items.size() / kSample);
    for (std::size_t i = stride; i < items.size(); i += stride) {
        OrderTexts texts;
        if (makeTexts == PathTexts)
            break;  // the check below meets every entry in order
        makeTexts(items[i], texts);
        guessFirst = Shared(up, texts.first, model.first, guessFirst);
        guessSecond = Shared(up, texts.second, model.second, guessSecond);
    }
    std::size_t skipFirst = guessFirst;
    std::size_t skipSecond = guessSecond;
    std::vector<TextKey> keys(items.size());
    auto makeKeys = [&](std::size_t first, std::size_t second) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            ItemAskAhead(items, i);
            OrderTexts texts;
            if (!makeTexts(items[i], texts))
                return false;
            skipFirst = Shared(up, texts.first, model.first, skipFirst);
            skipSecond = Shared(up, texts.second, model.second, skipSecond);
            const bool whole = KeyBytes(up, texts, first, second, 0, keys[i]);
            keys[i].bits = (texts.rank != 0 ? kRankBit : 0) | (whole ? kWholeBit : 0) | static_cast<std::uint32_t>(i);
        }
        return true;
    };
    if (!makeKeys(guessFirst, guessSecond))
        return;
    if (skipFirst != guessFirst || skipSecond != guessSecond)
        makeKeys(skipFirst, skipSecond);
    // Not std::is_sorted on the keys: keys that tie on their bytes say nothing of the order of
    // their texts. TextsInOrder above has told already that the entries are not in order.
    std::sort(keys.begin(), keys.end(), TextOrder{direction});
    RefineTies(up, items, makeTexts, skipFirst, skipSecond, direction, keys);
    MoveIntoOrder(items, keys);
}

// The decimal value of a size text with its blanks trimmed; 0 for a text without digits.
ULONGLONG SizeValue(const Item* item)
{
    const FileItem* record = RecordOrNull(item);
    std::string_view view = record != nullptr ? record->size() : "";
    std::size_t start = view.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 0;
    ULONGLONG value = 0;
    std::from_chars(view.data() + start, view.data() + view.size(), value);
    return value;
}

void SortBySize(const std::vector<Item*>& items)
{
    // With the sizes of sub-directories shown, directories and files are ranked together.
    bool mixed = App().showDirSizes != 0;
    std::vector<SizeKey> keys(items.size());
    // Read each size once; the keys then tell in one pass whether anything is to move.
    for (std::size_t i = 0; i < items.size(); ++i) {
        ItemAskAhead(items, i);
        bool file = !mixed && DirectoriesFirst(items[i]) != 0;
        keys[i] = SizeKey{SizeValue(items[i]), (file ? kRankBit : 0) | static_cast<std::uint32_t>(i)};
    }
    SortByKeys(items, keys, SizeOrder{});
}

}  // namespace

const NameOrder kUpperCaseNameOrder = {&SortByUpperCase};
const NameOrder kCountryNameOrder = {&SortByCountryOrder};

void UseNameOrder(const NameOrder& order)
{
    nameOrder = &order;
}

int CompareNoCase(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    for (;; ++a, ++b) {
        int ca = std::toupper(static_cast<unsigned char>(*a));
        int cb = std::toupper(static_cast<unsigned char>(*b));
        if (*a == '\0' || *b == '\0' || ca != cb) {
            if (*a == '\0' && *b == '\0')
                return 0;
            if (*a == '\0')
                return -1;
            if (*b == '\0')
                return 1;
            return ca < cb ? -1 : 1;
        }
    }
}

void SortFileList(ItemList* list)
{
    if (list == nullptr || list->first == nullptr || list->first == list->last)
        return;
    AppState& app = App();
    if (app.treeMode == 0 && app.sortOrder == SORT_PATH)
        app.sortOrder = SORT_NAME;

    // The position index of the last layout when it still holds the chain; else the chain,
    // walked to count it first (sized once: growing by doubling would hold two arrays at once
    // on the largest listings) and then to gather it.
    std::vector<Item*> items;
    if (const std::vector<Item*>* inOrder = ItemListInOrder(list)) {
        items = *inOrder;
    } else {
        std::size_t count = 0;
        for (const Item* item = list->first; item != nullptr; item = item->next)
            ++count;
        items.reserve(count);
        for (Item* item = list->first; item != nullptr; item = item->next)
            items.push_back(item);
    }
    // Positions share a word with the rank; no listing comes near a thousand million entries.
    ASSERT(items.size() <= kPositionMask);

    switch (app.sortOrder) {
    case SORT_NAME: SortByText(items, NameTexts, Direction::Ascending); break;
    case SORT_EXTENSION: SortByText(items, ExtensionTexts, Direction::Ascending); break;
    case SORT_DATE: SortByText(items, DateTexts, Direction::Descending); break;
    case SORT_SIZE: SortBySize(items); break;
    case SORT_PATH: SortByText(items, PathTexts, Direction::Ascending); break;
    default: break;
    }
}
