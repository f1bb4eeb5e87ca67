// The cost of following changes on disk, on the real main window (offscreen) showing a
// directory of 100,000 entries:
// - BM_RescanAndRepaint: a directory rescan asked for directly, until the listing is painted
//   again (the yardstick: one rescan's time);
// - BM_ChangeToRepaintedListing: another thread creates one file, until the listing that
//   shows it is painted (the goal: under one rescan's time plus 100 ms);
// - BM_IdleWatching: the window watching and nothing changing for two seconds; the processor
//   time the whole process used per second (the goal: none);
// - BM_BurstOf100000Files: 100,000 files created one after another into a directory the window
//   shows; the rescans that cost (the goal: one or two).
// Every benchmark reports the same counters (those that do not apply as 0), as the CSV format
// requires, and the tree is removed however the program ends.
//   build/bench/follow_bench [--benchmark_filter=...] [--benchmark_format=csv]
#include "app/client.h"
#include "app/cmdline.h"
#include "app/diskwatch.h"
#include "app/layout.h"
#include "resources/messages.h"
#include "app/startup.h"
#include "core/state.h"
#include "files/scan.h"
#include "items/item.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntries = 100000;
constexpr LONG kClientWidth = 1600;   // pels
constexpr LONG kClientHeight = 1000;  // pels

std::string root;       // the temporary tree: c/, d/ (kEntries files), d/BURST/, run/, home/
int scansFinished = 0;  // UM_SCAN_FINISHED handled by the window
int created = 0;        // files this benchmark has added to the root of D:

MRESULT CountingClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const MRESULT result = ClientWindowProc(hwnd, msg, mp1, mp2);
    if (msg == UM_SCAN_FINISHED)
        ++scansFinished;
    return result;
}

// The counters of every benchmark here, each set by the one it belongs to.
void SetCounters(benchmark::State& state, std::initializer_list<std::pair<const char*, double>> values)
{
    for (const char* name : {"entries", "rescans", "cpu_ms_per_s", "watched", "burst_ms"})
        state.counters[name] = 0;
    for (const auto& [name, value] : values)
        state.counters[name] = value;
}

// A child that removes the tree once this process has ended, by any way (a failed check of the
// benchmark library aborts): it waits for the end of a pipe that only this process holds.
void RemoveTreeAtEnd()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[1]);
        char byte;
        while (read(ends[0], &byte, 1) > 0) {
        }
        execlp("rm", "rm", "-rf", root.c_str(), static_cast<char*>(nullptr));
        _exit(1);
    }
    close(ends[0]);  // ends[1] stays open, unseen by the programs this one starts
}

void Settle()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

bool MakeFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool MakeTree()
{
    char base[] = "/tmp/ostrel-follow-bench-XXXXXX";
    if (mkdtemp(base) == nullptr)
        return false;
    root = base;
    for (const char* sub : {"/c", "/d", "/d/BURST", "/run", "/home"}) {
        if (mkdir((root + sub).c_str(), 0700) != 0)
            return false;
    }
    for (int i = 0; i < kEntries; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/d/F%06d.DAT", i);
        if (!MakeFile(root + name))
            return false;
    }
    return true;
}

void SizeClientTo(LONG width, LONG height)
{
    const HWND frame = App().frameWindow;
    SWP framePos;
    WinQueryWindowPos(frame, &framePos);
    RECTL client;
    WinQueryWindowRect(App().clientWindow, &client);
    WinSetWindowPos(frame, 0, framePos.x, framePos.y, framePos.cx + width - (client.xRight - client.xLeft),
                    framePos.cy + height - (client.yTop - client.yBottom), SWP_SIZE);
    Settle();
    WinUpdateWindow(App().clientWindow);
    Settle();
}

bool StartWindow(const char* directory)
{
    ApplyCommandLine({"ostrel32", directory});
    if (!SizePathBuffers() || !StartWindowSystem(CountingClientProc) || !CreateSemaphores() || !CreateMainWindow())
        return false;
    Settle();
    SizeClientTo(kClientWidth, kClientHeight);
    return App().fileList != nullptr && App().fileList->scrollTop >= 0;
}

// Runs the window until a scan more than `seen` has finished, then paints; the seconds since
// `start`, or -1 after a minute.
double UntilRepainted(int seen, Clock::time_point start)
{
    while (scansFinished <= seen) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (Clock::now() - start > std::chrono::minutes(1))
            return -1;
    }
    WinUpdateWindow(App().clientWindow);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the window for a while with nothing to do but what arrives.
void RunFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(int(span.count()), &loop, &QEventLoop::quit);
    loop.exec();
}

double ProcessSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lets earlier changes settle, so that each measurement starts from a quiet window.
void Quiet()
{
    RunFor(std::chrono::milliseconds(700));
    Settle();
}

void BM_RescanAndRepaint(benchmark::State& state)
{
    Quiet();
    for (auto _ : state) {
        const int seen = scansFinished;
        const auto start = Clock::now();
        RequestDirectoryScan();
        state.SetIterationTime(UntilRepainted(seen, start));
    }
    SetCounters(state, {{"entries", double(ItemListCount(App().fileList))}});
}
BENCHMARK(BM_RescanAndRepaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ChangeToRepaintedListing(benchmark::State& state)
{
    const ULONG rescans = FollowDiskRescans();
    for (auto _ : state) {
        state.PauseTiming();
        Quiet();
        const int seen = scansFinished;
        const std::string name = root + "/d/NEW" + std::to_string(created++) + ".DAT";
        state.ResumeTiming();
        const auto start = Clock::now();
        std::thread other([name] { MakeFile(name); });
        other.join();
        state.SetIterationTime(UntilRepainted(seen, start));
    }
    SetCounters(state, {{"entries", double(ItemListCount(App().fileList))},
                        {"rescans", double(FollowDiskRescans() - rescans)}});
}
BENCHMARK(BM_ChangeToRepaintedListing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_IdleWatching(benchmark::State& state)
{
    Quiet();
    double busy = 0;
    double wall = 0;
    for (auto _ : state) {
        const double before = ProcessSeconds();
        const auto start = Clock::now();
        RunFor(std::chrono::seconds(2));
        busy += ProcessSeconds() - before;
        wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
    SetCounters(state, {{"cpu_ms_per_s", busy * 1000 / wall}, {"watched", double(FollowDiskWatched())}});
}
BENCHMARK(BM_IdleWatching)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The window moves to D:\BURST\ (empty) first; the burst comes from another thread.
void BM_BurstOf100000Files(benchmark::State& state)
{
    App().currentPath = "D:\\BURST\\";
    RequestDirectoryScan();
    UntilRepainted(scansFinished, Clock::now());
    Quiet();
    const ULONG rescans = FollowDiskRescans();
    double burstMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::atomic<bool> written{false};
        std::thread writer([&written] {
            for (int i = 0; i < kEntries; ++i) {
                char name[40];
                std::snprintf(name, sizeof name, "/d/BURST/B%06d.DAT", i);
                MakeFile(root + name);
            }
            written = true;
        });
        while (!written)
            RunFor(std::chrono::milliseconds(20));
        writer.join();
        burstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The parent entry and the burst, all shown.
        while (ItemListCount(App().fileList) < ULONG(kEntries) + 1 && Clock::now() - start < std::chrono::minutes(2))
            RunFor(std::chrono::milliseconds(50));
        Quiet();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    SetCounters(state, {{"rescans", double(FollowDiskRescans() - rescans)},
                        {"entries", double(ItemListCount(App().fileList))},
                        {"burst_ms", burstMs}});
}
BENCHMARK(BM_BurstOf100000Files)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    const bool made = MakeTree();
    if (!root.empty())
        RemoveTreeAtEnd();
    if (!made) {
        std::fprintf(stderr, "follow_bench: cannot make the tree\n");
        return 1;
    }
    setenv("OSTREL_DRIVES", ("C=" + root + "/c,D=" + root + "/d").c_str(), 1);
    setenv("OSTREL_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("OSTREL_PATH", "C:\\", 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    if (getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HELP", "C:\\", 1);
    benchmark::Initialize(&argc, argv);
    QApplication application(argc, argv);
    if (!StartWindow("D:\\")) {
        std::fprintf(stderr, "follow_bench: the window did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    WinDestroyWindow(App().frameWindow);
    std::system(("rm -rf " + root).c_str());
    return 0;
}
