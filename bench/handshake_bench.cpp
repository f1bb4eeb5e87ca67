// The hand-shake of the copy and delete workers: a worker posts a message to a window and
// waits on an event semaphore until the window's procedure has handled it and posted the
// semaphore. One iteration is one round trip; the window thread runs the program's own
// message loop (WinGetMsg / WinDispatchMsg) while the benchmarks run on a worker thread.
#include "platform/doscalls.h"
#include "platform/pmwin.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

namespace {

constexpr ULONG UM_PROGRESS = WM_USER + 10;  // stands for the workers' progress message

HEV answered = 0;  // posted by the window when it has handled one message
HWND window = 0;

MRESULT HandshakeProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == UM_PROGRESS) {
        DosPostEventSem(answered);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void BM_PostAndWaitForAnswer(benchmark::State& state)
{
    ULONG posts = 0;
    for (auto _ : state) {
        DosResetEventSem(answered, &posts);
        WinPostMsg(window, UM_PROGRESS, 0, 0);
        DosWaitEventSem(answered, SEM_INDEFINITE_WAIT);
    }
    state.counters["handshakes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostAndWaitForAnswer)->UseRealTime();

void BM_SendFromWorker(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(WinSendMsg(window, WM_NULL, 0, 0));
    }
    state.counters["sends/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SendFromWorker)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    benchmark::Initialize(&argc, argv);
    QApplication application(argc, argv);
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    if (DosCreateEventSem(nullptr, &answered, 0, FALSE) != NO_ERROR ||
        !WinRegisterClass(hab, "Handshake", HandshakeProcedure, 0, 0)) {
        return 1;
    }
    window = WinCreateWindow(HWND_OBJECT, "Handshake", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    std::thread runner([hmq] {
        benchmark::RunSpecifiedBenchmarks();
        WinPostQueueMsg(hmq, WM_QUIT, 0, 0);
    });
    QMSG message;
    while (WinGetMsg(hab, &message, 0, 0, 0)) {
        WinDispatchMsg(hab, &message);
    }
    runner.join();
    WinDestroyWindow(window);
    DosCloseEventSem(answered);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    benchmark::Shutdown();
    return 0;
}
