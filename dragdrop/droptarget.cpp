// FindDropTarget: the window under the point, our own drive row and listing first, then the
// instance query, then the window titles of the DROPLIST entries in list order.
#include "dragdrop/droptarget.h"

#include "resources/messages.h"
#include "core/state.h"
#include "dragdrop/dropservices.h"
#include "files/listing.h"
#include "items/currentdir.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/pmwin.h"

namespace {

constexpr LONG kTextLength = 254;

std::string Trimmed(const std::string& text)
{
    return std::string(TrimBlanks(text));
}

// Up to 254 characters of the window's class name or title.
std::string ClassOf(HWND window)
{
    std::string name;
    WinQueryClassName(window, name);
    return name.substr(0, kTextLength);
}

std::string TitleOf(HWND window)
{
    std::string text;
    WinQueryWindowText(window, text);
    return Trimmed(text.substr(0, kTextLength));
}

// Our own drive row and listing: 56 with presetDestination set, else 0.
ULONG OwnTarget(POINTL point, RememberedDirectories remembered)
{
    AppState& app = App();
    const DropServices& services = DropServicesInUse();
    const MPARAM at = MPFROM2SHORT(USHORT(point.x), USHORT(point.y));
    if (Item* button = services.driveButtonAt ? services.driveButtonAt(at) : nullptr) {
        if (button->tag != TAG_PARENT) {
            app.presetDestination = DriveDropDirectory(char(button->tag), remembered);
            return DROP_OWN_DIRECTORY;
        }
    }
    if (Item* entry = services.entryAt ? services.entryAt(at) : nullptr) {
        if (entry->tag == TAG_DIRECTORY) {
            const char* name = ItemFileName(entry);
            app.presetDestination = app.currentPath + Trimmed(name != nullptr ? name : "");
            return DROP_OWN_DIRECTORY;
        }
    }
    return DROP_NO_TARGET;
}

}  // namespace

std::string DropEntryTitle(const std::string& entry)
{
    const auto tilde = entry.find('~');
    return tilde == std::string::npos ? entry : entry.substr(0, tilde);
}

std::string DropEntryCommand(const std::string& entry)
{
    const auto tilde = entry.find('~');
    return tilde == std::string::npos ? entry : entry.substr(tilde + 1);
}

LONG MatchDropWindowTitle(const std::string& title)
{
    const ItemList* list = App().dropWindowList;
    if (list == nullptr)
        return 0;
    for (const Item* entry = list->first; entry != nullptr; entry = entry->next) {
        const std::string part = DropEntryTitle(ItemName(entry));
        if (title.compare(0, part.size(), part) == 0)
            return entry->tag;
    }
    return 0;
}

std::string DriveDropDirectory(char letter, RememberedDirectories remembered)
{
    const AppState& app = App();
    const bool otherDrive = app.currentPath.empty() || app.currentPath[0] != letter;
    if (remembered == RememberedDirectories::Use && app.rememberDirectories && otherDrive)
        return DriveCurrentDirectory(letter);
    return std::string(1, letter) + ":\\";
}

DropTarget FindDropTarget(HWND client, POINTL point, RememberedDirectories remembered)
{
    AppState& app = App();
    POINTL desktop = point;
    WinMapWindowPoints(client, HWND_DESKTOP, &desktop, 1);
    DropTarget target;
    target.window = WinWindowFromPoint(HWND_DESKTOP, &desktop, TRUE);
    if (target.window == 0)
        return target;
    if (ClassOf(target.window) != "#1")
        target.window = WinQueryWindow(target.window, QW_PARENT);
    app.presetDestination.clear();
    if (target.window == 0)
        return target;
    if (target.window == app.frameWindow) {
        target.code = OwnTarget(point, remembered);
        if (target.code != DROP_NO_TARGET)
            return target;
    }
    if (WinSendMsg(target.window, DD_QUERY_INSTANCE, MPARAM(1), 0) != 0) {
        target.code = DROP_INSTANCE;
        return target;
    }
    const LONG tag = MatchDropWindowTitle(TitleOf(target.window));
    target.code = tag >= LONG(DROP_WINDOW_ENTRY) ? ULONG(tag) : DROP_NO_TARGET;
    return target;
}
