// The window system's start around the application object: the session-bus address is set
// only while no bus is running (no address, no bus socket; a launcher on the PATH is not
// waited for), and the environment is the one the program was given again once the start is
// over. The icon the start's style draws for the menu bar's extension button.
#include "platform/pm/appstart.h"

#include <QImage>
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
                                           Case{"a launcher on the PATH", Given::Launcher, "disabled:"}),
                         CaseName);

// Both forms of the icon are drawn, 16 pels square, with something on them.
TEST(StartStyle, DrawsTheExtensionButtonsIcon)
{
    for (bool vertical : {false, true}) {
        const QIcon icon = pm::ExtensionIcon(vertical);
        ASSERT_FALSE(icon.isNull()) << (vertical ? "vertical" : "horizontal");
        const QImage image = icon.pixmap(16, 16).toImage();
        ASSERT_EQ(image.size(), QSize(16, 16));
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += qAlpha(image.pixel(x, y)) != 0;
        EXPECT_GT(drawn, 10) << (vertical ? "vertical" : "horizontal");
    }
}

}  // namespace
