// SplQueryDevice over CUPS: the printer's device URI comes from `lpstat -v NAME` (run without
// a shell, the name one argument of its own); a parallel, serial, USB-class device or file
// URI gives a local path, shown on the drive that holds it. Serves SplQueryDevice.
#include "platform/pmspl.h"

#include "platform/dos/dosint.h"

#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The output of `lpstat -v printer`, "" when it cannot run or fails.
std::string LpstatDevice(const std::string& printer)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const char* program = "lpstat";
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>("-v"), const_cast<char*>(printer.c_str()),
                          nullptr};
    pid_t child = 0;
    const int started = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    if (started == 0) {
        char chunk[512];
        ssize_t got;
        while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0 && output.size() < 65536)
            output.append(chunk, std::size_t(got));
    }
    close(pipeFds[0]);
    int status = 0;
    if (started != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    return output;
}

// "device for NAME: URI" -> the local path of the URI, "" for a network one.
std::string LocalDevicePath(const std::string& output, const std::string& printer)
{
    const std::string prefix = "device for " + printer + ": ";
    const std::size_t at = output.find(prefix);
    if (at == std::string::npos)
        return "";
    std::string uri = output.substr(at + prefix.size());
    uri = uri.substr(0, uri.find('\n'));
    for (const char* scheme : {"parallel:", "serial:", "file:"}) {
        if (uri.rfind(scheme, 0) != 0)
            continue;
        std::string path = uri.substr(std::strlen(scheme));
        if (path.rfind("//", 0) == 0)
            path = path.substr(2);
        path = path.substr(0, path.find('?'));
        return path.empty() || path[0] != '/' ? "" : path;
    }
    return "";
}

}  // namespace

ULONG SplQueryDevice(const char*, const char* printer, ULONG level, void* buffer, ULONG bufferSize, ULONG* needed)
{
    if (printer == nullptr || *printer == '\0' || needed == nullptr || level != 3)
        return NERR_DestNotFound;
    const std::string output = LpstatDevice(printer);
    if (output.empty())
        return NERR_DestNotFound;
    const std::string host = LocalDevicePath(output, printer);
    const std::string address = host.empty() ? "" : dos::DriveFormOf(host);
    const std::string name = printer;
    *needed = ULONG(sizeof(PRDINFO3) + name.size() + 1 + address.size() + 1);
    if (buffer == nullptr || bufferSize < *needed)
        return NERR_BufTooSmall;
    auto* info = new (buffer) PRDINFO3;
    char* strings = static_cast<char*>(buffer) + sizeof(PRDINFO3);
    std::memcpy(strings, name.c_str(), name.size() + 1);
    info->pszPrinterName = strings;
    strings += name.size() + 1;
    std::memcpy(strings, address.c_str(), address.size() + 1);
    info->pszLogAddr = strings;
    return 0;
}
