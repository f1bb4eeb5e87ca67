// What the window system's start does around the making of the application object, so that
// the first window shows sooner: the font configuration is loaded on a thread of its own while
// the display connection is made, and where no session bus can exist the bus library is told
// so at once instead of trying to launch one; the style draws the one icon whose picture
// file would load every picture plugin.
// Serves: EnsureWindowSystem (anchor.cpp).
#include "platform/pm/appstart.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>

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

// The accessibility bridge asks for the session bus when the first widget gets its text. With
// no address given and no bus socket in the runtime directory, no bus is running: the bus
// library would fork to try its launcher along the whole PATH while the window thread waits,
// and where dbus-launch is installed it would start a bus of this program's own, about a
// fifth of a start. The window comes first; the programs this one starts get the environment
// it was given, and may still launch a bus for themselves.
bool NoSessionBusRunning()
{
    if (const char* address = std::getenv(kBusVariable); address != nullptr && *address != '\0')
        return false;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        if (IsOwnSocket(std::string(runtime) + "/bus"))
            return false;
    }
    return true;
}

// The menu bar's extension button (shown only when the menus do not fit) asks the style for
// its icon as the bar is made. The style's own icon is a picture file, and reading one makes
// Qt load every picture plugin it has (GIF, ICO, JPEG and their libraries) to ask each
// whether it reads the file: milliseconds of the start. The icon is drawn here instead.
class StartStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
            return ExtensionIcon(icon == SP_ToolBarVerticalExtensionButton);
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

}  // namespace

void PrepareApplicationStart()
{
    // Before any other thread runs, since the environment is changed.
    if (NoSessionBusRunning()) {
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

QIcon ExtensionIcon(bool vertical)
{
    // Two chevrons pointing on, as the style's own picture has them, 16 pels square.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    if (vertical) {
        painter.translate(16, 0);
        painter.rotate(90);
    }
    for (int x : {4, 9}) {
        const QPointF chevron[] = {QPointF(x, 4), QPointF(x + 3.5, 8), QPointF(x, 12)};
        painter.drawPolyline(chevron, 3);
    }
    painter.end();
    return QIcon(picture);
}

void InstallStartStyle()
{
    QApplication::setStyle(new StartStyle);
}

}  // namespace pm
