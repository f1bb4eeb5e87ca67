// Messages between instances of the program over per-instance Unix sockets. Owns the socket
// of this process, the packet form, the checks a received packet passes before any window
// sees it (same user by the socket's peer credentials, exact packet size and tag, a message
// instances exchange, a drop list only with one sealed block) and the waits of a sender,
// which never hangs on a peer that has ended or does not answer. The listener never waits
// on a peer either: connections are read without blocking, each with its own time limit, so
// that a silent one costs the window thread nothing. Serves peers.h and WinSetRefusalReport;
// WinSendMsg and WinPostMsg come here for foreign windows.
#include "platform/pm/peers.h"

#include "platform/doscalls.h"
#include "platform/pm/core.h"
#include "platform/pm/switchlist.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace pm {
namespace {

constexpr char kPeerTag[8] = {'O', 'S', 'T', 'R', 'E', 'L', 'D', 'D'};
constexpr std::uint32_t kPeerVersion = 1;
// The most descriptors a packet may bring; any more are cut off by the kernel and the packet
// is refused, the ones that came are closed.
constexpr int kMaxDescriptors = 4;
// How long the listener gives a connection that has been accepted to bring its packet.
constexpr int kPacketWaitMs = 1000;
// Connections the kernel holds for the listener before it takes them.
constexpr int kBacklog = 64;
// The one command another instance posts: Refresh, to the window a move took entries from.
constexpr USHORT kPeerRefreshCommand = 289;
// A sender of a drop list checks this often whether the peer still lives.
constexpr int kDropWaitSliceMs = 500;

struct WireRequest {
    char tag[8];             // kPeerTag
    std::uint32_t version;   // kPeerVersion
    std::uint32_t delivery;  // 0 send, 1 post
    std::uint32_t msg;       // the message number
    std::uint32_t target;    // the X11 window id of the receiving frame
    std::uint64_t mp1;       // a number; for a drop list the sender's Shift, Ctrl and Alt (KC_*)
    std::uint64_t mp2;       // a number; for a drop list the sender's X11 window id
};

struct WireReply {
    char tag[8];           // kPeerTag
    std::uint64_t result;  // what the receiving procedure answered
};

// An accepted connection until its packet has been handled or it ran out of time.
struct Connection {
    int socket = -1;
    PID peer = 0;                         // the sender's process, by its credentials
    QSocketNotifier* notifier = nullptr;  // its packet came (or it hung up)
    QTimer* deadline = nullptr;           // kPacketWaitMs from the accept
    bool received = false;                // the packet is in request and descriptors
    WireRequest request{};
    std::vector<int> descriptors;  // taken over with the packet; closed or handed on
};

struct Listener {
    int socket = -1;
    std::string path;
    QPointer<QSocketNotifier> notifier;  // a child of the application, which it ends with
    std::map<int, std::unique_ptr<Connection>> connections;  // by socket
    std::deque<int> waiting;  // drop lists in arrival order, while one is being handled
    bool busy = false;        // a drop list is being handled (its dialog may run a nested loop)
    std::vector<int> handling;  // connections whose requests are being delivered (nested in
                                // a drop list's dialog): their sockets stay open until each
                                // delivery has answered, even when the listener stops
};

Listener& Own()
{
    static Listener listener;
    return listener;
}

PFNREFUSED& RefusalReport()
{
    static PFNREFUSED report = nullptr;
    return report;
}

// One line for the program's log about what was refused from a peer.
void ReportRefusal(PID peer, const std::string& why)
{
    if (PFNREFUSED report = RefusalReport())
        report("Refused from instance " + std::to_string(peer) + ": " + why);
}

void CloseAll(const std::vector<int>& descriptors)
{
    for (int fd : descriptors)
        close(fd);
}

bool SameUser(int socket, PID expected, PID* peer = nullptr)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return false;
    if (peer != nullptr)
        *peer = PID(credentials.pid);
    if (credentials.uid != getuid())
        return false;
    return expected == 0 || PID(credentials.pid) == expected;
}

bool WaitFor(int socket, short events, int milliseconds)
{
    pollfd entry{socket, events, 0};
    int ready;
    do {
        ready = poll(&entry, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & events) != 0;
}

enum class Received { Request, Malformed, NotYet };

// One packet with its descriptors, without waiting: NotYet when none has come.
Received ReceiveRequest(int socket, WireRequest& request, std::vector<int>& descriptors)
{
    char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
    // One byte more than a request, so that a longer packet shows as longer, not as a request.
    char buffer[sizeof(WireRequest) + 1];
    iovec data{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t length;
    do {
        length = recvmsg(socket, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    } while (length < 0 && errno == EINTR);
    if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return Received::NotYet;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            descriptors.push_back(fd);
        }
    }
    if (length != ssize_t(sizeof(WireRequest)) || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0)
        return Received::Malformed;
    std::memcpy(&request, buffer, sizeof request);
    const bool ours = std::memcmp(request.tag, kPeerTag, sizeof kPeerTag) == 0 && request.version == kPeerVersion;
    return ours ? Received::Request : Received::Malformed;
}

void Reply(int socket, MRESULT result)
{
    WireReply reply{};
    std::memcpy(reply.tag, kPeerTag, sizeof kPeerTag);
    reply.result = std::uint64_t(result);
    send(socket, &reply, sizeof reply, MSG_NOSIGNAL);
}

// A received drop list: the block mapped (sealed, or refused), the window's turn with the
// sender's modifier keys standing for ours, the view freed before the sender hears the answer.
MRESULT DeliverDropList(HWND target, int descriptor, std::uint64_t sender, std::uint64_t modifiers)
{
    void* base = nullptr;
    ULONG size = 0;
    if (DosAttachSharedMem(descriptor, &base, &size) != NO_ERROR) {
        ++PeerRefusalCounts().badBlock;
        return 0;
    }
    SetPeerModifiers(USHORT(modifiers));
    const MRESULT result = Deliver(target, kPeerDropList, MPFROMP(base), MPARAM(std::uint32_t(sender)));
    ClearPeerModifiers();
    DosFreeMem(base);
    return result;
}

bool IsDropList(const WireRequest& request)
{
    return request.delivery == 0 && request.msg == kPeerDropList;
}

// The messages the drag and drop between instances needs, and nothing else: the query, a
// drop list with its one block, and the Refresh a move posts to the window it took from.
bool AllowedFromPeer(const WireRequest& request, const std::vector<int>& descriptors)
{
    const bool send = request.delivery == 0;
    if (send && request.msg == kPeerQueryInstance)
        return descriptors.empty();
    if (IsDropList(request))
        return descriptors.size() == 1;
    return request.delivery == 1 && request.msg == WM_COMMAND && descriptors.empty() &&
        SHORT1FROMMP(MPARAM(request.mp1)) == kPeerRefreshCommand;
}

// The checks of one request and its delivery; the descriptors are closed or taken over.
void HandleRequest(int socket, PID peer, const WireRequest& request, std::vector<int>& descriptors)
{
    PeerRefusals& refused = PeerRefusalCounts();
    const bool send = request.delivery == 0;
    const bool dropList = IsDropList(request);
    if (!AllowedFromPeer(request, descriptors)) {
        ++refused.badMessage;
        ReportRefusal(peer, "message " + std::to_string(request.msg) + (send ? " sent" : " posted") + " with " +
                                std::to_string(descriptors.size()) + " descriptor(s), mp1 " +
                                std::to_string(request.mp1) + ", is none that instances exchange");
        CloseAll(descriptors);
        Reply(socket, 0);
        return;
    }
    const HWND target = PeerTargetLookup() ? PeerTargetLookup()(request.target) : 0;
    if (target == 0) {
        ++refused.noTarget;
        ReportRefusal(peer, "message " + std::to_string(request.msg) + " for window " +
                                std::to_string(request.target) + ", which is none of ours");
        CloseAll(descriptors);
        Reply(socket, 0);
        return;
    }
    MRESULT result = 0;
    if (dropList) {
        result = DeliverDropList(target, descriptors.front(), request.mp2, request.mp1);  // closes the descriptor
        descriptors.clear();
    } else if (send) {
        result = Deliver(target, request.msg, MPARAM(request.mp1), MPARAM(request.mp2));
    } else {
        WinPostMsg(target, request.msg, MPARAM(request.mp1), MPARAM(request.mp2));
    }
    Reply(socket, result);
}

void CloseConnection(int socket)
{
    Listener& own = Own();
    auto found = own.connections.find(socket);
    if (found == own.connections.end())
        return;
    std::unique_ptr<Connection> connection = std::move(found->second);
    own.connections.erase(found);
    // The notifier or the timer may be the one whose signal is running: they go once it has.
    if (connection->notifier != nullptr) {
        connection->notifier->setEnabled(false);
        connection->notifier->deleteLater();
    }
    if (connection->deadline != nullptr) {
        connection->deadline->stop();
        connection->deadline->deleteLater();
    }
    CloseAll(connection->descriptors);
    close(connection->socket);
}

void HandleWaiting();

// Delivers a received packet and ends its connection. Drop lists take turns: one whose
// dialog is up keeps the next waiting rather than opening a second dialog over it.
void Dispatch(Connection& connection)
{
    Listener& own = Own();
    const bool dropList = IsDropList(connection.request);
    if (dropList && own.busy) {
        own.waiting.push_back(connection.socket);
        return;
    }
    // The packet is taken out first: a drop list's dialog runs a nested loop, in which the
    // listener may be stopped and the connection record go.
    const int socket = connection.socket;
    const PID peer = connection.peer;
    const WireRequest request = connection.request;
    std::vector<int> descriptors = std::move(connection.descriptors);
    connection.descriptors.clear();
    if (dropList)
        own.busy = true;
    own.handling.push_back(socket);
    HandleRequest(socket, peer, request, descriptors);
    own.handling.pop_back();
    if (own.connections.count(socket) != 0)
        CloseConnection(socket);
    else
        close(socket);  // the listener stopped meanwhile and left this socket to us
    if (dropList) {
        own.busy = false;
        HandleWaiting();
    }
}

void HandleWaiting()
{
    Listener& own = Own();
    while (!own.busy && !own.waiting.empty()) {
        const int socket = own.waiting.front();
        own.waiting.pop_front();
        auto found = own.connections.find(socket);
        if (found != own.connections.end())
            Dispatch(*found->second);
    }
}

// The connection's packet came, or it hung up: read it without waiting.
void ConnectionReadable(int socket)
{
    Listener& own = Own();
    auto found = own.connections.find(socket);
    if (found == own.connections.end() || found->second->received)
        return;
    Connection& connection = *found->second;
    const Received got = ReceiveRequest(socket, connection.request, connection.descriptors);
    if (got == Received::NotYet)
        return;
    connection.notifier->setEnabled(false);
    connection.deadline->stop();
    if (got == Received::Malformed) {
        ++PeerRefusalCounts().badPacket;
        ReportRefusal(connection.peer, "a packet that is no request of this program");
        Reply(socket, 0);
        CloseConnection(socket);
        return;
    }
    connection.received = true;
    Dispatch(connection);
}

// A connection that brought no packet in its time is answered 0 and closed.
void ConnectionTimedOut(int socket)
{
    Listener& own = Own();
    auto found = own.connections.find(socket);
    if (found == own.connections.end() || found->second->received)
        return;
    ++PeerRefusalCounts().badPacket;
    ReportRefusal(found->second->peer, "no request within " + std::to_string(kPacketWaitMs) + " ms");
    Reply(socket, 0);
    CloseConnection(socket);
}

void Watch(int socket, PID peer)
{
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connection->peer = peer;
    connection->notifier = new QSocketNotifier(socket, QSocketNotifier::Read);
    QObject::connect(connection->notifier, &QSocketNotifier::activated, [socket] { ConnectionReadable(socket); });
    connection->deadline = new QTimer;
    connection->deadline->setSingleShot(true);
    QObject::connect(connection->deadline, &QTimer::timeout, [socket] { ConnectionTimedOut(socket); });
    connection->deadline->start(kPacketWaitMs);
    Own().connections[socket] = std::move(connection);
    // The packet often came with the connection.
    ConnectionReadable(socket);
}

// The listener's turn: takes every connection waiting, none of them waited on here.
void AcceptAll()
{
    Listener& own = Own();
    for (;;) {
        if (own.socket < 0)
            return;
        const int socket = accept4(own.socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        PID peer = 0;
        if (!SameUser(socket, 0, &peer)) {
            ++PeerRefusalCounts().wrongUser;
            ReportRefusal(peer, "the connection is another user's");
            close(socket);
            continue;
        }
        Watch(socket, peer);
    }
}

void RemoveAtExit()
{
    StopPeerListener();
}

int Connect(PID process)
{
    const std::string path = PeerSocketPath(process);
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        !(errno == EINPROGRESS || errno == EAGAIN)) {
        close(fd);
        return -1;
    }
    // A peer whose backlog is full is as good as silent.
    if (!WaitFor(fd, POLLOUT, kPeerQueryTimeoutMs) || !SameUser(fd, process)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendRequest(int fd, const WireRequest& request, int descriptor)
{
    iovec data{const_cast<WireRequest*>(&request), sizeof request};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    char control[CMSG_SPACE(sizeof(int))] = {};
    if (descriptor >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &descriptor, sizeof descriptor);
    }
    return sendmsg(fd, &message, MSG_NOSIGNAL) == ssize_t(sizeof request);
}

bool ProcessRuns(PID process)
{
    return kill(pid_t(process), 0) == 0 || errno != ESRCH;
}

// The answer: within the query time, or for a drop list for as long as the peer lives.
MRESULT AwaitReply(int fd, PID process, bool untilAnswered)
{
    for (;;) {
        const int slice = untilAnswered ? kDropWaitSliceMs : kPeerQueryTimeoutMs;
        pollfd entry{fd, POLLIN, 0};
        int ready = poll(&entry, 1, slice);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0) {
            WireReply reply{};
            ssize_t length = recv(fd, &reply, sizeof reply, MSG_DONTWAIT);
            if (length != ssize_t(sizeof reply) || std::memcmp(reply.tag, kPeerTag, sizeof kPeerTag) != 0)
                return 0;  // the peer went away (end of stream) or answered nonsense
            return MRESULT(reply.result);
        }
        if (!untilAnswered || ready < 0 || !ProcessRuns(process))
            return 0;
    }
}

}  // namespace

std::string PeerSocketPath(PID process)
{
    const std::string directory = RuntimeDirectory();
    return directory.empty() ? "" : directory + "/peer-" + std::to_string(process);
}

bool StartPeerListener()
{
    Listener& own = Own();
    if (own.socket >= 0)
        return true;
    const std::string path = PeerSocketPath(PID(getpid()));
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A socket left by an ended process of the same id is stale.
    unlink(path.c_str());
    const mode_t previous = umask(077);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(previous);
    if (!bound || listen(fd, kBacklog) != 0) {
        close(fd);
        return false;
    }
    own.socket = fd;
    own.path = path;
    // The listener is closed at exit, after the application has gone: the notifier goes with
    // the application rather than outlive it.
    own.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(own.notifier, &QSocketNotifier::activated, [] { AcceptAll(); });
    static const bool registered = std::atexit(RemoveAtExit) == 0;
    (void)registered;
    return true;
}

void StopPeerListener()
{
    Listener& own = Own();
    if (own.socket < 0)
        return;
    delete own.notifier.data();
    own.notifier = nullptr;
    // A connection's notifier and timer have no parent: after the application has gone
    // (the listener is closed at exit), they are left to the end of the process.
    const bool qtAlive = QCoreApplication::instance() != nullptr;
    for (auto& [socket, connection] : own.connections) {
        if (qtAlive) {
            delete connection->notifier;
            delete connection->deadline;
        }
        CloseAll(connection->descriptors);
        if (std::find(own.handling.begin(), own.handling.end(), socket) == own.handling.end())
            close(socket);
    }
    own.connections.clear();
    own.waiting.clear();
    own.busy = false;
    close(own.socket);
    own.socket = -1;
    unlink(own.path.c_str());
    own.path.clear();
}

MRESULT PeerMessage(PID process, std::uint32_t target, ULONG msg, MPARAM mp1, MPARAM mp2, PeerDelivery delivery)
{
    if (process == 0 || process > PID(INT32_MAX))
        return 0;
    WireRequest request{};
    std::memcpy(request.tag, kPeerTag, sizeof kPeerTag);
    request.version = kPeerVersion;
    request.delivery = delivery == PeerDelivery::Send ? 0 : 1;
    request.msg = msg;
    request.target = target;
    int descriptor = -1;
    const bool dropList = delivery == PeerDelivery::Send && msg == kPeerDropList;
    if (dropList) {
        descriptor = DosSharedMemDescriptor(PVOIDFROMMP<void>(mp1), nullptr);
        if (descriptor < 0)
            return 0;
        request.mp1 = HeldModifierFlags();
        request.mp2 = PeerWindowId(HWNDFROMMP(mp2));
    } else {
        request.mp1 = std::uint64_t(mp1);
        request.mp2 = std::uint64_t(mp2);
    }
    int fd = Connect(process);
    if (fd < 0)
        return 0;
    MRESULT result = 0;
    if (SendRequest(fd, request, descriptor))
        result = delivery == PeerDelivery::Send ? AwaitReply(fd, process, dropList) : 0;
    close(fd);
    return result;
}

std::uint32_t PeerWindowId(HWND hwnd)
{
    WindowPtr frame = FindWindow(FrameOf(hwnd));
    if (frame == nullptr || frame->widget == nullptr)
        return 0;
    return std::uint32_t(frame->widget->window()->internalWinId());
}

std::function<HWND(std::uint32_t target)>& PeerTargetLookup()
{
    static std::function<HWND(std::uint32_t)> lookup = [](std::uint32_t target) -> HWND {
        if (target == 0)
            return 0;
        for (const WindowPtr& window : AllWindows()) {
            if (window->kind != WindowKind::Frame || window->widget == nullptr ||
                std::uint32_t(window->widget->internalWinId()) != target)
                continue;
            const HWND client = WinWindowFromID(window->hwnd, FID_CLIENT);
            return client != 0 ? client : window->hwnd;
        }
        return 0;
    };
    return lookup;
}

PeerRefusals& PeerRefusalCounts()
{
    static PeerRefusals counts;
    return counts;
}

}  // namespace pm

void WinSetRefusalReport(PFNREFUSED report)
{
    pm::RefusalReport() = report;
}
