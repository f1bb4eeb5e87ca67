// One profile for both programs: a profile written by ostrel32 opened by ostrelpm (the shared
// keys read, FONT32 and the eight preference keys neither read nor touched when it saves, the
// default font) and opened by ostrel32 again with its keys as they were.
#include "resources/commandids.h"
#include "app/programchoice.h"
#include "config/profile.h"
#include "items/fonts.h"
#include "items/userfont.h"
#include "platform/pmdlg.h"
#include "tests/ostrelpm/ostrelpm_fixture.h"

#include <cstdio>

namespace {

std::string Hex(const BYTE* bytes, std::size_t length)
{
    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

// The lines of ostrel32's own keys, as it writes them.
std::vector<std::string> Ostrel32Lines()
{
    FATTRS attrs;
    std::snprintf(attrs.szFacename, sizeof attrs.szFacename, "%s", "Courier");
    attrs.lMaxBaselineExt = 16;
    attrs.lAveCharWidth = 8;
    const FattrsBytes font = FattrsPack(attrs);
    return {
        "FONT32=hex:" + Hex(font.data(), font.size()),
        "DDDEFAULT=hex:0100",
        "SORTTBDEFAULT=hex:0000",
        "DDACTDEFAULT=hex:0100",
        "REPEXISTDEFAULT=hex:0100",
        "REPOLDERDEFAULT=hex:0000",
        "REPRODEFAULT=hex:0100",
        "DELRODEFAULT=hex:0100",
        "DIRDELDEFAULT=hex:0000",
    };
}

std::string Ostrel32Profile()
{
    std::string text = "[OSTRELPM]\nSORT=hex:0200\nMASK=\"*.TXT\"\nSHORTDISPLAY=hex:0000\nCMDLIST=\"ls -l\\n\"\n";
    for (const std::string& line : Ostrel32Lines())
        text += line + "\n";
    return text;
}

TEST_F(OstrelPmWindowTest, ProfileOfOstrel32OpensWithSharedKeysAndComesBackWhole)
{
    ASSERT_TRUE(WriteProfile(Ostrel32Profile()));
    ASSERT_TRUE(StartIn("C:\\"));
    AppState& app = App();
    EXPECT_EQ(app.sortOrder, 2);
    EXPECT_EQ(app.fileMask, "*.TXT");
    EXPECT_EQ(app.shortDisplay, 0);
    ASSERT_NE(app.commandHistory, nullptr);
    ASSERT_NE(app.commandHistory->first, nullptr);
    EXPECT_STREQ(ItemName(app.commandHistory->first), "ls -l");
    // FONT32 is not read: the window keeps its own font, and nothing is said about it.
    EXPECT_EQ(customFont, 0);
    EXPECT_EQ(userFontId, 0);
    EXPECT_TRUE(Boxes().empty());
    // Nor are the preference keys: the 16-bit settings are fixed.
    EXPECT_EQ(app.dragDropDefault, 0);
    EXPECT_EQ(app.replaceReadOnly, 0);
    EXPECT_EQ(app.deleteReadOnly, 0);
    EXPECT_EQ(app.promptDirectoryDelete, 1);

    WinSendMsg(app.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_SAVE_OPTIONS), MPFROM2SHORT(CMDSRC_OTHER, 0));
    const std::string saved = ProfileText();
    for (const std::string& line : Ostrel32Lines())
        EXPECT_NE(saved.find(line + "\n"), std::string::npos) << line << "\n" << saved;
    EXPECT_NE(saved.find("FONT=\"\"\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SORT=hex:0200\n"), std::string::npos) << saved;

    // Back in ostrel32, its own keys read as they were written.
    SelectProgram(kOstrel32Program);
    ProfileStateReset();
    LoadPreferences();
    LoadDisplayFont();
    EXPECT_EQ(app.dragDropDefault, 1);
    EXPECT_EQ(app.dragCopyDefault, 1);
    EXPECT_EQ(app.replaceExisting, 1);
    EXPECT_EQ(app.replaceReadOnly, 1);
    EXPECT_EQ(app.promptDirectoryDelete, 0);
    EXPECT_EQ(customFont, 1);
    EXPECT_STREQ(fontAttrs.szFacename, "Courier");
    customFont = 0;
    SelectProgram(kOstrelPmProgram);
}

TEST_F(OstrelPmWindowTest, ProfileOfOstrelPmKeepsOstrel32KeysAway)
{
    ASSERT_TRUE(StartIn("C:\\"));
    WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(IDM_SAVE_OPTIONS), MPFROM2SHORT(CMDSRC_OTHER, 0));
    const std::string saved = ProfileText();
    for (const char* key : {"FONT32=", "DDDEFAULT=", "SORTTBDEFAULT=", "DDACTDEFAULT=", "REPEXISTDEFAULT=",
                            "REPOLDERDEFAULT=", "REPRODEFAULT=", "DELRODEFAULT=", "DIRDELDEFAULT=", "TRASH="})
        EXPECT_EQ(saved.find(key), std::string::npos) << key << "\n" << saved;
    // QDLIST waits for a first quick-change directory.
    for (const char* key : {"ASSOCLIST=", "FCMDLIST=", "DROPLIST=", "SORT=", "REMEMBERDIR=", "SHORTDISPLAY=",
                            "HOSTCOPYCOMMAND=", "CFPREFIX=", "FONT=", "MASK=", "FILEATTRIB="})
        EXPECT_NE(saved.find(key), std::string::npos) << key << "\n" << saved;
}

}  // namespace
