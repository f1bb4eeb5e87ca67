// The font dialog: preset from the FONTDLG record, answered through the test seam, and the
// chosen font coming back as an outline-font FATTRS with its point size.
#include "platform/pm/fontdlg.h"
#include "platform/pmautomate.h"
#include "tests/support/pmcanvas.h"

#include <QFontDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class FontDlgTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        pm::SetFontDialogAnswer(nullptr);
        WinReleasePS(screen_);
    }

    // A record as the Fonts command fills it.
    FONTDLG Record()
    {
        FONTDLG dialog;
        dialog.hpsScreen = screen_;
        dialog.pszTitle = "Ostrel/PM Font Selection";
        dialog.pszPreview = "Ostrel/PM 4.5";
        dialog.pszFamilyname = family_;
        dialog.usFamilyBufLen = sizeof family_;
        dialog.fl = FNTS_CENTER | FNTS_INITFROMFATTRS | FNTS_NOSYNTHESIZEDFONTS;
        return dialog;
    }

    HPS screen_ = WinGetScreenPS(HWND_DESKTOP);
    char family_[32] = "DejaVu Serif";
};

TEST_F(FontDlgTest, ChosenFontComesBackAsOutlineAttributes)
{
    FONTDLG dialog = Record();
    std::snprintf(dialog.fAttrs.szFacename, FACESIZE, "%s", "DejaVu Sans Mono");
    dialog.fAttrs.lMaxBaselineExt = 15;
    dialog.fAttrs.fsFontUse = FATTR_FONTUSE_OUTLINE;
    QString shownFamily;
    QString shownTitle;
    pm::SetFontDialogAnswer([&](QFontDialog& box) {
        shownFamily = box.currentFont().family();
        shownTitle = box.windowTitle();
        QFont chosen("DejaVu Sans");
        chosen.setPointSize(12);
        chosen.setBold(true);
        box.setCurrentFont(chosen);
        return static_cast<int>(QDialog::Accepted);
    });
    ASSERT_NE(WinFontDlg(HWND_DESKTOP, 0, &dialog), 0u);
    EXPECT_EQ(shownFamily, "DejaVu Sans Mono");  // preset from fAttrs
    EXPECT_EQ(shownTitle, "Ostrel/PM Font Selection");

    EXPECT_EQ(dialog.lReturn, DID_OK);
    EXPECT_EQ(dialog.fxPointSize, MAKEFIXED(12, 0));
    EXPECT_STREQ(dialog.fAttrs.szFacename, "DejaVu Sans");
    EXPECT_STREQ(family_, "DejaVu Sans");
    EXPECT_EQ(dialog.fAttrs.usRecordLength, FATTRS_SIZE);
    EXPECT_EQ(dialog.fAttrs.fsFontUse, FATTR_FONTUSE_OUTLINE);
    EXPECT_TRUE(dialog.fAttrs.fsSelection & FATTR_SEL_BOLD);
    // The character box of the old outline rule: 12 points at the font resolution, the
    // division by 72 done in 16.16 first (12 points at 96 dots per inch give 15, not 16).
    LONG resolution[2] = {};
    DevQueryCaps(GpiQueryDevice(screen_), CAPS_HORIZONTAL_FONT_RES, 2, resolution);
    const ULONG perInch = static_cast<ULONG>(MAKEFIXED(12, 0)) / 72;
    EXPECT_EQ(dialog.fAttrs.lMaxBaselineExt, static_cast<LONG>((perInch * resolution[1]) >> 16));
    EXPECT_EQ(dialog.fAttrs.lAveCharWidth, static_cast<LONG>((perInch * resolution[0]) >> 16));
    if (resolution[1] == 96) {
        EXPECT_EQ(dialog.fAttrs.lMaxBaselineExt, 15);
    }

    // The returned attributes make the font they describe.
    pmtest::Canvas canvas(4, 4);
    ASSERT_EQ(GpiCreateLogFont(canvas.hps(), nullptr, 1, &dialog.fAttrs), FONT_MATCH);
    GpiSetCharSet(canvas.hps(), 1);
    FONTMETRICS metrics;
    GpiQueryFontMetrics(canvas.hps(), sizeof metrics, &metrics);
    EXPECT_EQ(metrics.lEmHeight, dialog.fAttrs.lMaxBaselineExt);
    EXPECT_EQ(metrics.fsType, FM_TYPE_KERNING);
    EXPECT_EQ(metrics.usWeightClass, 7);
}

// The dialog starts on the font in use exactly: OK without a change gives back its style
// (upright stays upright, bold stays bold), for the faces a fresh profile may use.
TEST_F(FontDlgTest, OkWithoutAChangeKeepsTheFontInUse)
{
    struct Case {
        const char* face;
        USHORT selection;
    };
    const Case cases[] = {
        {"DejaVu Sans", 0},
        {"DejaVu Sans Mono", 0},
        {"DejaVu Serif", 0},
        {"DejaVu Sans", FATTR_SEL_BOLD},
        {"DejaVu Sans", FATTR_SEL_ITALIC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " selection " + std::to_string(c.selection));
        FONTDLG dialog = Record();
        std::snprintf(dialog.fAttrs.szFacename, FACESIZE, "%s", c.face);
        dialog.fAttrs.fsSelection = c.selection;
        dialog.fAttrs.lMaxBaselineExt = 15;
        dialog.fAttrs.fsFontUse = FATTR_FONTUSE_OUTLINE;
        QString shownFamily;
        pm::SetFontDialogAnswer([&](QFontDialog& box) {
            shownFamily = box.currentFont().family();
            return static_cast<int>(QDialog::Accepted);
        });
        ASSERT_NE(WinFontDlg(HWND_DESKTOP, 0, &dialog), 0u);
        EXPECT_EQ(shownFamily, c.face);
        EXPECT_EQ(dialog.lReturn, DID_OK);
        EXPECT_STREQ(dialog.fAttrs.szFacename, c.face);
        EXPECT_EQ(dialog.fAttrs.fsSelection & (FATTR_SEL_ITALIC | FATTR_SEL_BOLD), c.selection);
    }
}

TEST_F(FontDlgTest, CancelLeavesTheRecordAlone)
{
    FONTDLG dialog = Record();
    std::snprintf(dialog.fAttrs.szFacename, FACESIZE, "%s", "DejaVu Serif");
    dialog.fAttrs.lMaxBaselineExt = 20;
    dialog.fxPointSize = MAKEFIXED(10, 0);
    const FattrsBytes before = FattrsPack(dialog.fAttrs);
    double shownPoints = 0;
    pm::SetFontDialogAnswer([&](QFontDialog& box) {
        shownPoints = box.currentFont().pointSizeF();
        box.setCurrentFont(QFont("DejaVu Sans Mono", 30));
        return static_cast<int>(QDialog::Rejected);
    });
    ASSERT_NE(WinFontDlg(HWND_DESKTOP, 0, &dialog), 0u);
    EXPECT_DOUBLE_EQ(shownPoints, 10.0);  // the record's point size is shown first
    EXPECT_EQ(dialog.lReturn, DID_CANCEL);
    EXPECT_EQ(FattrsPack(dialog.fAttrs), before);
    EXPECT_EQ(dialog.fxPointSize, MAKEFIXED(10, 0));
    EXPECT_STREQ(family_, "DejaVu Serif");
}

TEST_F(FontDlgTest, UnansweredUnderAutomationIsCancelledWithoutWaiting)
{
    AutomationStart();
    FONTDLG dialog = Record();
    EXPECT_NE(WinFontDlg(HWND_DESKTOP, 0, &dialog), 0u);
    EXPECT_EQ(dialog.lReturn, DID_CANCEL);
    AutomationStop();
    EXPECT_EQ(WinFontDlg(HWND_DESKTOP, 0, nullptr), 0u);
}

}  // namespace
