// The window system's start around the application object: the session-bus address is set
// only while no bus can be reached in any way, and the environment is the one the program was
// given again once the start is over.
#include "platform/pm/appstart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* kBus = "DBUS_SESSION_BUS_ADDRESS";

// Keeps a variable as it was and puts it back at the end of the test.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name)) {
            had_ = true;
            value_ = value;
        }
    }
    ~SavedVariable()
    {
        if (had_)
            ::setenv(name_, value_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string value_;
};

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? "(unset)" : value;
}

enum class Given { Nothing, Address, BusSocket, Launcher };

struct Case {
    const char* name;
    Given given;
    std::string duringStart;  // the address between the two calls
};

class AppStart : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ostrel-appstart-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_EQ(mkdir((dir_ + "/bin").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((dir_ + "/run").c_str(), 0700), 0);
        ::unsetenv(kBus);
        ::setenv("PATH", (dir_ + "/bin").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
    }
    void TearDown() override
    {
        if (socket_ >= 0)
            close(socket_);
        unlink((dir_ + "/run/bus").c_str());
        unlink((dir_ + "/bin/dbus-launch").c_str());
        rmdir((dir_ + "/run").c_str());
        rmdir((dir_ + "/bin").c_str());
        rmdir(dir_.c_str());
    }

    void MakeBusSocket()
    {
        socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = dir_ + "/run/bus";
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    void MakeLauncher()
    {
        const std::string path = dir_ + "/bin/dbus-launch";
        std::ofstream(path) << "#!/bin/sh\nexit 1\n";
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }

    std::string dir_;
    int socket_ = -1;
    SavedVariable bus_{kBus};
    SavedVariable path_{"PATH"};
    SavedVariable runtime_{"XDG_RUNTIME_DIR"};
};

TEST_P(AppStart, SetsTheBusAddressOnlyWhenNoBusCanBeReachedAndGivesTheEnvironmentBack)
{
    const Case& c = GetParam();
    if (c.given == Given::Nothing && access("/usr/bin/dbus-launch", X_OK) == 0)
        GTEST_SKIP() << "dbus-launch is installed in /usr/bin, where the bus library looks first";
    switch (c.given) {
    case Given::Nothing: break;
    case Given::Address: ::setenv(kBus, "unix:path=/run/user/0/bus", 1); break;
    case Given::BusSocket: MakeBusSocket(); break;
    case Given::Launcher: MakeLauncher(); break;
    }
    const std::string before = Variable(kBus);
    pm::PrepareApplicationStart();
    EXPECT_EQ(Variable(kBus), c.duringStart) << c.name;
    pm::FinishApplicationStart();
    EXPECT_EQ(Variable(kBus), before) << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    switch (info.param.given) {
    case Given::Nothing: return "Nothing";
    case Given::Address: return "Address";
    case Given::BusSocket: return "BusSocket";
    case Given::Launcher: return "Launcher";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Cases, AppStart,
                         ::testing::Values(Case{"no address, no bus socket, no launcher", Given::Nothing, "disabled:"},
                                           Case{"an address given", Given::Address, "unix:path=/run/user/0/bus"},
                                           Case{"the runtime directory's bus socket", Given::BusSocket, "(unset)"},
                                           Case{"a launcher on the PATH", Given::Launcher, "(unset)"}),
                         CaseName);

}  // namespace
