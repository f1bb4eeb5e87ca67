// Presentation spaces and device contexts, colours, line types, lines, boxes and text.
// Owns the handle registry of spaces and contexts and the drawing calls that work on one
// space; painting (WinBeginPaint and friends) is paint.cpp's, transfers bitblt.cpp's,
// bitmaps bitmaps.cpp's and fonts fonts.cpp's.
// Calls: WinOpenWindowDC, DevOpenDC, DevCloseDC, GpiCreatePS, GpiDestroyPS, GpiQueryDevice,
// WinGetScreenPS, WinFillRect, GpiSetColor, GpiQueryColor, GpiSetLineType, GpiQueryLineType,
// GpiMove, GpiQueryCurrentPosition, GpiLine, GpiBox, GpiCharStringAt, GpiCharString,
// GpiQueryTextBox.
#include "platform/pm/gpi.h"
#include "platform/pm/textwidths.h"
#include "platform/pm/window.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace pm {

// ---------------------------------------------------------------------------------------
// The registry.

namespace {

constexpr HPS kFirstSpace = 0x00510001;
constexpr HDC kFirstContext = 0x00520001;

struct Registry {
    std::map<HPS, std::unique_ptr<PresentationSpace>> spaces;
    std::map<HDC, DeviceContext> contexts;
    HPS nextSpace = kFirstSpace;
    HDC nextContext = kFirstContext;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

std::shared_ptr<PaintSurface>& ScreenSurface()
{
    static std::shared_ptr<PaintSurface> screen;
    return screen;
}

}  // namespace

PresentationSpace* FindSpace(HPS hps)
{
    auto& spaces = TheRegistry().spaces;
    auto found = spaces.find(hps);
    return found == spaces.end() ? nullptr : found->second.get();
}

PresentationSpace& NewSpace(SpaceKind kind)
{
    Registry& registry = TheRegistry();
    auto space = std::make_unique<PresentationSpace>();
    space->hps = registry.nextSpace++;
    space->kind = kind;
    PresentationSpace& result = *space;
    registry.spaces[result.hps] = std::move(space);
    return result;
}

void DeleteSpace(HPS hps)
{
    TheRegistry().spaces.erase(hps);
}

DeviceContext* FindContext(HDC hdc)
{
    auto& contexts = TheRegistry().contexts;
    auto found = contexts.find(hdc);
    return found == contexts.end() ? nullptr : &found->second;
}

DeviceContext& NewContext(LONG type, HWND hwnd)
{
    Registry& registry = TheRegistry();
    DeviceContext context;
    context.hdc = registry.nextContext++;
    context.type = type;
    context.hwnd = hwnd;
    return registry.contexts[context.hdc] = context;
}

void DeleteContext(HDC hdc)
{
    TheRegistry().contexts.erase(hdc);
}

void ForgetWindowSpaces(HWND hwnd)
{
    Registry& registry = TheRegistry();
    for (auto& [handle, space] : registry.spaces) {
        if (space->kind == SpaceKind::Window && space->hwnd == hwnd) {
            // The handle stays valid (the program may still destroy it) but draws nowhere.
            space->surface.reset();
            space->hwnd = 0;
        }
    }
    for (auto it = registry.contexts.begin(); it != registry.contexts.end();) {
        if (it->second.type == 0 && it->second.hwnd == hwnd) {
            it = registry.contexts.erase(it);
        } else {
            ++it;
        }
    }
}

PaintSurface* SpaceSurface(PresentationSpace& space)
{
    switch (space.kind) {
    case SpaceKind::Window:
        if (!space.surface && space.hwnd != 0) {
            space.surface = WindowSurface(space.hwnd);
        }
        break;
    case SpaceKind::Screen:
        if (!space.surface) {
            std::shared_ptr<PaintSurface>& screen = ScreenSurface();
            if (!screen) {
                screen = std::make_shared<PaintSurface>();
                const QScreen* primary = QGuiApplication::primaryScreen();
                const QSize size = primary != nullptr ? primary->size() : QSize(1024, 768);
                screen->Resize(size.width(), size.height(), 1.0, ColorOrDefault(SYSCLR_WINDOW));
            }
            space.surface = screen;
        }
        break;
    case SpaceKind::Memory: break;
    }
    return space.surface && !space.surface->Empty() ? space.surface.get() : nullptr;
}

RECTL SpaceClip(PresentationSpace& space, const PaintSurface& surface)
{
    const RECTL whole = SurfaceRect(surface);
    return space.painting ? IntersectRect(whole, space.paintClip) : whole;
}

// ---------------------------------------------------------------------------------------
// Colours.

namespace {

QRgb PaletteColor(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(QPalette::Active, role).rgb();
}

// The palette's placeholder text is a translucent text colour; laid over the base it gives
// the dimmer text the old system used for static text.
QRgb StaticTextColor()
{
    const QPalette palette = QGuiApplication::palette();
    const QColor over = palette.color(QPalette::Active, QPalette::PlaceholderText);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const double a = over.alphaF();
    const auto mix = [a](int top, int bottom) { return static_cast<int>(std::lround(top * a + bottom * (1 - a))); };
    QColor result(mix(over.red(), base.red()), mix(over.green(), base.green()), mix(over.blue(), base.blue()));
    if (result == palette.color(QPalette::Active, QPalette::Text)) {
        // A palette whose placeholder equals the text would hide the difference: use a mid tone.
        result = QColor(mix(over.red(), base.red()) / 2 + base.red() / 2,
                        mix(over.green(), base.green()) / 2 + base.green() / 2,
                        mix(over.blue(), base.blue()) / 2 + base.blue() / 2);
    }
    return result.rgb();
}

// The sixteen colour indices of the default colour table.
constexpr QRgb kIndexColors[16] = {
    0xFFFFFFFF,  // 0 CLR_BACKGROUND (replaced by the palette's base)
    0xFF0000FF,  // 1 CLR_BLUE
    0xFFFF0000,  // 2 CLR_RED
    0xFFFF00FF,  // 3 CLR_PINK
    0xFF00FF00,  // 4 CLR_GREEN
    0xFF00FFFF,  // 5 CLR_CYAN
    0xFFFFFF00,  // 6 CLR_YELLOW
    0xFF000000,  // 7 CLR_NEUTRAL (replaced by the palette's text)
    0xFF808080,  // 8 CLR_DARKGRAY
    0xFF000080,  // 9 dark blue
    0xFF800000,  // 10 dark red
    0xFF800080,  // 11 dark pink
    0xFF008000,  // 12 dark green
    0xFF008080,  // 13 dark cyan
    0xFF808000,  // 14 brown
    0xFFCCCCCC,  // 15 CLR_PALEGRAY
};

}  // namespace

bool ResolveColor(COLOR color, QRgb* pel)
{
    QRgb value = 0;
    switch (color) {
    case SYSCLR_WINDOW:
    case CLR_BACKGROUND: value = PaletteColor(QPalette::Base); break;
    case SYSCLR_WINDOWTEXT:
    case CLR_NEUTRAL:
    case CLR_DEFAULT: value = PaletteColor(QPalette::Text); break;
    case SYSCLR_WINDOWSTATICTEXT: value = StaticTextColor(); break;
    case CLR_WHITE: value = 0xFFFFFFFF; break;
    case CLR_BLACK: value = 0xFF000000; break;
    default:
        if (color < 0 || color > 15) {
            return false;
        }
        value = kIndexColors[color];
        break;
    }
    *pel = value | 0xFF000000u;
    return true;
}

QRgb ColorOrDefault(COLOR color)
{
    QRgb pel = 0;
    if (!ResolveColor(color, &pel)) {
        ResolveColor(CLR_DEFAULT, &pel);
    }
    return pel;
}

QString TextFromBytes(const char* text, LONG length)
{
    QString result;
    if (text == nullptr || length <= 0) {
        return result;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    result.reserve(length);
    LONG i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        // A control character in a name (a TAB, a line feed) is drawn as its control picture
        // (U+2400 + byte, U+2421 for DEL), as the clipboard's text shows it, not as a gap.
        if (lead < 0x20 || lead == 0x7F) {
            result.append(QChar(static_cast<char16_t>(lead == 0x7F ? 0x2421 : 0x2400 + lead)));
            ++i;
            continue;
        }
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = extra >= 0 && i + extra < length;
        for (int k = 1; valid && k <= extra; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kMinimum[extra] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            result.append(QChar(static_cast<char16_t>(lead)));  // the byte as a Latin-1 character
            ++i;
            continue;
        }
        result.append(QString::fromUcs4(&code, 1));
        i += extra + 1;
    }
    return result;
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// Device contexts.

HDC WinOpenWindowDC(HWND hwnd)
{
    InstallPaintHooks();
    if (!FindWindow(hwnd)) {
        Fail(PMERR_INVALID_HWND);
        return DEV_ERROR_HDC;
    }
    // A window has one device context; opening it again gives the same one.
    for (auto& [handle, context] : TheRegistry().contexts) {
        if (context.type == 0 && context.hwnd == hwnd) {
            return handle;
        }
    }
    return NewContext(0, hwnd).hdc;
}

HDC DevOpenDC(HAB /*hab*/, LONG type, const char* /*token*/, LONG /*count*/, const DEVOPENSTRUC* /*data*/,
              HDC /*compatible*/)
{
    if (type != OD_MEMORY && type != OD_INFO) {
        // Printers, queues and metafiles have no use in this program.
        Fail(PMERR_INVALID_PARAMETERS);
        return DEV_ERROR_HDC;
    }
    return NewContext(type, 0).hdc;
}

HMF DevCloseDC(HDC hdc)
{
    DeviceContext* context = FindContext(hdc);
    if (context == nullptr || context->space != 0) {
        // A context with a space still associated is in use and stays open.
        Fail(PMERR_INVALID_PARAMETERS);
        return DEV_ERROR;
    }
    DeleteContext(hdc);
    return DEV_OK;
}

// ---------------------------------------------------------------------------------------
// Presentation spaces.

HPS GpiCreatePS(HAB /*hab*/, HDC hdc, const SIZEL* /*size*/, ULONG options)
{
    InstallPaintHooks();
    DeviceContext* context = nullptr;
    if (options & GPIA_ASSOC) {
        context = FindContext(hdc);
        if (context == nullptr || context->space != 0) {
            Fail(PMERR_INVALID_PARAMETERS);
            return 0;
        }
    }
    const bool window = context != nullptr && context->type == 0;
    PresentationSpace& space = NewSpace(window ? SpaceKind::Window : SpaceKind::Memory);
    if (context != nullptr) {
        space.hdc = context->hdc;
        space.hwnd = context->hwnd;
        context->space = space.hps;
    }
    return space.hps;
}

BOOL GpiDestroyPS(HPS hps)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || space->cached) {
        // Cached spaces go back with WinReleasePS.
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    if (space->bitmap != 0) {
        DeselectBitmap(space->bitmap);
    }
    if (DeviceContext* context = FindContext(space->hdc)) {
        context->space = 0;
    }
    DeleteSpace(hps);
    return TRUE;
}

HDC GpiQueryDevice(HPS hps)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr) {
        Fail(PMERR_INVALID_PARAMETERS);
        return DEV_ERROR_HDC;
    }
    if (space->hdc == 0 && space->kind == SpaceKind::Screen) {
        // The screen's space answers with an information context of the display.
        DeviceContext& context = NewContext(OD_INFO, 0);
        context.space = hps;
        space->hdc = context.hdc;
    }
    return space->hdc;
}

HPS WinGetScreenPS(HWND /*desktop*/)
{
    InstallPaintHooks();
    PresentationSpace& space = NewSpace(SpaceKind::Screen);
    space.cached = true;
    return space.hps;
}

// ---------------------------------------------------------------------------------------
// Fills, colours and line types.

BOOL WinFillRect(HPS hps, const RECTL* rect, COLOR color)
{
    PresentationSpace* space = FindSpace(hps);
    QRgb pel = 0;
    if (space == nullptr || rect == nullptr || !ResolveColor(color, &pel)) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    if (PaintSurface* surface = SpaceSurface(*space)) {
        FillPels(*surface, *rect, SpaceClip(*space, *surface), pel);
    }
    return TRUE;
}

BOOL GpiSetColor(HPS hps, COLOR color)
{
    PresentationSpace* space = FindSpace(hps);
    QRgb pel = 0;
    if (space == nullptr || !ResolveColor(color, &pel)) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    space->color = color;
    return TRUE;
}

COLOR GpiQueryColor(HPS hps)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ALTERROR;
    }
    return space->color;
}

BOOL GpiSetLineType(HPS hps, LONG lineType)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || lineType < LINETYPE_DEFAULT || lineType > LINETYPE_ALTERNATE) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    space->lineType = lineType;
    space->linePhase = 0;
    return TRUE;
}

LONG GpiQueryLineType(HPS hps)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ALTERROR;
    }
    return space->lineType;
}

BOOL GpiMove(HPS hps, const POINTL* point)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || point == nullptr) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    space->position = *point;
    space->linePhase = 0;
    return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, POINTL* point)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || point == nullptr) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    *point = space->position;
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Lines and boxes, pel by pel so that every pattern has an exact phase.

namespace {

// On and off runs of each line type, in pels; an empty pattern is solid.
struct LinePattern {
    int count;
    int runs[6];
};

constexpr LinePattern kPatterns[] = {
    {0, {}},                  // LINETYPE_DEFAULT
    {2, {1, 2}},              // LINETYPE_DOT
    {2, {4, 4}},              // LINETYPE_SHORTDASH
    {4, {6, 2, 1, 2}},        // LINETYPE_DASHDOT
    {4, {1, 1, 1, 4}},        // LINETYPE_DOUBLEDOT
    {2, {9, 3}},              // LINETYPE_LONGDASH
    {6, {6, 2, 1, 2, 1, 2}},  // LINETYPE_DASHDOUBLEDOT
    {0, {}},                  // LINETYPE_SOLID
    {0, {}},                  // LINETYPE_INVISIBLE (handled apart)
    {2, {1, 1}},              // LINETYPE_ALTERNATE
};

bool PatternOn(LONG lineType, LONG phase)
{
    if (lineType == LINETYPE_INVISIBLE) {
        return false;
    }
    const LinePattern& pattern = kPatterns[lineType];
    if (pattern.count == 0) {
        return true;
    }
    int period = 0;
    for (int i = 0; i < pattern.count; ++i) {
        period += pattern.runs[i];
    }
    int at = static_cast<int>(phase % period);
    for (int i = 0; i < pattern.count; ++i) {
        if (at < pattern.runs[i]) {
            return i % 2 == 0;
        }
        at -= pattern.runs[i];
    }
    return false;
}

// Draws the pels from `from` to `to` with the space's pattern; when skipFirst, the first pel
// (already drawn as the end of the previous side) is neither drawn nor counted.
void TracePels(PresentationSpace& space, PaintSurface* surface, const RECTL& clip, QRgb pel, POINTL from, POINTL to,
               bool skipFirst)
{
    const LONG dx = std::abs(to.x - from.x);
    const LONG dy = -std::abs(to.y - from.y);
    const LONG sx = from.x < to.x ? 1 : -1;
    const LONG sy = from.y < to.y ? 1 : -1;
    LONG error = dx + dy;
    LONG x = from.x;
    LONG y = from.y;
    bool first = true;
    for (;;) {
        if (!(first && skipFirst)) {
            if (surface != nullptr && PatternOn(space.lineType, space.linePhase)) {
                SetPel(*surface, x, y, clip, pel);
            }
            ++space.linePhase;
        }
        first = false;
        if (x == to.x && y == to.y) {
            break;
        }
        const LONG twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

}  // namespace

LONG GpiLine(HPS hps, const POINTL* point)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || point == nullptr) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ERROR;
    }
    PaintSurface* surface = SpaceSurface(*space);
    const RECTL clip = surface != nullptr ? SpaceClip(*space, *surface) : RECTL{};
    // A line that goes on from the previous one does not draw (and count) the shared pel
    // again, so a pattern reads as one along joined lines.
    const bool continues = space->linePhase > 0;
    TracePels(*space, surface, clip, ColorOrDefault(space->color), space->position, *point, continues);
    space->position = *point;
    return GPI_OK;
}

LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG /*hRound*/, LONG /*vRound*/)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || corner == nullptr || control < DRO_FILL || control > DRO_OUTLINEFILL) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ERROR;
    }
    PaintSurface* surface = SpaceSurface(*space);
    if (surface == nullptr) {
        return GPI_OK;
    }
    const RECTL clip = SpaceClip(*space, *surface);
    const QRgb pel = ColorOrDefault(space->color);
    const POINTL start = space->position;
    const POINTL end = *corner;
    if (control & DRO_FILL) {
        const RECTL area{std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x) + 1,
                         std::max(start.y, end.y) + 1};
        FillPels(*surface, area, clip, pel);
    }
    if (control & DRO_OUTLINE) {
        if (start.x == end.x || start.y == end.y) {
            TracePels(*space, surface, clip, pel, start, end, false);
        } else {
            // Round the box from the start corner: along x, along y, back along x, back along y.
            const POINTL a = start;
            const POINTL b{end.x, start.y};
            const POINTL c = end;
            const POINTL d{start.x, end.y};
            TracePels(*space, surface, clip, pel, a, b, false);
            TracePels(*space, surface, clip, pel, b, c, true);
            TracePels(*space, surface, clip, pel, c, d, true);
            const POINTL beforeStart{a.x, a.y + (d.y > a.y ? 1 : -1)};
            TracePels(*space, surface, clip, pel, d, beforeStart, true);
        }
    }
    return GPI_OK;
}

// ---------------------------------------------------------------------------------------
// Text.

LONG GpiCharStringAt(HPS hps, const POINTL* point, LONG count, const char* text)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || point == nullptr || count < 0 || (count > 0 && text == nullptr)) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ERROR;
    }
    const QFont font = SpaceFont(*space);
    const QString string = TextFromBytes(text, count);
    const LONG advance = TextAdvance(font, text, count, &string);
    if (PaintSurface* surface = SpaceSurface(*space); surface != nullptr && !string.isEmpty()) {
        const RECTL clip = SpaceClip(*space, *surface);
        const QFontMetrics metrics(font);
        const int baseline = surface->height - point->y;  // the base-line row belongs to the bodies
        {
            QPainter painter(&surface->image);
            painter.setClipRect(surface->LogicalDown(clip));
            painter.setFont(font);
            painter.setPen(QColor::fromRgb(ColorOrDefault(space->color)));
            painter.drawText(QPointF(point->x, baseline), string);
        }
        // Bearings may reach a little beyond the box; show a margin of a few pels.
        const int margin = 2 + metrics.maxWidth() / 4;
        const RECTL touched{point->x - margin, point->y - metrics.descent() - 2, point->x + advance + margin,
                            point->y + metrics.ascent() + 2};
        surface->Changed(surface->Physical(IntersectRect(touched, clip)));
    }
    space->position = POINTL{point->x + advance, point->y};
    return GPI_OK;
}

LONG GpiCharString(HPS hps, LONG count, const char* text)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ERROR;
    }
    const POINTL at = space->position;
    return GpiCharStringAt(hps, &at, count, text);
}

BOOL GpiQueryTextAdvances(HPS hps, LONG count, const std::string_view* texts, LONG* widths)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || count < 0 || (count > 0 && (texts == nullptr || widths == nullptr))) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    // On the caller's thread alone: its advance tables stay from batch to batch, where a
    // thread of its own would build them again (shaping every run of three characters
    // anew), which costs more than the sums it would share out.
    TextAdvances(SpaceFont(*space), count, texts, widths);
    return TRUE;
}

BOOL GpiQueryTextBox(HPS hps, LONG textLength, const char* text, LONG count, POINTL* points)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || textLength < 0 || (textLength > 0 && text == nullptr) || count < 0 ||
        (count > 0 && points == nullptr)) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    const QFont font = SpaceFont(*space);
    const QFontMetrics metrics(font);
    const LONG advance = TextAdvance(font, text, textLength);
    const LONG top = metrics.ascent();
    const LONG bottom = -metrics.descent();
    const POINTL box[TXTBOX_COUNT] = {{0, top}, {0, bottom}, {advance, top}, {advance, bottom}, {advance, 0}};
    for (LONG i = 0; i < count && i < TXTBOX_COUNT; ++i) {
        points[i] = box[i];
    }
    return TRUE;
}
