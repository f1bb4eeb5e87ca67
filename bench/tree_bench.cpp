// The tree walks on a large tree: the tree view of a whole drive (every file below its root,
// with full paths) and the sizes of the sub-directories of its root listing. The tree is the
// directory named on the command line (bench/make-tree-walk.sh makes one), mapped as drive D:.
// bench/walks-vs-find.sh runs this beside find -printf and du -s.
//   tree_bench DIRECTORY [--benchmark_...]
#include "core/state.h"
#include "files/scan.h"
#include "files/tree.h"
#include "items/item.h"
#include "platform/doscalls.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

ULONG treeEntries = 0;  // entries of the last tree view
ULONG directories = 0;  // sub-directories of the root listing

void BM_ReadTree(benchmark::State& state)
{
    ItemList* list = nullptr;
    for (auto _ : state)
        ReadTree(&list, "D:\\", "*", 0x31);
    treeEntries = ItemListCount(list);
    ItemListFree(&list);
    // Both benchmarks carry the same counters: the CSV report wants one set of columns.
    state.counters["entries"] = treeEntries;
    state.counters["directories"] = directories;
}
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TallyDirectorySizes(benchmark::State& state)
{
    AppState& app = App();
    ReadDirectory(&app.fileList, "D:\\", "*", 0x31);
    directories = 0;
    for (const Item* item = app.fileList->first; item != nullptr; item = item->next)
        directories += item->tag == TAG_DIRECTORY ? 1 : 0;
    for (auto _ : state)
        TallyDirectorySizes();
    state.counters["entries"] = treeEntries;
    state.counters["directories"] = directories;
}
BENCHMARK(BM_TallyDirectorySizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: tree_bench DIRECTORY [--benchmark_...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The debug file's drive lies beside the tree, so that it adds nothing to it.
    const std::string system = dir + ".drive_c";
    const std::string mkdir = "mkdir -p '" + system + "'";
    if (std::system(mkdir.c_str()) != 0)
        return 2;
    setenv("OSTREL_DRIVES", ("C=" + system + ",D=" + dir).c_str(), 1);
    setenv("OSTREL_NO_DEFAULT_PATH", "1", 1);
    argv[1] = argv[0];
    --argc;
    ++argv;

    benchmark::Initialize(&argc, argv);
    AppState& app = App();
    app.currentPath = "D:\\";
    app.searchAttributes = 0x31;
    if (DosSetDefaultDisk(4) != NO_ERROR || DosSetCurrentDir("D:\\") != NO_ERROR) {
        std::fprintf(stderr, "cannot enter %s as drive D:\n", dir.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
