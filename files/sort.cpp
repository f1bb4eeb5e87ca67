// Module FILES: the five orders of a file list; see sort.h. Each order turns every entry into
// a small key (the first bytes of the texts it compares, its rank for directories-first, its
// position), sorts the keys, and then moves the entries' contents into their new positions
// along the cycles of the permutation. The keys carry the position as the last tie-break, so
// entries that compare equal keep the scan's order; the sort takes O(n log n) time whatever
// the input, and input already in order is recognised in one pass — a re-sort of a large
// sorted listing must not freeze the window. A large listing makes and sorts its keys on
// several threads (sorted slices, then merged); the order is strict, so the result is the
// same whatever the number of threads.
#include "files/sort.h"

#include "app/diagnostics.h"
#include "app/program.h"
#include "app/state.h"
#include "items/fileitem.h"
#include "items/slices.h"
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
    std::string_view ext = record != nullptr ? record->ext() : "";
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
// the key's 16 bytes hold its texts whole, then the position.
constexpr std::uint32_t kRankBit = 0x80000000u;
constexpr std::uint32_t kWholeBit = 0x40000000u;
constexpr std::uint32_t kPositionMask = 0x3FFFFFFFu;

// The key of one entry for the text orders: the first 16 bytes of its texts, upper-cased,
// written as first text, a NUL, second text (no text holds a NUL, so these bytes order as the
// texts do), after the part every entry shares (" IMG_" in a photo directory). Most
// comparisons end here without reading the entries' own texts; a date and its time fit whole.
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

// Strict order on keys: rank, then the texts in the order's direction, then position, so
// entries that compare equal keep their order.
// The texts of one entry as the sort compares them, kept beside the keys: a comparison that
// the keys leave undecided then reads the two texts alone, not the entries and their records.
struct KeptTexts {
    const char* first;
    const char* second;
    std::uint32_t firstLength;
    std::uint32_t secondLength;
};

struct TextOrder {
    const UpperTable* up;
    const std::vector<KeptTexts>* texts;
    Direction direction;

    bool operator()(const TextKey& a, const TextKey& b) const
    {
        if ((a.bits ^ b.bits) & kRankBit)
            return a.bits < b.bits;
        int result = 0;
        for (int i = 0; i < 4 && result == 0; ++i) {
            if (a.bytes[i] != b.bytes[i])
                result = a.bytes[i] < b.bytes[i] ? -1 : 1;
        }
        if (result == 0 && (a.bits & b.bits & kWholeBit) == 0)
            result = CompareWhole(PositionOf(a.bits), PositionOf(b.bits));
        if (result != 0)
            return direction == Direction::Ascending ? result < 0 : result > 0;
        return PositionOf(a.bits) < PositionOf(b.bits);
    }
    int CompareWhole(std::uint32_t a, std::uint32_t b) const
    {
        const KeptTexts& ta = (*texts)[a];
        const KeptTexts& tb = (*texts)[b];
        int result = CompareUpper(*up, ta.first, ta.firstLength, tb.first, tb.firstLength);
        if (result != 0)
            return result;
        return CompareUpper(*up, ta.second, ta.secondLength, tb.second, tb.secondLength);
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

// The 16 key bytes of an entry's texts after the shared parts; true when they hold them whole.
bool KeyBytes(const UpperTable& up, const OrderTexts& texts, std::size_t skipFirst, std::size_t skipSecond,
              TextKey& key)
{
    std::array<unsigned char, 16> bytes{};
    std::size_t n = 0;
    auto put = [&](std::string_view text) {
        for (std::size_t i = 0; i < text.size() && n < bytes.size(); ++i)
            bytes[n++] = up(text[i]);
    };
    std::string_view first = texts.first.substr(std::min(skipFirst, texts.first.size()));
    std::string_view second = texts.second.substr(std::min(skipSecond, texts.second.size()));
    put(first);
    if (n < bytes.size())
        bytes[n++] = 0;
    put(second);
    for (std::size_t word = 0; word < 4; ++word) {
        key.bytes[word] = 0;
        for (std::size_t i = 0; i < 4; ++i)
            key.bytes[word] = (key.bytes[word] << 8) | bytes[word * 4 + i];
    }
    return first.size() + 1 + second.size() <= bytes.size();
}

// std::sort on `threads` threads: each sorts a slice, then neighbouring runs are merged in
// rounds, the merges of a round side by side, into a second buffer and back.
template <typename Key, typename Order> void SortKeys(std::vector<Key>& keys, Order order, unsigned threads)
{
    if (threads <= 1) {
        std::sort(keys.begin(), keys.end(), order);
        return;
    }
    const std::size_t count = keys.size();
    std::vector<std::size_t> bounds;  // run i is [bounds[i], bounds[i + 1])
    const std::size_t size = (count + threads - 1) / threads;
    for (std::size_t at = 0; at < count; at += size)
        bounds.push_back(at);
    bounds.push_back(count);
    ForSlices(count, threads, [&keys, &order](unsigned, std::size_t begin, std::size_t end) {
        std::sort(keys.begin() + static_cast<std::ptrdiff_t>(begin), keys.begin() + static_cast<std::ptrdiff_t>(end),
                  order);
    });
    std::vector<Key> other(count);
    std::vector<Key>* from = &keys;
    std::vector<Key>* to = &other;
    while (bounds.size() > 2) {
        const std::size_t runs = bounds.size() - 1;
        const unsigned pairs = static_cast<unsigned>((runs + 1) / 2);
        // Merge i joins runs 2i and 2i + 1 (a last run alone is copied over).
        auto merge = [&](unsigned pair) {
            const std::size_t a = bounds[2 * pair];
            const std::size_t b = bounds[std::min<std::size_t>(2 * pair + 1, runs)];
            const std::size_t c = bounds[std::min<std::size_t>(2 * pair + 2, runs)];
            auto source = from->begin();
            std::merge(source + static_cast<std::ptrdiff_t>(a), source + static_cast<std::ptrdiff_t>(b),
                       source + static_cast<std::ptrdiff_t>(b), source + static_cast<std::ptrdiff_t>(c),
                       to->begin() + static_cast<std::ptrdiff_t>(a), order);
        };
        ForSlices(pairs, pairs, [&merge](unsigned, std::size_t begin, std::size_t end) {
            for (std::size_t pair = begin; pair < end; ++pair)
                merge(static_cast<unsigned>(pair));
        });
        std::vector<std::size_t> joined;
        for (std::size_t i = 0; i < bounds.size(); i += 2)
            joined.push_back(bounds[i]);
        if (joined.back() != count)
            joined.push_back(count);
        bounds = std::move(joined);
        std::swap(from, to);
    }
    if (from != &keys)
        keys.swap(*from);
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

// Permute for a large listing, on several threads: every entry that moves gives up its
// contents into a table first, then every position takes its new contents from there.
template <typename Key>
void PermuteInParallel(const std::vector<Item*>& items, const std::vector<Key>& keys, unsigned threads)
{
    std::vector<Contents> table(items.size());
    ForSlices(items.size(), threads, [&](unsigned, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (PositionOf(keys[i].bits) != i)
                table[i] = Take(items[i]);
        }
    });
    ForSlices(items.size(), threads, [&](unsigned, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t from = PositionOf(keys[i].bits);
            if (from != i)
                Put(items[i], std::move(table[from]));
        }
    });
}

// Sorts the keys and moves the entries into their order, on `threads` threads; an order may
// only be given more than one when comparing from several threads at once is safe.
template <typename Key, typename Order>
void SortByKeys(const std::vector<Item*>& items, std::vector<Key>& keys, Order order, unsigned threads = 1)
{
    // A listing that is already in order (a re-sort, a rescan of an unchanged directory)
    // is recognised in one pass and left as it is: nothing moves, nothing is repainted.
    if (std::is_sorted(keys.begin(), keys.end(), order))
        return;
    SortKeys(keys, order, threads);
    for (Key& key : keys)
        key.bits &= ~kRankBit;
    if (threads > 1)
        PermuteInParallel(items, keys, threads);
    else
        Permute(items, keys);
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

void SortByText(const std::vector<Item*>& items, TextsMaker makeTexts, Direction direction)
{
    if (Program().features.localeNameOrder)
        return SortByCountryOrder(items, makeTexts, direction);
    UpperTable up;
    if (TextsInOrder(up, items, makeTexts, direction))
        return;
    // First pass: what every entry's texts share, so the key bytes go to where they differ.
    OrderTexts model;
    if (!makeTexts(items.front(), model))
        return;
    const unsigned slices = SlicesFor(items.size());
    // The path order refuses an entry without a path as an internal error, reported once at
    // the first such entry: that order looks for it on one thread, in the list's order.
    const unsigned shareSlices = makeTexts == PathTexts ? 1u : slices;
    struct SliceShare {
        std::size_t first;
        std::size_t second;
        bool ok = true;
    };
    std::vector<SliceShare> shares(shareSlices, SliceShare{model.first.size(), model.second.size()});
    ForSlices(items.size(), shareSlices, [&](unsigned slice, std::size_t begin, std::size_t end) {
        SliceShare& share = shares[slice];
        for (std::size_t i = begin; i < end && share.ok; ++i) {
            OrderTexts texts;
            share.ok = makeTexts(items[i], texts);
            share.first = Shared(up, texts.first, model.first, share.first);
            share.second = Shared(up, texts.second, model.second, share.second);
        }
    });
    std::size_t skipFirst = model.first.size();
    std::size_t skipSecond = model.second.size();
    for (const SliceShare& share : shares) {
        if (!share.ok)
            return;
        skipFirst = std::min(skipFirst, share.first);
        skipSecond = std::min(skipSecond, share.second);
    }
    std::vector<TextKey> keys(items.size());
    std::vector<KeptTexts> kept(items.size());
    ForSlices(items.size(), slices, [&](unsigned, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            OrderTexts texts;
            makeTexts(items[i], texts);
            kept[i] = KeptTexts{texts.first.data(), texts.second.data(), static_cast<std::uint32_t>(texts.first.size()),
                                static_cast<std::uint32_t>(texts.second.size())};
            bool whole = KeyBytes(up, texts, skipFirst, skipSecond, keys[i]);
            keys[i].bits = (texts.rank != 0 ? kRankBit : 0) | (whole ? kWholeBit : 0) | static_cast<std::uint32_t>(i);
        }
    });
    // The keys and the kept texts are only read while sorting: any number of threads may.
    SortByKeys(items, keys, TextOrder{&up, &kept, direction}, slices);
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
        bool file = !mixed && DirectoriesFirst(items[i]) != 0;
        keys[i] = SizeKey{SizeValue(items[i]), (file ? kRankBit : 0) | static_cast<std::uint32_t>(i)};
    }
    SortByKeys(items, keys, SizeOrder{}, SlicesFor(items.size()));
}

}  // namespace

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

    // Sized once: growing by doubling would hold two arrays at once on the largest listings.
    std::size_t count = 0;
    for (const Item* item = list->first; item != nullptr; item = item->next)
        ++count;
    std::vector<Item*> items;
    items.reserve(count);
    for (Item* item = list->first; item != nullptr; item = item->next)
        items.push_back(item);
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
