// The 16-bit program's font: a FONT text naming a missing font (one box, the default font), a
// FONT text naming a listed font, and the dialog 402 with the public fonts, OK and Cancel.
#include "resources/commandids.h"
#include "config/profile.h"
#include "items/fonts.h"
#include "items/userfont.h"
#include "platform/pmdlg.h"
#include "tests/ostrelpm/ostrelpm_fixture.h"

namespace {

class UserFontTest : public OstrelPmWindowTest {
protected:
    void TearDown() override
    {
        userFontId = 0;
        OstrelPmWindowTest::TearDown();
    }
    static std::vector<FONTMETRICS> Fonts() { return QueryPublicFonts(App().clientPS); }
    static void RunCommand(USHORT id)
    {
        WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_OTHER, 0));
        Settle();
    }
};

TEST(FontDescription, FaceHeightAndWidth)
{
    FONTMETRICS metrics;
    std::snprintf(metrics.szFacename, sizeof metrics.szFacename, "%s", "DejaVu Sans Mono");
    metrics.lEmHeight = 12;
    metrics.lAveCharWidth = 7;
    EXPECT_EQ(FontDescription(metrics), "DejaVu Sans Mono 12x7");
}

TEST_F(UserFontTest, MissingFontIsReportedOnceAndTheDefaultStays)
{
    ASSERT_TRUE(WriteProfile("[OSTRELPM]\nFONT=\"No Such Face 12x7\"\n"));
    ASSERT_TRUE(StartIn("C:\\"));
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could Not Find Font specified in OSTREL.INI");
    EXPECT_EQ(userFontId, 0);
    EXPECT_EQ(GpiQueryCharSet(App().clientPS), LCID_DEFAULT);
    FONTMETRICS metrics;
    GpiQueryFontMetrics(App().clientPS, LONG(sizeof metrics), &metrics);
    EXPECT_EQ(lineHeight, metrics.lMaxBaselineExt);
    // The text stays as it was for the next start.
    EXPECT_EQ(App().fontText, "No Such Face 12x7");
}

TEST_F(UserFontTest, ListedFontBecomesTheWindowsFontWithItsMeasures)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const std::vector<FONTMETRICS> fonts = Fonts();
    if (fonts.size() < 3)
        GTEST_SKIP() << "fewer than three public fonts here";
    ApplyFontText(FontDescription(fonts[2]));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(userFontId, 3);
    EXPECT_EQ(GpiQueryCharSet(App().clientPS), 3);
    EXPECT_EQ(lineHeight, fonts[2].lMaxBaselineExt);
    EXPECT_EQ(descender, fonts[2].lMaxDescender);
    EXPECT_EQ(charWidth, fonts[2].fsType <= FM_TYPE_FIXED ? fonts[2].lAveCharWidth : fonts[2].lEmInc);
}

TEST_F(UserFontTest, DialogListsThePublicFontsAndOkKeepsThePick)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const std::vector<FONTMETRICS> fonts = Fonts();
    if (fonts.size() < 2)
        GTEST_SKIP() << "fewer than two public fonts here";
    AutomationQueueDialog(DialogScript(DLG_SELECT_FONT).selectItem(403, 1).click(405));
    RunCommand(IDM_FONTS);
    ASSERT_EQ(AutomationPending(), 0u);
    EXPECT_EQ(App().fontText, FontDescription(fonts[1]));
    EXPECT_NE(ProfileText().find("FONT=\"" + FontDescription(fonts[1]) + "\""), std::string::npos) << ProfileText();
    EXPECT_NE(userFontId, 0);
    EXPECT_EQ(GpiQueryCharSet(App().clientPS), userFontId);
    EXPECT_EQ(lineHeight, fonts[1].lMaxBaselineExt);
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, DLG_SELECT_FONT);
    EXPECT_EQ(shown.back().title, "Select a Font");
}

TEST_F(UserFontTest, CancelGoesBackToTheFontFromBefore)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const std::vector<FONTMETRICS> fonts = Fonts();
    if (fonts.size() < 3)
        GTEST_SKIP() << "fewer than three public fonts here";
    ApplyFontText(FontDescription(fonts[0]));
    App().fontText = FontDescription(fonts[0]);
    const LONG before = userFontId;
    const LONG beforeHeight = lineHeight;
    AutomationQueueDialog(DialogScript(DLG_SELECT_FONT).selectItem(403, 2).click(408));
    RunCommand(IDM_FONTS);
    EXPECT_EQ(App().fontText, FontDescription(fonts[0]));
    EXPECT_EQ(userFontId, before);
    EXPECT_EQ(GpiQueryCharSet(App().clientPS), before);
    EXPECT_EQ(lineHeight, beforeHeight);
}

TEST_F(UserFontTest, CancelWithoutAFontTakesTheFirstEntry)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const std::vector<FONTMETRICS> fonts = Fonts();
    if (fonts.empty())
        GTEST_SKIP() << "no public fonts here";
    AutomationQueueDialog(DialogScript(DLG_SELECT_FONT).click(408));
    RunCommand(IDM_FONTS);
    EXPECT_EQ(App().fontText, FontDescription(fonts[0]));
    EXPECT_NE(userFontId, 0);
}

}  // namespace
