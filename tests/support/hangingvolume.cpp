// The hanging FUSE volume of the tests (see hangingvolume.h): the passthrough runs in a child
// process; a flag file beside the mount point makes it wait.
#include "tests/support/hangingvolume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {
namespace {

constexpr const char* kPython = "/usr/bin/python3";  // Debian's, where python3-fusepy installs

// Beside this file. The build may name sources relative to the directory it compiles the
// tests in, which is also where the test programs are made.
std::string ScriptPath()
{
    std::string here = __FILE__;
    if (here.empty() || here[0] != '/') {
        char program[4096];
        const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
        const std::string self(program, length > 0 ? std::size_t(length) : 0);
        here = self.substr(0, self.find_last_of('/') + 1) + here;
    }
    return here.substr(0, here.find_last_of('/') + 1) + "hangfs.py";
}

bool Exists(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsMountPoint(const std::string& hostPath)
{
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        if (point == hostPath)
            return true;
    }
    return false;
}

HangingVolume::HangingVolume(const std::string& backing, const std::string& mountPoint)
    : mountPoint_(mountPoint), flag_(mountPoint + ".hang")
{
    if (!Exists("/dev/fuse")) {
        missing_ = "no /dev/fuse on this machine";
        return;
    }
    if (RunProgram({kPython, "-c", "import fusepy"}) != 0) {
        missing_ = "python3-fusepy is not installed";
        return;
    }
    daemon_ = ::fork();
    if (daemon_ == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string script = ScriptPath();
        ::execl(kPython, kPython, script.c_str(), backing.c_str(), mountPoint.c_str(), flag_.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int round = 0; round < 250 && daemon_ > 0 && !IsMountPoint(mountPoint_); ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int status = 0;
        if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
            daemon_ = -1;
            missing_ = "the FUSE passthrough did not start (no fuse or fusermount?)";
            return;
        }
    }
    if (!IsMountPoint(mountPoint_))
        missing_ = "the FUSE passthrough did not mount within five seconds";
}

// The unmount is tried again while calls that waited on the volume drain (a busy mount
// refuses it), then done lazily; the daemon ends with its mount.
HangingVolume::~HangingVolume()
{
    Answer();
    if (daemon_ <= 0)
        return;
    for (int round = 0; round < 60 && IsMountPoint(mountPoint_); ++round) {
        if (RunProgram({"fusermount3", "-u", mountPoint_}) != 0)
            RunProgram({"fusermount", "-u", mountPoint_});
        if (IsMountPoint(mountPoint_))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (IsMountPoint(mountPoint_))
        RunProgram({"fusermount3", "-uz", mountPoint_});
    for (int round = 0; round < 250; ++round) {
        int status = 0;
        if (::waitpid(daemon_, &status, WNOHANG) == daemon_)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(daemon_, SIGKILL);
    ::waitpid(daemon_, nullptr, 0);
}

void HangingVolume::Hang()
{
    std::ofstream(flag_).put('1');
}

void HangingVolume::Answer()
{
    ::unlink(flag_.c_str());
}

}  // namespace testsupport
