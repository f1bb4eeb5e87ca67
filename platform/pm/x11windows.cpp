// Windows of other programs on an X11 desktop, reached through Qt's xcb connection: the
// top-level windows the switch list shows, and the title, process and existence of a foreign
// window handle (an X11 window id) for the window layer's hooks. Under any other platform
// (offscreen, Wayland without XWayland) there are no foreign windows.
#include "platform/pm/switchlist.h"
#include "platform/pm/utf8text.h"
#include "platform/pm/window.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Titles longer than this are not read in full: the switch list keeps 63 bytes of them.
constexpr uint32_t kTitleLongs = 256;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_connection_t* Connection()
{
    if (qApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* connection)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

struct Atoms {
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t compoundText = XCB_ATOM_NONE;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
};

const Atoms& AtomsOf(xcb_connection_t* connection)
{
    static const Atoms atoms = [connection] {
        const char* names[] = {"_NET_CLIENT_LIST", "_NET_WM_NAME", "UTF8_STRING",
                               "COMPOUND_TEXT",    "_NET_WM_PID",  "WM_STATE"};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i)
            cookies[i] = xcb_intern_atom(connection, 0, uint16_t(strlen(names[i])), names[i]);
        xcb_atom_t found[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i) {
            ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
            found[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        return Atoms{found[0], found[1], found[2], found[3], found[4], found[5]};
    }();
    return atoms;
}

ReplyPtr<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                            xcb_atom_t type, uint32_t longs)
{
    xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, longs);
    return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(connection, cookie, nullptr));
}

std::string PropertyBytes(const xcb_get_property_reply_t* reply)
{
    if (reply == nullptr || reply->format != 8)
        return "";
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       std::size_t(xcb_get_property_value_length(reply)));
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string result;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result += c;
        } else {
            result += static_cast<char>(0xC0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

// Compound text without its escape sequences (ESC, intermediates 0x20..0x2F, a final byte),
// read as Latin-1: exact for the Latin-1 titles that are the common case, readable otherwise.
std::string CompoundTextToUtf8(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x1b') {
            plain += text[i];
            continue;
        }
        while (i + 1 < text.size() && text[i + 1] >= 0x20 && text[i + 1] <= 0x2F)
            ++i;
        ++i;  // the final byte
    }
    return Latin1ToUtf8(plain);
}

// _NET_WM_NAME (UTF-8) first; Qt writes WM_NAME as compound text, xterm as Latin-1 STRING.
std::string TitleFrom(xcb_connection_t* connection, const xcb_get_property_reply_t* name,
                      const xcb_get_property_reply_t* legacy)
{
    const Atoms& atoms = AtomsOf(connection);
    std::string title = PropertyBytes(name);
    if (!title.empty())
        return pm::Utf8OrLatin1(title);
    if (legacy == nullptr)
        return "";
    std::string bytes = PropertyBytes(legacy);
    if (legacy->type == atoms.utf8String)
        return pm::Utf8OrLatin1(bytes);
    if (legacy->type == atoms.compoundText)
        return CompoundTextToUtf8(bytes);
    return Latin1ToUtf8(bytes);
}

std::string WindowTitle(xcb_connection_t* connection, xcb_window_t window)
{
    const Atoms& atoms = AtomsOf(connection);
    auto name = Property(connection, window, atoms.netWmName, atoms.utf8String, kTitleLongs);
    if (!PropertyBytes(name.get()).empty())
        return TitleFrom(connection, name.get(), nullptr);
    auto legacy = Property(connection, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kTitleLongs);
    return TitleFrom(connection, name.get(), legacy.get());
}

PID ProcessFrom(const xcb_get_property_reply_t* reply)
{
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply) < 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply));
}

PID WindowProcess(xcb_connection_t* connection, xcb_window_t window)
{
    auto reply = Property(connection, window, AtomsOf(connection).netWmPid, XCB_ATOM_CARDINAL, 1);
    return ProcessFrom(reply.get());
}

// The managed windows: the window manager's _NET_CLIENT_LIST when it keeps one.
std::vector<xcb_window_t> ClientList(xcb_connection_t* connection, xcb_window_t root)
{
    std::vector<xcb_window_t> windows;
    auto reply = Property(connection, root, AtomsOf(connection).clientList, XCB_ATOM_WINDOW, 4096);
    if (reply && reply->format == 32) {
        auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        windows.assign(ids, ids + xcb_get_property_value_length(reply.get()) / 4);
    }
    return windows;
}

// Without a window manager: the root's children that are mapped (not override-redirect menus
// and tooltips) or carry WM_STATE.
std::vector<xcb_window_t> MappedChildren(xcb_connection_t* connection, xcb_window_t root)
{
    std::vector<xcb_window_t> windows;
    ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Every question goes out before the first answer is read: one round trip for all.
    const xcb_atom_t wmState = AtomsOf(connection).wmState;
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_property_cookie_t> stateCookies;
    for (int i = 0; i < count; ++i) {
        attributeCookies.push_back(xcb_get_window_attributes(connection, children[i]));
        stateCookies.push_back(xcb_get_property(connection, 0, children[i], wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 1));
    }
    for (int i = 0; i < count; ++i) {
        ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, attributeCookies[i], nullptr));
        ReplyPtr<xcb_get_property_reply_t> state(xcb_get_property_reply(connection, stateCookies[i], nullptr));
        if (!attributes || attributes->override_redirect)
            continue;
        bool managed = state && state->type != XCB_ATOM_NONE;
        if (managed || attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            windows.push_back(children[i]);
    }
    return windows;
}

bool ForeignWindowExists(HWND hwnd)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return false;
    ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, hwnd), nullptr));
    return attributes != nullptr;
}

bool ForeignWindowText(HWND hwnd, std::string& text)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || !ForeignWindowExists(hwnd))
        return false;
    text = WindowTitle(connection, hwnd);
    return true;
}

bool ForeignWindowProcess(HWND hwnd, PID* process)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || process == nullptr || !ForeignWindowExists(hwnd))
        return false;
    *process = WindowProcess(connection, hwnd);
    return true;
}

// The chain of windows under a screen point, from the root's child down to the deepest.
bool WindowsAtPoint(LONG x, LONG y, std::vector<HWND>& chain)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return false;
    const xcb_window_t root = RootWindow(connection);
    xcb_window_t parent = root;
    for (int depth = 0; depth < 64; ++depth) {
        ReplyPtr<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, root, parent, int16_t(x), int16_t(y)), nullptr));
        if (!reply || reply->child == XCB_WINDOW_NONE)
            break;
        chain.push_back(reply->child);
        parent = reply->child;
    }
    return true;
}

bool HasWmState(xcb_connection_t* connection, xcb_window_t window)
{
    auto state = Property(connection, window, AtomsOf(connection).wmState, XCB_GET_PROPERTY_TYPE_ANY, 1);
    return state && state->type != XCB_ATOM_NONE;
}

// Up from the window to the first one with WM_STATE; without one, the root's child.
HWND ForeignClientOf(HWND hwnd)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return 0;
    const xcb_window_t root = RootWindow(connection);
    xcb_window_t window = xcb_window_t(hwnd);
    for (int depth = 0; depth < 64 && window != XCB_WINDOW_NONE && window != root; ++depth) {
        if (HasWmState(connection, window))
            return window;
        ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == root)
            return window;
        window = tree->parent;
    }
    return 0;
}

// The window layer asks these hooks about foreign windows; they are installed when this file
// is linked, which the switch list (used by every instance at start) guarantees.
const bool kHooksInstalled = [] {
    pm::Hooks& hooks = pm::PmHooks();
    hooks.foreignWindowText = ForeignWindowText;
    hooks.foreignWindowProcess = ForeignWindowProcess;
    hooks.foreignWindowExists = ForeignWindowExists;
    hooks.windowsAtPoint = WindowsAtPoint;
    hooks.foreignClientOf = ForeignClientOf;
    return true;
}();

}  // namespace

namespace pm {

std::vector<DesktopWindow> DesktopTopLevelWindows()
{
    std::vector<DesktopWindow> windows;
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return windows;
    const xcb_window_t root = RootWindow(connection);
    if (root == XCB_WINDOW_NONE)
        return windows;
    std::vector<xcb_window_t> ids = ClientList(connection, root);
    if (ids.empty())
        ids = MappedChildren(connection, root);
    // Only ids of foreign windows can be handles of the window layer. The process and both
    // title properties of all of them are asked for at once: a desktop of many windows costs
    // one round trip, not three for each window.
    const Atoms& atoms = AtomsOf(connection);
    struct Questions {
        xcb_window_t id;
        xcb_get_property_cookie_t process, name, legacy;
    };
    std::vector<Questions> asked;
    for (xcb_window_t id : ids) {
        if (!IsForeignWindow(id))
            continue;
        asked.push_back(Questions{
            id, xcb_get_property(connection, 0, id, atoms.netWmPid, XCB_ATOM_CARDINAL, 0, 1),
            xcb_get_property(connection, 0, id, atoms.netWmName, atoms.utf8String, 0, kTitleLongs),
            xcb_get_property(connection, 0, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleLongs)});
    }
    for (const Questions& question : asked) {
        ReplyPtr<xcb_get_property_reply_t> process(xcb_get_property_reply(connection, question.process, nullptr));
        ReplyPtr<xcb_get_property_reply_t> name(xcb_get_property_reply(connection, question.name, nullptr));
        ReplyPtr<xcb_get_property_reply_t> legacy(xcb_get_property_reply(connection, question.legacy, nullptr));
        windows.push_back(
            DesktopWindow{question.id, ProcessFrom(process.get()), TitleFrom(connection, name.get(), legacy.get())});
    }
    return windows;
}

bool RaiseDesktopWindow(HWND hwnd)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || !ForeignWindowExists(hwnd))
        return false;
    // A window manager activates on _NET_ACTIVE_WINDOW (source 2: a pager, so it obeys);
    // without one the window is at least mapped, stacked on top and given the focus.
    const xcb_window_t root = RootWindow(connection);
    xcb_intern_atom_reply_t* active =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
    if (active != nullptr && root != XCB_WINDOW_NONE) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(hwnd);
        event.type = active->atom;
        event.data.data32[0] = 2;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    std::free(active);
    xcb_map_window(connection, xcb_window_t(hwnd));
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, xcb_window_t(hwnd), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection);
    return true;
}

}  // namespace pm
