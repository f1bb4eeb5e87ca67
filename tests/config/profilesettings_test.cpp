// The settings and lists through the profile: a round trip of every key and list form, the
// mends for stored values out of range or too long, damaged files that load what they can,
// a first start's creation with the default lists, and the lists saved on close.
#include "config/profile.h"
#include "tests/config/profile_fixture.h"

namespace {

using ProfileSettingsTest = ProfileFixture;

// Shared by the tests in this file and kept from one test to the next, so a test that counts sets
// it back to 0 before its load.
int menuBuilds = 0;
void CountMenuBuild()
{
    ++menuBuilds;
}

// Gives the round trip values that differ from the start values the other tests show: sort order 3
// against 1, short display 0 against 1, a mask other than "*". A key that was not loaded would
// keep its start value and fail the comparison.
void SetEverySetting()
{
    AppState& app = App();
    app.associationList = ProfileFixture::ListOf({"*.C~edit /", "*.TXT~view / ~x"});
    app.quickDirList = ProfileFixture::ListOf({"D:\\SRC\\", "C:\\"});
    app.customMenuList = ProfileFixture::ListOf({"Print *.print /", "Tools|Zip*zip /l"});
    app.commandHistory = ProfileFixture::ListOf({"ls -l", "make \"all\""});
    app.dropWindowList = ProfileFixture::ListOf({"xterm~cp / H:\\", "Editor~edit /", "Other~x"});
    app.sortOrder = 3;
    app.rememberDirectories = 1;
    app.shortDisplay = 0;
    app.hostCopyCommand = "scp /";
    app.tempFilePrefix = "D:\\$$OST";
    app.fontText = "Courier 10x8";
    app.fileMask = "*.C;*.H";
    app.searchAttributes = 0x37;
    app.dragDropDefault = 0;
}

// Saves, sets the fixture up afresh as a restart would, then loads and compares. The keys are also
// checked as text in between, so a save and a load that were wrong in the same way would not pass
// unnoticed.
TEST_F(ProfileSettingsTest, EveryKeyAndListSurvivesARoundTrip)
{
    UseProfileInCfg();
    SetEverySetting();
    SaveCurrentOptions();
    // The preference keys belong to the preferences dialog; written here as it writes them.
    const BYTE one[2] = {1, 0};
    // Each number is stored as two bytes, low byte first, so the bytes {1, 0} read back as 1.
    for (const char* key : {KEY_SORTTBDEFAULT, KEY_DDACTDEFAULT, KEY_REPEXISTDEFAULT, KEY_REPOLDERDEFAULT,
                            KEY_REPRODEFAULT, KEY_DELRODEFAULT})
        ASSERT_TRUE(WriteProfileValue(key, one, 2));
    // This key gets 0 where the others get 1, because its start value is already 1 and storing 1
    // would prove nothing.
    const BYTE zero[2] = {0, 0};
    ASSERT_TRUE(WriteProfileValue(KEY_DIRDELDEFAULT, zero, 2));
    const std::string text = ProfileText();
    // The line feeds around each entry make the search match a whole line, not part of a longer
    // one. Numbers appear low byte first (3 as 0300, 0x37 as 3700), and a backslash inside a text
    // is doubled.
    for (const char* line : {"SORT=hex:0300", "REMEMBERDIR=hex:0100", "SHORTDISPLAY=hex:0000", "FILEATTRIB=hex:3700",
                             "DDDEFAULT=hex:0000", "MASK=\"*.C;*.H\"", "CFPREFIX=\"D:\\\\$$OST\""})
        EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line << " in\n" << text;

    // No font was chosen, so none is stored (the font's own round trip is profilefont's test).
    EXPECT_EQ(text.find("FONT32="), std::string::npos);
    // Stands for a restart between saving and loading. The profile on disk has to outlive this
    // pair of calls, since the loads below read what was saved above it.
    TearDown();
    SetUp();
    UseProfileInCfg();
    // Registered before the load, because the load itself calls the builder. The count checked at
    // the end covers both loads: exactly one build.
    SetCustomMenuBuilder(CountMenuBuild);
    menuBuilds = 0;
    LoadSettings(0);
    LoadPreferences();

    AppState& app = App();
    EXPECT_EQ(Texts(app.associationList), (std::vector<std::string>{"*.C~edit /", "*.TXT~view / ~x"}));
    EXPECT_EQ(Texts(app.quickDirList), (std::vector<std::string>{"D:\\SRC\\", "C:\\"}));
    EXPECT_EQ(Texts(app.customMenuList), (std::vector<std::string>{"Print *.print /", "Tools|Zip*zip /l"}));
    EXPECT_EQ(Texts(app.commandHistory), (std::vector<std::string>{"ls -l", "make \"all\""}));
    EXPECT_EQ(Texts(app.dropWindowList), (std::vector<std::string>{"xterm~cp / H:\\", "Editor~edit /", "Other~x"}));
    // The tags are not in the profile, which holds only the entry texts; they are given on
    // loading. Associations get 0, custom menu entries count up from 800 and drop windows from
    // 100, in list order.
    EXPECT_EQ(Tags(app.associationList), (std::vector<LONG>{0, 0}));
    EXPECT_EQ(Tags(app.customMenuList), (std::vector<LONG>{800, 801}));
    EXPECT_EQ(Tags(app.dropWindowList), (std::vector<LONG>{100, 101, 102}));
    EXPECT_EQ(app.sortOrder, 3);
    EXPECT_EQ(app.rememberDirectories, 1);
    EXPECT_EQ(app.shortDisplay, 0);
    EXPECT_EQ(app.hostCopyCommand, "scp /");
    EXPECT_EQ(app.tempFilePrefix, "D:\\$$OST");
    EXPECT_EQ(app.fontText, "Courier 10x8");
    EXPECT_EQ(app.fileMask, "*.C;*.H");
    // The patterns have no key of their own: loading splits the stored mask "*.C;*.H" at the
    // semicolon into two entries.
    EXPECT_EQ(Texts(app.maskPatterns), (std::vector<std::string>{"*.C", "*.H"}));
    EXPECT_EQ(app.searchAttributes, 0x37);
    EXPECT_EQ(app.dragDropDefault, 0);
    EXPECT_EQ(app.sortTopToBottom, 1);
    EXPECT_EQ(app.dragCopyDefault, 1);
    EXPECT_EQ(app.replaceExisting, 1);
    EXPECT_EQ(app.replaceOlder, 1);
    EXPECT_EQ(app.replaceReadOnly, 1);
    EXPECT_EQ(app.deleteReadOnly, 1);
    EXPECT_EQ(app.promptDirectoryDelete, 0);
    EXPECT_EQ(menuBuilds, 1);
    // A handle of 0 means the loads closed the profile again.
    EXPECT_EQ(profileHandle, 0u);
    EXPECT_TRUE(Boxes().empty());
}

// One stored profile and the settings expected after loading it. Each row names all four results,
// so a row about one key also shows that the others keep their start values.
struct MendCase {
    const char* name;
    std::string stored;  // the [OSTRELPM] lines
    USHORT sortOrder;
    std::string mask;
    // Only the number of patterns is compared. In these rows a mask of a single pattern, "*"
    // included, leaves the list empty, while "*.C *.H" gives 2.
    std::size_t maskPatterns;
    std::string fontText;
};

TEST_F(ProfileSettingsTest, StoredValuesOutOfRangeOrTooLongAreMended)
{
    const std::string longMask(300, 'm');
    // The sort bytes are low byte first: 0400 is 4 and is accepted, while 0700 is 7 and FFFF is
    // 65535, and both fall back to 1. A single byte is not taken as a number at all. Texts are
    // cut, not refused: a mask of 300 characters keeps its first 259, a font text of 120 its first
    // 80.
    const MendCase cases[] = {
        {"sort in range", "SORT=hex:0400\n", 4, "*", 0, ""},
        {"sort out of range", "SORT=hex:0700\n", 1, "*", 0, ""},
        {"sort far out of range", "SORT=hex:FFFF\n", 1, "*", 0, ""},
        {"sort of the wrong length", "SORT=hex:03\n", 1, "*", 0, ""},
        {"*.* is *", "MASK=\"*.*\"\n", 1, "*", 0, ""},
        {"two patterns", "MASK=\"*.C *.H\"\n", 1, "*.C *.H", 2, ""},
        {"a long mask is cut", "MASK=\"" + longMask + "\"\n", 1, longMask.substr(0, 259), 0, ""},
        {"a long font text is cut", "FONT=\"" + std::string(120, 'f') + "\"\n", 1, "*", 0, std::string(80, 'f')},
    };
    for (const MendCase& c : cases) {
        // Every row starts from a fresh fixture, so a value loaded for one row cannot satisfy the
        // next.
        TearDown();
        SetUp();
        UseProfileInCfg();
        ASSERT_TRUE(WriteProfile("[OSTRELPM]\n" + c.stored)) << c.name;
        LoadSettings(0);
        EXPECT_EQ(App().sortOrder, c.sortOrder) << c.name;
        EXPECT_EQ(App().fileMask, c.mask) << c.name;
        EXPECT_EQ(Texts(App().maskPatterns).size(), c.maskPatterns) << c.name;
        EXPECT_EQ(App().fontText, c.fontText) << c.name;
    }
}

TEST_F(ProfileSettingsTest, ADamagedProfileLoadsWhatItCanAndASaveKeepsTheRest)
{
    UseProfileInCfg();
    // Sound and broken lines alternate, to show that reading goes on after each kind of damage: a
    // line without a key, a text with no closing quote, a number of one byte, and a list cut off
    // by the end of the file.
    const std::string damaged =
        "[OSTRELPM]\nSORT=hex:0200\nthis line is noise\nQDLIST=\"C:\\\\A\\\\\\nD:\\\\B\\\\\\n\"\n"
        "MASK=\"*.C\nSHORTDISPLAY=hex:00\nFILEATTRIB=hex:3700\nCMDLIST=\"ls\\nmake\\n";
    ASSERT_TRUE(WriteProfile(damaged));
    LoadSettings(0);
    AppState& app = App();
    EXPECT_EQ(app.sortOrder, 2);
    // In the file each backslash is doubled and the line feed is written as a backslash and an n.
    // Reading undoes both, so the one quoted text yields two directories.
    EXPECT_EQ(Texts(app.quickDirList), (std::vector<std::string>{"C:\\A\\", "D:\\B\\"}));
    EXPECT_EQ(app.searchAttributes, 0x37);
    EXPECT_EQ(app.fileMask, "*");                    // its line is cut short: the start value stays
    EXPECT_EQ(app.shortDisplay, 1);                  // one byte is no number
    EXPECT_TRUE(Texts(app.commandHistory).empty());  // truncated at the end of the file
    SaveSettings();
    const std::string saved = ProfileText();
    // Lines that could not be read are carried over unchanged. The last one had no line feed of
    // its own in the damaged file; the save ends it with one, so that it stays a separate line.
    for (const char* kept : {"\nthis line is noise\n", "\nMASK=\"*.C\n", "\nCMDLIST=\"ls\\nmake\\n\n"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in\n" << saved;
    // The broken MASK line does not count as the key, so the save adds a proper line with the
    // value in memory and both stand in the file.
    EXPECT_NE(saved.find("\nMASK=\"*\"\n"), std::string::npos) << saved;
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProfileSettingsTest, AFirstStartWritesTheDefaultListsAndTheGeneralKeysOnly)
{
    UseProfileInCfg();
    SetCustomMenuBuilder(CountMenuBuild);
    menuBuilds = 0;
    // An (empty) answer makes the hook record the modeless dialog.
    AutomationQueueDialog(DialogScript(DLG_INSTALL));
    // Fills the lists in memory as well as the file: the entries already carry their tags, and the
    // menu is built once without a separate load.
    CreateProfile(0);
    AppState& app = App();
    EXPECT_EQ(Texts(app.dropWindowList), (std::vector<std::string>{"xterm~cp -n / H:\\"}));
    EXPECT_EQ(Tags(app.dropWindowList), (std::vector<LONG>{100}));
    EXPECT_EQ(Texts(app.customMenuList), (std::vector<std::string>{"Print *.print /"}));
    EXPECT_EQ(Tags(app.customMenuList), (std::vector<LONG>{800}));
    ASSERT_NE(app.associationList, nullptr);
    EXPECT_EQ(menuBuilds, 1);
    // The whole text is compared, so an additional key or another order fails too. The two default
    // lists come first, then the general keys; no preference key, quick list, history or
    // association list is written.
    EXPECT_EQ(ProfileText(),
              "[OSTRELPM]\nFCMDLIST=\"Print *.print /\\n\"\nDROPLIST=\"xterm~cp -n / H:\\\\\\n\"\nSORT=hex:0100\n"
              "REMEMBERDIR=hex:0000\nSHORTDISPLAY=hex:0100\nHOSTCOPYCOMMAND=\"\"\nCFPREFIX=\"C:\\\\$$OST\"\n"
              "FONT=\"\"\nMASK=\"*\"\nFILEATTRIB=hex:3100\n");
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, DLG_INSTALL);
    EXPECT_EQ(shown[0].title, "Ostrel/PM Installation");
    EXPECT_FALSE(shown[0].modal);
}

TEST_F(ProfileSettingsTest, ClosingSavesTheQuickListAndTheHistoryOnly)
{
    UseProfileInCfg();
    App().quickDirList = ListOf({"C:\\"});
    App().commandHistory = ListOf({"ls"});
    // Changed in memory only to show that closing does not store it: the exact text below has no
    // SORT line.
    App().sortOrder = 0;
    SaveListsOnClose();
    EXPECT_EQ(ProfileText(), "[OSTRELPM]\nQDLIST=\"C:\\\\\\n\"\nCMDLIST=\"ls\\n\"\n");
}

// Two loads run against a path whose directory does not exist. The settings keep their start
// values, the menu is still built once, and both failures together show a single box.
TEST_F(ProfileSettingsTest, AnUnreadableProfileLeavesTheStartValuesAndStillBuildsTheMenu)
{
    App().profilePath = "C:\\MISSING\\OSTRELPM.INI";
    SetCustomMenuBuilder(CountMenuBuild);
    menuBuilds = 0;
    LoadSettings(0);
    LoadPreferences();
    EXPECT_EQ(App().sortOrder, 1);
    EXPECT_EQ(App().promptDirectoryDelete, 1);
    EXPECT_EQ(menuBuilds, 1);
    EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace
