// Fonts: the stored 56-byte FATTRS, logical fonts made from it and measured back, the public
// font list and its match numbers, and the device's font resolution.
#include "tests/support/pmcanvas.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

using pmtest::Canvas;

namespace {

// Checks the font record in its stored byte form and as the source of real fonts on a canvas.
// Attrs() builds the records; FattrsPack and FattrsUnpack carry them to bytes and back, and
// GpiCreateLogFont turns them into a font under a numeric id. Metrics describe the font last
// selected with GpiSetCharSet, so the order is create, select, measure. An id stays taken until it
// is deleted, which is why a second font on the same canvas gets another number.
FATTRS Attrs(const char* face, LONG extent, USHORT fontUse = 0)
{
    FATTRS attrs;
    std::snprintf(attrs.szFacename, FACESIZE, "%s", face);
    attrs.lMaxBaselineExt = extent;
    attrs.fsFontUse = fontUse;
    return attrs;
}

bool SameFattrs(const FATTRS& a, const FATTRS& b)
{
    // Compares the whole record, including the bytes behind the end of the face name, so two
    // records with equal text but different leftovers there count as different.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Fattrs, PacksToTheStoredLayoutAndBack)
{
    FATTRS attrs;
    attrs.fsSelection = FATTR_SEL_BOLD | FATTR_SEL_ITALIC;
    attrs.lMatch = -2;
    std::strcpy(attrs.szFacename, "Abcdefghijklmnopqrstuvwxyz01234");  // 31 bytes: the longest
    attrs.idRegistry = 0x0102;
    attrs.usCodePage = 850;
    attrs.lMaxBaselineExt = 0x01020304;
    attrs.lAveCharWidth = 7;
    attrs.fsType = FATTR_TYPE_KERNING;
    attrs.fsFontUse = FATTR_FONTUSE_OUTLINE;

    const FattrsBytes bytes = FattrsPack(attrs);
    struct Field {
        const char* name;
        std::size_t offset;
        std::vector<BYTE> expected;
    };
    // Offsets are those of the stored record, numbers low byte first: code page 850 is 0x0352 and
    // is stored as 52 03, and lMatch -2 becomes FE FF FF FF. The face name takes bytes 8 to 39, so
    // its 31 characters leave exactly byte 39 for the terminator.
    const Field fields[] = {
        {"usRecordLength", 0, {56, 0}},
        {"fsSelection", 2, {0x21, 0}},
        {"lMatch", 4, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"szFacename", 8, {'A', 'b', 'c'}},
        {"szFacename end", 39, {0}},
        {"idRegistry", 40, {0x02, 0x01}},
        {"usCodePage", 42, {0x52, 0x03}},
        {"lMaxBaselineExt", 44, {0x04, 0x03, 0x02, 0x01}},
        {"lAveCharWidth", 48, {7, 0, 0, 0}},
        {"fsType", 52, {4, 0}},
        {"fsFontUse", 54, {4, 0}},
    };
    for (const Field& field : fields) {
        for (std::size_t i = 0; i < field.expected.size(); ++i) {
            EXPECT_EQ(bytes[field.offset + i], field.expected[i]) << field.name << " byte " << i;
        }
    }
    FATTRS back;
    ASSERT_TRUE(FattrsUnpack(bytes.data(), bytes.size(), &back));
    EXPECT_TRUE(SameFattrs(back, attrs));
}

TEST(Fattrs, RefusesWhatIsNotARecord)
{
    FattrsBytes bytes = FattrsPack(Attrs("DejaVu Sans", 14));
    // Filled with recognizable values, to show below that a refused record leaves the caller's
    // copy as it was.
    FATTRS out = Attrs("untouched", 1);
    const FATTRS before = out;
    // The size must be exactly 56: one byte less and one byte more are both refused.
    EXPECT_FALSE(FattrsUnpack(bytes.data(), 55, &out));
    EXPECT_FALSE(FattrsUnpack(bytes.data(), 57, &out));
    EXPECT_FALSE(FattrsUnpack(nullptr, 56, &out));
    bytes[0] = 60;  // record length not 56
    EXPECT_FALSE(FattrsUnpack(bytes.data(), bytes.size(), &out));
    EXPECT_TRUE(SameFattrs(out, before));
    // A face name that fills all 32 bytes (a damaged profile) comes back terminated.
    bytes = FattrsPack(Attrs("x", 14));
    // Overwrites the name up to its last byte, terminator included. Unpacking has to put a zero
    // into the last place, which leaves 31 characters; without it strlen would run on into the
    // next fields.
    std::memset(&bytes[8], 'A', 32);
    ASSERT_TRUE(FattrsUnpack(bytes.data(), bytes.size(), &out));
    EXPECT_EQ(std::strlen(out.szFacename), 31u);
}

// The window's font from the chosen attributes, measured back; then attributes made from those
// metrics (as the font dialog's record is filled) give the same font again.
TEST(LogicalFont, RoundTripThroughCreateAndMetrics)
{
    struct Case {
        const char* face;
        LONG em;
        bool fixed;
    };
    const Case cases[] = {
        {"DejaVu Sans Mono", 13, true}, {"DejaVu Sans Mono", 20, true}, {"DejaVu Sans", 12, false},
        {"DejaVu Sans", 17, false},     {"DejaVu Serif", 15, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.face) + " " + std::to_string(c.em);
        Canvas canvas(8, 8);
        HPS hps = canvas.hps();
        const FATTRS outline = Attrs(c.face, c.em, FATTR_FONTUSE_OUTLINE);
        ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &outline), FONT_MATCH) << name;
        ASSERT_TRUE(GpiSetCharSet(hps, 1)) << name;
        FONTMETRICS first;
        ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof first, &first)) << name;
        EXPECT_STREQ(first.szFacename, c.face) << name;
        // With FATTR_FONTUSE_OUTLINE the requested extent is the em height, so the full line
        // height checked below may be larger than the request.
        EXPECT_EQ(first.lEmHeight, c.em) << name;
        EXPECT_EQ(first.fsType, c.fixed ? FM_TYPE_FIXED : FM_TYPE_KERNING) << name;
        EXPECT_EQ(first.lMaxBaselineExt, first.lMaxAscender + first.lMaxDescender) << name;
        EXPECT_GT(first.lMaxDescender, 0) << name;
        EXPECT_GT(first.lAveCharWidth, 0) << name;
        EXPECT_GE(first.lMaxBaselineExt, c.em) << name;

        // No outline flag this time, so the extent means ascender plus descender, as measured.
        // Passing the same number with the flag would make it the em height and could give a
        // larger font.
        FATTRS again = Attrs(first.szFacename, first.lMaxBaselineExt);
        again.fsSelection = first.fsSelection;
        again.lAveCharWidth = first.lAveCharWidth;
        const FattrsBytes stored = FattrsPack(again);  // through the profile's form
        FATTRS read;
        ASSERT_TRUE(FattrsUnpack(stored.data(), stored.size(), &read));
        // Id 1 is still in use on this canvas and a second create under it would fail.
        ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 3, &read), FONT_MATCH) << name;
        ASSERT_TRUE(GpiSetCharSet(hps, 3)) << name;
        FONTMETRICS second;
        ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof second, &second)) << name;
        EXPECT_STREQ(second.szFacename, c.face) << name;
        EXPECT_EQ(second.lMaxBaselineExt, first.lMaxBaselineExt) << name;
        EXPECT_EQ(second.lMaxDescender, first.lMaxDescender) << name;
        EXPECT_EQ(second.lAveCharWidth, first.lAveCharWidth) << name;
        EXPECT_EQ(second.fsType, first.fsType) << name;
    }
}

TEST(LogicalFont, FaceMatchingAndErrors)
{
    Canvas canvas(8, 8);
    HPS hps = canvas.hps();
    // The face is found although its case differs from the installed name.
    FATTRS lower = Attrs("dejavu sans mono", 14, FATTR_FONTUSE_OUTLINE);
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &lower), FONT_MATCH);
    FATTRS missing = Attrs("No Such Face At All", 14, FATTR_FONTUSE_OUTLINE);
    // FONT_DEFAULT is not a failure: a font is made under id 2 all the same and can be selected.
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 2, &missing), FONT_DEFAULT);
    EXPECT_TRUE(GpiSetCharSet(hps, 2));
    FONTMETRICS metrics;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof metrics, &metrics));
    EXPECT_EQ(metrics.lEmHeight, 14);  // the stand-in keeps the asked size

    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &lower), GPI_ERROR);  // id in use
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 0, &lower), GPI_ERROR);  // not an id
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 255, &lower), GPI_ERROR);
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 5, nullptr), GPI_ERROR);
    FATTRS shortRecord = lower;
    // The length inside the record is checked on creation too, not only when stored bytes are
    // unpacked.
    shortRecord.usRecordLength = 40;
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 5, &shortRecord), GPI_ERROR);

    EXPECT_FALSE(GpiSetCharSet(hps, 7));
    // The failed selection of id 7 must leave the font selected earlier in place.
    EXPECT_EQ(GpiQueryCharSet(hps), 2);
    EXPECT_FALSE(GpiDeleteSetId(hps, 2));  // the current font stays
    EXPECT_TRUE(GpiDeleteSetId(hps, 1));
    // Selecting the default font releases id 2, so the delete refused above now succeeds.
    EXPECT_TRUE(GpiSetCharSet(hps, LCID_DEFAULT));
    EXPECT_TRUE(GpiDeleteSetId(hps, 2));
    EXPECT_FALSE(GpiQueryFontMetrics(hps, 0, &metrics));
}

// The 16-bit build picks its font from the public list and creates it by match number.
TEST(LogicalFont, PublicFontsAndMatchNumbers)
{
    Canvas canvas(8, 8);
    HPS hps = canvas.hps();
    LONG wanted = 0;
    // With a count of zero nothing is copied and the answer is the number of all public fonts.
    const LONG total = GpiQueryFonts(hps, QF_PUBLIC, nullptr, &wanted, sizeof(FONTMETRICS), nullptr);
    ASSERT_GT(total, 0);
    EXPECT_EQ(wanted, 0);

    LONG count = 100;
    std::vector<FONTMETRICS> fonts(100);
    const LONG left = GpiQueryFonts(hps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), fonts.data());
    EXPECT_EQ(count, std::min<LONG>(total, 100));
    // The count goes in as the room in the array and comes out as the number filled; the return
    // value is what did not fit. With 130 fonts that would be 100 filled and 30 left, with 40 it
    // would be 40 and 0.
    EXPECT_EQ(left, total - count);

    LONG monoCount = 100;
    std::vector<FONTMETRICS> mono(100);
    GpiQueryFonts(hps, QF_PUBLIC, "DejaVu Sans Mono", &monoCount, sizeof(FONTMETRICS), mono.data());
    // Guards the access to the third entry below.
    ASSERT_GT(monoCount, 2);
    const FONTMETRICS& pick = mono[2];
    EXPECT_STREQ(pick.szFacename, "DejaVu Sans Mono");
    EXPECT_EQ(pick.fsType, FM_TYPE_FIXED);
    EXPECT_GT(pick.lMatch, 0);

    // The extent is 0, so the size can come only from the match number.
    FATTRS attrs = Attrs(pick.szFacename, 0);
    attrs.lMatch = pick.lMatch;
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &attrs), FONT_MATCH);
    GpiSetCharSet(hps, 1);
    FONTMETRICS made;
    GpiQueryFontMetrics(hps, sizeof made, &made);
    EXPECT_EQ(made.lEmHeight, pick.lEmHeight);
    EXPECT_EQ(made.lAveCharWidth, pick.lAveCharWidth);
    EXPECT_EQ(made.lMatch, pick.lMatch);

    // A match number that names another face (a record from another run) does not decide.
    FATTRS stale = Attrs("DejaVu Serif", 30);
    // The number belongs to the mono face while the name asks for the serif one. The name wins,
    // and the size then comes from the extent of 30.
    stale.lMatch = pick.lMatch;
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 3, &stale), FONT_MATCH);
    GpiSetCharSet(hps, 3);
    GpiQueryFontMetrics(hps, sizeof made, &made);
    EXPECT_STREQ(made.szFacename, "DejaVu Serif");
    // Without the outline flag 30 is a ceiling for the line height: the font may come out up to
    // two pixels lower, but not higher.
    EXPECT_LE(made.lMaxBaselineExt, 30);
    EXPECT_GE(made.lMaxBaselineExt, 28);
}

TEST(DeviceCaps, FontResolutionIsTheScreensLogicalDpi)
{
    const HPS screen = WinGetScreenPS(HWND_DESKTOP);
    const HDC hdc = GpiQueryDevice(screen);
    ASSERT_NE(hdc, 0u);
    LONG values[2] = {};
    // Reads two neighbouring values from the given index on: horizontal resolution first, then
    // vertical.
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 2, values));
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    // The screen reports its resolution as a real number, the device as a whole one, hence the
    // rounding.
    EXPECT_EQ(values[0], qRound(primary->logicalDotsPerInchX()));
    EXPECT_EQ(values[1], qRound(primary->logicalDotsPerInchY()));
    LONG size[2] = {};
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_HEIGHT, 2, size));
    // Starting at CAPS_HEIGHT the pair is height first, then width.
    EXPECT_EQ(size[0], primary->size().height());
    EXPECT_EQ(size[1], primary->size().width());
    EXPECT_FALSE(DevQueryCaps(0x7777, CAPS_WIDTH, 1, size));
    EXPECT_TRUE(WinReleasePS(screen));
}

}  // namespace
