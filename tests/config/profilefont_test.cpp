// The display font's key FONT32 and Save Current Options: the 56-byte record is written only
// while a font is held and read back whole; a record of another length is not taken.
#include "config/profile.h"
#include "items/fonts.h"
#include "tests/config/profile_fixture.h"

#include <cstring>

namespace {

class ProfileFontTest : public ProfileFixture {
protected:
    void TearDown() override
    {
        fontAttrs = FATTRS{};
        customFont = 0;
        ProfileFixture::TearDown();
    }
};

TEST_F(ProfileFontTest, AChosenFontIsSavedAndReadBack)
{
    UseProfileInCfg();
    std::strcpy(fontAttrs.szFacename, "DejaVu Sans Mono");
    fontAttrs.lMatch = -3;
    fontAttrs.lMaxBaselineExt = 17;
    fontAttrs.lAveCharWidth = 8;
    fontAttrs.fsSelection = FATTR_SEL_BOLD;
    customFont = 1;
    App().dragDropDefault = 0;
    SaveCurrentOptions();
    const std::string text = ProfileText();
    EXPECT_NE(text.find("\nDDDEFAULT=hex:0000\n"), std::string::npos) << text;
    // usRecordLength 56, then fsSelection 0x20, then lMatch -3, then the face name.
    EXPECT_NE(text.find("\nFONT32=hex:38002000FDFFFFFF44656A615675"), std::string::npos) << text;

    const FATTRS saved = fontAttrs;
    fontAttrs = FATTRS{};
    customFont = 0;
    LoadDisplayFont();
    EXPECT_EQ(customFont, 1);
    EXPECT_STREQ(fontAttrs.szFacename, saved.szFacename);
    EXPECT_EQ(fontAttrs.lMatch, -3);
    EXPECT_EQ(fontAttrs.lMaxBaselineExt, 17);
    EXPECT_EQ(fontAttrs.lAveCharWidth, 8);
    EXPECT_EQ(fontAttrs.fsSelection, FATTR_SEL_BOLD);
}

TEST_F(ProfileFontTest, NoFontHeldNoFontWrittenAndABadRecordIsNotTaken)
{
    UseProfileInCfg();
    SaveCurrentOptions();
    EXPECT_EQ(ProfileText().find("FONT32="), std::string::npos);
    ASSERT_TRUE(WriteProfile("[OSTRELPM]\nFONT32=hex:3800200000\n"));
    LoadDisplayFont();
    EXPECT_EQ(customFont, 0);
    // The right length but not a record: its first field is not 56.
    ASSERT_TRUE(WriteProfile("[OSTRELPM]\nFONT32=hex:" + std::string(112, '0') + "\n"));
    LoadDisplayFont();
    EXPECT_EQ(customFont, 0);
}

}  // namespace
