// Sorting a file list of 100,000 and 1,000,000 entries in each order: shuffled input, and a
// re-sort of input that is already sorted (the case a re-sort command or a rescan of an
// unchanged directory meets, which must stay well under half a second for a million).
// Entries are made as a scan makes them; nothing touches the disk.
#include "core/state.h"
#include "files/sort.h"
#include "items/fileitem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// A listing like a large source or photo directory: a tenth directories, a handful of
// extensions, names of ten to twenty characters, dates over three decades.
ItemList* MakeListing(int count)
{
    static const char* const kExtensions[] = {".c", ".h", ".txt", ".jpg", ".o", "", ".cpp", ".md"};
    std::mt19937 random(7);
    ItemList* list = FileListCreate();
    for (int i = 0; i < count; ++i) {
        bool directory = i % 10 == 0;
        std::string name = "file_" + std::to_string(random() % 100000000u) + "_" + std::to_string(i);
        char size[24];
        std::snprintf(size, sizeof size, "%7u", directory ? 0u : static_cast<unsigned>(random() % 10000000u));
        char date[16];
        std::snprintf(date, sizeof date, "%04u/%02u/%02u", 1995u + static_cast<unsigned>(random() % 31u),
                      1u + static_cast<unsigned>(random() % 12u), 1u + static_cast<unsigned>(random() % 28u));
        char time[8];
        std::snprintf(time, sizeof time, "%02u:%02u", static_cast<unsigned>(random() % 24u),
                      static_cast<unsigned>(random() % 60u));
        std::string ext = directory ? "\\" : kExtensions[random() % 8u];
        ItemListAppend(list,
                       FileItemCreate(" " + name, ext, size, directory ? "    " : "-a--", date, time,
                                      directory ? TAG_DIRECTORY : TAG_FILE));
    }
    return list;
}

// Scatters the entries' contents over the positions again.
void Shuffle(ItemList* list, std::mt19937& random)
{
    std::vector<Item*> items;
    for (Item* item = list->first; item != nullptr; item = item->next)
        items.push_back(item);
    for (std::size_t i = items.size(); i > 1; --i)
        ItemSwap(list, items[i - 1], items[random() % i]);
}

void SortShuffled(benchmark::State& state)
{
    App().sortOrder = static_cast<USHORT>(state.range(1));
    ItemList* list = MakeListing(static_cast<int>(state.range(0)));
    std::mt19937 random(11);
    for (auto _ : state) {
        state.PauseTiming();
        Shuffle(list, random);
        state.ResumeTiming();
        SortFileList(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ItemListFree(&list);
}

void ReSortSorted(benchmark::State& state)
{
    App().sortOrder = static_cast<USHORT>(state.range(1));
    ItemList* list = MakeListing(static_cast<int>(state.range(0)));
    SortFileList(list);
    for (auto _ : state)
        SortFileList(list);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ItemListFree(&list);
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (int count : {100000, 1000000})
        for (int order : {SORT_NAME, SORT_EXTENSION, SORT_DATE, SORT_SIZE})
            bench->Args({count, order});
    bench->ArgNames({"entries", "order"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(SortShuffled)->Apply(Sizes);
BENCHMARK(ReSortSorted)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
