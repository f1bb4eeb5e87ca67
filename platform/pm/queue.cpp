// Message queues, the message loop, posting and sending.
// One queue per thread that asks for one; the window thread's queue is woken through Qt's
// event loop, one Qt event per posted message, so that the program's WinGetMsg loop and any
// modal loop (a dialog's QDialog::exec) share it: while WinGetMsg waits, it takes the message;
// while a nested loop runs inside a window procedure, the message is dispatched at once.
// Messages sent from other threads are Qt events of high priority, handled in any loop.
// Serves: WinCreateMsgQueue, WinDestroyMsgQueue, WinGetMsg, WinPeekMsg, WinDispatchMsg,
// WinPostMsg, WinPostQueueMsg, WinSendMsg, WinInSendMsg, WinQueryProcedureDepth.
#include "platform/pm/core.h"
#include "platform/pm/peers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <unordered_map>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace pm {
namespace {

// An event posted from another thread reaches the window thread through Qt's queue of posted
// events, whose lock ThreadSanitizer cannot see (Qt is not built with it): the sender marks
// the event handed over, and the window thread marks it taken before it reads it. No code
// in an ordinary build.
void HandOver([[maybe_unused]] const QEvent* event)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<QEvent*>(event));
#endif
}
void TakeOver([[maybe_unused]] const QEvent* event)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<QEvent*>(event));
#endif
}

const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::User + 0x2A1);
const QEvent::Type kSentEvent = static_cast<QEvent::Type>(QEvent::User + 0x2A2);

// A message sent from one thread to a window of another, waiting for its answer.
struct SendRequest {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    MRESULT result = 0;
    bool done = false;  // guarded by lock; set once the procedure returned (or never will)
    std::mutex lock;
    std::condition_variable answered;

    void finish(MRESULT value)
    {
        std::lock_guard guard(lock);
        if (!done) {
            result = value;
            done = true;
            answered.notify_all();
        }
    }
};

// A WinGetMsg (or WinPeekMsg) of the window thread waiting at one nesting depth of
// procedure calls. Posted messages arriving at that depth are left for it.
struct Waiter {
    int depth = 0;               // procedure-call depth of the waiting call
    QEventLoop* loop = nullptr;  // quit to wake it; null for WinPeekMsg, which does not wait
};

class Waker;

struct Queue {
    HMQ hmq = 0;
    std::thread::id thread;           // the thread that owns it
    bool windowThread = false;        // woken through Qt events rather than the condition variable
    std::mutex lock;                  // guards messages and sends
    std::condition_variable arrived;  // other threads' queues: a message or a send came
    std::deque<QMSG> messages;
    std::deque<std::shared_ptr<SendRequest>> sends;  // other threads' queues only
    std::vector<Waiter*> waiters;                    // window thread only; touched only on that thread
    Waker* waker = nullptr;                          // window thread only
};

thread_local int procedureDepth = 0;  // procedure calls active on this thread
thread_local int sentDepth = 0;       // of them, calls for messages sent from another thread
thread_local std::shared_ptr<Queue> threadQueue;

struct QueueTable {
    std::mutex lock;
    std::unordered_map<HMQ, std::shared_ptr<Queue>> queues;
    HMQ next = 0x10;
};

QueueTable& queueTable()
{
    static QueueTable table;
    return table;
}

std::shared_ptr<Queue> findQueue(HMQ hmq)
{
    QueueTable& t = queueTable();
    std::lock_guard guard(t.lock);
    auto found = t.queues.find(hmq);
    return found == t.queues.end() ? nullptr : found->second;
}

ULONG now()
{
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<ULONG>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

class SentEvent : public QEvent {
public:
    explicit SentEvent(std::shared_ptr<SendRequest> request) : QEvent(kSentEvent), request_(std::move(request)) {}
    // An event dropped undelivered (its queue went away) must not leave the sender waiting.
    ~SentEvent() override { request_->finish(0); }
    SendRequest& request() { return *request_; }

private:
    std::shared_ptr<SendRequest> request_;
};

void runSend(SendRequest& request)
{
    MRESULT result = 0;
    if (WindowPtr window = FindWindow(request.hwnd)) {
        ++sentDepth;
        result = CallProcedure(window, request.msg, request.mp1, request.mp2);
        --sentDepth;
    }
    request.finish(result);
}

bool matches(const QMSG& message, HWND filter, ULONG first, ULONG last)
{
    if (filter != 0 && message.hwnd != filter) {
        return false;
    }
    return (first == 0 && last == 0) || (message.msg >= first && message.msg <= last);
}

bool take(Queue& queue, QMSG& out, HWND filter, ULONG first, ULONG last, bool remove)
{
    std::lock_guard guard(queue.lock);
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (matches(*it, filter, first, last)) {
            out = *it;
            if (remove) {
                queue.messages.erase(it);
            }
            return true;
        }
    }
    return false;
}

// The oldest message a nested loop may dispatch: anything but WM_QUIT, which stays for the
// program's own WinGetMsg loop.
bool takeForNestedLoop(Queue& queue, QMSG& out)
{
    std::lock_guard guard(queue.lock);
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (it->msg != WM_QUIT) {
            out = *it;
            queue.messages.erase(it);
            return true;
        }
    }
    return false;
}

class Waker : public QObject {
public:
    // A child of the application, which deletes it at the end when the window thread's queue
    // was never destroyed (its queue is made on demand and may outlive the application).
    explicit Waker(Queue* queue) : QObject(QCoreApplication::instance()), queue_(queue) {}

    bool event(QEvent* event) override
    {
        TakeOver(event);
        if (event->type() == kSentEvent) {
            runSend(static_cast<SentEvent*>(event)->request());
            return true;
        }
        if (event->type() == kPostedEvent) {
            posted();
            return true;
        }
        return QObject::event(event);
    }

private:
    void posted()
    {
        if (!queue_->waiters.empty() && queue_->waiters.back()->depth == procedureDepth) {
            if (QEventLoop* loop = queue_->waiters.back()->loop) {
                loop->quit();
            }
            return;
        }
        QMSG message;
        if (takeForNestedLoop(*queue_, message)) {
            WinDispatchMsg(0, &message);
        }
    }

    Queue* queue_;
};

void fillTimeAndPointer(QMSG& message, const Queue& queue)
{
    message.time = now();
    if (queue.windowThread) {
        const QPoint pointer = QCursor::pos();
        message.ptl = POINTL{pointer.x(), ScreenHeight() - 1 - pointer.y()};
    }
}

// Other threads' queues: wait for a message, answering sends meanwhile.
void waitOnOtherThread(Queue& queue)
{
    std::unique_lock guard(queue.lock);
    queue.arrived.wait(guard, [&] { return !queue.messages.empty() || !queue.sends.empty(); });
    while (!queue.sends.empty()) {
        auto request = queue.sends.front();
        queue.sends.pop_front();
        guard.unlock();
        runSend(*request);
        guard.lock();
    }
}

MRESULT sendToOtherThread(const WindowPtr& window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto queue = findQueue(window->queue);
    if (queue == nullptr) {
        Fail(PMERR_NO_MSG_QUEUE);
        return 0;
    }
    auto request = std::make_shared<SendRequest>();
    request->hwnd = window->hwnd;
    request->msg = msg;
    request->mp1 = mp1;
    request->mp2 = mp2;
    if (queue->windowThread) {
        auto* event = new SentEvent(request);
        HandOver(event);
        QCoreApplication::postEvent(queue->waker, event, Qt::HighEventPriority);
    } else {
        std::lock_guard guard(queue->lock);
        queue->sends.push_back(request);
        queue->arrived.notify_one();
    }
    std::unique_lock guard(request->lock);
    request->answered.wait(guard, [&] { return request->done; });
    return request->result;
}

}  // namespace

bool OnWindowThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

HMQ CreateQueueForThread()
{
    if (threadQueue != nullptr) {
        return threadQueue->hmq;
    }
    auto queue = std::make_shared<Queue>();
    queue->thread = std::this_thread::get_id();
    queue->windowThread = OnWindowThread();
    if (queue->windowThread) {
        queue->waker = new Waker(queue.get());
    }
    QueueTable& t = queueTable();
    {
        std::lock_guard guard(t.lock);
        queue->hmq = t.next++;
        t.queues[queue->hmq] = queue;
    }
    threadQueue = queue;
    return queue->hmq;
}

HMQ CurrentQueue()
{
    if (threadQueue != nullptr) {
        return threadQueue->hmq;
    }
    return OnWindowThread() ? CreateQueueForThread() : 0;
}

bool DestroyQueue(HMQ hmq)
{
    std::shared_ptr<Queue> queue;
    {
        QueueTable& t = queueTable();
        std::lock_guard guard(t.lock);
        auto found = t.queues.find(hmq);
        if (found == t.queues.end() || found->second->thread != std::this_thread::get_id()) {
            return false;
        }
        queue = found->second;
        t.queues.erase(found);
    }
    {
        std::lock_guard guard(queue->lock);
        for (auto& request : queue->sends) {
            request->finish(0);
        }
        queue->sends.clear();
    }
    // Undelivered sent events finish their senders when Qt deletes them with the waker.
    if (QCoreApplication::instance() != nullptr)
        delete queue->waker;  // else the application took it when it went
    queue->waker = nullptr;
    if (threadQueue == queue) {
        threadQueue.reset();
    }
    return true;
}

MRESULT CallProcedure(const WindowPtr& window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PFNWP procedure = nullptr;
    {
        std::lock_guard guard(window->lock);
        procedure = window->procedure;
    }
    if (procedure == nullptr) {
        procedure = WinDefWindowProc;
    }
    ++procedureDepth;
    const MRESULT result = procedure(window->hwnd, msg, mp1, mp2);
    --procedureDepth;
    return result;
}

MRESULT Deliver(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        Fail(PMERR_INVALID_HWND);
        return 0;
    }
    if (window->thread == std::this_thread::get_id()) {
        return CallProcedure(window, msg, mp1, mp2);
    }
    return sendToOtherThread(window, msg, mp1, mp2);
}

bool PostToQueue(HMQ hmq, const QMSG& message, PostKind kind)
{
    auto queue = findQueue(hmq);
    if (queue == nullptr) {
        return false;
    }
    {
        std::lock_guard guard(queue->lock);
        if (kind == PostKind::Timer) {
            for (const QMSG& waiting : queue->messages) {
                if (waiting.hwnd == message.hwnd && waiting.msg == WM_TIMER && waiting.mp1 == message.mp1) {
                    return true;
                }
            }
        }
        queue->messages.push_back(message);
        if (!queue->windowThread) {
            queue->arrived.notify_one();
        }
    }
    if (queue->windowThread) {
        auto* event = new QEvent(kPostedEvent);
        HandOver(event);
        QCoreApplication::postEvent(queue->waker, event);
    }
    return true;
}

void DropMessagesFor(HWND hwnd)
{
    std::vector<std::shared_ptr<Queue>> queues;
    {
        QueueTable& t = queueTable();
        std::lock_guard guard(t.lock);
        for (const auto& [hmq, queue] : t.queues) {
            queues.push_back(queue);
        }
    }
    for (const auto& queue : queues) {
        std::lock_guard guard(queue->lock);
        std::erase_if(queue->messages, [hwnd](const QMSG& m) { return m.hwnd == hwnd; });
    }
}

// A window of another program: when it is another instance's, the few messages instances
// exchange travel to it; every other window answers as a window without a procedure here.
PID ForeignProcess(HWND hwnd)
{
    PID process = 0;
    if (!PmHooks().foreignWindowProcess || !PmHooks().foreignWindowProcess(hwnd, &process)) {
        return 0;
    }
    return process;
}

MRESULT SendToPeer(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != kPeerQueryInstance && msg != kPeerDropList) {
        return 0;
    }
    const PID process = ForeignProcess(hwnd);
    if (process == 0) {
        Fail(PMERR_INVALID_HWND);
        return 0;
    }
    return PeerMessage(process, static_cast<std::uint32_t>(hwnd), msg, mp1, mp2, PeerDelivery::Send);
}

BOOL PostToPeer(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_COMMAND) {
        return Fail(PMERR_INVALID_HWND);
    }
    const PID process = ForeignProcess(hwnd);
    if (process == 0) {
        return Fail(PMERR_INVALID_HWND);
    }
    PeerMessage(process, static_cast<std::uint32_t>(hwnd), msg, mp1, mp2, PeerDelivery::Post);
    return TRUE;
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// WinCreateMsgQueue / WinDestroyMsgQueue. A thread has one queue; asking again answers it.
HMQ WinCreateMsgQueue(HAB, LONG)
{
    return CreateQueueForThread();
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    return DestroyQueue(hmq) ? TRUE : Fail(PMERR_INVALID_HMQ);
}

// ---------------------------------------------------------------------------------------
// WinGetMsg: the next message of the calling thread's queue, waiting for one.
BOOL WinGetMsg(HAB, QMSG* message, HWND filter, ULONG first, ULONG last)
{
    if (message == nullptr) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    if (CurrentQueue() == 0) {
        return Fail(PMERR_NO_MSG_QUEUE);
    }
    std::shared_ptr<Queue> queue = threadQueue;
    for (;;) {
        if (take(*queue, *message, filter, first, last, true)) {
            fillTimeAndPointer(*message, *queue);
            return message->msg == WM_QUIT ? FALSE : TRUE;
        }
        if (queue->windowThread) {
            // One loop object per nesting level, kept: the message loop runs this for every
            // message and need not build a loop each time.
            thread_local std::vector<std::unique_ptr<QEventLoop>> loops;
            const size_t level = queue->waiters.size();
            if (loops.size() <= level) {
                loops.resize(level + 1);
            }
            if (loops[level] == nullptr) {
                loops[level] = std::make_unique<QEventLoop>();
            }
            Waiter waiter{procedureDepth, loops[level].get()};
            queue->waiters.push_back(&waiter);
            loops[level]->exec();
            queue->waiters.pop_back();
        } else {
            waitOnOtherThread(*queue);
        }
    }
}

// WinPeekMsg: like WinGetMsg without waiting; the window thread first lets Qt deliver what
// has arrived (input, sent messages) so that the answer is current.
BOOL WinPeekMsg(HAB, QMSG* message, HWND filter, ULONG first, ULONG last, ULONG options)
{
    if (message == nullptr || (options & ~PM_REMOVE) != 0) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    if (CurrentQueue() == 0) {
        return Fail(PMERR_NO_MSG_QUEUE);
    }
    std::shared_ptr<Queue> queue = threadQueue;
    if (queue->windowThread) {
        Waiter waiter{procedureDepth, nullptr};
        queue->waiters.push_back(&waiter);
        QCoreApplication::processEvents();
        queue->waiters.pop_back();
    }
    if (!take(*queue, *message, filter, first, last, (options & PM_REMOVE) != 0)) {
        return FALSE;
    }
    fillTimeAndPointer(*message, *queue);
    return TRUE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* message)
{
    if (message == nullptr || message->hwnd == 0) {
        return 0;
    }
    return Deliver(message->hwnd, message->msg, message->mp1, message->mp2);
}

// ---------------------------------------------------------------------------------------
// WinPostMsg: safe from any thread. A null window posts to the calling thread's queue.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QMSG message{hwnd, msg, mp1, mp2, 0, {}};
    if (hwnd == 0) {
        const HMQ own = threadQueue != nullptr ? threadQueue->hmq : CurrentQueue();
        return PostToQueue(own, message) ? TRUE : Fail(PMERR_NO_MSG_QUEUE);
    }
    if (IsForeignWindow(hwnd)) {
        return PostToPeer(hwnd, msg, mp1, mp2);
    }
    WindowPtr window = FindWindow(hwnd);
    if (window == nullptr) {
        return Fail(PMERR_INVALID_HWND);
    }
    return PostToQueue(window->queue, message) ? TRUE : Fail(PMERR_NO_MSG_QUEUE);
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return PostToQueue(hmq, QMSG{0, msg, mp1, mp2, 0, {}}) ? TRUE : Fail(PMERR_INVALID_HMQ);
}

// WinSendMsg: a direct call on the window's thread; from another thread it waits for the
// answer. The window thread handles such sends in every loop it runs, modal ones included.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (IsForeignWindow(hwnd)) {
        return SendToPeer(hwnd, msg, mp1, mp2);
    }
    return Deliver(hwnd, msg, mp1, mp2);
}

BOOL WinInSendMsg(HAB)
{
    return sentDepth > 0 ? TRUE : FALSE;
}

ULONG WinQueryProcedureDepth(HAB)
{
    return static_cast<ULONG>(procedureDepth);
}
