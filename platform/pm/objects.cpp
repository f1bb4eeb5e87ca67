// Desktop objects: a file stands for an object whose default view is the user's default
// application for it, opened through xdg-open. The path reaches xdg-open as one argument of
// its own, never through a shell; a failure it reports when it ends goes to the handler the
// program set. Serves WinQueryObject, WinSetObjectData and WinSetObjectOpenFailed.
#include "platform/pmdrag.h"

#include "platform/dos/dosint.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

struct Objects {
    std::mutex lock;
    std::map<HOBJECT, std::pair<std::string, std::string>> paths;  // the drive form, the host path
    HOBJECT next = 1;
};

std::atomic<ObjectOpenFailed> openFailed{nullptr};

Objects& Table()
{
    static Objects objects;
    return objects;
}

// Starts xdg-open on the file and reaps it on a thread of its own, which tells the handler
// when it failed.
bool OpenWithDefaultApplication(const std::string& path, const std::string& hostPath)
{
    const char* program = "xdg-open";
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(hostPath.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    std::thread([child, path] {
        int status = 0;
        if (waitpid(child, &status, 0) != child)
            return;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 4;
        if (const ObjectOpenFailed handler = openFailed.load(); code != 0 && handler != nullptr)
            handler(path, code);
    }).detach();
    return true;
}

}  // namespace

HOBJECT WinQueryObject(const std::string& path)
{
    dos::ResolvedPath resolved;
    if (dos::ResolvePath(path, dos::Lookup::Existing, resolved) != NO_ERROR)
        return 0;
    Objects& objects = Table();
    std::lock_guard guard(objects.lock);
    const HOBJECT object = objects.next++;
    objects.paths[object] = {path, resolved.hostPath};
    return object;
}

BOOL WinSetObjectData(HOBJECT object, const std::string& setup)
{
    std::string path;
    std::string hostPath;
    {
        Objects& objects = Table();
        std::lock_guard guard(objects.lock);
        auto found = objects.paths.find(object);
        if (found == objects.paths.end())
            return FALSE;
        path = found->second.first;
        hostPath = found->second.second;
    }
    // Keys are separated by ";"; only the default view is something this desktop can open.
    std::size_t start = 0;
    while (start <= setup.size()) {
        std::size_t end = setup.find(';', start);
        if (end == std::string::npos)
            end = setup.size();
        if (setup.compare(start, end - start, "OPEN=DEFAULT") == 0)
            return OpenWithDefaultApplication(path, hostPath) ? TRUE : FALSE;
        start = end + 1;
    }
    return TRUE;
}

void WinSetObjectOpenFailed(ObjectOpenFailed handler)
{
    openFailed = handler;
}
