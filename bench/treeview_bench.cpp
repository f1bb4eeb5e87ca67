// The tree view as the user meets it: Ctrl+X pressed in the real main window (offscreen) on
// a large tree, until the listing of every file below it is sorted, laid out and painted
// (the clock stops when the client window has painted the new listing, whatever it does next);
// then Ctrl+X again back to the directory (outside the timing). The tree is the directory
// named on the command line (bench/make-tree-walk.sh makes one), shown as drive D:.
// bench/walks-vs-find.sh runs this beside find -printf. The "entries" counter is the count
// of the painted listing; "cpu_ms" the CPU time of the whole process (every thread) per view.
//   treeview_bench DIRECTORY [--benchmark_...]
#include "app/client.h"
#include "app/cmdline.h"
#include "app/startup.h"
#include "core/state.h"
#include "items/item.h"
#include "platform/pm/window.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// When the client window last painted a laid-out listing of the tree view.
Clock::time_point paintedAt{};

// The program's own client procedure, noting the end of each paint of a fresh listing.
MRESULT TimedClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const MRESULT result = ClientWindowProc(hwnd, msg, mp1, mp2);
    const ItemList* files = App().fileList;
    if (msg == WM_PAINT && App().scanBusy == 0 && files != nullptr && files->grid.fresh)
        paintedAt = Clock::now();
    return result;
}

constexpr LONG kClientWidth = 1600;   // pels
constexpr LONG kClientHeight = 1000;  // pels

void Settle()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

HWND Client()
{
    return App().clientWindow;
}

// Ctrl+X as the keyboard gives it, down and up, to the client window.
void PressCtrlX()
{
    QWidget* widget = pm::FindWindow(Client())->widget;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, "\x18");
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_X, Qt::ControlModifier, "\x18");
    QCoreApplication::sendEvent(widget, &up);
}

// Runs the window's messages until the scan the key asked for is over and the window has
// laid out its result (the finishing message's work), then paints what is still due; true
// once the new listing has been painted (paintedAt).
bool WaitForPaintedListing()
{
    paintedAt = Clock::time_point{};
    for (long round = 0; round < 100000000L; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (App().scanBusy != 0)
            continue;
        const ItemList* files = App().fileList;
        if (files != nullptr && files->grid.fresh && files->scrollTop >= 0) {
            WinUpdateWindow(Client());
            return paintedAt != Clock::time_point{};
        }
    }
    return false;
}

// The key toggles the view; false when it did not (the window took no key) or never painted.
bool ToggleView(USHORT wantTree)
{
    PressCtrlX();
    // The key travels as a message and becomes the command on its way through the queue.
    for (int round = 0; round < 1000 && App().treeMode != wantTree; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return App().treeMode == wantTree && WaitForPaintedListing();
}

ULONG Listed()
{
    ULONG count = 0;
    for (const Item* item = App().fileList->first; item != nullptr; item = item->next)
        ++count;
    return count;
}

void BM_CtrlXToPaintedTreeView(benchmark::State& state)
{
    double cpu = 0;
    ULONG entries = 0;
    for (auto _ : state) {
        const double before = ProcessCpuMs();
        const Clock::time_point start = Clock::now();
        if (!ToggleView(1)) {
            state.SkipWithError("Ctrl+X did not show the tree view");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(paintedAt - start).count());
        cpu += ProcessCpuMs() - before;
        entries = Listed();
        if (!ToggleView(0)) {
            state.SkipWithError("Ctrl+X did not go back to the directory");
            return;
        }
    }
    state.counters["entries"] = entries;
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CtrlXToPaintedTreeView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Resizes the frame so that its client gets the size.
void SizeClientTo(LONG width, LONG height)
{
    const HWND frame = App().frameWindow;
    SWP framePos;
    WinQueryWindowPos(frame, &framePos);
    RECTL client;
    WinQueryWindowRect(Client(), &client);
    WinSetWindowPos(frame, 0, framePos.x, framePos.y, framePos.cx + width - (client.xRight - client.xLeft),
                    framePos.cy + height - (client.yTop - client.yBottom), SWP_SIZE);
    Settle();
    WinUpdateWindow(Client());
    Settle();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: treeview_bench DIRECTORY [--benchmark_...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    argv[1] = argv[0];
    --argc;
    ++argv;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);

    // Drive C:, the runtime directory and the home lie beside the tree, adding nothing to it.
    char base[] = "/tmp/ostrel-treeview-bench-XXXXXX";
    if (mkdtemp(base) == nullptr)
        return 1;
    const std::string root = base;
    const std::string make =
        "mkdir -p '" + root + "/c' '" + root + "/run' '" + root + "/home' && chmod 700 '" + root + "/run'";
    if (std::system(make.c_str()) != 0)
        return 1;
    setenv("OSTREL_DRIVES", ("C=" + root + "/c,D=" + dir).c_str(), 1);
    setenv("OSTREL_PATH", "C:\\", 1);
    setenv("OSTREL_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("HELP", "C:\\", 1);
    setenv("HOME", (root + "/home").c_str(), 1);

    ApplyCommandLine({"ostrel32", "D:\\"});
    int status = 0;
    if (!SizePathBuffers() || !StartWindowSystem(TimedClientProc) || !CreateSemaphores() || !CreateMainWindow()) {
        std::fprintf(stderr, "the main window did not start on %s\n", dir.c_str());
        status = 1;
    } else {
        Settle();
        SizeClientTo(kClientWidth, kClientHeight);
        benchmark::RunSpecifiedBenchmarks();
        WinDestroyWindow(App().frameWindow);
        Settle();
    }
    benchmark::Shutdown();
    const std::string remove = "rm -rf '" + root + "'";
    if (std::system(remove.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", root.c_str());
    return status;
}
