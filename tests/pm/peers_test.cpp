// Messages between instances over their Unix sockets: the query and the drop list with its
// sealed block delivered to the target's procedure, a posted command, and the refusals: a
// malformed packet, a message instances do not exchange, a drop list without a sealed block,
// another user; and a sender that never hangs on an ended or silent peer.
#include "platform/pm/peers.h"

#include "platform/pm/window.h"

#include "platform/doscalls.h"
#include "platform/pmwin.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Declared outside the unnamed namespace because SendRaw, inside it, calls the function before its
// definition further down. A declaration inside would name a different function.
int PeersTest_RawConnect(const std::string& path);

namespace {

// The one target number that the lookup installed in SetUp turns into the client window; another
// number, such as 0x999, gives 0.
constexpr std::uint32_t kTarget = 0x1234;

struct Seen {
    ULONG msg = 0;
    std::string block;  // the bytes of a drop list's block
    ULONG mp2 = 0;
    USHORT modifiers = 0;  // KC_SHIFT, KC_CTRL, KC_ALT as WinGetKeyState answered them
    unsigned silentRefused = 0;  // connections refused for bringing nothing, when it came
};

// Bit 0x8000 of a key's state means that the key is down. With Shift and Alt held the result is
// KC_SHIFT | KC_ALT; with nothing held it is 0.
USHORT HeldModifiers()
{
    USHORT flags = 0;
    if (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000)
        flags |= KC_SHIFT;
    if (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000)
        flags |= KC_CTRL;
    if (WinGetKeyState(HWND_DESKTOP, VK_ALT) & 0x8000)
        flags |= KC_ALT;
    return flags;
}

// The lines the listener handed to the program's log.
std::vector<std::string>& Reported()
{
    static std::vector<std::string> lines;
    return lines;
}
void Report(const std::string& line)
{
    Reported().push_back(line);
}

// Shared by the window procedure, which appends, and the tests, which read. SetUp empties it, so
// nothing carries over from one test to the next.
std::vector<Seen>& SeenMessages()
{
    static std::vector<Seen> seen;
    return seen;
}

MRESULT InstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == 768 || msg == 769 || msg == WM_COMMAND || (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP))) {
        Seen seen{msg, {}, ULONG(mp2), HeldModifiers(), pm::PeerRefusalCounts().badPacket};
        if (msg == 769) {
            ULONG size = 0;
            if (DosQueryMem(PVOIDFROMMP<void>(mp1), &size, nullptr) == NO_ERROR)
                seen.block.assign(PVOIDFROMMP<const char>(mp1), size);
        }
        SeenMessages().push_back(seen);
        return msg == 768 ? MRESULT(1) : MRESULT(0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Runs the work on another thread while this one keeps the window system going.
template <typename Work> auto Beside(Work work)
{
    // Sender and receiver are the same process here. A blocking send on this thread would stop the
    // event loop that has to answer it, so the work gets a real thread and events are processed
    // about every 5 ms until it ends.
    auto future = std::async(std::launch::async, work);
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return future.get();
}

class PeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ostrel-peers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        setenv("OSTREL_RUNTIME_DIR", runtime_.c_str(), 1);
        hab_ = WinInitialize(0);
        WinRegisterClass(hab_, "PeerTest", InstanceProc, 0, 0);
        ULONG flags = 0;
        frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "PeerTest", "Instance", 0, 0, 1, &client_);
        ASSERT_NE(client_, 0u);
        ASSERT_TRUE(pm::StartPeerListener());
        savedLookup_ = pm::PeerTargetLookup();
        const HWND client = client_;
        pm::PeerTargetLookup() = [client](std::uint32_t target) -> HWND { return target == kTarget ? client : 0; };
        SeenMessages().clear();
        Reported().clear();
        WinSetRefusalReport(Report);
        pm::PeerRefusalCounts() = pm::PeerRefusals{};
    }

    void TearDown() override
    {
        WinSetRefusalReport(nullptr);
        pm::PeerTargetLookup() = savedLookup_;
        pm::StopPeerListener();
        if (frame_ != 0)
            WinDestroyWindow(frame_);
        std::system(("rm -rf " + runtime_).c_str());
    }

    static std::string OwnSocket() { return pm::PeerSocketPath(PID(getpid())); }

    std::string runtime_;
    HAB hab_ = 0;
    HWND frame_ = 0;
    HWND client_ = 0;
    std::function<HWND(std::uint32_t)> savedLookup_;
};

TEST_F(PeersTest, QueryAndDropListReachTheTarget)
{
    const PID self = PID(getpid());
    // The 1 is InstanceProc's own answer, so it proves the whole way there and back.
    EXPECT_EQ(Beside([&] { return pm::PeerMessage(self, kTarget, 768, MPARAM(1), 0, pm::PeerDelivery::Send); }), 1u);

    // The NULs are added one by one, because a std::string made from a literal would end at the
    // first of them.
    const std::string bytes = std::string("OSTRELPMC:\\A.TXT\nC:\\SUB\\") + '\0' + "*" + '\0';
    void* block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(bytes.size()),
                                PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE),
              NO_ERROR);
    std::memcpy(block, bytes.data(), bytes.size());
    // The procedure answers a drop list with 0, which is also the result of a failed send. The
    // recorded messages below are what prove the delivery.
    EXPECT_EQ(Beside([&] { return pm::PeerMessage(self, kTarget, 769, MPFROMP(block), 0, pm::PeerDelivery::Send); }),
              0u);
    DosFreeMem(block);

    ASSERT_EQ(SeenMessages().size(), 2u);
    EXPECT_EQ(SeenMessages()[0].msg, 768u);
    EXPECT_EQ(SeenMessages()[1].msg, 769u);
    EXPECT_EQ(SeenMessages()[1].block, bytes);
}

TEST_F(PeersTest, PostedCommandArrives)
{
    const PID self = PID(getpid());
    Beside(
        [&] { return pm::PeerMessage(self, kTarget, WM_COMMAND, MPFROM2SHORT(289, 289), 0, pm::PeerDelivery::Post); });
    // A post does not wait for the procedure, so the command may arrive after PeerMessage has
    // returned. The loop allows 50 rounds with a 2 ms sleep each, at least 100 ms in all.
    for (int round = 0; round < 50 && SeenMessages().empty(); ++round) {
        QCoreApplication::processEvents();
        usleep(2000);
    }
    ASSERT_EQ(SeenMessages().size(), 1u);
    EXPECT_EQ(SeenMessages()[0].msg, ULONG(WM_COMMAND));
}

// The packet laid out by hand, so that tests can send ones PeerMessage would not build. It takes 8
// + 4 * 4 + 2 * 8 = 40 bytes without padding; the short packet case sends the first 20.
struct Packet {
    std::uint8_t tag[8];
    std::uint32_t version, delivery, msg, target;
    std::uint64_t mp1, mp2;
};

// Gives a valid header, so that a case can spoil a single field and be refused for that alone.
// Delivery 0 is a send and 1 a post; both parameters start at 0.
Packet GoodPacket(ULONG msg, std::uint32_t delivery = 0)
{
    Packet packet{};
    std::memcpy(packet.tag, "OSTRELDD", 8);
    packet.version = 1;
    packet.delivery = delivery;
    packet.msg = msg;
    packet.target = kTarget;
    return packet;
}

// Returns a memory file with the bytes in it, which the caller must close. MFD_ALLOW_SEALING is
// required, or adding seals would fail. The bytes are written before the seals, since a file
// sealed against growth can no longer be extended.
int SealedBlock(const std::string& bytes, bool seal)
{
    int fd = memfd_create("test-block", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        return -1;
    if (seal)
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
    return fd;
}

// Sends the bytes with the descriptors on a new connection; the listener's answer, or -1.
long long SendRaw(const std::string& path, const void* bytes, std::size_t length, const std::vector<int>& descriptors)
{
    // Goes round PeerMessage to put any bytes and descriptors on the wire. It returns the
    // listener's 64-bit result, 0 for a refusal that was answered, and -1 if there was no
    // connection or no full reply.
    return Beside([&]() -> long long {
        int fd = PeersTest_RawConnect(path);
        if (fd < 0)
            return -1;
        iovec data{const_cast<void*>(bytes), length};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        // CMSG_SPACE counts the padding after the data and CMSG_LEN does not: with one descriptor
        // on 64-bit Linux they are 24 and 20. Without descriptors the buffer is still made, but
        // not attached to the message.
        std::vector<char> control(CMSG_SPACE(sizeof(int) * (descriptors.empty() ? 1 : descriptors.size())));
        if (!descriptors.empty()) {
            message.msg_control = control.data();
            message.msg_controllen = control.size();
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
            std::memcpy(CMSG_DATA(header), descriptors.data(), sizeof(int) * descriptors.size());
        }
        // With length 0 nothing is sent at all, so the empty packet case is a connection that
        // stays silent and still expects an answer.
        if (length > 0)
            sendmsg(fd, &message, MSG_NOSIGNAL);
        char reply[16] = {};
        ssize_t got = recv(fd, reply, sizeof reply, 0);
        close(fd);
        if (got != 16)
            return -1;
        std::uint64_t result;
        // The result is the second half of the 16-byte reply. It is copied out because a char
        // array need not be aligned for a 64-bit read.
        std::memcpy(&result, reply + 8, 8);
        return (long long)result;
    });
}

}  // namespace

int PeersTest_RawConnect(const std::string& path)
{
    // SOCK_SEQPACKET keeps packet boundaries, so one send arrives as one packet and a short one is
    // not joined to the next.
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy adds no NUL. The address was zeroed and one byte is held back, so the path is
    // terminated even when it fills the field.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

namespace {

TEST_F(PeersTest, MalformedPacketsAreRefusedUnseen)
{
    const std::string bytes = std::string("OSTRELPMC:\\A.TXT") + '\0' + "*" + '\0';
    int regular = open("/etc/hostname", O_RDONLY | O_CLOEXEC);
    struct Case {
        const char* name;
        Packet packet;
        std::size_t length;
        std::vector<int> descriptors;
        unsigned pm::PeerRefusals::*counter;
    };
    Packet badTag = GoodPacket(768);
    badTag.tag[0] = 'X';
    Packet badVersion = GoodPacket(768);
    badVersion.version = 2;
    Packet noTarget = GoodPacket(768);
    noTarget.target = 0x999;
    // Commands a peer posted to drive the window: only Refresh (289) is one instances post.
    Packet SelectAll = GoodPacket(WM_COMMAND, 1);
    SelectAll.mp1 = std::uint64_t(MPFROM2SHORT(296, 0));
    Packet SaveOptions = GoodPacket(WM_COMMAND, 1);
    SaveOptions.mp1 = std::uint64_t(MPFROM2SHORT(413, 0));
    const Case cases[] = {
        {"short packet", GoodPacket(768), 20, {}, &pm::PeerRefusals::badPacket},
        {"empty packet", GoodPacket(768), 0, {}, &pm::PeerRefusals::badPacket},
        {"bad tag", badTag, sizeof(Packet), {}, &pm::PeerRefusals::badPacket},
        {"bad version", badVersion, sizeof(Packet), {}, &pm::PeerRefusals::badPacket},
        {"message not exchanged", GoodPacket(4162), sizeof(Packet), {}, &pm::PeerRefusals::badMessage},
        {"query posted", GoodPacket(768, 1), sizeof(Packet), {}, &pm::PeerRefusals::badMessage},
        {"command sent", GoodPacket(WM_COMMAND, 0), sizeof(Packet), {}, &pm::PeerRefusals::badMessage},
        {"Select All posted", SelectAll, sizeof(Packet), {}, &pm::PeerRefusals::badMessage},
        {"Save Options posted", SaveOptions, sizeof(Packet), {}, &pm::PeerRefusals::badMessage},
        {"query with a descriptor",
         GoodPacket(768),
         sizeof(Packet),
         {SealedBlock(bytes, true)},
         &pm::PeerRefusals::badMessage},
        {"drop list without block", GoodPacket(769), sizeof(Packet), {}, &pm::PeerRefusals::badMessage},
        {"drop list with two blocks",
         GoodPacket(769),
         sizeof(Packet),
         {SealedBlock(bytes, true), SealedBlock(bytes, true)},
         &pm::PeerRefusals::badMessage},
        {"drop list with unsealed block",
         GoodPacket(769),
         sizeof(Packet),
         {SealedBlock(bytes, false)},
         &pm::PeerRefusals::badBlock},
        {"drop list with a regular file", GoodPacket(769), sizeof(Packet), {dup(regular)}, &pm::PeerRefusals::badBlock},
        {"unknown target", noTarget, sizeof(Packet), {}, &pm::PeerRefusals::noTarget},
    };
    close(regular);
    for (const Case& c : cases) {
        const unsigned before = pm::PeerRefusalCounts().*c.counter;
        EXPECT_EQ(SendRaw(OwnSocket(), &c.packet, c.length, c.descriptors), 0) << c.name;
        for (int fd : c.descriptors)
            close(fd);
        EXPECT_EQ(pm::PeerRefusalCounts().*c.counter, before + 1) << c.name;
        EXPECT_TRUE(SeenMessages().empty()) << c.name;
        ASSERT_FALSE(Reported().empty()) << c.name << ": no line for the log";
        EXPECT_EQ(Reported().back().rfind("Refused from instance " + std::to_string(getpid()) + ": ", 0), 0u)
            << c.name << ": " << Reported().back();
    }
    // The listener still serves a proper peer afterwards.
    EXPECT_EQ(
        Beside([&] { return pm::PeerMessage(PID(getpid()), kTarget, 768, MPARAM(1), 0, pm::PeerDelivery::Send); }), 1u);
}

// The keyboard is the sender's during a drag: the Shift, Ctrl and Alt it held at the drop are
// what the receiver's procedure sees while it handles the drop list, and no longer afterwards.
TEST_F(PeersTest, DropListBringsTheSendersModifiers)
{
    const std::string bytes = std::string("OSTRELPMC:\\A.TXT") + '\0' + "*" + '\0';
    struct Case {
        const char* name;
        // Wider than the flags it carries, so that a bit outside them can be sent: KC_CTRL |
        // KC_CHAR | 0x10000 must arrive as KC_CTRL alone.
        std::uint64_t carried;
        USHORT seen;
    };
    const Case cases[] = {
        {"none", 0, 0},
        {"Ctrl", KC_CTRL, KC_CTRL},
        {"Shift and Alt", KC_SHIFT | KC_ALT, KC_SHIFT | KC_ALT},
        {"other bits dropped", KC_CTRL | KC_CHAR | 0x10000, KC_CTRL},
    };
    // The cases mean something only if no modifier counts as held at the start.
    ASSERT_EQ(HeldModifiers(), 0u);
    for (const Case& c : cases) {
        SeenMessages().clear();
        Packet packet = GoodPacket(769);
        // In a drop list packet mp1 carries the sender's key flags; the list itself travels as the
        // descriptor.
        packet.mp1 = c.carried;
        const std::vector<int> descriptors{SealedBlock(bytes, true)};
        EXPECT_EQ(SendRaw(OwnSocket(), &packet, sizeof packet, descriptors), 0) << c.name;
        close(descriptors.front());
        ASSERT_EQ(SeenMessages().size(), 1u) << c.name;
        EXPECT_EQ(SeenMessages()[0].modifiers, c.seen) << c.name;
        EXPECT_EQ(HeldModifiers(), 0u) << c.name << ": still held after the delivery";
    }
    // A query carries no keys: the receiver keeps its own.
    SeenMessages().clear();
    Packet query = GoodPacket(768);
    query.mp1 = KC_CTRL;
    // The same bit in a query's mp1 must not be taken for a key. The answer 1 shows that the query
    // was delivered all the same.
    EXPECT_EQ(SendRaw(OwnSocket(), &query, sizeof query, {}), 1);
    ASSERT_EQ(SeenMessages().size(), 1u);
    EXPECT_EQ(SeenMessages()[0].modifiers, 0u);
}

TEST_F(PeersTest, AnotherUserIsRefused)
{
    // Only root can take on another user id in the child.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Open the way to the socket, so that only the peer credentials stand in the way.
    const std::string path = OwnSocket();
    // Passing through the directory needs its execute bit, and connecting needs write permission
    // on the socket.
    chmod(runtime_.c_str(), 0711);
    chmod(path.c_str(), 0777);
    pid_t child = fork();
    if (child == 0) {
        // The group goes first, because setgid would fail once the process is no longer root. The
        // exit codes tell the outcomes apart: 2 no change of user, 3 no connection, 1 an answer, 0
        // a refusal. _exit keeps the child from running the test program's exit handlers.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        int fd = PeersTest_RawConnect(path);
        if (fd < 0)
            _exit(3);
        Packet packet = GoodPacket(768);
        send(fd, &packet, sizeof packet, MSG_NOSIGNAL);
        char reply[16];
        ssize_t got = recv(fd, reply, sizeof reply, 0);
        _exit(got == 16 ? 1 : 0);  // refused: the connection closes without an answer
    }
    int status = 0;
    // The listener runs in this process, so events must go on while the child waits for it.
    Beside([&] { return waitpid(child, &status, 0); });
    chmod(runtime_.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(pm::PeerRefusalCounts().wrongUser, 1u);
    EXPECT_TRUE(SeenMessages().empty());
}

// A child that listens on its own socket and never accepts: a peer that does not answer.
pid_t SilentPeer()
{
    // The pipe tells the parent when the child is listening. Without it the sender could come too
    // early, find no socket and take the path of an ended peer.
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const std::string path = pm::PeerSocketPath(PID(getpid()));
        int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The kernel completes connections up to the backlog without an accept, so the sender
        // connects and then waits for a reply that does not come.
        listen(fd, 4);
        char ok = 1;
        if (write(ready[1], &ok, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    // With the parent's write end closed, read returns 0 if the child dies before it reports,
    // instead of blocking.
    close(ready[1]);
    char ok = 0;
    if (read(ready[0], &ok, 1) != 1)
        child = -1;
    close(ready[0]);
    return child;
}

TEST_F(PeersTest, SenderNeverHangsOnAPeer)
{
    using Clock = std::chrono::steady_clock;
    // An ended peer: no socket, no target.
    pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    auto start = Clock::now();
    // Called directly, without Beside, because the peer is another process and needs nothing from
    // this thread.
    EXPECT_EQ(pm::PeerMessage(PID(ended), kTarget, 768, MPARAM(1), 0, pm::PeerDelivery::Send), 0u);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));

    // A silent peer: the query gives up after its time.
    pid_t silent = SilentPeer();
    ASSERT_GT(silent, 0);
    start = Clock::now();
    EXPECT_EQ(pm::PeerMessage(PID(silent), kTarget, 768, MPARAM(1), 0, pm::PeerDelivery::Send), 0u);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));

    // A drop list waits for the silent peer as long as it lives, and returns when it ends.
    void* block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 64, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE), NO_ERROR);
    // Ends the peer after 700 ms. The clock starts just after this thread is launched, so the
    // measured wait can fall slightly short of that; the lower bound of 600 ms leaves room for it.
    auto killer = std::async(std::launch::async, [silent] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        kill(silent, SIGKILL);
    });
    start = Clock::now();
    EXPECT_EQ(pm::PeerMessage(PID(silent), kTarget, 769, MPFROMP(block), 0, pm::PeerDelivery::Send), 0u);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(600));
    EXPECT_LT(waited, std::chrono::seconds(5));
    killer.get();
    // Reaps the child only after the killer has finished, so the process id cannot be reused
    // before the signal is sent.
    waitpid(silent, nullptr, 0);
    DosFreeMem(block);
}

}  // namespace

namespace {

// Twelve peers that connect and never send cost the window nothing: a message posted to the
// window after they connected is handled while every one of them is still waiting for its
// time to run out, a proper peer's query is answered meanwhile, and each silent one is then
// refused on its own time with a line in the log.
TEST_F(PeersTest, SilentPeersNeverHoldTheWindow)
{
    std::vector<int> silent;
    for (int i = 0; i < 12; ++i) {
        const int fd = PeersTest_RawConnect(OwnSocket());
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
    }
    using Clock = std::chrono::steady_clock;
    // The listener has its turn with the twelve first; then a key comes.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QWidget* widget = pm::FindWindow(client_)->widget;
    ASSERT_NE(widget, nullptr);
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    for (int round = 0; round < 2000 && SeenMessages().empty(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(SeenMessages().size(), 1u);
    EXPECT_EQ(SeenMessages()[0].msg, ULONG(WM_CHAR));
    // Their time is 1 s: a key handled before any of them ran out waited on none of them.
    EXPECT_EQ(SeenMessages()[0].silentRefused, 0u) << "the key waited for a silent peer's time";

    EXPECT_EQ(Beside([&] { return pm::PeerMessage(PID(getpid()), kTarget, 768, MPARAM(1), 0, pm::PeerDelivery::Send); }),
              1u);
    EXPECT_EQ(pm::PeerRefusalCounts().badPacket, 0u) << "the query was answered before any silent peer's time ran out";

    const auto start = Clock::now();
    while (pm::PeerRefusalCounts().badPacket < 12 && Clock::now() - start < std::chrono::seconds(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(pm::PeerRefusalCounts().badPacket, 12u);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "the silent peers' times run side by side";
    for (int fd : silent) {
        char reply[16] = {};
        EXPECT_EQ(recv(fd, reply, sizeof reply, MSG_DONTWAIT), 16) << "each silent peer is answered 0";
        close(fd);
    }
    EXPECT_EQ(Reported().size(), 12u);
}

}  // namespace
