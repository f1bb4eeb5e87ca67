// Text widths from the advance tables: the text box of every text equals the advance Qt
// shapes for it (and so what drawing it advances), in several fonts, for texts that add up
// from their pairs, for ligatures that span three characters, and for texts that are not
// printable ASCII.
#include "tests/support/pmcanvas.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using pmtest::Canvas;

namespace {

void UseFont(HPS hps, const char* face, LONG em)
{
    FATTRS attrs;
    std::snprintf(attrs.szFacename, FACESIZE, "%s", face);
    attrs.lMaxBaselineExt = em;
    attrs.fsFontUse = FATTR_FONTUSE_OUTLINE;
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &attrs), FONT_MATCH) << face;
    ASSERT_TRUE(GpiSetCharSet(hps, 1));
}

LONG BoxWidth(HPS hps, const std::string& text)
{
    POINTL box[TXTBOX_COUNT];
    EXPECT_TRUE(GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT, box));
    return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
}

// What shaping the whole text gives, rounded up as the text calls round.
LONG ShapedWidth(HPS hps, const std::string& text)
{
    const QFont font = pm::SpaceFont(*pm::FindSpace(hps));
    const QString string = pm::TextFromBytes(text.data(), static_cast<LONG>(text.size()));
    return static_cast<LONG>(std::ceil(QFontMetricsF(font).horizontalAdvance(string) - 0.001));
}

// Names as listings hold them, the ligatures of Latin fonts in every context, kerning pairs,
// texts that are not printable ASCII, and a run of random printable texts.
std::vector<std::string> Texts()
{
    std::vector<std::string> texts = {
        " README",
        " DOCS.OLD\\ ",
        " file0012345 .tar.gz",
        "office",
        "fff",
        "ffff",
        "affluent.ffl",
        "fjord ffi fi",
        " Traffic .TXT",
        "AVATAR",
        "WAVE LTA T.",
        "Yo, Te, Vo.",
        "      1",
        "2026/12/21",
        "14:05",
        "ra-h",
        "    ",
        " ..\\ ",
        "\xC3\x84rger",
        "tab\there",
        "Caf\xC3\xA9 ffi",
        "\xFF\xFE",
        "a",
        " ",
    };
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> length(1, 24);
    std::uniform_int_distribution<int> printable(0x20, 0x7E);
    std::uniform_int_distribution<int> fewLetters(0, 7);
    const char letters[] = "ffilTAV.";
    for (int i = 0; i < 400; ++i) {
        std::string text;
        const int n = length(random);
        for (int k = 0; k < n; ++k) {
            // Every other text from a few letters that form ligatures and kerning pairs.
            text += i % 2 == 0 ? static_cast<char>(printable(random)) : letters[fewLetters(random)];
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(TextWidths, TextBoxEqualsTheShapedAdvanceInEveryFont)
{
    const char* faces[] = {nullptr, "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
    const std::vector<std::string> texts = Texts();
    for (const char* face : faces) {
        for (LONG em : {12, 17}) {
            Canvas canvas(40, 20);
            HPS hps = canvas.hps();
            if (face != nullptr) {
                UseFont(hps, face, em);
            }
            // Twice: the first pass fills the tables, the second reads them.
            for (int pass = 0; pass < 2; ++pass) {
                for (const std::string& text : texts) {
                    EXPECT_EQ(BoxWidth(hps, text), ShapedWidth(hps, text))
                        << (face ? face : "default") << " " << em << " pass " << pass << ": \"" << text << "\"";
                }
            }
            if (face == nullptr) {
                break;  // the default font has one size
            }
        }
    }
}

// Drawing advances the current position by the text box's width, also where the tables say
// a text must be shaped in full.
TEST(TextWidths, DrawingAdvancesByTheTextBox)
{
    const char* texts[] = {" file0012345 .tar.gz", "fff office", "\xC3\x84rger", "AVA"};
    Canvas canvas(400, 30);
    HPS hps = canvas.hps();
    UseFont(hps, "DejaVu Sans", 16);
    for (const char* text : texts) {
        const POINTL at{5, 10};
        ASSERT_EQ(GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(text)), text), GPI_OK) << text;
        POINTL position{};
        GpiQueryCurrentPosition(hps, &position);
        EXPECT_EQ(position.x, at.x + BoxWidth(hps, text)) << text;
    }
}

}  // namespace

namespace {

// A TAB or another control character in a name is drawn as its control picture, one
// character wide in a fixed font, not as a wide gap: "tab<TAB>x.txt" keeps the width of
// eleven characters, and so does every other control character.
TEST(TextWidths, ControlCharactersAreDrawnAsControlPictures)
{
    Canvas canvas(400, 30);
    HPS hps = canvas.hps();
    UseFont(hps, "DejaVu Sans Mono", 14);
    const LONG plain = BoxWidth(hps, "tabXx.txt__");
    for (const char* text : {"tab\tx.txt__", "tab\nx.txt__", "tab\x1bx.txt__", "tab\x7fx.txt__"}) {
        EXPECT_EQ(BoxWidth(hps, text), plain) << "\"" << text << "\"";
        const QString shown = pm::TextFromBytes(text, LONG(std::strlen(text)));
        EXPECT_GE(shown.at(3).unicode(), 0x2400) << "\"" << text << "\"";
        EXPECT_LE(shown.at(3).unicode(), 0x2421) << "\"" << text << "\"";
    }
}

}  // namespace
