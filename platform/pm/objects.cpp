// Desktop objects: a file stands for an object whose default view is the user's default
// application for it, opened through xdg-open. The path reaches xdg-open as one argument of
// its own, never through a shell. Serves WinQueryObject and WinSetObjectData.
#include "platform/pmdrag.h"

#include "platform/dos/dosint.h"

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
    std::map<HOBJECT, std::string> hostPaths;
    HOBJECT next = 1;
};

Objects& Table()
{
    static Objects objects;
    return objects;
}

// Starts xdg-open on the file and reaps it on a thread of its own.
bool OpenWithDefaultApplication(const std::string& hostPath)
{
    const char* program = "xdg-open";
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(hostPath.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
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
    objects.hostPaths[object] = resolved.hostPath;
    return object;
}

BOOL WinSetObjectData(HOBJECT object, const std::string& setup)
{
    std::string hostPath;
    {
        Objects& objects = Table();
        std::lock_guard guard(objects.lock);
        auto found = objects.hostPaths.find(object);
        if (found == objects.hostPaths.end())
            return FALSE;
        hostPath = found->second;
    }
    // Keys are separated by ";"; only the default view is something this desktop can open.
    std::size_t start = 0;
    while (start <= setup.size()) {
        std::size_t end = setup.find(';', start);
        if (end == std::string::npos)
            end = setup.size();
        if (setup.compare(start, end - start, "OPEN=DEFAULT") == 0)
            return OpenWithDefaultApplication(hostPath) ? TRUE : FALSE;
        start = end + 1;
    }
    return TRUE;
}
