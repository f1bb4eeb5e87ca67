// The DOS-box device "DOS$" as the 16-bit program writes to it: DosOpen of "DOS$" connects to
// the DOS box stand-in's socket, DosWrite hands over one text and returns the box's answer,
// DosClose ends the connection. The runtime directory and the peer check are shared with the
// stand-in (dosboxwire.h). DosGetVersion answers as the OS/2 1.3 system the 16-bit program
// was made for. Drives opened as devices are devices.cpp's.
#include "platform/dos/dosboxwire.h"
#include "platform/dos/privatedir.h"
#include "platform/doscalls.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Handles of the device live above those of drives, so the two never meet.
constexpr HFILE kFirstDeviceHandle = 0x40000000;
// The version DosGetVersion gives: major 10, minor 30, which the program reads as 1.3.
constexpr USHORT kVersion13 = (10 << 8) | 30;

struct DeviceTable {
    std::mutex mutex;
    std::map<HFILE, int> open;  // handle -> connected socket
    HFILE next = kFirstDeviceHandle;
};

DeviceTable& Devices()
{
    static DeviceTable table;
    return table;
}

// A box that is not there (no socket, nobody listening, another user's) is a device that does
// not exist.
APIRET ConnectToBox(int* connected)
{
    const std::string path = dos::DosBoxSocketPath();
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return ERROR_FILE_NOT_FOUND;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return ERROR_TOO_MANY_OPEN_FILES;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !dos::PeerIsThisUser(fd)) {
        close(fd);
        return ERROR_FILE_NOT_FOUND;
    }
    *connected = fd;
    return NO_ERROR;
}

int SocketOf(HFILE handle)
{
    DeviceTable& table = Devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.open.find(handle);
    return found == table.open.end() ? -1 : found->second;
}

// The box's two-byte answer; a box that says nothing in time, or hangs up, failed the write.
APIRET AwaitAnswer(int fd)
{
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, dos::kDosBoxReplyWait) != 1)
        return ERROR_WRITE_FAULT;
    unsigned char answer[2] = {};
    if (recv(fd, answer, sizeof answer, 0) != static_cast<ssize_t>(sizeof answer))
        return ERROR_WRITE_FAULT;
    return static_cast<APIRET>(answer[0] | (answer[1] << 8));
}

}  // namespace

namespace dos {

std::string DosRuntimeDirectory()
{
    if (const char* overridden = std::getenv("OSTREL_RUNTIME_DIR"); overridden != nullptr && overridden[0] == '/')
        return PrivateDirectory(overridden) ? std::string(overridden) : std::string();
    std::string base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        base = std::string(runtime) + "/ostrel";
    else
        base = "/tmp/ostrel-" + std::to_string(getuid());
    return PrivateDirectory(base) ? base : std::string();
}

std::string DosBoxSocketPath()
{
    const std::string directory = DosRuntimeDirectory();
    return directory.empty() ? std::string() : directory + "/" + kDosBoxDeviceName;
}

bool PeerIsThisUser(int socket)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

// Called by DosOpen for the device's name.
APIRET OpenDosBoxDevice(HFILE* handle, ULONG* action, ULONG openFlags, ULONG openMode)
{
    if ((openFlags & OPEN_ACTION_CREATE_IF_NEW) != 0 || (openMode & 0x3) == OPEN_ACCESS_READONLY)
        return ERROR_ACCESS_DENIED;
    int fd = -1;
    if (APIRET rc = ConnectToBox(&fd); rc != NO_ERROR)
        return rc;
    DeviceTable& table = Devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    *handle = table.next++;
    table.open[*handle] = fd;
    if (action != nullptr)
        *action = OPEN_ACTION_OPEN_IF_EXISTS;
    return NO_ERROR;
}

// Called by DosClose: true when the handle was the device's.
bool CloseDosBoxDevice(HFILE handle)
{
    DeviceTable& table = Devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.open.find(handle);
    if (found == table.open.end())
        return false;
    close(found->second);
    table.open.erase(found);
    return true;
}

bool IsDosBoxDevice(const std::string& name)
{
    return name.size() == 4 && strncasecmp(name.c_str(), kDosBoxDeviceName, 4) == 0;
}

}  // namespace dos

APIRET DosWrite(HFILE handle, const void* buffer, ULONG length, ULONG* written)
{
    if (written != nullptr)
        *written = 0;
    if (buffer == nullptr && length != 0)
        return ERROR_INVALID_PARAMETER;
    const int fd = SocketOf(handle);
    if (fd < 0)
        return ERROR_INVALID_HANDLE;
    if (length == 0 || length > dos::kDosBoxMessageMax)
        return ERROR_WRITE_FAULT;
    if (send(fd, buffer, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length))
        return ERROR_WRITE_FAULT;
    const APIRET answer = AwaitAnswer(fd);
    if (answer == NO_ERROR && written != nullptr)
        *written = length;
    return answer;
}

APIRET DosGetVersion(USHORT* version)
{
    if (version == nullptr)
        return ERROR_INVALID_PARAMETER;
    *version = kVersion13;
    return NO_ERROR;
}
