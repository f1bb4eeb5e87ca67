// Start to first painted window, timed from outside the program over one X connection:
// starts the program, then polls (every half millisecond) for a viewable top-level window
// whose title begins with the given text, captures it and stops the clock when the first
// capture that shows a painted listing was asked for: below `skip` pels from its top, at least a third of
// the pels light (a background drawn) and some hundreds dark (text drawn on it). An
// unpainted window (black, or one colour) is never taken. Each poll first captures only a
// band of rows below `skip` and takes the whole window only once that band is painted: a
// whole capture keeps the one-threaded X server busy for milliseconds, and polling with it
// held back the very map and paint being timed. Prints the milliseconds, ends the program and
// exits 0; exits 1 when the program ends or 20 s pass first.
//   firstpaint TITLE_PREFIX SKIP_PELS PROGRAM [ARGUMENT...]
// KEEP_SHOT=FILE keeps the capture taken (a binary PPM) to see what was counted as painted.
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

xcb_atom_t Atom(xcb_connection_t* x, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The viewable child of the root whose title begins with prefix; 0 when none is yet.
xcb_window_t FindWindow(xcb_connection_t* x, xcb_window_t root, xcb_atom_t netName, const std::string& prefix)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (tree == nullptr)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    // Every question is sent before the first answer is read: one round trip per poll.
    std::vector<xcb_get_window_attributes_cookie_t> states;
    std::vector<xcb_get_property_cookie_t> names;
    for (int i = 0; i < count; ++i) {
        states.push_back(xcb_get_window_attributes(x, children[i]));
        names.push_back(xcb_get_property(x, 0, children[i], netName, XCB_GET_PROPERTY_TYPE_ANY, 0, 256));
    }
    xcb_window_t found = 0;
    for (int i = 0; i < count; ++i) {
        xcb_get_window_attributes_reply_t* state = xcb_get_window_attributes_reply(x, states[i], nullptr);
        xcb_get_property_reply_t* name = xcb_get_property_reply(x, names[i], nullptr);
        if (found == 0 && state != nullptr && state->map_state == XCB_MAP_STATE_VIEWABLE && name != nullptr) {
            const std::string title(static_cast<const char*>(xcb_get_property_value(name)),
                                    static_cast<std::size_t>(xcb_get_property_value_length(name)));
            if (title.compare(0, prefix.size(), prefix) == 0)
                found = children[i];
        }
        std::free(state);
        std::free(name);
    }
    std::free(tree);
    return found;
}

// The rows of the band a poll captures first.
constexpr int kBandRows = 32;
// The dark pels the band needs (a few characters of text) before the whole window is taken.
constexpr long kBandDark = 20;

// Whether rows [top, top + rows) of the window are light with some text on them; the same
// counts as the whole capture's, with the band's own number of dark pels.
bool BandPainted(xcb_connection_t* x, xcb_window_t window, int width, int top, int rows)
{
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, static_cast<int16_t>(top),
                                          static_cast<uint16_t>(width), static_cast<uint16_t>(rows), ~0u),
                            nullptr);
    if (image == nullptr)
        return false;
    const uint8_t* data = xcb_get_image_data(image);
    const int stride = rows > 0 ? xcb_get_image_data_length(image) / rows : 0;
    bool painted = false;
    if (stride >= 4 * width) {
        long light = 0;
        long dark = 0;
        for (int y = 0; y < rows; ++y) {
            const uint8_t* row = data + static_cast<long>(y) * stride;
            for (int px = 0; px < width; ++px) {
                const int sum = row[4 * px] + row[4 * px + 1] + row[4 * px + 2];
                light += sum > 600 ? 1 : 0;
                dark += sum < 240 ? 1 : 0;
            }
        }
        painted = light * 3 >= static_cast<long>(width) * rows && dark >= kBandDark;
    }
    std::free(image);
    return painted;
}

// Whether the window's capture shows a painted listing (see the heading). `asked` gets the
// moment the whole capture was asked for: the band seen painted before it shows the window
// was painted by then, so the clock stops there and not after the capture's own transfer.
bool Painted(xcb_connection_t* x, xcb_window_t window, int skip, double* asked)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (geometry == nullptr)
        return false;
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    if (height <= skip + 10)
        return false;
    if (!BandPainted(x, window, width, skip, std::min(kBandRows, height - skip)))
        return false;
    *asked = NowMs();
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width),
                                          static_cast<uint16_t>(height), ~0u),
                            nullptr);
    if (image == nullptr)
        return false;
    const uint8_t* data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    const int stride = height > 0 ? length / height : 0;
    bool painted = false;
    if (stride >= 4 * width) {  // 32 bits a pel (depth 24 or 32): blue, green, red, unused
        long light = 0;
        long dark = 0;
        for (int y = skip; y < height; ++y) {
            const uint8_t* row = data + static_cast<long>(y) * stride;
            for (int px = 0; px < width; ++px) {
                const int sum = row[4 * px] + row[4 * px + 1] + row[4 * px + 2];
                light += sum > 600 ? 1 : 0;
                dark += sum < 240 ? 1 : 0;
            }
        }
        const long area = static_cast<long>(width) * (height - skip);
        painted = light * 3 >= area && dark >= 200;
        const char* keep = std::getenv("KEEP_SHOT");
        if (painted && keep != nullptr) {
            if (FILE* out = std::fopen(keep, "wb")) {
                std::fprintf(out, "P6\n%d %d\n255\n", width, height);
                for (int y = 0; y < height; ++y) {
                    const uint8_t* row = data + static_cast<long>(y) * stride;
                    for (int px = 0; px < width; ++px) {
                        const uint8_t rgb[3] = {row[4 * px + 2], row[4 * px + 1], row[4 * px]};
                        std::fwrite(rgb, 1, 3, out);
                    }
                }
                std::fclose(out);
            }
        }
    }
    std::free(image);
    return painted;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: firstpaint TITLE_PREFIX SKIP_PELS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const std::string prefix = argv[1];
    const int skip = std::atoi(argv[2]);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "firstpaint: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t netName = Atom(x, "_NET_WM_NAME");

    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    if (child < 0)
        return 2;
    int status = 1;
    xcb_window_t window = 0;
    while (NowMs() - start < 20000) {
        if (window == 0)
            window = FindWindow(x, root, netName, prefix);
        double asked = 0;
        if (window != 0 && Painted(x, window, skip, &asked)) {
            std::printf("%.1f\n", asked - start);
            status = 0;
            break;
        }
        int ended = 0;
        if (waitpid(child, &ended, WNOHANG) == child) {
            std::fprintf(stderr, "firstpaint: the program ended before it painted\n");
            xcb_disconnect(x);
            return 1;
        }
        usleep(500);
    }
    if (status != 0)
        std::fprintf(stderr, "firstpaint: no painted window in 20 s\n");
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(x);
    return status;
}
