// The DOS box stand-in: its socket, one hand-over at a time, the command run in the host shell
// and the "not ready" answer while it runs, its terminal window and its switch-list entry.
#include "platform/dosbox/dosboxserver.h"

#include "platform/cmdproc.h"
#include "platform/dos/dosboxwire.h"
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "platform/pmshl.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dosbox {
namespace {

// HandOverLines refuses a hand-over in which any line does not begin with this character and a
// space.
constexpr char kLineMark = '\x80';
constexpr const char* kTitle = "DOS";
constexpr int kPollInterval = 200;  // ms between looks at the running command
constexpr APIRET kMalformed = ERROR_INVALID_PARAMETER;

// Set in a signal handler and read by the loop in RunDosBox, hence the volatile sig_atomic_t.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    // The handler only sets the flag; removing the switch entry and the socket is left to the
    // normal path at the end of RunDosBox.
    stopRequested = 1;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsDriveLine(const std::string& line)
{
    // Exactly a letter and a colon, such as "d:". Anything longer, such as "D:\X", is taken as a
    // command.
    return line.size() == 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0]));
}

bool IsCdLine(const std::string& line)
{
    // The space is required, so a bare "CD" is not matched and PlanHandOver keeps it as a command.
    return line.size() >= 3 && Upper(line.substr(0, 3)) == "CD ";
}

// The directory a CD names, made absolute on the box's drive.
std::string CdTarget(const std::string& argument, const BoxState& state)
{
    if (!argument.empty() && argument[0] == '\\')
        return argument;
    // "LIB" in "\SRC" gives "\SRC\LIB", and in "\" gives "\LIB" without a doubled backslash. The
    // directory must not be empty, because its last character is read.
    std::string base = state.directory;
    if (base.back() != '\\')
        base += '\\';
    return base + argument;
}

void SendAnswer(int fd, APIRET code)
{
    // Low byte first: a code of 0x0102 goes out as 02 01. MSG_NOSIGNAL keeps a client that has
    // already left from raising SIGPIPE.
    const unsigned char answer[2] = {static_cast<unsigned char>(code & 0xFF), static_cast<unsigned char>(code >> 8)};
    send(fd, answer, sizeof answer, MSG_NOSIGNAL);
}

// ---------------------------------------------------------------------------------------
// The socket.

// Another box of this user already answering there keeps this one from starting; a socket
// left by a box that ended is replaced.
int ListenOnDevice(const std::string& path)
{
    sockaddr_un address{};
    // The path must leave room for its terminating zero, which the copy below includes.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    // A successful connect proves that a live box is listening; the file of an ended box refuses
    // the connection.
    if (probe >= 0 && connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        close(probe);
        std::fprintf(stderr, "ostreldos: a DOS box is already running (%s)\n", path.c_str());
        return -1;
    }
    if (probe >= 0)
        close(probe);
    // bind fails on a path that already exists, so the leftover file has to go first.
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The mask gives the socket file no access for group or others from the moment bind creates
    // it. It is restored at once because it holds for the whole process and is inherited by the
    // commands.
    const mode_t previous = umask(077);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(previous);
    if (!bound || listen(fd, 4) != 0) {
        std::fprintf(stderr, "ostreldos: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

bool ReceiveHandOver(int fd, std::string* text)
{
    // One byte more than the limit, so that an overlong message shows as a count above it instead
    // of being cut unnoticed. A SOCK_SEQPACKET socket keeps message boundaries, so one recv takes
    // the whole hand-over.
    std::string buffer(dos::kDosBoxMessageMax + 1, '\0');
    const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
    if (got <= 0 || static_cast<std::size_t>(got) > dos::kDosBoxMessageMax)
        return false;
    buffer.resize(static_cast<std::size_t>(got));
    *text = std::move(buffer);
    return true;
}

// ---------------------------------------------------------------------------------------
// Running a command.

pid_t StartCommand(const Planned& plan)
{
    std::printf("\n%s>%s\n", plan.shownDirectory.c_str(), plan.command.c_str());
    // Flushed before the fork so that the prompt line appears ahead of the command's own output.
    std::fflush(stdout);
    const pid_t child = fork();
    // The parent returns here, with -1 when fork failed; StillRunning treats that as no command.
    if (child != 0)
        return child;
    // Until exec the child would still have RequestStop as its handler, and Ctrl+C would merely
    // set its own copy of the flag.
    signal(SIGINT, SIG_DFL);
    if (chdir(plan.hostDirectory.c_str()) != 0)
        _exit(127);
    execl("/bin/sh", "sh", "-c", plan.command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// More than a query: it collects an ended child, resets the pid to -1 and prints the ready line,
// once per command. Both the main loop and AnswerHandOver call it with the same pid.
bool StillRunning(pid_t& child)
{
    if (child <= 0)
        return false;
    int status = 0;
    // Zero means still running. The child's pid and an error both count as ended, so the box
    // cannot stay "not ready" over a child it can no longer wait for.
    if (waitpid(child, &status, WNOHANG) == 0)
        return true;
    child = -1;
    std::printf("\n%s ready.\n", kTitle);
    std::fflush(stdout);
    return false;
}

void AnswerHandOver(int connection, BoxState& state, pid_t& child)
{
    std::string text;
    // Another user's connection is dropped before anything is read from it, and neither case gets
    // an answer.
    if (!dos::PeerIsThisUser(connection) || !ReceiveHandOver(connection, &text))
        return;
    // Checked again here because the command may have ended since the main loop last looked.
    if (StillRunning(child))
        return SendAnswer(connection, ERROR_NOT_READY);
    std::vector<std::string> lines;
    if (!HandOverLines(text, &lines))
        return SendAnswer(connection, kMalformed);
    // PlanHandOver changes the state as it reads the lines, so it works on a copy. A refused
    // hand-over leaves the box's drive and directory as they were.
    BoxState next = state;
    Planned plan;
    if (APIRET rc = PlanHandOver(lines, next, &plan); rc != NO_ERROR)
        return SendAnswer(connection, rc);
    state = next;
    // The answer says that the hand-over was accepted, not how the command ends; it goes out
    // before the command starts.
    SendAnswer(connection, NO_ERROR);
    // A hand-over of only drive and CD lines moves the box and starts nothing.
    if (!plan.command.empty()) {
        // A rooted path ("\SRC") and a bare drive ("D:") in the command are read against the
        // box's drive and directory, as the command processor reads them.
        DosSetDefaultDisk(ULONG(state.drive - 'A' + 1));
        DosSetCurrentDir(state.directory);
        // Translated after the drive and directory are set. StartCommand then shows and runs the
        // translated text.
        plan.command = HostCommand(plan.command);
        child = StartCommand(plan);
    }
}

// ---------------------------------------------------------------------------------------
// The window.

// Started from a launcher rather than a terminal, the box opens its own window titled "DOS".
void OpenOwnTerminal(const std::vector<std::string>& arguments)
{
    std::vector<std::string> terminals;
    if (const char* chosen = std::getenv("TERMINAL"); chosen != nullptr && chosen[0] != '\0')
        terminals.push_back(chosen);
    terminals.push_back("x-terminal-emulator");
    terminals.push_back("xterm");
    for (const std::string& terminal : terminals) {
        // execlp returns only on failure, so the loop moves on to the next terminal. "--here"
        // makes the box inside the new window run there instead of opening another one.
        execlp(terminal.c_str(), terminal.c_str(), "-T", kTitle, "-e", arguments[0].c_str(), "--here",
               static_cast<char*>(nullptr));
    }
}

HSWITCH AddSwitchEntry()
{
    SWCNTRL entry;
    entry.idProcess = getpid();
    std::snprintf(entry.szSwtitle, sizeof entry.szSwtitle, "%s", kTitle);
    return WinAddSwitchEntry(&entry);
}

}  // namespace

std::string HostCommand(const std::string& command)
{
    std::string out;
    // Each line is translated by itself and rejoined with a newline, so the shell runs them as
    // separate commands.
    for (const std::string& line : CmdSplitLines(command)) {
        if (!out.empty())
            out += '\n';
        out += CmdTranslateLine(line);
    }
    return out;
}

bool HandOverLines(const std::string& text, std::vector<std::string>* lines)
{
    lines->clear();
    // A zero byte may be missing or be the very last byte; text after it makes the hand-over
    // malformed.
    std::size_t end = text.find('\0');
    if (end == std::string::npos)
        end = text.size();
    else if (end + 1 != text.size())
        return false;
    std::size_t at = 0;
    while (at < end) {
        const std::size_t cr = text.find('\r', at);
        // A line is the mark, a space, the text, a space and CR. The minimum of three characters
        // before CR keeps one space from serving as both separators.
        if (cr == std::string::npos || cr > end || cr < at + 3 || text[at] != kLineMark || text[at + 1] != ' ' ||
            text[cr - 1] != ' ')
            return false;
        // For mark, space, "DIR", space, CR at offset 0, CR is at 6, so three characters are taken
        // from offset 2.
        lines->push_back(text.substr(at + 2, cr - 1 - (at + 2)));
        at = cr + 1;
    }
    return !lines->empty();
}

APIRET PlanHandOver(const std::vector<std::string>& lines, BoxState& state, Planned* plan)
{
    plan->command.clear();
    // Order matters: "D:", "CD SRC", "CD LIB" ends at "\SRC\LIB" on D, since a drive line goes
    // back to the root and each CD builds on the one before. Of several commands only the last is
    // kept.
    for (const std::string& line : lines) {
        if (IsDriveLine(line))
            state = BoxState{static_cast<char>(std::toupper(static_cast<unsigned char>(line[0]))), "\\"};
        else if (IsCdLine(line))
            state.directory = CdTarget(line.substr(3), state);
        else
            plan->command = line;
    }
    dos::ResolvedPath resolved;
    const std::string path = std::string(1, state.drive) + ":" + state.directory;
    if (APIRET rc = dos::ResolvePath(path, dos::Lookup::Existing, resolved); rc != NO_ERROR)
        return rc == ERROR_INVALID_DRIVE ? rc : ERROR_PATH_NOT_FOUND;
    struct stat status {};
    if (stat(resolved.hostPath.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return ERROR_PATH_NOT_FOUND;
    // Takes over the resolver's form of the path without drive letter and colon: "D:\SRC" gives
    // "\SRC".
    state.directory = resolved.drivePath.substr(2);
    plan->hostDirectory = resolved.hostPath;
    plan->shownDirectory = resolved.drivePath;
    // Longer than three characters, so "D:\" keeps its backslash while "D:\SRC\" loses it.
    if (plan->shownDirectory.size() > 3 && plan->shownDirectory.back() == '\\')
        plan->shownDirectory.pop_back();
    return NO_ERROR;
}

int RunDosBox(const std::vector<std::string>& arguments)
{
    const bool here = arguments.size() > 1 && arguments[1] == "--here";
    if (!here && !isatty(STDOUT_FILENO) && std::getenv("DISPLAY") != nullptr) {
        OpenOwnTerminal(arguments);
        // Reached only when no terminal could be started, since a successful exec replaces this
        // process.
        std::fprintf(stderr, "ostreldos: no terminal program found\n");
        return 1;
    }
    const int listening = ListenOnDevice(dos::DosBoxSocketPath());
    if (listening < 0)
        return 1;
    signal(SIGPIPE, SIG_IGN);
    signal(SIGINT, RequestStop);
    signal(SIGTERM, RequestStop);
    // The title sequence goes only to a terminal, so redirected output stays free of escape bytes.
    if (isatty(STDOUT_FILENO))
        std::printf("\033]0;%s\007", kTitle);
    std::printf("%s box ready: commands that Ostrel/PM sends to the DOS box run here. Ctrl+C ends it.\n", kTitle);
    std::fflush(stdout);
    const HSWITCH entry = AddSwitchEntry();
    BoxState state;
    pid_t child = -1;
    while (stopRequested == 0) {
        // Called for its effect: an ended command is collected and reported even when no hand-over
        // arrives.
        StillRunning(child);
        pollfd waiting{listening, POLLIN, 0};
        // A timeout gives 0 and a signal gives -1; both return to the loop condition, so a stop
        // request ends the box promptly.
        if (poll(&waiting, 1, kPollInterval) != 1)
            continue;
        const int connection = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        AnswerHandOver(connection, state, child);
        close(connection);
    }
    if (entry != 0)
        WinRemoveSwitchEntry(entry);
    close(listening);
    unlink(dos::DosBoxSocketPath().c_str());
    return 0;
}

}  // namespace dosbox
