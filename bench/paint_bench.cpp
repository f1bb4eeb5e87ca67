// Painting and pointer costs of the real main window (offscreen) on a listing of
// OSTREL_BENCH_ENTRIES entries (100,000 when unset): a full repaint, a one-row scroll
// (WM_VSCROLL SB_LINEDOWN and the paint that copies the grid up and draws the new row), and
// one pointer move with button 1 held (the swipe's hit test and marking), alone and with the
// partial repaint it asks for. Each should stay well inside one frame, 16 ms, and the pointer
// and scroll costs should not grow with the listing (bench/paint-sizes.sh runs 10^3, 10^5 and
// 10^6 entries in one go). The "entries" counter is the listing's real count.
// The listing is D:\ of a temporary tree, filled here and removed at the end;
// OSTREL_BENCH_DIR names a ready directory to show as D:\ instead (bench/make-tree.sh makes
// one), which is left as it is.
//   build/bench/paint_bench [--benchmark_filter=...] [--benchmark_format=csv]
#include "app/client.h"
#include "app/cmdline.h"
#include "app/layout.h"
#include "app/startup.h"
#include "core/state.h"
#include "items/fontmetrics.h"
#include "items/item.h"
#include "platform/pm/window.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// The number of files made for the listing.
int EntriesToMake()
{
    const char* text = std::getenv("OSTREL_BENCH_ENTRIES");
    const int entries = text != nullptr ? std::atoi(text) : 100000;
    return entries > 0 ? entries : 100000;
}

// The entries the window lists (D:\\ is a root: there is no parent entry).
double ListedEntries()
{
    const ItemList* files = App().fileList;
    double count = 0;
    for (const Item* item = files->first; item != nullptr; item = item->next)
        count += 1;
    return count;
}
constexpr LONG kClientWidth = 1600;   // pels
constexpr LONG kClientHeight = 1000;  // pels

void Settle()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

// A temporary tree for drive C:, the runtime directory and the home, with D:\ holding
// `entries` files (none when 0); "" when it failed.
std::string MakeTree(int entries)
{
    char base[] = "/tmp/ostrel-paint-bench-XXXXXX";
    if (mkdtemp(base) == nullptr)
        return "";
    const std::string root = base;
    for (const char* sub : {"/c", "/d", "/run", "/home"}) {
        if (mkdir((root + sub).c_str(), 0700) != 0)
            return "";
    }
    for (int i = 0; i < entries; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/d/F%07d.DAT", i);
        const int fd = open((root + name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0)
            return "";
        close(fd);
    }
    return root;
}

// Resizes the frame so that its client gets the size.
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

// The real main window on D:\, its client kClientWidth by kClientHeight; false when a step failed.
bool StartWindow()
{
    ApplyCommandLine({"ostrel32", "D:\\"});
    if (!SizePathBuffers() || !StartWindowSystem(ClientWindowProc) || !CreateSemaphores() || !CreateMainWindow())
        return false;
    Settle();
    SizeClientTo(kClientWidth, kClientHeight);
    return App().fileList != nullptr && App().fileList->scrollTop >= 0;
}

HWND Client()
{
    return App().clientWindow;
}

// Every run carries the same counters, as the CSV report requires: the entries listed and the
// rows they fill.
void Count(benchmark::State& state)
{
    state.counters["entries"] = ListedEntries();
    state.counters["rows"] = App().fileList->rows;
}

void Paint()
{
    WinUpdateWindow(Client());
}

void ScrollTo(LONG row)
{
    WinSendMsg(Client(), WM_VSCROLL, MPFROMSHORT(USHORT(FID_VERTSCROLL)), MPFROM2SHORT(USHORT(row), SB_SLIDERPOSITION));
    Paint();
}

void BM_FullRepaint(benchmark::State& state)
{
    ScrollTo(0);
    for (auto _ : state) {
        Layout().forceFullRepaint = 1;
        WinInvalidateRect(Client(), nullptr, FALSE);
        Paint();
    }
    Count(state);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// One row by the scroll bar's line command and the paint that applies it: down to the end of
// the listing, then up to its top and down again, so that every event moves the view. A
// listing that fits the window is scrolled in a window a quarter as wide.
void BM_OneRowScroll(benchmark::State& state)
{
    const LONG rowsPerPage = Layout().gridHeight / lineHeight;
    const bool narrow = App().fileList->rows - rowsPerPage < 2;
    if (narrow)
        SizeClientTo(kClientWidth / 4, kClientHeight);
    ScrollTo(0);
    const LONG lastTop = App().fileList->rows - rowsPerPage;
    if (lastTop < 2) {
        state.SkipWithError("the listing fits in the window");
        return;
    }
    USHORT command = SB_LINEDOWN;
    for (auto _ : state) {
        const LONG top = ItemListScrolledRows(App().fileList);
        if (top >= lastTop - 1)
            command = SB_LINEUP;
        else if (top <= 0)
            command = SB_LINEDOWN;
        WinSendMsg(Client(), WM_VSCROLL, MPFROMSHORT(USHORT(FID_VERTSCROLL)), MPFROM2SHORT(0, command));
        Paint();
    }
    if (narrow)
        SizeClientTo(kClientWidth, kClientHeight);
    Count(state);
}
BENCHMARK(BM_OneRowScroll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pointer's path in window coordinates (Qt's, origin at the top left): a point in each
// visible column in turn, on a row that changes with every pass, so that each move lands on
// another entry.
struct Swipe {
    QWidget* widget = nullptr;
    int step = 0;

    QPointF Next()
    {
        const Item* first = App().fileList->first;
        const int columnWidth = std::max<int>(first->rect.xRight - first->rect.xLeft, 1);
        const int columns = std::max<int>(App().fileList->width / columnWidth, 1);
        const int rows = std::max<int>(Layout().gridHeight / lineHeight, 1);
        const int column = step % columns;
        const int row = (step / columns) % rows;
        ++step;
        const int top = widget->height() - Layout().gridHeight;
        return QPointF(column * columnWidth + columnWidth / 2, top + row * lineHeight + lineHeight / 2);
    }
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPointF at)
    {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    // Button 1 goes down on the first entry and stays down; the press's skipped move is used.
    void Press()
    {
        const QPointF at = Next();
        Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
        Paint();
    }
    void Move() { Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Next()); }
    void Release() { Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Next()); }
};

Swipe StartSwipe()
{
    ScrollTo(0);
    Swipe swipe{pm::FindWindow(Client())->widget, 0};
    swipe.Press();
    return swipe;
}

// The move alone: the message, the hit test, the marking and the invalidation.
void BM_PointerMoveButton1Held(benchmark::State& state)
{
    Swipe swipe = StartSwipe();
    for (auto _ : state) {
        swipe.Move();
        state.PauseTiming();
        Paint();
        state.ResumeTiming();
    }
    swipe.Release();
    Settle();
    Count(state);
}
BENCHMARK(BM_PointerMoveButton1Held)->Unit(benchmark::kMillisecond)->UseRealTime();

// The move and the partial repaint it asks for: what one frame of a swipe costs.
void BM_PointerMoveButton1HeldAndPaint(benchmark::State& state)
{
    Swipe swipe = StartSwipe();
    for (auto _ : state) {
        swipe.Move();
        Paint();
    }
    swipe.Release();
    Settle();
    Count(state);
}
BENCHMARK(BM_PointerMoveButton1HeldAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);

    const char* given = std::getenv("OSTREL_BENCH_DIR");
    const std::string root = MakeTree(given == nullptr ? EntriesToMake() : 0);
    if (root.empty()) {
        std::fprintf(stderr, "could not make the listing\n");
        return 1;
    }
    const std::string listing = given != nullptr ? given : root + "/d";
    setenv("OSTREL_DRIVES", ("C=" + root + "/c,D=" + listing).c_str(), 1);
    setenv("OSTREL_PATH", "C:\\", 1);
    setenv("OSTREL_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("HELP", "C:\\", 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    if (!StartWindow()) {
        std::fprintf(stderr, "the main window did not start on %s\n", listing.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WinDestroyWindow(App().frameWindow);
    Settle();
    {
        const std::string remove = "rm -rf '" + root + "'";
        if (std::system(remove.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", root.c_str());
    }
    return 0;
}
