// Reads what a window of a running X server shows, for the end-to-end scripts
// (scripts/e2e/keys-clipboard.sh): the marked cells (inverted, so dark boxes) and the
// separator line under the drive row, in window coordinates with the origin at the top left as
// xdotool uses them; optionally saves the picture as PNG. It knows nothing of the program: it
// only looks at pixels, so the scripts can click where the program really drew an entry.
//
//   gridcells WINDOW-ID [PICTURE.png]
//   gridcells --until-bare MILLISECONDS WINDOW-ID [PICTURE.png]
//
// Prints "separator Y X0 X1" for the longest dark horizontal line, its row and its first and
// last column (no such line when there is none), then
// "cell X Y W H" for every dark, mostly filled box at least 16 by 8 pels (adjacent marked
// cells of one column or row come out as one box), top to bottom, left to right. The cursor's
// dotted frame on an entry beside a marked cell touches it and may add a pel row or column to
// that cell's box; the scripts snap boxes to the grid they know.
// With --until-bare it reads the window again and again, for at most that long, until a
// picture has neither a separator nor a marked cell (a window that shows a passing state such
// as a busy text instead of its lists), and reports and saves that picture.
// Exit code 0; 1 when the window cannot be read; 2 when --until-bare saw no bare picture.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Box {
    int x = 0;      // left column, pels from the window's left edge
    int y = 0;      // top row, pels from the window's top edge
    int w = 0;      // width in pels
    int h = 0;      // height in pels
    long dark = 0;  // dark pels inside the component
};

// Inverted window colour and inverted static-text grey both stay below this on every channel;
// anti-aliased text edges of normal entries mostly do not, and their boxes are too small anyway.
bool IsDark(QRgb pel)
{
    return qRed(pel) < 64 && qGreen(pel) < 64 && qBlue(pel) < 64;
}

// The 4-connected dark components of the picture, each as its bounding box.
std::vector<Box> DarkComponents(const QImage& image)
{
    const auto take = [&image](int x, int y) { return IsDark(image.pixel(x, y)); };
    const int width = image.width();
    const int height = image.height();
    std::vector<char> seen(std::size_t(width) * std::size_t(height), 0);
    std::vector<Box> boxes;
    std::vector<int> stack;
    for (int y0 = 0; y0 < height; ++y0) {
        for (int x0 = 0; x0 < width; ++x0) {
            const std::size_t start = std::size_t(y0) * std::size_t(width) + std::size_t(x0);
            if (seen[start] || !take(x0, y0))
                continue;
            seen[start] = 1;
            int left = x0, right = x0, top = y0, bottom = y0;
            long count = 0;
            stack.assign(1, int(start));
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int x = at % width;
                const int y = at / width;
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height)
                        continue;
                    const std::size_t index = std::size_t(n[1]) * std::size_t(width) + std::size_t(n[0]);
                    if (!seen[index] && take(n[0], n[1])) {
                        seen[index] = 1;
                        stack.push_back(int(index));
                    }
                }
            }
            boxes.push_back(Box{left, top, right - left + 1, bottom - top + 1, count});
        }
    }
    return boxes;
}

// The separator and the marked cells of one picture.
struct Reading {
    const Box* separator = nullptr;  // the longest dark line across most of the width, if any
    std::vector<Box> cells;          // dark filled boxes, top to bottom, left to right
    std::vector<Box> boxes;          // every dark component, which separator points into
};

Reading Read(const QImage& image)
{
    Reading reading;
    reading.boxes = DarkComponents(image);
    for (const Box& box : reading.boxes) {
        if (box.h <= 2 && box.w > image.width() / 2 && (reading.separator == nullptr || box.w > reading.separator->w))
            reading.separator = &box;
        if (box.w >= 16 && box.h >= 8 && box.dark * 10 >= long(box.w) * box.h * 6)
            reading.cells.push_back(box);
    }
    std::sort(reading.cells.begin(), reading.cells.end(),
              [](const Box& a, const Box& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return reading;
}

QImage Grab(WId window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QImage();
    return screen->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

int main(int argc, char** argv)
{
    long waitMs = -1;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--until-bare") == 0) {
        waitMs = std::strtol(argv[2], nullptr, 10);
        first = 3;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--until-bare MILLISECONDS] WINDOW-ID [PICTURE.png]\n", argv[0]);
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication app(argc, argv);
    const WId window = WId(std::strtoull(argv[first], nullptr, 0));
    const char* picture = argc > first + 1 ? argv[first + 1] : nullptr;
    if (window == 0)
        return 1;

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
    QImage image;
    Reading reading;
    for (;;) {
        image = Grab(window);
        if (image.isNull())
            return 1;
        reading = Read(image);
        const bool bare = reading.separator == nullptr && reading.cells.empty();
        if (waitMs < 0 || bare)
            break;
        if (std::chrono::steady_clock::now() >= until)
            return 2;
    }
    if (picture != nullptr && !image.save(QString::fromLocal8Bit(picture), "PNG"))
        std::fprintf(stderr, "could not save %s\n", picture);
    if (reading.separator != nullptr)
        std::printf("separator %d %d %d\n", reading.separator->y, reading.separator->x,
                    reading.separator->x + reading.separator->w - 1);
    for (const Box& box : reading.cells)
        std::printf("cell %d %d %d %d\n", box.x, box.y, box.w, box.h);
    return 0;
}
