// Fonts: the 56-byte FATTRS record and its stored form, logical fonts of a presentation
// space made from FATTRS, their metrics as FONTMETRICS, the list of public fonts, and the
// device's font resolution. Desktop fonts are Qt fonts sized in pels, so a font measures the
// same on every surface whatever its pixel ratio; a fixed-pitch font reports FM_TYPE_FIXED and
// a proportional one FM_TYPE_KERNING (Qt kerns the text it draws).
// Calls: GpiCreateLogFont, GpiSetCharSet, GpiQueryCharSet, GpiDeleteSetId, GpiQueryFontMetrics,
// GpiQueryFonts, DevQueryCaps; FattrsPack, FattrsUnpack.
#include "platform/pm/fonts.h"
#include "platform/pm/gpi.h"
#include "platform/pm/window.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------------------
// The stored form of FATTRS: the fields in order, little-endian, as the old system kept it.

namespace {

void Put16(BYTE* at, USHORT value)
{
    at[0] = static_cast<BYTE>(value & 0xFF);
    at[1] = static_cast<BYTE>(value >> 8);
}
void Put32(BYTE* at, LONG value)
{
    const auto bits = static_cast<ULONG>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<BYTE>((bits >> (8 * i)) & 0xFF);
    }
}
USHORT Get16(const BYTE* at)
{
    return static_cast<USHORT>(at[0] | (at[1] << 8));
}
LONG Get32(const BYTE* at)
{
    ULONG bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<ULONG>(at[i]) << (8 * i);
    }
    return static_cast<LONG>(bits);
}

// Offsets of the fields in the 56 bytes.
constexpr std::size_t kRecordLength = 0;
constexpr std::size_t kSelection = 2;
constexpr std::size_t kMatch = 4;
constexpr std::size_t kFacename = 8;
constexpr std::size_t kRegistry = 40;
constexpr std::size_t kCodePage = 42;
constexpr std::size_t kBaselineExt = 44;
constexpr std::size_t kAveCharWidth = 48;
constexpr std::size_t kType = 52;
constexpr std::size_t kFontUse = 54;

}  // namespace

FattrsBytes FattrsPack(const FATTRS& attrs)
{
    FattrsBytes bytes{};
    Put16(&bytes[kRecordLength], attrs.usRecordLength);
    Put16(&bytes[kSelection], attrs.fsSelection);
    Put32(&bytes[kMatch], attrs.lMatch);
    std::memcpy(&bytes[kFacename], attrs.szFacename, FACESIZE);
    Put16(&bytes[kRegistry], attrs.idRegistry);
    Put16(&bytes[kCodePage], attrs.usCodePage);
    Put32(&bytes[kBaselineExt], attrs.lMaxBaselineExt);
    Put32(&bytes[kAveCharWidth], attrs.lAveCharWidth);
    Put16(&bytes[kType], attrs.fsType);
    Put16(&bytes[kFontUse], attrs.fsFontUse);
    return bytes;
}

BOOL FattrsUnpack(const BYTE* bytes, std::size_t length, FATTRS* attrs)
{
    if (bytes == nullptr || attrs == nullptr || length != FATTRS_SIZE || Get16(bytes + kRecordLength) != FATTRS_SIZE) {
        return FALSE;
    }
    FATTRS result;
    result.usRecordLength = Get16(bytes + kRecordLength);
    result.fsSelection = Get16(bytes + kSelection);
    result.lMatch = Get32(bytes + kMatch);
    std::memcpy(result.szFacename, bytes + kFacename, FACESIZE);
    // A damaged record must not leave a face name without its end.
    result.szFacename[FACESIZE - 1] = '\0';
    result.idRegistry = Get16(bytes + kRegistry);
    result.usCodePage = Get16(bytes + kCodePage);
    result.lMaxBaselineExt = Get32(bytes + kBaselineExt);
    result.lAveCharWidth = Get32(bytes + kAveCharWidth);
    result.fsType = Get16(bytes + kType);
    result.fsFontUse = Get16(bytes + kFontUse);
    *attrs = result;
    return TRUE;
}

namespace pm {

// ---------------------------------------------------------------------------------------
// Resolution, the default font, the public fonts.

int FontResolution(Qt::Orientation orientation)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 96;
    }
    const qreal dpi = orientation == Qt::Horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return std::max(1, static_cast<int>(std::lround(dpi)));
}

int PixelsOfPoints(qreal points)
{
    return std::max(1, static_cast<int>(std::lround(points * FontResolution(Qt::Vertical) / 72.0)));
}

QFont InPixels(QFont font)
{
    if (font.pixelSize() <= 0) {
        font.setPixelSize(PixelsOfPoints(font.pointSizeF() > 0 ? font.pointSizeF() : 10.0));
    }
    return font;
}

QFont DefaultFont()
{
    // Kept while the desktop's font and resolution stay, so that every caller shares one font
    // object and with it Qt's font engine and our advance tables (textwidths.cpp): building a
    // font afresh for every text measured cost more than measuring it.
    thread_local QFont desktop;
    thread_local int resolution = 0;
    thread_local QFont inPixels;
    const QFont current = QGuiApplication::font();
    const int dpi = FontResolution(Qt::Vertical);
    if (resolution == 0 || dpi != resolution || !(current == desktop)) {
        desktop = current;
        resolution = dpi;
        inPixels = InPixels(current);
    }
    return inPixels;
}

QFont SpaceFont(const PresentationSpace& space)
{
    if (space.charSet != LCID_DEFAULT) {
        auto found = space.fonts.find(space.charSet);
        if (found != space.fonts.end()) {
            return found->second;
        }
    }
    return DefaultFont();
}

namespace {

struct PublicFont {
    QString family;
    int pixelSize;
};

// Built once, so that lMatch numbers stay the same for the life of the process.
const std::vector<PublicFont>& PublicFonts()
{
    static const std::vector<PublicFont> fonts = [] {
        std::vector<PublicFont> list;
        for (const QString& family : QFontDatabase::families()) {
            if (QFontDatabase::isPrivateFamily(family)) {
                continue;
            }
            std::vector<int> pixels;
            if (QFontDatabase::isSmoothlyScalable(family)) {
                for (int points : {8, 9, 10, 12, 14, 18, 24}) {
                    pixels.push_back(PixelsOfPoints(points));
                }
            } else {
                for (int points : QFontDatabase::pointSizes(family)) {
                    pixels.push_back(PixelsOfPoints(points));
                }
            }
            std::sort(pixels.begin(), pixels.end());
            pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
            for (int size : pixels) {
                list.push_back(PublicFont{family, size});
            }
        }
        return list;
    }();
    return fonts;
}

// The family of the desktop whose name is the face, ignoring case; a face cut to 31 bytes
// matches a family that begins with it.
QString FindFamily(const QString& face)
{
    if (face.isEmpty()) {
        return {};
    }
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (family.compare(face, Qt::CaseInsensitive) == 0) {
            return family;
        }
    }
    if (face.toUtf8().size() >= static_cast<int>(FACESIZE) - 1) {
        for (const QString& family : families) {
            if (family.startsWith(face, Qt::CaseInsensitive)) {
                return family;
            }
        }
    }
    return {};
}

LONG MatchOf(const QFont& font)
{
    const QFontInfo info(font);
    if (info.bold() || info.italic()) {
        return 0;
    }
    const auto& fonts = PublicFonts();
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].pixelSize == info.pixelSize() &&
            fonts[i].family.compare(info.family(), Qt::CaseInsensitive) == 0) {
            return static_cast<LONG>(i + 1);
        }
    }
    return 0;
}

void CopyName(char (&target)[FACESIZE], const QString& name)
{
    QByteArray bytes = name.toUtf8();
    // Cut at a character boundary so that the stored name stays valid UTF-8.
    int length = std::min<int>(bytes.size(), FACESIZE - 1);
    while (length > 0 && length < bytes.size() && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::memset(target, 0, FACESIZE);
    std::memcpy(target, bytes.constData(), static_cast<std::size_t>(length));
}

// The pixel size whose line height (ascent + descent) is the wanted extent: the smallest of
// those that give it exactly (the one a font of that extent was measured at), preferring the
// wanted average width; else the largest that stays below.
int PixelSizeForExtent(QFont font, LONG extent, LONG averageWidth)
{
    int exact = 0;
    int below = 1;
    const int lowest = std::max(1, static_cast<int>(extent * 6 / 10));
    for (int size = lowest; size <= extent; ++size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        if (metrics.height() == extent) {
            if (exact == 0 || (averageWidth > 0 && metrics.averageCharWidth() == averageWidth)) {
                exact = size;
                if (averageWidth <= 0 || metrics.averageCharWidth() == averageWidth) {
                    break;
                }
            }
        } else if (metrics.height() < extent) {
            below = size;
        } else if (exact != 0) {
            break;
        }
    }
    return exact != 0 ? exact : below;
}

}  // namespace

QFont FontFromAttrs(const FATTRS& attrs, LONG* result)
{
    const QString face = QString::fromUtf8(attrs.szFacename, static_cast<int>(strnlen(attrs.szFacename, FACESIZE)));
    QString family = FindFamily(face);
    LONG match = family.isEmpty() ? FONT_DEFAULT : FONT_MATCH;
    QFont font = DefaultFont();
    if (!family.isEmpty()) {
        font.setFamily(family);
        font.setFamilies({family});
    }
    font.setBold(attrs.fsSelection & FATTR_SEL_BOLD);
    font.setItalic(attrs.fsSelection & FATTR_SEL_ITALIC);
    font.setUnderline(attrs.fsSelection & FATTR_SEL_UNDERSCORE);
    font.setStrikeOut(attrs.fsSelection & FATTR_SEL_STRIKEOUT);
    const auto& fonts = PublicFonts();
    if (!family.isEmpty() && attrs.lMatch > 0 && static_cast<std::size_t>(attrs.lMatch) <= fonts.size() &&
        fonts[attrs.lMatch - 1].family == family) {
        // A listed font: its own size. A match number from another run that now names another
        // face is not trusted; the face and sizes below decide then.
        font.setPixelSize(fonts[attrs.lMatch - 1].pixelSize);
    } else if (attrs.lMaxBaselineExt > 0 && (attrs.fsFontUse & FATTR_FONTUSE_OUTLINE)) {
        // An outline font is sized by its character box: the height is the em.
        font.setPixelSize(attrs.lMaxBaselineExt);
        if (attrs.lAveCharWidth > 0 && attrs.lAveCharWidth != attrs.lMaxBaselineExt) {
            font.setStretch(std::clamp(static_cast<int>(attrs.lAveCharWidth * 100 / attrs.lMaxBaselineExt), 1, 4000));
        }
    } else if (attrs.lMaxBaselineExt > 0) {
        font.setPixelSize(PixelSizeForExtent(font, attrs.lMaxBaselineExt, attrs.lAveCharWidth));
    }
    if (result != nullptr) {
        *result = match;
    }
    return font;
}

FONTMETRICS MetricsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QFontInfo info(font);
    FONTMETRICS fm;
    CopyName(fm.szFamilyname, info.family());
    CopyName(fm.szFacename, info.family());
    fm.lEmHeight = info.pixelSize();
    fm.lXHeight = metrics.xHeight();
    fm.lMaxAscender = metrics.ascent();
    fm.lMaxDescender = metrics.descent();
    fm.lLowerCaseAscent = -metrics.tightBoundingRect(QStringLiteral("d")).top();
    fm.lLowerCaseDescent = std::max(0, metrics.tightBoundingRect(QStringLiteral("p")).bottom() + 1);
    fm.lMaxBaselineExt = metrics.ascent() + metrics.descent();
    fm.lInternalLeading = std::max<LONG>(0, fm.lMaxBaselineExt - fm.lEmHeight);
    fm.lExternalLeading = std::max(0, metrics.leading());
    fm.lAveCharWidth = metrics.averageCharWidth();
    fm.lMaxCharInc = metrics.maxWidth();
    fm.lEmInc = metrics.horizontalAdvance(QLatin1Char('M'));
    const int weight = info.weight();  // 100..900, 400 normal, 700 bold
    fm.usWeightClass = static_cast<USHORT>(std::clamp((weight + 50) / 100, 1, 9));
    fm.usWidthClass = static_cast<USHORT>(std::clamp((font.stretch() > 0 ? font.stretch() : 100) * 5 / 100, 1, 9));
    fm.sXDeviceRes = static_cast<SHORT>(FontResolution(Qt::Horizontal));
    fm.sYDeviceRes = static_cast<SHORT>(FontResolution(Qt::Vertical));
    fm.sNominalPointSize = static_cast<SHORT>(std::lround(info.pixelSize() * 720.0 / fm.sYDeviceRes));
    fm.sMinimumPointSize = fm.sNominalPointSize;
    fm.sMaximumPointSize = fm.sNominalPointSize;
    fm.fsType = info.fixedPitch() ? FM_TYPE_FIXED : (font.kerning() ? FM_TYPE_KERNING : 0);
    fm.fsDefn = QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()) ? FM_DEFN_OUTLINE : 0;
    fm.fsSelection =
        static_cast<USHORT>((info.italic() ? FM_SEL_ITALIC : 0) | (info.bold() ? FM_SEL_BOLD : 0) |
                            (info.underline() ? FM_SEL_UNDERSCORE : 0) | (info.strikeOut() ? FM_SEL_STRIKEOUT : 0));
    fm.lUnderscoreSize = metrics.lineWidth();
    fm.lUnderscorePosition = metrics.underlinePos();
    fm.lStrikeoutSize = metrics.lineWidth();
    fm.lStrikeoutPosition = metrics.strikeOutPos();
    fm.lMatch = MatchOf(font);
    return fm;
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// Logical fonts.

LONG GpiCreateLogFont(HPS hps, const char* /*name*/, LONG lcid, const FATTRS* attrs)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || attrs == nullptr || lcid < 1 || lcid > 254 || attrs->usRecordLength != FATTRS_SIZE ||
        space->fonts.count(lcid) != 0) {
        // A local id in use must be deleted first, as the old system demanded.
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ERROR;
    }
    LONG result = GPI_ERROR;
    space->fonts[lcid] = FontFromAttrs(*attrs, &result);
    return result;
}

BOOL GpiSetCharSet(HPS hps, LONG lcid)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || (lcid != LCID_DEFAULT && space->fonts.count(lcid) == 0)) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    space->charSet = lcid;
    return TRUE;
}

LONG GpiQueryCharSet(HPS hps)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ALTERROR;
    }
    return space->charSet;
}

BOOL GpiDeleteSetId(HPS hps, LONG lcid)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || space->fonts.count(lcid) == 0 || space->charSet == lcid) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    space->fonts.erase(lcid);
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG length, FONTMETRICS* metrics)
{
    PresentationSpace* space = FindSpace(hps);
    if (space == nullptr || length <= 0 || metrics == nullptr) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    *metrics = MetricsOf(SpaceFont(*space));
    return TRUE;
}

LONG GpiQueryFonts(HPS hps, ULONG options, const char* face, LONG* requested, LONG length, FONTMETRICS* metrics)
{
    if (FindSpace(hps) == nullptr || requested == nullptr || *requested < 0 || (*requested > 0 && metrics == nullptr) ||
        length <= 0) {
        Fail(PMERR_INVALID_PARAMETERS);
        return GPI_ALTERROR;
    }
    if (!(options & QF_PUBLIC)) {
        *requested = 0;  // the program loads no private fonts
        return 0;
    }
    const QString wanted = face != nullptr ? QString::fromUtf8(face) : QString();
    std::vector<const PublicFont*> chosen;
    for (const PublicFont& font : PublicFonts()) {
        if (wanted.isEmpty() || font.family.compare(wanted, Qt::CaseInsensitive) == 0) {
            chosen.push_back(&font);
        }
    }
    const auto& all = PublicFonts();
    const LONG given = std::min<LONG>(*requested, static_cast<LONG>(chosen.size()));
    for (LONG i = 0; i < given; ++i) {
        QFont font = DefaultFont();
        font.setFamily(chosen[i]->family);
        font.setFamilies({chosen[i]->family});
        font.setBold(false);
        font.setItalic(false);
        font.setPixelSize(chosen[i]->pixelSize);
        metrics[i] = MetricsOf(font);
        metrics[i].lMatch = static_cast<LONG>(chosen[i] - all.data()) + 1;
        CopyName(metrics[i].szFacename, chosen[i]->family);
        CopyName(metrics[i].szFamilyname, chosen[i]->family);
    }
    *requested = given;
    return static_cast<LONG>(chosen.size()) - given;
}

// ---------------------------------------------------------------------------------------
// Device capabilities: every context is the display's.

BOOL DevQueryCaps(HDC hdc, LONG start, LONG count, LONG* values)
{
    if (FindContext(hdc) == nullptr || start < 0 || count < 0 || (count > 0 && values == nullptr)) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->size() : QSize(1024, 768);
    const int horizontal = FontResolution(Qt::Horizontal);
    const int vertical = FontResolution(Qt::Vertical);
    for (LONG i = 0; i < count; ++i) {
        LONG value = 0;
        switch (start + i) {
        case CAPS_HEIGHT: value = size.height(); break;
        case CAPS_WIDTH: value = size.width(); break;
        case CAPS_VERTICAL_RESOLUTION: value = static_cast<LONG>(std::lround(vertical / 0.0254)); break;
        case CAPS_HORIZONTAL_RESOLUTION: value = static_cast<LONG>(std::lround(horizontal / 0.0254)); break;
        case CAPS_HORIZONTAL_FONT_RES: value = horizontal; break;
        case CAPS_VERTICAL_FONT_RES: value = vertical; break;
        default: value = 0; break;
        }
        values[i] = value;
    }
    return TRUE;
}
