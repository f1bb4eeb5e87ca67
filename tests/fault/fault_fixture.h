// The fault tests' harness: faultdriver started as a child on the test's temporary drives and
// killed with SIGKILL at a random instant after it said "ready"; the runs per kill case
// (OSTREL_FAULT_RUNS, 10 unless set; tests/fault/fault-long.sh sets 100); snapshots of a tree's
// files with their contents, to compare after a kill; a reader of the profile file's lines;
// and the figures every case adds to (runs, faults, files compared, files lost), printed at
// the end of the program. Header only, shared by the fault tests.
#pragma once

#include "tests/support/tempdrives.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fault {

// ---------------------------------------------------------------------------------------
// Figures.

struct Figures {
    long runs = 0;       // driver runs killed or let finish inside a kill case
    long faults = 0;     // runs killed before the command had ended
    long compared = 0;   // files whose contents were compared after a fault
    long lost = 0;       // files neither whole at their source nor whole at their target
    long leftovers = 0;  // temporaries of ours found right after a kill (the next start removes them)
};

inline Figures& Totals()
{
    static Figures figures;
    return figures;
}

// Prints the totals once the program's tests have run.
class FiguresPrinter : public ::testing::Environment {
public:
    void TearDown() override
    {
        const Figures& f = Totals();
        std::printf("fault figures: %ld runs, %ld faults, %ld files compared, %ld lost, %ld temporaries left by a "
                    "kill and removed by the next start\n",
                    f.runs, f.faults, f.compared, f.lost, f.leftovers);
    }
};

inline int RunsPerCase()
{
    const char* text = std::getenv("OSTREL_FAULT_RUNS");
    const int runs = text != nullptr ? std::atoi(text) : 10;
    return runs > 0 ? runs : 10;
}

inline std::mt19937& Random()
{
    static std::mt19937 generator = [] {
        const char* text = std::getenv("OSTREL_FAULT_SEED");
        const unsigned seed = text != nullptr ? unsigned(std::strtoul(text, nullptr, 10)) : std::random_device{}();
        std::printf("fault seed: %u (OSTREL_FAULT_SEED repeats it)\n", seed);
        return std::mt19937(seed);
    }();
    return generator;
}

// ---------------------------------------------------------------------------------------
// Hostile names, and decoys named by their pieces: a command that split, trimmed or globbed a
// hostile name would reach a decoy.

struct Hostile {
    const char* what;
    std::string name;
};

inline const std::vector<Hostile>& HostileNames()
{
    static const std::vector<Hostile> names = {
        {"a line feed", "A\nB.TXT"},
        {"invalid UTF-8", "bad\xFF\xFEname"},
        {"blanks at both ends", "  both ends  "},
        {"255 bytes", std::string(251, 'L') + ".TXT"},
        {"command substitution", "$(touch PWNED)"},
        {"back quotes and a list", "`touch PWNED`;rm -rf KEEP"},
        {"quotes, pipe and redirection", "a'b\"c|d&e>f"},
        {"a wildcard", "*"},
        {"an option", "-rf"},
    };
    return names;
}

inline constexpr const char* kDecoys[] = {"A",    "B.TXT", "both ends", "KEEP",      "bad",
                                          "name", "a",     "f",         "PWNED.NOT", "rf"};

// ---------------------------------------------------------------------------------------
// The driver.

struct DriverRun {
    bool started = false;   // the child said "ready"
    bool killed = false;    // it died of the SIGKILL, before it ended on its own
    int exitCode = -1;      // when it ended on its own
    std::string output;     // what it wrote on stdout
    double readyToEnd = 0;  // seconds from "ready" to its end
};

class Driver {
public:
    // Starts faultdriver with the words; stderr goes to `errors` (a host path).
    Driver(const std::vector<std::string>& words, const std::string& errors)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeEnds[1], 1);
            const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0)
                ::dup2(err, 2);
            std::vector<char*> argv;
            std::string program = FAULT_DRIVER;
            argv.push_back(program.data());
            std::vector<std::string> copy = words;
            for (std::string& word : copy)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        out_ = pipeEnds[0];
    }
    ~Driver()
    {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    pid_t pid() const { return pid_; }

    // Whether the child has ended (it is left to Reap).
    bool Ended() const
    {
        siginfo_t info{};
        return ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
    }

    // Reads the child's output until it holds the word on a line of its own, or the time is up.
    bool WaitFor(const std::string& word, std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (run_.output.find(word + "\n") == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(int(left.count())))
                return false;
        }
        if (word == "ready")
            ready_ = std::chrono::steady_clock::now();
        return true;
    }

    // Kills the child now (when it still runs) and reaps it.
    DriverRun KillNow()
    {
        ::kill(pid_, SIGKILL);
        return Reap();
    }

    // Waits for the child's end.
    DriverRun Reap()
    {
        int status = 0;
        while (ReadSome(-1)) {
        }
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        run_.readyToEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - ready_).count();
        run_.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        run_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run_.started = run_.output.find("ready\n") != std::string::npos;
        return run_;
    }

private:
    // One read; false at the end of the output or when nothing came in time.
    bool ReadSome(int timeoutMs)
    {
        pollfd waiting{out_, POLLIN, 0};
        if (::poll(&waiting, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(out_, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        run_.output.append(buffer, size_t(got));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    DriverRun run_;
    std::chrono::steady_clock::time_point ready_ = std::chrono::steady_clock::now();
};

// Runs the driver to its end.
inline DriverRun RunDriver(const std::vector<std::string>& words, const std::string& errors)
{
    Driver driver(words, errors);
    driver.WaitFor("ready");
    return driver.Reap();
}

// Runs the driver and kills it `delay` after it said "ready"; counts the run and the fault.
inline DriverRun KillDriverAfter(const std::vector<std::string>& words, const std::string& errors,
                                 std::chrono::microseconds delay)
{
    Driver driver(words, errors);
    if (!driver.WaitFor("ready"))
        return driver.KillNow();
    std::this_thread::sleep_for(delay);
    DriverRun run = driver.KillNow();
    ++Totals().runs;
    if (run.killed)
        ++Totals().faults;
    return run;
}

// A random instant inside a run that lasted `length` seconds (a little past its end too, so
// that the end itself is hit now and then).
inline std::chrono::microseconds RandomInstant(double length)
{
    std::uniform_real_distribution<double> within(0.0, length * 1.1 + 0.001);
    return std::chrono::microseconds(long(within(Random()) * 1e6));
}

// ---------------------------------------------------------------------------------------
// Trees on disk.

// Every entry below a host directory, by its path relative to it: a file's contents, a link's
// target after "->", "<dir>" for a directory, "<other>" for the rest.
using Snapshot = std::map<std::string, std::string>;

inline void TakeSnapshot(const std::string& top, const std::string& relative, Snapshot& into)
{
    const std::string here = relative.empty() ? top : top + "/" + relative;
    DIR* directory = ::opendir(here.c_str());
    if (directory == nullptr)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string rel = relative.empty() ? name : relative + "/" + name;
        const std::string path = top + "/" + rel;
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            into[rel] = "<dir>";
            TakeSnapshot(top, rel, into);
        } else if (S_ISLNK(status.st_mode)) {
            char target[4096];
            const ssize_t got = ::readlink(path.c_str(), target, sizeof target);
            into[rel] = "->" + std::string(target, got > 0 ? size_t(got) : 0);
        } else if (S_ISREG(status.st_mode)) {
            into[rel] = testsupport::ReadFile(path);
        } else {
            into[rel] = "<other>";
        }
    }
    ::closedir(directory);
}

inline Snapshot SnapshotOf(const std::string& top)
{
    Snapshot snapshot;
    TakeSnapshot(top, "", snapshot);
    return snapshot;
}

// ---------------------------------------------------------------------------------------
// The profile file, read line by line as its writer writes it: "[APPLICATION]", KEY=hex:..
// or KEY="..." (a quote inside escaped with a backslash). Anything else is a line the writer
// never writes, so the file did not parse.

struct ProfileRead {
    bool parsed = true;
    std::string badLine;
    std::map<std::string, std::string> values;  // "APP/KEY" -> the value as written
};

inline ProfileRead ReadProfileLines(const std::string& text)
{
    ProfileRead read;
    std::string application;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            // The writer ends every line; a last line without its end is a file cut short.
            read.parsed = false;
            read.badLine = text.substr(at);
            return read;
        }
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']') {
            application = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t equals = line.find('=');
        bool good = equals != std::string::npos && equals > 0 && !application.empty();
        if (good) {
            const std::string value = line.substr(equals + 1);
            if (value.rfind("hex:", 0) == 0) {
                good =
                    value.find_first_not_of("0123456789abcdefABCDEF", 4) == std::string::npos && value.size() % 2 == 0;
            } else {
                good = value.size() >= 2 && value.front() == '"' && value.back() == '"';
                for (size_t i = 1; good && i + 1 < value.size(); ++i) {
                    if (value[i] == '\\')
                        ++i;
                    else if (value[i] == '"')
                        good = false;
                }
                // The closing quote must not be escaped.
                size_t slashes = 0;
                for (size_t i = value.size() - 1; good && i > 0 && value[i - 1] == '\\'; --i)
                    ++slashes;
                good = good && slashes % 2 == 0;
            }
            if (good)
                read.values[application + "/" + line.substr(0, equals)] = value;
        }
        if (!good) {
            read.parsed = false;
            read.badLine = line;
            return read;
        }
    }
    return read;
}

// The names in a host directory, "." and ".." left out.
inline std::vector<std::string> NamesIn(const std::string& directory)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// A fixture with drives C: and D: (and E: for a second volume) and the environment the
// driver needs: the profile and the help library on C:, the runtime directory in the tree.
class FaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives_.Ok());
        setenv("OSTREL_RUNTIME_DIR", (drives_.Root() + "/run").c_str(), 1);
        // The help library the destination chooser asks for, on C:.
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "OSTREL32.HLP"),
                                           ":panel id=3000 title=\"Choose Destination\"\nHelp.\n"));
        setenv("HELP", drives_.DriveRoot('C').c_str(), 1);
        setenv("OSTREL_PATH", "C:\\", 1);
        unsetenv("OSTREL_FAULT_START");
        setenv("HOME", (drives_.Root() + "/home").c_str(), 1);
        ::mkdir((drives_.Root() + "/home").c_str(), 0700);
        errors_ = drives_.Root() + "/driver-errors.txt";
    }

    std::string D(const std::string& relative) const { return drives_.Host('D', relative); }
    std::string ProfilePath() const { return drives_.Host('C', "OSTRELPM.INI"); }
    // What the driver wrote on stderr, for a failure message.
    std::string DriverErrors() const { return testsupport::ReadFile(errors_); }

    testsupport::TempDrives drives_{"CDE"};
    std::string errors_;
};

}  // namespace fault
