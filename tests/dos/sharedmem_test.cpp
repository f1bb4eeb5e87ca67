// Shared memory blocks: allocation, the hand-over of a block's descriptor over a Unix socket
// (as instances pass a drop list), the refusal of blocks that could shrink under the reader,
// and the address checks of give, get and free.
#include "platform/doscalls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr ULONG kDropFlags = PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE | OBJ_TILE | PAG_READ | PAG_WRITE;

// Sends a descriptor with one byte of data over a socket and receives it on the other end,
// as the instance channel does. Returns the received descriptor, or -1.
int PassDescriptor(int descriptor)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return -1;
    char byte = 'D';
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    int received = -1;
    if (sendmsg(pair[0], &message, 0) == 1) {
        alignas(cmsghdr) char receivedControl[CMSG_SPACE(sizeof(int))] = {};
        msghdr in{};
        in.msg_iov = &data;
        in.msg_iovlen = 1;
        in.msg_control = receivedControl;
        in.msg_controllen = sizeof receivedControl;
        if (recvmsg(pair[1], &in, MSG_CMSG_CLOEXEC) == 1) {
            cmsghdr* got = CMSG_FIRSTHDR(&in);
            if (got && got->cmsg_type == SCM_RIGHTS)
                std::memcpy(&received, CMSG_DATA(got), sizeof(int));
        }
    }
    close(pair[0]);
    close(pair[1]);
    return received;
}

bool IsOpen(int descriptor)
{
    return fcntl(descriptor, F_GETFD) != -1;
}

TEST(SharedMem, PassedBlockShowsTheSendersData)
{
    void* block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 5000, kDropFlags), NO_ERROR);
    std::strcpy(static_cast<char*>(block), "OSTRELPM");
    EXPECT_EQ(DosGiveSharedMem(block, PID(getpid()), PAG_READ | PAG_WRITE), NO_ERROR);

    ULONG size = 0;
    int descriptor = DosSharedMemDescriptor(block, &size);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(size, 5000u);
    int received = PassDescriptor(descriptor);
    ASSERT_GE(received, 0);

    void* view = nullptr;
    ULONG viewSize = 0;
    ASSERT_EQ(DosAttachSharedMem(received, &view, &viewSize), NO_ERROR);
    EXPECT_FALSE(IsOpen(received));  // taken over and closed once mapped
    EXPECT_NE(view, block);
    EXPECT_EQ(viewSize, 5000u);
    EXPECT_STREQ(static_cast<char*>(view), "OSTRELPM");
    EXPECT_EQ(DosGetSharedMem(view, PAG_READ), NO_ERROR);

    // One block, two views: a write through the receiver's view shows in the sender's.
    static_cast<char*>(view)[4999] = 'Z';
    EXPECT_EQ(static_cast<char*>(block)[4999], 'Z');

    EXPECT_EQ(DosSharedMemDescriptor(view, nullptr), -1);  // no descriptor kept for a view
    EXPECT_EQ(DosFreeMem(view), NO_ERROR);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
    EXPECT_EQ(DosFreeMem(block), ERROR_INVALID_ADDRESS);
}

TEST(SharedMem, BlockThatCouldShrinkIsRefused)
{
    struct Case {
        const char* name;
        unsigned seals;  // seals put on a memfd of 4096 bytes
    } cases[] = {{"no seals", 0}, {"grow only", F_SEAL_GROW}, {"shrink only", F_SEAL_SHRINK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fd = memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 4096), 0);
        if (c.seals) {
            ASSERT_EQ(fcntl(fd, F_ADD_SEALS, c.seals), 0);
        }
        void* view = nullptr;
        EXPECT_EQ(DosAttachSharedMem(fd, &view, nullptr), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(IsOpen(fd));
    }
    // A descriptor of something other than a memfd (a pipe) is refused as well.
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    void* view = nullptr;
    EXPECT_EQ(DosAttachSharedMem(pipeEnds[0], &view, nullptr), ERROR_ACCESS_DENIED);
    close(pipeEnds[1]);
}

TEST(SharedMem, SealedBlockCannotBeResizedBySender)
{
    void* block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 4096, kDropFlags), NO_ERROR);
    int descriptor = DosSharedMemDescriptor(block, nullptr);
    ASSERT_GE(descriptor, 0);
    EXPECT_NE(ftruncate(descriptor, 0), 0);
    EXPECT_NE(ftruncate(descriptor, 8192), 0);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

TEST(SharedMem, AllocationArgumentsAreChecked)
{
    struct Case {
        const char* name;
        const char* blockName;
        ULONG size;
        ULONG flags;
        APIRET expected;
    } cases[] = {
        {"zero size", nullptr, 0, kDropFlags, ERROR_INVALID_PARAMETER},
        {"no access", nullptr, 100, PAG_COMMIT | OBJ_GIVEABLE, ERROR_INVALID_PARAMETER},
        {"unknown flag", nullptr, 100, kDropFlags | 0x80000000, ERROR_INVALID_PARAMETER},
        {"beyond the limit", nullptr, 0xFFFFFFFF, kDropFlags, ERROR_NOT_ENOUGH_MEMORY},
        {"named", "\\SHAREMEM\\OSTREL", 100, kDropFlags, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* block = nullptr;
        EXPECT_EQ(DosAllocSharedMem(&block, c.blockName, c.size, c.flags), c.expected);
    }
    EXPECT_EQ(DosAllocSharedMem(nullptr, nullptr, 100, kDropFlags), ERROR_INVALID_PARAMETER);
}

TEST(SharedMem, GiveAndGetCheckAddressAccessAndProcess)
{
    void* readOnly = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&readOnly, nullptr, 100, PAG_COMMIT | OBJ_GIVEABLE | PAG_READ), NO_ERROR);
    void* notGiveable = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&notGiveable, nullptr, 100, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
    int local = 0;
    const PID self = PID(getpid());
    struct Case {
        const char* name;
        APIRET result;
        APIRET expected;
    } cases[] = {
        {"give unknown address", DosGiveSharedMem(&local, self, PAG_READ), ERROR_INVALID_ADDRESS},
        {"get unknown address", DosGetSharedMem(&local, PAG_READ), ERROR_INVALID_ADDRESS},
        {"give write of read-only", DosGiveSharedMem(readOnly, self, PAG_READ | PAG_WRITE), ERROR_ACCESS_DENIED},
        {"get write of read-only", DosGetSharedMem(readOnly, PAG_WRITE), ERROR_ACCESS_DENIED},
        {"give read-only", DosGiveSharedMem(readOnly, self, PAG_READ), NO_ERROR},
        {"give not giveable", DosGiveSharedMem(notGiveable, self, PAG_READ), ERROR_ACCESS_DENIED},
        {"give to process 0", DosGiveSharedMem(readOnly, 0, PAG_READ), ERROR_INVALID_PROCID},
        {"give without access", DosGiveSharedMem(readOnly, self, 0), ERROR_INVALID_PARAMETER},
        {"free unknown address", DosFreeMem(&local), ERROR_INVALID_ADDRESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
    EXPECT_EQ(DosFreeMem(readOnly), NO_ERROR);
    EXPECT_EQ(DosFreeMem(notGiveable), NO_ERROR);
}

}  // namespace
