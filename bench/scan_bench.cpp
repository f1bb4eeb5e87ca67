// The directory scan on a large directory: the time from a full-rescan request until the
// listing is read, sorted and laid out (the wait for scanDone, then the layout the window does
// on the scan's finishing message), and the memory the listing takes per entry.
// The directory comes from OSTREL_BENCH_DIR (bench/make-tree.sh makes one); it is mapped as
// drive D: and shown from its root. bench/scan-vs-find.sh runs this beside find and ls.
// With --once it times one of each step instead (the first scan, a rescan, a re-sort, a layout)
// and prints them as "figure NAME VALUE" lines, one process a round for bench/rounds.py.
#include "core/state.h"
#include "files/scan.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

HPS layoutSpace = 0;      // the presentation space the listing is measured in
double keptPerEntry = 0;  // growth of the resident size the first listing kept, per entry
double peakPerEntry = 0;  // growth of the peak resident size over the first scan, per entry
ULONG entries = 0;

// The CPU time of the whole process so far (user and system, all threads), in milliseconds.
double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A field of /proc/self/status ("VmHWM:", "VmRSS:") in bytes.
double StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtod(line.c_str() + std::string(field).size(), nullptr) * 1024.0;
    }
    return 0;
}

// The peak resident size. Resident sizes rather than the allocator's counts, since entries
// live in large blocks of their own (items/entryblocks.h) whose reserved size the allocator
// counts whole while only their used part is ever touched.
double PeakResident()
{
    return StatusBytes("VmHWM:");
}
double Resident()
{
    return StatusBytes("VmRSS:");
}

void FullScanAndLayout()
{
    RequestFullScan();
    DosWaitEventSem(App().scanDone, SEM_INDEFINITE_WAIT);
    ULONG posts = 0;
    DosResetEventSem(App().scanDone, &posts);
    ItemListLayout(App().fileList, layoutSpace, 1600);
}

void BM_FullRescanSortedAndLaidOut(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state) {
        const double before = ProcessCpuMs();
        FullScanAndLayout();
        cpu += ProcessCpuMs() - before;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["entries"] = entries;
    state.counters["kept_bytes_per_entry"] = keptPerEntry;
    state.counters["peak_bytes_per_entry"] = peakPerEntry;
}
BENCHMARK(BM_FullRescanSortedAndLaidOut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ResortOfSortedListing(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state) {
        const double before = ProcessCpuMs();
        RequestResort();
        DosWaitEventSem(App().scanDone, SEM_INDEFINITE_WAIT);
        ULONG posts = 0;
        DosResetEventSem(App().scanDone, &posts);
        cpu += ProcessCpuMs() - before;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["entries"] = entries;
}
BENCHMARK(BM_ResortOfSortedListing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The parts of a rescan on their own: the directory read (on this thread, into a list of its
// own) and the layout of the listing the scan made.
void BM_ReadDirectoryOnly(benchmark::State& state)
{
    ItemList* list = nullptr;
    double cpu = 0;
    for (auto _ : state) {
        const double before = ProcessCpuMs();
        ReadDirectory(&list, "D:\\", App().fileMask, App().searchAttributes);
        cpu += ProcessCpuMs() - before;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    ItemListFree(&list);
}
BENCHMARK(BM_ReadDirectoryOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LayoutOnly(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state) {
        const double before = ProcessCpuMs();
        ItemListLayout(App().fileList, layoutSpace, 1600);
        cpu += ProcessCpuMs() - before;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

bool SetUpProgram()
{
    AppState& app = App();
    app.anchorBlock = WinInitialize(0);
    app.messageQueue = WinCreateMsgQueue(app.anchorBlock, 0);
    if (!WinRegisterClass(app.anchorBlock, "ScanBench", WinDefWindowProc, 0, 0))
        return false;
    HWND window = WinCreateWindow(HWND_DESKTOP, "ScanBench", "", 0, 0, 0, 800, 600, 0, HWND_TOP, 1, nullptr, nullptr);
    layoutSpace = WinGetPS(window);
    if (DosCreateEventSem(nullptr, &app.scanGo, 0, FALSE) != NO_ERROR ||
        DosCreateEventSem(nullptr, &app.scanStarted, 0, FALSE) != NO_ERROR ||
        DosCreateEventSem(nullptr, &app.scanDone, 0, FALSE) != NO_ERROR ||
        DosCreateMutexSem(nullptr, &app.scanMutex, 0, FALSE) != NO_ERROR)
        return false;
    // No client window: the scan's messages have nobody to go to, and none is needed here.
    app.shortDisplay = 0;  // every column is measured
    return DosSetDefaultDisk(4) == NO_ERROR && DosSetCurrentDir("D:\\") == NO_ERROR && FileScanStart() == NO_ERROR;
}

// One of each step, timed on the steady clock, wall and CPU, as bench/rounds.py reads them.
void TimeEachStepOnce(double firstMs, double firstCpu)
{
    std::printf("figure first_ms %.3f\nfigure first_cpu_ms %.3f\n", firstMs, firstCpu);
    auto timed = [](const char* name, auto step) {
        const double cpu = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
        std::printf("figure %s_ms %.3f\nfigure %s_cpu_ms %.3f\n", name, wall.count(), name, ProcessCpuMs() - cpu);
    };
    timed("rescan", FullScanAndLayout);
    timed("resort", [] {
        RequestResort();
        DosWaitEventSem(App().scanDone, SEM_INDEFINITE_WAIT);
        ULONG posts = 0;
        DosResetEventSem(App().scanDone, &posts);
    });
    timed("layout", [] { ItemListLayout(App().fileList, layoutSpace, 1600); });
    std::printf("figure entries %u\nfigure kept_bytes_per_entry %.1f\nfigure peak_bytes_per_entry %.1f\n", entries,
                keptPerEntry, peakPerEntry);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* dir = std::getenv("OSTREL_BENCH_DIR");
    if (dir == nullptr) {
        std::fprintf(stderr, "set OSTREL_BENCH_DIR to a directory made by bench/make-tree.sh\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string system = std::string(dir) + ".drive_c";
    std::string mkdir = "mkdir -p '" + system + "'";
    if (std::system(mkdir.c_str()) != 0)
        return 2;
    setenv("OSTREL_DRIVES", ("C=" + system + ",D=" + dir).c_str(), 1);
    setenv("OSTREL_NO_DEFAULT_PATH", "1", 1);

    bool once = false;
    for (int i = 1; i < argc; ++i)
        once = once || std::string(argv[i]) == "--once";
    if (!once)
        benchmark::Initialize(&argc, argv);
    if (!SetUpProgram()) {
        std::fprintf(stderr, "cannot set up the program's state\n");
        return 1;
    }
    // The first scan, as at start-up, gives the memory figures.
    const double keptBefore = Resident();
    const double peakBefore = PeakResident();
    const double firstCpu = ProcessCpuMs();
    const auto firstStart = std::chrono::steady_clock::now();
    FullScanAndLayout();
    const std::chrono::duration<double, std::milli> firstMs = std::chrono::steady_clock::now() - firstStart;
    entries = ItemListCount(App().fileList);
    keptPerEntry = (Resident() - keptBefore) / entries;
    peakPerEntry = (PeakResident() - peakBefore) / entries;
    if (once) {
        TimeEachStepOnce(firstMs.count(), ProcessCpuMs() - firstCpu);
        return 0;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
