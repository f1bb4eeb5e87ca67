// What the window system's start does around the making of the application object, so that
// the first window shows sooner: the font configuration is loaded on a thread of its own while
// the display connection is made, and where no session bus can exist the bus library is told
// so at once instead of trying to launch one.
// Serves: EnsureWindowSystem (anchor.cpp).
#include "platform/pm/appstart.h"

#include <QAccessible>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pm {
namespace {

constexpr const char* kBusVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address no bus library can open: the connection fails at once.
constexpr const char* kNoBus = "disabled:";

std::thread fontConfiguration;
bool busAddressSet = false;

bool IsOwnSocket(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

// The bus library tries the launcher in its own installation directory first, then along PATH.
bool LauncherPresent()
{
    std::string path = "/usr/bin:";
    if (const char* search = std::getenv("PATH"); search != nullptr)
        path += search;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string dir = path.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/dbus-launch").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The accessibility bridge asks for the session bus when the first widget gets its text. With
// no address given, no bus socket in the runtime directory and no launcher to start one, the
// bus library would still fork to try the launcher along the whole PATH while the window
// thread waits; the answer (no bus) is the same.
bool NoSessionBusPossible()
{
    if (const char* address = std::getenv(kBusVariable); address != nullptr && *address != '\0')
        return false;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        if (IsOwnSocket(std::string(runtime) + "/bus"))
            return false;
    }
    return !LauncherPresent();
}

}  // namespace

void PrepareApplicationStart()
{
    // Before any other thread runs, since the environment is changed.
    if (NoSessionBusPossible()) {
        ::setenv(kBusVariable, kNoBus, 1);
        busAddressSet = true;
    }
    // Parsing the font configuration takes a few milliseconds that the first text would
    // otherwise wait for; the library keeps one configuration whichever thread loads it.
    fontConfiguration = std::thread([] { FcInit(); });
}

void FinishApplicationStart()
{
    if (busAddressSet) {
        // The bridge makes its one bus connection now, then the programs this one starts get
        // the environment it was given.
        QAccessible::isActive();
    }
    // Joined before the environment changes again; by now the thread has long finished.
    if (fontConfiguration.joinable())
        fontConfiguration.join();
    if (busAddressSet) {
        ::unsetenv(kBusVariable);
        busAddressSet = false;
    }
}

}  // namespace pm
