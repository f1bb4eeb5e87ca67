// The loopback SSH server and its sshfs mount (see loopbacksshfs.h). sshd runs in the
// foreground as a child, on a port the kernel found free, with public-key log-in only.
#include "tests/support/loopbacksshfs.h"
#include "tests/support/hangingvolume.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace testsupport {
namespace {

// Builds a network mount out of local parts: fresh host and user keys, a generated sshd
// configuration, an sshd child process and an sshfs mount that logs in to it. The constructor
// checks the programs, then StartServer must succeed before Mount runs, since Mount needs the key
// and the port it prepared. The first failure is kept in missing_ and ends the set-up. The
// destructor takes the parts down in reverse, the mount before the server.
constexpr const char* kServer = "/usr/sbin/sshd";

bool Exists(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

bool OnPath(const std::string& program)
{
    return RunProgram({"sh", "-c", "command -v " + program}) == 0;
}

// Binds a socket to port 0, for which the kernel picks a free port, and reads the choice back with
// getsockname. The socket is closed again so that sshd can bind the port itself. Gives 0 when
// either call fails.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Only the TCP connection is tried; nothing is sent and no log-in takes place.
bool Answers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The log-in name for sshfs is the account the test runs under, so the exported directory is read
// with the same rights.
std::string UserName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? entry->pw_name : "root";
}

}  // namespace

LoopbackSshfs::LoopbackSshfs(const std::string& work, const std::string& exported, const std::string& mountPoint)
    : work_(work), mountPoint_(mountPoint), key_(work + "/userkey")
{
    if (!Exists(kServer) || !OnPath("sshfs") || !OnPath("ssh-keygen")) {
        missing_ = "openssh-server, openssh-client or sshfs is not installed";
        return;
    }
    if (!Exists("/dev/fuse")) {
        missing_ = "no /dev/fuse on this machine";
        return;
    }
    if (StartServer())
        Mount(exported);
}

bool LoopbackSshfs::StartServer()
{
    // sshd insists on its privilege-separation directory, which the package's service makes.
    if (!Exists("/run/sshd") && ::mkdir("/run/sshd", 0755) != 0 && errno != EEXIST) {
        missing_ = "sshd's /run/sshd cannot be made (not root?)";
        return false;
    }
    // The empty -N makes keys without a passphrase, which the unattended log-in in Mount depends
    // on.
    if (RunProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", work_ + "/hostkey"}) != 0 ||
        RunProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", key_}) != 0) {
        missing_ = "ssh-keygen failed";
        return false;
    }
    {
        // The block closes both streams, so the key is written out before the mode is changed and
        // sshd reads the file.
        std::ifstream publicKey(key_ + ".pub");
        std::ofstream authorized(work_ + "/authorized_keys");
        authorized << publicKey.rdbuf();
    }
    ::chmod((work_ + "/authorized_keys").c_str(), 0600);
    port_ = FreePort();
    {
        // Closed at the end of its block as well, so sshd finds the complete configuration.
        std::ofstream config(work_ + "/sshd_config");
        // The key list lies in the work directory, leaving the user's own ~/.ssh alone.
        // StrictModes no keeps sshd from refusing it over the owner or mode of the directories
        // above. PermitRootLogin matters when the test runs as root, and sshfs needs the sftp
        // subsystem, which internal-sftp serves without a separate program.
        config << "Port " << port_ << "\nListenAddress 127.0.0.1\nHostKey " << work_ << "/hostkey\n"
               << "AuthorizedKeysFile " << work_ << "/authorized_keys\nPubkeyAuthentication yes\n"
               << "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\n"
               << "PermitRootLogin yes\nPidFile " << work_ << "/sshd.pid\nSubsystem sftp internal-sftp\n";
    }
    // -D keeps sshd in the foreground, so server_ is the listening process itself, and -e sends
    // its messages to stderr and thus to sshd.log.
    server_ = ::fork();
    if (server_ == 0) {
        const int log = ::open((work_ + "/sshd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, 1);
        ::dup2(log, 2);
        const std::string config = work_ + "/sshd_config";
        ::execl(kServer, kServer, "-D", "-e", "-f", config.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int round = 0; round < 250; ++round) {
        if (Answers(port_))
            return true;
        int status = 0;
        if (::waitpid(server_, &status, WNOHANG) == server_) {
            // The child has been reaped here, so its id must not be signalled or waited for again
            // by the destructor.
            server_ = -1;
            missing_ = "sshd did not start (see " + work_ + "/sshd.log)";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // server_ keeps its value, so the destructor still ends a server that was merely slow.
    missing_ = "sshd did not listen within five seconds";
    return false;
}

bool LoopbackSshfs::Mount(const std::string& exported)
{
    // The host key is new for each server, so it cannot be known beforehand; /dev/null keeps it
    // out of the user's known_hosts. BatchMode makes ssh fail instead of waiting for an answer at
    // a prompt.
    const std::string options = "IdentityFile=" + key_ +
                                ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,LogLevel=ERROR";
    // sshfs goes into the background once it has mounted, so its exit status comes back promptly;
    // the mount table then confirms the result.
    if (RunProgram({"sshfs", "-p", std::to_string(port_), "-o", options, UserName() + "@127.0.0.1:" + exported,
                    mountPoint_}) != 0 ||
        !IsMountPoint(mountPoint_)) {
        missing_ = "sshfs could not mount through the loopback server";
        return false;
    }
    return true;
}

LoopbackSshfs::~LoopbackSshfs()
{
    // Unmounted while the server still answers. fusermount is the fallback where fusermount3 is
    // absent or fails.
    if (IsMountPoint(mountPoint_) && RunProgram({"fusermount3", "-u", mountPoint_}) != 0)
        RunProgram({"fusermount", "-u", mountPoint_});
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
    }
}

}  // namespace testsupport
