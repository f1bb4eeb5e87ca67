// Threads of the program: the C runtime's _beginthread, the thread and process information
// blocks, and DosSleep.
// Threads are detached POSIX threads with a generous stack: the old program asked for 50000
// bytes, which a recursive walk of a deep Linux tree would overflow, so a request is only ever
// a lower bound. Thread ordinals count from 1 = the main thread, in the order threads first
// start or first ask for their ordinal.
#include "platform/crt.h"
#include "platform/doscalls.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <pthread.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// Every thread gets at least this much stack. Stack pages are reserved address space and only
// used pages cost memory, so a large floor is cheap; it covers a recursive walk down to the
// deepest tree the path limit allows, with room to spare.
constexpr std::size_t kMinimumStack = std::size_t(64) << 20;

std::atomic<TID> nextOrdinal{2};     // the main thread is 1
thread_local TID threadOrdinal = 0;  // 0 until the thread starts or first asks

TID CurrentOrdinal()
{
    if (threadOrdinal == 0)
        threadOrdinal = (pid_t(syscall(SYS_gettid)) == getpid()) ? 1 : nextOrdinal++;
    return threadOrdinal;
}

// What a new thread needs before it runs the caller's function.
struct ThreadStart {
    void (*start)(void*);  // the caller's thread function
    void* argument;        // passed to it unchanged
    TID ordinal;           // given out by _beginthread before the thread runs
};

void* RunThread(void* record)
{
    ThreadStart start = *static_cast<ThreadStart*>(record);
    delete static_cast<ThreadStart*>(record);
    threadOrdinal = start.ordinal;
    start.start(start.argument);
    return nullptr;
}

std::size_t StackSizeFor(unsigned requested)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::size_t size = std::max<std::size_t>(requested, kMinimumStack);
    return (size + page - 1) / page * page;
}

}  // namespace

int _beginthread(void (*start)(void*), void* /*stack: the platform places stacks itself*/, unsigned stackSize,
                 void* argument)
{
    if (start == nullptr)
        return -1;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return -1;
    int result = -1;
    if (pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
        pthread_attr_setstacksize(&attributes, StackSizeFor(stackSize)) == 0) {
        // The ordinal is taken before the thread exists: the new thread frees the record.
        const TID ordinal = nextOrdinal++;
        auto* record = new (std::nothrow) ThreadStart{start, argument, ordinal};
        pthread_t thread;
        if (record && pthread_create(&thread, &attributes, RunThread, record) == 0)
            result = int(ordinal);
        else
            delete record;
    }
    pthread_attr_destroy(&attributes);
    return result;
}

APIRET DosGetInfoBlocks(TIB** threadInfo, PIB** processInfo)
{
    thread_local TIB tib;
    static PIB pib;
    if (threadInfo) {
        tib.tib_ordinal = CurrentOrdinal();
        *threadInfo = &tib;
    }
    if (processInfo) {
        // Read afresh: a forked child is a process of its own.
        pib.pib_ulpid = PID(getpid());
        pib.pib_ulppid = PID(getppid());
        *processInfo = &pib;
    }
    return NO_ERROR;
}

APIRET DosSleep(ULONG milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return NO_ERROR;
}
