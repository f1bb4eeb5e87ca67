// Colours, fills, line types, boxes and text of a presentation space, checked pel by pel.
#include "tests/support/pmcanvas.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using pmtest::Canvas;

namespace {

QRgb PaletteRgb(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(QPalette::Active, role).rgb() | 0xFF000000u;
}

TEST(GpiColor, SystemColoursComeFromThePalette)
{
    struct Case {
        const char* name;
        COLOR color;
        QRgb expected;
    };
    const Case cases[] = {
        {"SYSCLR_WINDOW", SYSCLR_WINDOW, PaletteRgb(QPalette::Base)},
        {"CLR_BACKGROUND", CLR_BACKGROUND, PaletteRgb(QPalette::Base)},
        {"SYSCLR_WINDOWTEXT", SYSCLR_WINDOWTEXT, PaletteRgb(QPalette::Text)},
        {"CLR_WHITE", CLR_WHITE, 0xFFFFFFFFu},
        {"CLR_BLACK", CLR_BLACK, 0xFF000000u},
        {"CLR_RED", CLR_RED, 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        ASSERT_TRUE(GpiSetColor(canvas.hps(), c.color)) << c.name;
        EXPECT_EQ(GpiQueryColor(canvas.hps()), c.color) << c.name;
        const RECTL all{0, 0, 8, 8};
        ASSERT_TRUE(WinFillRect(canvas.hps(), &all, c.color)) << c.name;
        EXPECT_EQ(canvas.At(3, 3), c.expected) << c.name;
    }
}

TEST(GpiColor, StaticTextIsDimmerThanTextAndNotTheBackground)
{
    const QRgb statik = Canvas::Color(SYSCLR_WINDOWSTATICTEXT);
    EXPECT_NE(statik, Canvas::Color(SYSCLR_WINDOWTEXT));
    EXPECT_NE(statik, Canvas::Color(SYSCLR_WINDOW));
}

TEST(GpiColor, UnknownColourIsRefusedAndTheOldOneStays)
{
    Canvas canvas(4, 4);
    ASSERT_TRUE(GpiSetColor(canvas.hps(), CLR_BLUE));
    EXPECT_FALSE(GpiSetColor(canvas.hps(), 99));
    EXPECT_FALSE(GpiSetColor(canvas.hps(), -99));
    EXPECT_EQ(GpiQueryColor(canvas.hps()), CLR_BLUE);
    const RECTL all{0, 0, 4, 4};
    EXPECT_FALSE(WinFillRect(canvas.hps(), &all, 99));
    EXPECT_FALSE(GpiSetColor(0x1234, CLR_BLUE));
}

TEST(GpiFill, RightAndTopAreExclusiveAndYCountsUpwards)
{
    Canvas canvas(8, 8);
    const RECTL cell{2, 3, 5, 6};
    ASSERT_TRUE(WinFillRect(canvas.hps(), &cell, CLR_BLACK));
    const QRgb black = 0xFF000000u;
    EXPECT_EQ(canvas.Row(6, 0, 7, black), "........");
    EXPECT_EQ(canvas.Row(5, 0, 7, black), "..###...");
    EXPECT_EQ(canvas.Row(3, 0, 7, black), "..###...");
    EXPECT_EQ(canvas.Row(2, 0, 7, black), "........");
    // A rectangle reaching past the edges is cut, not refused.
    const RECTL beyond{-5, -5, 1, 100};
    EXPECT_TRUE(WinFillRect(canvas.hps(), &beyond, CLR_BLACK));
    EXPECT_EQ(canvas.At(0, 7), black);
    EXPECT_EQ(canvas.At(1, 7), Canvas::Color(SYSCLR_WINDOW));
}

// The cursor frame of an item: a box outline in LINETYPE_ALTERNATE from its lower-left
// corner, both corners inclusive, every other pel on starting with the corner.
TEST(GpiBox, AlternateFrameHasExactPels)
{
    Canvas canvas(11, 8);
    HPS hps = canvas.hps();
    ASSERT_TRUE(GpiSetColor(hps, CLR_BLACK));
    ASSERT_TRUE(GpiSetLineType(hps, LINETYPE_ALTERNATE));
    const POINTL start{1, 2};
    const POINTL corner{9, 6};
    ASSERT_TRUE(GpiMove(hps, &start));
    ASSERT_EQ(GpiBox(hps, DRO_OUTLINE, &corner, 0, 0), GPI_OK);
    const QRgb black = 0xFF000000u;
    const char* const expected[] = {
        "...........",  // y = 7
        ".#.#.#.#.#.",  // y = 6, top edge
        "...........",  // y = 5, both side pels fall on "off"
        ".#.......#.",  // y = 4
        "...........",  // y = 3
        ".#.#.#.#.#.",  // y = 2, bottom edge, starting "on" at the corner
        "...........",  // y = 1
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(canvas.Row(7 - i, 0, 10, black), expected[i]) << "row y=" << 7 - i;
    }
    POINTL position{};
    ASSERT_TRUE(GpiQueryCurrentPosition(hps, &position));
    EXPECT_EQ(position.x, 1);  // a box leaves the current position where it was
    EXPECT_EQ(position.y, 2);
}

TEST(GpiBox, SolidOutlineAndFillIncludeBothCorners)
{
    Canvas canvas(6, 6);
    HPS hps = canvas.hps();
    GpiSetColor(hps, CLR_BLACK);
    const POINTL start{1, 1};
    const POINTL corner{4, 3};
    GpiMove(hps, &start);
    ASSERT_EQ(GpiBox(hps, DRO_OUTLINE, &corner, 0, 0), GPI_OK);
    const QRgb black = 0xFF000000u;
    EXPECT_EQ(canvas.Row(4, 0, 5, black), "......");
    EXPECT_EQ(canvas.Row(3, 0, 5, black), ".####.");
    EXPECT_EQ(canvas.Row(2, 0, 5, black), ".#..#.");
    EXPECT_EQ(canvas.Row(1, 0, 5, black), ".####.");
    ASSERT_EQ(GpiBox(hps, DRO_FILL, &corner, 0, 0), GPI_OK);
    EXPECT_EQ(canvas.Row(2, 0, 5, black), ".####.");
    EXPECT_EQ(GpiBox(hps, 0, &corner, 0, 0), GPI_ERROR);
}

TEST(GpiLine, LineTypesDrawTheirPatternsFromTheStart)
{
    struct Case {
        const char* name;
        LONG lineType;
        const char* row;  // pels 0..20 of a line from (0, 2) to (20, 2)
    };
    const Case cases[] = {
        {"solid", LINETYPE_SOLID, "#####################"},
        {"default", LINETYPE_DEFAULT, "#####################"},
        {"short dash", LINETYPE_SHORTDASH, "####....####....####."},
        {"dot", LINETYPE_DOT, "#..#..#..#..#..#..#.."},
        {"alternate", LINETYPE_ALTERNATE, "#.#.#.#.#.#.#.#.#.#.#"},
        {"invisible", LINETYPE_INVISIBLE, "....................."},
    };
    const QRgb black = 0xFF000000u;
    for (const Case& c : cases) {
        Canvas canvas(24, 5);
        HPS hps = canvas.hps();
        GpiSetColor(hps, CLR_BLACK);
        ASSERT_TRUE(GpiSetLineType(hps, c.lineType)) << c.name;
        const POINTL from{0, 2};
        const POINTL to{20, 2};
        GpiMove(hps, &from);
        ASSERT_EQ(GpiLine(hps, &to), GPI_OK) << c.name;
        EXPECT_EQ(canvas.Row(2, 0, 20, black), c.row) << c.name;
        EXPECT_EQ(canvas.Row(1, 0, 20, black), ".....................") << c.name;
        POINTL position{};
        GpiQueryCurrentPosition(hps, &position);
        EXPECT_EQ(position.x, 20) << c.name;
    }
}

// The separator of a masked listing: a short-dashed line drawn in two pieces reads as one
// pattern, the shared end pel is not counted twice.
TEST(GpiLine, PatternRunsOnAcrossJoinedLines)
{
    Canvas canvas(34, 4);
    HPS hps = canvas.hps();
    GpiSetColor(hps, CLR_BLACK);
    GpiSetLineType(hps, LINETYPE_SHORTDASH);
    const POINTL from{0, 1};
    const POINTL middle{20, 1};
    const POINTL end{30, 1};
    GpiMove(hps, &from);
    GpiLine(hps, &middle);
    GpiLine(hps, &end);
    EXPECT_EQ(canvas.Row(1, 0, 30, 0xFF000000u), "####....####....####....####...");
    EXPECT_FALSE(GpiSetLineType(hps, 10));
    EXPECT_EQ(GpiQueryLineType(hps), LINETYPE_SHORTDASH);
}

// ---------------------------------------------------------------------------------------
// Text.

struct Ink {
    LONG left = 1 << 20;
    LONG right = -1;
    LONG bottom = 1 << 20;
    LONG top = -1;
    bool any() const { return right >= 0; }
};

Ink InkOf(const Canvas& canvas)
{
    Ink ink;
    const QRgb background = Canvas::Color(SYSCLR_WINDOW);
    for (LONG y = 0; y < canvas.height(); ++y) {
        for (LONG x = 0; x < canvas.width(); ++x) {
            if (canvas.At(x, y) != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y);
                ink.top = std::max(ink.top, y);
            }
        }
    }
    return ink;
}

void UseFont(HPS hps, const char* face, LONG em)
{
    FATTRS attrs;
    std::snprintf(attrs.szFacename, FACESIZE, "%s", face);
    attrs.lMaxBaselineExt = em;
    attrs.fsFontUse = FATTR_FONTUSE_OUTLINE;
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &attrs), FONT_MATCH) << face;
    ASSERT_TRUE(GpiSetCharSet(hps, 1));
}

TEST(GpiText, TextBoxMatchesTheDrawnText)
{
    struct Case {
        const char* face;  // null: the desktop's default font
        const char* text;
    };
    const Case cases[] = {
        {nullptr, "WWWW"},         {nullptr, "Hello, World"},        {"DejaVu Sans", "WWW"},
        {"DejaVu Sans", "ww"},     {"DejaVu Sans Mono", "MMMMMMMM"}, {"DejaVu Sans", " OSTREL.INI"},
        {nullptr, "\xC3\x84rger"},  // UTF-8 text measures as it draws
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.face ? c.face : "default") + " / " + c.text;
        Canvas canvas(300, 40);
        HPS hps = canvas.hps();
        if (c.face != nullptr) {
            UseFont(hps, c.face, 16);
        }
        const LONG length = static_cast<LONG>(std::strlen(c.text));
        POINTL box[TXTBOX_COUNT];
        ASSERT_TRUE(GpiQueryTextBox(hps, length, c.text, TXTBOX_COUNT, box)) << name;
        const LONG width = box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
        EXPECT_EQ(box[TXTBOX_CONCAT].x, width) << name;
        EXPECT_EQ(box[TXTBOX_CONCAT].y, 0) << name;
        EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].x, width) << name;
        FONTMETRICS metrics;
        ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof metrics, &metrics));
        EXPECT_EQ(box[TXTBOX_TOPLEFT].y, metrics.lMaxAscender) << name;
        EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -metrics.lMaxDescender) << name;

        GpiSetColor(hps, SYSCLR_WINDOWTEXT);
        const POINTL at{10, 12};
        ASSERT_EQ(GpiCharStringAt(hps, &at, length, c.text), GPI_OK) << name;
        const Ink ink = InkOf(canvas);
        ASSERT_TRUE(ink.any()) << name;
        // The ink lies inside the box and fills it but for the side bearings of its ends
        // (a leading blank is part of the box, not of the ink).
        const LONG bearing = 1 + metrics.lAveCharWidth / 3;
        EXPECT_GE(ink.left, at.x - 1) << name;
        if (c.text[0] != ' ') {
            EXPECT_LE(ink.left, at.x + bearing) << name;
        }
        EXPECT_LE(ink.right, at.x + width) << name;
        EXPECT_GE(ink.right, at.x + width - bearing) << name;
        EXPECT_GE(ink.bottom, at.y - metrics.lMaxDescender) << name;
        if (static_cast<unsigned char>(c.text[0]) < 0x80) {
            // Accents of capitals may stand above the font's ascent; plain letters do not.
            EXPECT_LE(ink.top, at.y + metrics.lMaxAscender - 1) << name;
        }
        POINTL position{};
        GpiQueryCurrentPosition(hps, &position);
        EXPECT_EQ(position.x, at.x + width) << name;
        EXPECT_EQ(position.y, at.y) << name;
    }
}

// Items place their text `descender` above a row's bottom and rows are lMaxBaselineExt high:
// a capital stands on the base-line row itself, and a descender reaches the row's bottom
// without crossing into the row below.
TEST(GpiText, BaseLineRowBelongsToTheGlyphs)
{
    Canvas canvas(80, 40);
    HPS hps = canvas.hps();
    UseFont(hps, "DejaVu Sans", 16);
    FONTMETRICS metrics;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof metrics, &metrics));
    const POINTL at{4, 10};
    GpiSetColor(hps, CLR_BLACK);
    GpiCharStringAt(hps, &at, 4, "HHHH");
    Ink ink = InkOf(canvas);
    EXPECT_EQ(ink.bottom, at.y);
    EXPECT_LE(ink.top, at.y + metrics.lMaxAscender - 1);

    const RECTL all{0, 0, 80, 40};
    WinFillRect(hps, &all, SYSCLR_WINDOW);
    GpiCharStringAt(hps, &at, 4, "gjpq");
    ink = InkOf(canvas);
    EXPECT_LT(ink.bottom, at.y);
    EXPECT_GE(ink.bottom, at.y - metrics.lMaxDescender);
}

TEST(GpiText, EmptyTextAndBadArguments)
{
    Canvas canvas(20, 20);
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(canvas.hps(), 0, "", TXTBOX_COUNT, box));
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].x, 0);
    ASSERT_TRUE(GpiQueryTextBox(canvas.hps(), 1, " ", TXTBOX_COUNT, box));
    EXPECT_GT(box[TXTBOX_TOPRIGHT].x, 0);  // a blank has a width (the gap between columns)
    EXPECT_FALSE(GpiQueryTextBox(canvas.hps(), 3, nullptr, TXTBOX_COUNT, box));
    EXPECT_FALSE(GpiQueryTextBox(0x4321, 1, "a", TXTBOX_COUNT, box));
    const POINTL at{1, 1};
    EXPECT_EQ(GpiCharStringAt(canvas.hps(), &at, -1, "a"), GPI_ERROR);
    EXPECT_FALSE(InkOf(canvas).any());
}

}  // namespace
