// The program's font: the measures read from a fixed-pitch and a proportional font, applying
// a chosen font (new ids, the measures, the relayout request to the main window, the box
// when the font cannot be set), the outline size rule, the font dialog answered through the
// platform's font-dialog seam, and the busy and normal pointers.
#include "items/fonts.h"

#include "core/state.h"
#include "platform/pm/fontdlg.h"
#include "platform/pmautomate.h"
#include "platform/pmgpi.h"
#include "tests/support/pm_frame_fixture.h"
#include "tests/support/pmcanvas.h"
#include "tests/support/tempdrives.h"

#include <QDialog>
#include <QFont>
#include <QFontDialog>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kFixedFace = "DejaVu Sans Mono";
constexpr const char* kProportionalFace = "DejaVu Sans";

// Builds a font request from a face and a baseline height. Tests that size a font by points pass 0
// and let OutlineFontSize fill in the height.
FATTRS AttrsOf(const char* face, LONG height)
{
    FATTRS attrs;
    std::strncpy(attrs.szFacename, face, FACESIZE - 1);
    attrs.lMaxBaselineExt = height;
    return attrs;
}

// Borrows the screen's presentation space only long enough to reach its device and gives it back
// before returning. The value starts at 0, so a query that writes nothing is caught by the
// caller's ASSERT_GT instead of leading to meaningless sizes.
LONG ScreenFontResolution(LONG item)
{
    HPS screen = WinGetScreenPS(HWND_DESKTOP);
    LONG value = 0;
    DevQueryCaps(GpiQueryDevice(screen), item, 1, &value);
    WinReleasePS(screen);
    return value;
}

// Keeps the program-wide font state and the handles the module reads, and puts them back.
class FontsTest : public PmFrameTest {
protected:
    void SetUp() override
    {
        PmFrameTest::SetUp();
        ASSERT_TRUE(drives.Ok());
        saved_ =
            Saved{simpleFont, fontAttrs,      customFont,         fontId,           pointSize, charWidth, lineHeight,
                  descender,  App().clientPS, App().clientWindow, App().frameWindow};
        // Known starting point for the id checks: the next id is the current one plus 2, so from
        // -1 the first applied font gets 1. The canvas stands in as the program's client space, so
        // a font selected by the module can be read back from it.
        customFont = 0;
        fontId = -1;
        pointSize = 0;
        App().clientPS = canvas.hps();
        App().clientWindow = 0;
        App().frameWindow = 0;
    }
    void TearDown() override
    {
        // The answer goes first: the tests' callbacks capture their local variables by reference,
        // and those are already gone when this runs.
        pm::SetFontDialogAnswer(nullptr);
        AutomationStop();
        simpleFont = saved_.simpleFont;
        fontAttrs = saved_.fontAttrs;
        customFont = saved_.customFont;
        fontId = saved_.fontId;
        pointSize = saved_.pointSize;
        charWidth = saved_.charWidth;
        lineHeight = saved_.lineHeight;
        descender = saved_.descender;
        App().clientPS = saved_.clientPS;
        App().clientWindow = saved_.clientWindow;
        App().frameWindow = saved_.frameWindow;
        PmFrameTest::TearDown();
    }

    // The metrics of the canvas's current font, straight from the platform.
    FONTMETRICS CanvasMetrics()
    {
        FONTMETRICS metrics;
        EXPECT_TRUE(GpiQueryFontMetrics(canvas.hps(), sizeof(FONTMETRICS), &metrics));
        return metrics;
    }

    testsupport::TempDrives drives{"C"};
    pmtest::Canvas canvas{200, 60};

private:
    // SetUp fills this by position, so the members must stay in the order of its list. Several
    // neighbours have the same type, and a swap would compile and then restore the wrong values.
    struct Saved {
        SHORT simpleFont;
        FATTRS fontAttrs;
        LONG customFont;
        LONG fontId;
        FIXED pointSize;
        LONG charWidth;
        LONG lineHeight;
        LONG descender;
        HPS clientPS;
        HWND clientWindow;
        HWND frameWindow;
    } saved_{};
};

TEST_F(FontsTest, MeasuresComeFromTheFontByItsPitch)
{
    const struct {
        const char* face;
        SHORT simple;
        bool byAverageWidth;  // else by the em advance
    } cases[] = {{kFixedFace, 1, true}, {kProportionalFace, 0, false}};
    // The second font is created while the first is still selected on the canvas, so each gets an
    // id of its own: 1, then 3.
    LONG id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        FATTRS attrs = AttrsOf(c.face, 20);
        ASSERT_EQ(GpiCreateLogFont(canvas.hps(), nullptr, id, &attrs), FONT_MATCH);
        ASSERT_TRUE(GpiSetCharSet(canvas.hps(), id));
        id += 2;
        const FONTMETRICS metrics = CanvasMetrics();
        QueryFontMetrics(canvas.hps());
        EXPECT_EQ(simpleFont, c.simple);
        EXPECT_EQ(charWidth, c.byAverageWidth ? metrics.lAveCharWidth : metrics.lEmInc);
        EXPECT_EQ(lineHeight, metrics.lMaxBaselineExt);
        EXPECT_EQ(descender, metrics.lMaxDescender);
        // Equality alone would also hold if both sides were 0.
        EXPECT_GT(lineHeight, 0);
        EXPECT_GT(descender, 0);
    }
}

TEST_F(FontsTest, NothingIsAppliedWithoutAChosenFont)
{
    // A value set beforehand shows whether the measures were read again: with customFont at 0,
    // ApplyFont must leave it alone.
    charWidth = 7;
    ApplyFont();
    EXPECT_EQ(fontId, -1);
    EXPECT_EQ(GpiQueryCharSet(canvas.hps()), LCID_DEFAULT);
    EXPECT_EQ(charWidth, 7);
}

TEST_F(FontsTest, AChosenFontTakesTheNextOddIdAndItsMeasures)
{
    customFont = 1;
    fontAttrs = AttrsOf(kFixedFace, 18);
    ApplyFont();
    EXPECT_EQ(fontId, 1);
    EXPECT_EQ(GpiQueryCharSet(canvas.hps()), 1);
    const FONTMETRICS fixed = CanvasMetrics();
    EXPECT_EQ(simpleFont, 1);
    EXPECT_EQ(charWidth, fixed.lAveCharWidth);
    EXPECT_EQ(lineHeight, fixed.lMaxBaselineExt);

    // The second font differs in pitch and height, so a measure left over from the first would
    // show, and simpleFont has to go from 1 back to 0.
    fontAttrs = AttrsOf(kProportionalFace, 24);
    ApplyFont();
    EXPECT_EQ(fontId, 3);
    EXPECT_EQ(GpiQueryCharSet(canvas.hps()), 3);
    const FONTMETRICS proportional = CanvasMetrics();
    EXPECT_EQ(simpleFont, 0);
    EXPECT_EQ(charWidth, proportional.lEmInc);
    EXPECT_EQ(lineHeight, proportional.lMaxBaselineExt);
    EXPECT_EQ(customFont, 1);
}

// The ids are not unlimited (1 to 254): once they run out, they start again from the bottom
// instead of failing every later font change.
TEST_F(FontsTest, FontIdsStartAgainWhenTheRangeIsUsedUp)
{
    customFont = 1;
    fontAttrs = AttrsOf(kFixedFace, 16);
    // The n-th change gets the id 2n - 1, so the 127th gets 253. A failed change sets customFont
    // to 0, which ends the loop at the first failure.
    for (int change = 0; change < 127; ++change) {
        ApplyFont();
        ASSERT_EQ(customFont, 1) << "change " << change;
    }
    EXPECT_EQ(fontId, 253) << "1, 3, ..., 253";
    // The next id would be 255, past the limit of 254, so it wraps to 1. The change after that
    // takes 3, an id already used in the first round, which therefore has to be usable again.
    ApplyFont();
    EXPECT_EQ(fontId, 1);
    ApplyFont();
    EXPECT_EQ(fontId, 3);
    EXPECT_EQ(GpiQueryCharSet(canvas.hps()), 3);
    EXPECT_EQ(customFont, 1);
    EXPECT_TRUE(AutomationShown().empty());
}

TEST_F(FontsTest, AFontThatCannotBeSetIsReportedAndTheOldFontStays)
{
    AutomationStart();
    customFont = 1;
    fontAttrs = AttrsOf(kFixedFace, 18);
    ApplyFont();
    ASSERT_EQ(fontId, 1);
    const LONG width = charWidth;
    const LONG height = lineHeight;

    // An unknown face makes GpiCreateLogFont return FONT_DEFAULT (1) instead of FONT_MATCH, and
    // that counts as failure. The height of 30 differs from the 18 in use, so measures taken from
    // the substitute would be noticed.
    fontAttrs = AttrsOf("No Such Face At All", 30);
    ApplyFont();
    EXPECT_EQ(customFont, 0);
    EXPECT_EQ(GpiQueryCharSet(canvas.hps()), 1);
    EXPECT_EQ(charWidth, width);
    EXPECT_EQ(lineHeight, height);
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ShownWindow::Kind::MessageBox);
    EXPECT_EQ(shown[0].title, "Could Not Set Font");
    EXPECT_EQ(shown[0].text, "Error Code = " + std::to_string(FONT_DEFAULT));
    const std::string log = testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG"));
    EXPECT_NE(log.find("Unnexpected Return Code from GpiCreateLogFont(): 1"), std::string::npos) << log;
}

// The main window lays its lists out again through WM_SIZE with its size unchanged.
TEST_F(FontsTest, AppliedFontAsksTheMainWindowForALayout)
{
    createFrame();
    settle();
    App().clientWindow = client_;
    // A window's own rectangle starts at 0,0, so xRight and yTop are its width and height.
    RECTL rect{};
    ASSERT_TRUE(WinQueryWindowRect(client_, &rect));
    // Creating the frame can bring size messages of its own. They are settled and cleared first,
    // so the one counted below comes from ApplyFont.
    MessageLog::clear();
    customFont = 1;
    fontAttrs = AttrsOf(kFixedFace, 18);
    ApplyFont();
    settle();
    const auto sizes = MessageLog::of(client_, {WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    const MPARAM size = MPFROM2SHORT(static_cast<USHORT>(rect.xRight), static_cast<USHORT>(rect.yTop));
    // WM_SIZE carries the old size in mp1 and the new one in mp2; equal values mean that nothing
    // was resized.
    EXPECT_EQ(sizes[0].mp2, size);
    EXPECT_EQ(sizes[0].mp1, size);
}

TEST_F(FontsTest, OutlineSizeDividesByTheInchBeforeMultiplying)
{
    const LONG horizontal = ScreenFontResolution(CAPS_HORIZONTAL_FONT_RES);
    const LONG vertical = ScreenFontResolution(CAPS_VERTICAL_FONT_RES);
    ASSERT_GT(horizontal, 0);
    ASSERT_GT(vertical, 0);
    // The fraction is the low half of a 16.16 number, so 0x8000 makes the second case 10.5 points.
    // At a resolution of 96 that is 688128 / 72 = 9557, times 96 = 917472, and the shift gives 13,
    // where exact arithmetic would give 14.
    const struct {
        int points;
        unsigned fraction;
    } cases[] = {{12, 0}, {10, 0x8000}, {8, 0}, {24, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        FATTRS attrs = AttrsOf(kFixedFace, 0);
        const FIXED size = MAKEFIXED(c.points, c.fraction);
        OutlineFontSize(size, &attrs);
        const ULONG perPoint = static_cast<ULONG>(size) / 72;
        EXPECT_EQ(attrs.lMaxBaselineExt, static_cast<LONG>((perPoint * static_cast<ULONG>(vertical)) >> 16));
        EXPECT_EQ(attrs.lAveCharWidth, static_cast<LONG>((perPoint * static_cast<ULONG>(horizontal)) >> 16));
    }
    // The loop above holds at whatever resolution the screen has; only the literal 15 below
    // depends on 96.
    if (horizontal != 96 || vertical != 96)
        GTEST_SKIP() << "the 15-pel case needs a font resolution of 96, this screen has " << horizontal << "x"
                     << vertical;
    // 12 points are 786432, and 786432 / 72 = 10922 with the remainder dropped. Times 96 that is
    // 1048512, just under 16 * 65536, so the result is 15. Multiplying first would give 16.
    FATTRS twelve = AttrsOf(kFixedFace, 0);
    OutlineFontSize(MAKEFIXED(12, 0), &twelve);
    EXPECT_EQ(twelve.lMaxBaselineExt, 15);
    EXPECT_EQ(twelve.lAveCharWidth, 15);
}

TEST_F(FontsTest, FontDialogChoiceIsStoredAndApplied)
{
    createFrame();
    settle();
    App().clientWindow = client_;
    App().frameWindow = frame_;
    QString title;
    // The callback plays the user: it picks a font in the dialog and returns the result code that
    // closing it would give.
    pm::SetFontDialogAnswer([&title](QFontDialog& dialog) {
        title = dialog.windowTitle();
        dialog.setCurrentFont(QFont(QString::fromUtf8(kFixedFace), 12));
        return static_cast<int>(QDialog::Accepted);
    });
    ChooseFont();
    EXPECT_EQ(title.toStdString(), "Ostrel/PM Font Selection");
    EXPECT_EQ(customFont, 1);
    EXPECT_EQ(pointSize, MAKEFIXED(12, 0));
    EXPECT_STREQ(fontAttrs.szFacename, kFixedFace);
    EXPECT_NE(fontAttrs.fsFontUse & FATTR_FONTUSE_OUTLINE, 0);
    // The expected size is computed from the 12 points instead of written as a number, so the
    // check holds at any screen resolution.
    FATTRS expected = fontAttrs;
    OutlineFontSize(MAKEFIXED(12, 0), &expected);
    EXPECT_EQ(fontAttrs.lMaxBaselineExt, expected.lMaxBaselineExt);
    EXPECT_EQ(fontAttrs.lAveCharWidth, expected.lAveCharWidth);
    EXPECT_EQ(fontId, 1);
    EXPECT_EQ(GpiQueryCharSet(canvas.hps()), 1);
    EXPECT_EQ(simpleFont, 1);
    EXPECT_EQ(lineHeight, CanvasMetrics().lMaxBaselineExt);

    // The next dialog starts from the chosen font and size.
    QFont shown;
    // This callback only looks at what the dialog opens with, and rejects it.
    pm::SetFontDialogAnswer([&shown](QFontDialog& dialog) {
        shown = dialog.currentFont();
        return static_cast<int>(QDialog::Rejected);
    });
    ChooseFont();
    EXPECT_EQ(shown.family().toStdString(), kFixedFace);
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 12.0);
}

TEST_F(FontsTest, CancelledFontDialogChangesNothing)
{
    customFont = 1;
    fontAttrs = AttrsOf(kFixedFace, 18);
    ApplyFont();
    pointSize = MAKEFIXED(9, 0);
    const FATTRS before = fontAttrs;
    const LONG width = charWidth;
    pm::SetFontDialogAnswer([](QFontDialog& dialog) {
        // The dialog is changed before it is rejected, so a choice taken over in spite of the
        // cancel would show in the face, the size or the measures.
        dialog.setCurrentFont(QFont(QString::fromUtf8(kProportionalFace), 20));
        return static_cast<int>(QDialog::Rejected);
    });
    ChooseFont();
    EXPECT_EQ(pointSize, MAKEFIXED(9, 0));
    EXPECT_EQ(std::memcmp(&fontAttrs, &before, sizeof(FATTRS)), 0);
    // Applying even the same font again would have moved the id on to 3.
    EXPECT_EQ(fontId, 1);
    EXPECT_EQ(GpiQueryCharSet(canvas.hps()), 1);
    EXPECT_EQ(charWidth, width);
}

TEST_F(FontsTest, WaitAndArrowPointers)
{
    ShowWaitPointer();
    // FALSE asks for the system pointer itself and not a copy, so the handles can be compared. The
    // wait pointer is set first, so the arrow check below shows a real change.
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    ShowArrowPointer();
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

}  // namespace
