// The GVfs session (see gvfssession.h). The bus's programs (gvfsd, gvfsd-fuse, gvfsd-sftp)
// inherit the environment dbus-run-session was started with, so the agent's socket and the
// runtime directory are set in this process before it starts, and put back when it goes.
#include "tests/support/gvfssession.h"
#include "tests/support/hangingvolume.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace testsupport {
namespace {

// Sets up a private GVfs session for a test by starting an ssh-agent and then a session bus, each
// as a child process with its own log in the work directory. The constructor records the
// environment, checks the needed programs and runs the two start steps in order; a failed step
// leaves its reason in missing_ and stops the rest. The children report readiness through files, a
// socket and two one-line text files, which are polled with a time limit. The destructor undoes
// whatever was reached, using process ids above zero as the sign that something was started.
bool Exists(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// The name is pasted into a shell command, so callers pass plain program names.
bool OnPath(const std::string& program)
{
    return RunProgram({"sh", "-c", "command -v " + program + " >/dev/null"}) == 0;
}

// Keeps "unset" apart from "set but empty", because PutBack must remove the variable in the first
// case and restore an empty one in the second.
void Remember(const char* name, bool& had, std::string& value)
{
    const char* current = std::getenv(name);
    had = current != nullptr;
    value = had ? current : "";
}

void PutBack(const char* name, bool had, const std::string& value)
{
    if (had)
        ::setenv(name, value.c_str(), 1);
    else
        ::unsetenv(name);
}

// Returns without waiting; the caller owns the child and must reap it. A failed exec shows only as
// exit status 127, so callers watch for what the program should produce.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& log)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execvp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Waits up to five seconds for a file to hold a line.
std::string FirstLine(const std::string& path)
{
    for (int round = 0; round < 250; ++round) {
        std::ifstream file(path);
        std::string line;
        // getline also accepts a last line without its newline, but then sets end-of-file and
        // good() is false. A half-written line is therefore read again on the next round.
        if (std::getline(file, line) && !line.empty() && file.good())
            return line;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

}  // namespace

GvfsSession::GvfsSession(const std::string& work, const std::string& key) : work_(work), runtime_(work + "/run")
{
    // Recorded before the first early return: the destructor puts the variables back on every
    // path, and with the had flags still false it would unset them.
    Remember("XDG_RUNTIME_DIR", hadRuntime_, oldRuntime_);
    Remember("DBUS_SESSION_BUS_ADDRESS", hadBus_, oldBus_);
    Remember("SSH_AUTH_SOCK", hadAgent_, oldAgent_);
    if (!Exists("/usr/libexec/gvfsd") || !Exists("/usr/libexec/gvfsd-sftp") || !Exists("/usr/libexec/gvfsd-fuse") ||
        !OnPath("gio")) {
        missing_ = "gvfs, gvfs-backends or gvfs-fuse is not installed";
        return;
    }
    if (!OnPath("dbus-run-session") || !OnPath("ssh-agent") || !OnPath("ssh-add")) {
        missing_ = "dbus or the ssh agent is not installed";
        return;
    }
    if (!Exists("/dev/fuse")) {
        missing_ = "no /dev/fuse on this machine";
        return;
    }
    ::mkdir(work_.c_str(), 0700);
    // An existing directory counts as failure too, so each session needs a work directory without
    // an earlier "run".
    if (::mkdir(runtime_.c_str(), 0700) != 0) {
        missing_ = "cannot make the session's runtime directory";
        return;
    }
    if (StartAgent(key))
        StartBus();
}

bool GvfsSession::StartAgent(const std::string& key)
{
    const std::string socket = work_ + "/agent.sock";
    // With -D the agent stays in the foreground, so agent_ is the process the destructor has to
    // end.
    agent_ = Spawn({"ssh-agent", "-D", "-a", socket}, work_ + "/agent.log");
    for (int round = 0; round < 250 && !Exists(socket); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::setenv("SSH_AUTH_SOCK", socket.c_str(), 1);
    // ssh-add finds the agent through SSH_AUTH_SOCK, which is why the variable is set just before.
    if (!Exists(socket) || RunProgram({"ssh-add", "-q", key}) != 0) {
        missing_ = "the ssh agent did not take the key (see " + work_ + "/agent.log)";
        return false;
    }
    return true;
}

bool GvfsSession::StartBus()
{
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The session's one program writes the bus's address and its own process id, then sleeps
    // until the test ends it; dbus-run-session then ends the bus and its programs.
    const std::string address = work_ + "/bus.address";
    const std::string sleeper = work_ + "/bus.sleeper";
    // The word after the script becomes $0, so address is $1 and sleeper is $2. exec keeps the
    // shell's process id, so the number written from $$ is also that of sleep. The id is written
    // before the address: once the address can be read, the id is there as well.
    session_ = Spawn({"dbus-run-session", "--", "sh", "-c",
                      "echo \"$$\" > \"$2\"; echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$1\"; exec sleep 600", "sh",
                      address, sleeper},
                     work_ + "/bus.log");
    const std::string bus = FirstLine(address);
    const std::string pid = FirstLine(sleeper);
    // Stored before the address is checked, so the destructor can end the sleeper even when this
    // start fails.
    if (!pid.empty())
        sleeper_ = static_cast<pid_t>(std::stol(pid));
    if (bus.empty()) {
        missing_ = "dbus-run-session gave no session bus (see " + work_ + "/bus.log)";
        return false;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    return true;
}

GvfsSession::~GvfsSession()
{
    // The sleeper is no child of this process and cannot be waited for here; its end is seen
    // through session_.
    if (sleeper_ > 0)
        ::kill(sleeper_, SIGTERM);
    if (session_ > 0) {
        int status = 0;
        bool ended = false;
        // waitpid with WNOHANG gives 0 while the child runs. After 250 rounds of 20 ms, five
        // seconds, the session is killed instead.
        for (int round = 0; round < 250 && !ended; ++round) {
            ended = ::waitpid(session_, &status, WNOHANG) == session_;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended) {
            ::kill(session_, SIGKILL);
            ::waitpid(session_, nullptr, 0);
        }
    }
    // gvfsd-fuse leaves with the bus; should it linger, its view must not outlive the test.
    for (int round = 0; round < 100 && IsMountPoint(View()); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // -z detaches the view even while something still uses it.
    if (IsMountPoint(View()))
        RunProgram({"fusermount3", "-u", "-z", View()});
    if (agent_ > 0) {
        ::kill(agent_, SIGTERM);
        ::waitpid(agent_, nullptr, 0);
    }
    // Put back last, after the session's processes have been dealt with.
    PutBack("XDG_RUNTIME_DIR", hadRuntime_, oldRuntime_);
    PutBack("DBUS_SESSION_BUS_ADDRESS", hadBus_, oldBus_);
    PutBack("SSH_AUTH_SOCK", hadAgent_, oldAgent_);
}

}  // namespace testsupport
