// DosStartSession and DosExecPgm: starting the user's terminal with a command processor, or
// another program, as independent processes that are reaped when they end. The terminal is
// chosen and its options for maximized and minimized windows are mapped here; the switch-list
// entries of running sessions are the window system's, told through the session watch.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "platform/dossession.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef OSTREL_BUILD_PROCESSOR
#define OSTREL_BUILD_PROCESSOR ""
#endif

namespace {

constexpr char kProcessorName[] = "ostrelcmd";

std::mutex watchLock;
SessionWatch watch;
std::atomic<ULONG> nextSession{1};

// The command files of running sessions, by device and inode: the old processors held theirs
// open, so that nothing could delete one under a running session.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};
std::mutex filesLock;
std::vector<FileIdentity> filesInUse;

FileIdentity IdentityOf(const std::string& hostPath)
{
    struct stat status {};
    if (::stat(hostPath.c_str(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino};
}

void HoldFile(const FileIdentity& file)
{
    std::lock_guard<std::mutex> hold(filesLock);
    filesInUse.push_back(file);
}

void ReleaseFile(const FileIdentity& file)
{
    std::lock_guard<std::mutex> hold(filesLock);
    for (auto it = filesInUse.begin(); it != filesInUse.end(); ++it) {
        if (it->device == file.device && it->inode == file.inode) {
            filesInUse.erase(it);
            return;
        }
    }
}

bool IsExecutable(const std::string& path)
{
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::access(path.c_str(), X_OK) == 0;
}

std::string OwnDirectory()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    std::string path(buffer, std::size_t(length));
    return path.substr(0, path.rfind('/'));
}

// OSTREL_PROCESSOR names another processor (tests); else the one beside the program, else the
// build tree's.
std::string ProcessorPath()
{
    if (const char* chosen = std::getenv("OSTREL_PROCESSOR"); chosen != nullptr && IsExecutable(chosen))
        return chosen;
    const std::string beside = OwnDirectory() + "/" + kProcessorName;
    if (IsExecutable(beside))
        return beside;
    return IsExecutable(OSTREL_BUILD_PROCESSOR) ? std::string(OSTREL_BUILD_PROCESSOR) : std::string();
}

std::string OnPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return IsExecutable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string list = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string candidate = list.substr(start, end - start);
        candidate = (candidate.empty() ? "." : candidate) + "/" + name;
        if (IsExecutable(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

// The words of $TERMINAL (it may carry options of its own), else the first terminal found.
std::vector<std::string> TerminalWords()
{
    std::vector<std::string> words;
    if (const char* chosen = std::getenv("TERMINAL"); chosen != nullptr) {
        std::string text = chosen;
        std::size_t start = 0;
        while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
            std::size_t end = text.find(' ', start);
            words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end;
        }
        if (!words.empty() && !OnPath(words[0]).empty())
            return words;
        words.clear();
    }
    for (const char* name : {"x-terminal-emulator", "xterm"}) {
        if (!OnPath(name).empty())
            return {name};
    }
    return {};
}

// The terminal's real program, through the alternatives' links.
std::string TerminalKind(const std::string& name)
{
    const std::string path = OnPath(name);
    char* real = ::realpath(path.c_str(), nullptr);
    std::string resolved = real != nullptr ? real : path;
    std::free(real);
    return resolved.substr(resolved.rfind('/') + 1);
}

// xterm and its wrappers take -maximized and -iconic; the rxvt family takes -iconic. Other
// terminals open a normal window.
void AddWindowOptions(std::vector<std::string>& words, USHORT control)
{
    const std::string kind = TerminalKind(words[0]);
    const bool xterm = kind == "xterm" || kind == "uxterm" || kind == "lxterm" || kind == "koi8rxterm";
    const bool rxvt = kind.rfind("rxvt", 0) == 0 || kind.rfind("urxvt", 0) == 0;
    if ((control & SSF_CONTROL_MAXIMIZE) != 0 && xterm)
        words.push_back("-maximized");
    if ((control & SSF_CONTROL_MINIMIZE) != 0 && (xterm || rxvt))
        words.push_back("-iconic");
}

bool HasDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The drive map as OSTREL_DRIVES gives it, so that the processor sees the program's drives.
std::string DriveMapText()
{
    std::string text;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const dos::Drive* drive = dos::FindDrive(letter);
        if (drive == nullptr || drive->hostRoot.find(',') != std::string::npos)
            continue;
        if (!text.empty())
            text += ',';
        text += std::string(1, letter) + "=" + drive->hostRoot;
    }
    return text;
}

std::string ExistingHostPath(const std::string& drivePath)
{
    dos::ResolvedPath resolved;
    if (dos::ResolvePath(drivePath, dos::Lookup::Existing, resolved) != NO_ERROR)
        return {};
    return resolved.hostPath;
}

// Where a session starts: the program's current directory when it inherits, else the root
// of drive C (the system drive), else the host's root.
std::string SessionDirectory(USHORT inherit)
{
    std::string directory;
    if (inherit == SSF_INHERTOPT_PARENT) {
        ULONG drive = 0;
        ULONG map = 0;
        std::string current;
        if (DosQueryCurrentDisk(&drive, &map) == NO_ERROR && DosQueryCurrentDir(0, current) == NO_ERROR)
            directory = ExistingHostPath(std::string(1, char('A' + drive - 1)) + ":\\" + current);
    } else {
        directory = ExistingHostPath("C:\\");
    }
    return directory.empty() ? "/" : directory;
}

struct Launch {
    std::vector<std::string> words;  // the program and its arguments
    std::string program;             // the file to run, "" to search the PATH for words[0]
    std::string argv0;               // the first word as the program sees it, "" for words[0]
    std::string directory;           // host directory to start in
    std::string drives;              // OSTREL_DRIVES for the child, "" to leave it
    bool quietInput = false;         // input from /dev/null
};

// The environment of the child: this process's, with OSTREL_DRIVES replaced when asked.
std::vector<std::string> ChildEnvironment(const Launch& launch)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!launch.drives.empty() && std::strncmp(*entry, "OSTREL_DRIVES=", 14) == 0)
            continue;
        environment.emplace_back(*entry);
    }
    if (!launch.drives.empty())
        environment.push_back("OSTREL_DRIVES=" + launch.drives);
    return environment;
}

// Forks and runs the launch in a session of its own; the answer is the process, or -1 with
// errno set when the program could not be run (the child reports its exec error through a
// pipe that closes on success). Everything the child needs is made before the fork: the
// program has other threads, so the child may only make async-signal-safe calls.
pid_t Spawn(const Launch& launch)
{
    const std::string program = launch.program.empty() ? OnPath(launch.words[0]) : launch.program;
    if (program.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& word : launch.words)
        argv.push_back(const_cast<char*>(word.c_str()));
    if (!launch.argv0.empty())
        argv[0] = const_cast<char*>(launch.argv0.c_str());
    argv.push_back(nullptr);
    const std::vector<std::string> environment = ChildEnvironment(launch);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const int input = launch.quietInput ? ::open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        if (input >= 0)
            ::close(input);
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0)
            (void)!::chdir("/");
        if (input >= 0)
            ::dup2(input, 0);
        ::execve(program.c_str(), argv.data(), envp.data());
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    if (input >= 0)
        ::close(input);
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return -1;
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == sizeof error) {
        ::waitpid(child, nullptr, 0);
        errno = error;
        return -1;
    }
    return child;
}

// The process is waited for on a thread of its own, so that it leaves no zombie behind and
// the watch hears of its end.
void Reap(pid_t child, std::uintptr_t token, bool watched, FileIdentity held = {})
{
    std::thread([child, token, watched, held] {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        if (held.inode != 0)
            ReleaseFile(held);
        if (!watched)
            return;
        std::lock_guard<std::mutex> hold(watchLock);
        if (watch.ended != nullptr)
            watch.ended(token);
    }).detach();
}

bool SessionLaunch(const STARTDATA* start, Launch& launch)
{
    const bool dos = EqualsIgnoringCase(start->PgmName, "COMMAND.COM");
    if (!dos && !EqualsIgnoringCase(start->PgmName, "CMD.EXE"))
        return false;
    if (start->PgmInputs.rfind("/C ", 0) != 0 && start->PgmInputs.rfind("/c ", 0) != 0)
        return false;
    const std::string processor = ProcessorPath();
    if (processor.empty())
        return false;
    std::vector<std::string> processorWords = {processor, dos ? "COMMAND.COM" : "CMD.EXE", "/C",
                                               start->PgmInputs.substr(3)};
    launch.directory = SessionDirectory(start->InheritOpt);
    launch.drives = DriveMapText();
    if (!HasDisplay()) {
        launch.words = processorWords;
        launch.program = processor;
        launch.quietInput = true;
        return true;
    }
    launch.words = TerminalWords();
    if (launch.words.empty())
        return false;
    AddWindowOptions(launch.words, start->PgmControl);
    if (!start->PgmTitle.empty()) {
        launch.words.push_back("-T");
        launch.words.push_back(start->PgmTitle);
    }
    launch.words.push_back("-e");
    launch.words.insert(launch.words.end(), processorWords.begin(), processorWords.end());
    return true;
}

}  // namespace

bool dos::CommandFileInUse(const struct stat& file)
{
    std::lock_guard<std::mutex> hold(filesLock);
    for (const FileIdentity& used : filesInUse) {
        if (used.device == file.st_dev && used.inode == file.st_ino)
            return true;
    }
    return false;
}

// =======================================================================================
// DosStartSession

std::string DosSessionCommandLine(const STARTDATA* start)
{
    Launch launch;
    if (start == nullptr || !SessionLaunch(start, launch))
        return {};
    std::string text;
    for (const std::string& word : launch.words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

void DosSetSessionWatch(const SessionWatch& newWatch)
{
    std::lock_guard<std::mutex> hold(watchLock);
    watch = newWatch;
}

APIRET DosStartSession(const STARTDATA* start, ULONG* sessionId, PID* process)
{
    if (start == nullptr || start->Length < 50 || start->TermQ != nullptr || start->Environment != nullptr)
        return ERROR_INVALID_PARAMETER;
    Launch launch;
    if (!SessionLaunch(start, launch))
        return ERROR_FILE_NOT_FOUND;
    const std::string commandFile = ExistingHostPath(start->PgmInputs.substr(3));
    if (commandFile.empty())
        return ERROR_FILE_NOT_FOUND;
    const FileIdentity held = IdentityOf(commandFile);
    HoldFile(held);
    // The entry is made before the terminal may end, so that the watch's end always follows
    // its start.
    std::unique_lock<std::mutex> hold(watchLock);
    const pid_t child = Spawn(launch);
    if (child < 0) {
        ReleaseFile(held);
        return ERROR_FILE_NOT_FOUND;
    }
    std::uintptr_t token = 0;
    const bool watched = watch.started != nullptr;
    if (watched)
        token = watch.started(PID(child), start->PgmTitle);
    hold.unlock();
    Reap(child, token, watched, held);
    if (sessionId != nullptr)
        *sessionId = nextSession++;
    if (process != nullptr)
        *process = PID(child);
    return NO_ERROR;
}

// =======================================================================================
// DosExecPgm

APIRET DosExecPgm(std::string& failingModule, ULONG execFlag, const std::string& arguments, const char* environment,
                  RESULTCODES* result, const std::string& programName)
{
    failingModule.clear();
    if (execFlag != EXEC_ASYNC || environment != nullptr)
        return ERROR_INVALID_FUNCTION;
    // The program's own file may lie on no drive of the map (a map without Z:); its first
    // command-line word is then the host path it was started by.
    std::string program = programName;
    dos::ResolvedPath resolved;
    if (dos::ResolvePath(programName, dos::Lookup::Existing, resolved) == NO_ERROR)
        program = resolved.hostPath;
    else if (programName.find('/') == std::string::npos)
        program.clear();
    else if (char* real = ::realpath(programName.c_str(), nullptr)) {
        // A relative host path is the host working directory's, which the program never changes.
        program = real;
        std::free(real);
    }
    if (!IsExecutable(program)) {
        failingModule = programName;
        return ERROR_FILE_NOT_FOUND;
    }
    // "first\0second\0\0": the words up to the empty one.
    Launch launch;
    std::size_t start = 0;
    while (start < arguments.size()) {
        const std::size_t end = arguments.find('\0', start);
        const std::string word = arguments.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (word.empty() && !launch.words.empty())
            break;
        launch.words.push_back(word);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (launch.words.empty())
        launch.words.push_back(program);
    launch.program = program;
    launch.directory = SessionDirectory(SSF_INHERTOPT_PARENT);
    const pid_t child = Spawn(launch);
    if (child < 0) {
        failingModule = programName;
        return ERROR_FILE_NOT_FOUND;
    }
    Reap(child, 0, false);
    if (result != nullptr) {
        result->codeTerminate = ULONG(child);
        result->codeResult = 0;
    }
    return NO_ERROR;
}
