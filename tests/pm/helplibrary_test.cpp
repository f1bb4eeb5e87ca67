// The help library: panels parsed from our text format (bad panels cost only themselves),
// and the library found on the HELP path in drive or host form, with the case rule.
#include "platform/pm/helpmgr.h"

#include "resources/helptables.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks help libraries from three sides: text parsed into panels, files searched for through the
// HELP variable, and the library in the source tree measured against the panel ids the program
// uses. Parsing and loading both fill a HelpLibrary given by the caller and return 0 or an HMERR
// code, so tests check the code and the contents together. This struct holds the panel fields to
// compare, and its defaulted equality lets a whole parse result be matched against a literal list.
struct PanelView {
    unsigned id;
    std::string title;
    std::string text;
    bool usingHelp;
    bool operator==(const PanelView&) const = default;
};

// Keeps the library's order, so a comparison also checks the order of the panels. A panel's name
// is not copied; FindName has its own test.
std::vector<PanelView> Panels(const pm::HelpLibrary& library)
{
    std::vector<PanelView> panels;
    for (const pm::HelpPanel& panel : library.panels)
        panels.push_back({panel.id, panel.title, panel.text, panel.usingHelp});
    return panels;
}

TEST(HelpLibraryParse, PanelsAndTheirTexts)
{
    struct Case {
        const char* name;
        std::string text;
        ULONG rc;
        std::vector<PanelView> panels;
    };
    // A bad panel next to a good one still gives 0, while a text that yields no panel gives
    // HMERR_INVALID_LIB_FILE. Id 65536 is one more than 16 bits hold, so it is refused rather than
    // wrapped to 0. Blank lines are dropped at the edges of a panel's text, and a comment line
    // vanishes without leaving a gap.
    const std::vector<Case> cases = {
        {"two panels with comments and blank edges",
         "Preamble is not a panel\n.* a comment\n:panel id=280 title=\"Main Window\"\n\nFirst line\n.* hidden\n"
         "Second line\n\n:panel id=1004 title=\"Help for Help\" usinghelp\nUse F1.\n",
         0,
         {{280, "Main Window", "First line\nSecond line", false}, {1004, "Help for Help", "Use F1.", true}}},
        {"CR LF line ends", ":panel id=5 title=Keys\r\nF3 exits\r\n", 0, {{5, "Keys", "F3 exits", false}}},
        {"a panel without a valid id is skipped with its text",
         ":panel id=abc title=\"Bad\"\nlost\n:panel id=0 title=Zero\nlost too\n:panel id=7 title=Good\nkept\n",
         0,
         {{7, "Good", "kept", false}}},
        {"a repeated id keeps the first panel",
         ":panel id=9 title=One\na\n:panel id=9 title=Two\nb\n",
         0,
         {{9, "One", "a", false}}},
        {"an id beyond 16 bits is not one", ":panel id=65536 title=Big\nx\n", HMERR_INVALID_LIB_FILE, {}},
        {"no panel at all", "just words\n", HMERR_INVALID_LIB_FILE, {}},
        {"a colon line that is not a panel is text",
         ":panel id=3 title=T\n:panelist\n",
         0,
         {{3, "T", ":panelist", false}}},
        {"Latin-1 bytes become UTF-8", ":panel id=4 title=caf\xE9\nx\n", 0, {{4, "caf\xC3\xA9", "x", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new library for each case, so no panels carry over from the one before.
        pm::HelpLibrary library;
        EXPECT_EQ(pm::ParseHelpLibrary(c.text, library), c.rc);
        EXPECT_EQ(Panels(library), c.panels);
    }
}

TEST(HelpLibraryParse, PanelsAreFoundByIdAndName)
{
    pm::HelpLibrary library;
    // The ids are out of numeric order and the second panel has no name, which the lookups below
    // rely on.
    ASSERT_EQ(pm::ParseHelpLibrary(":panel id=280 name=main title=Main\nm\n:panel id=256 title=File\nf\n", library),
              0u);
    ASSERT_NE(library.Find(256), nullptr);
    EXPECT_EQ(library.Find(256)->title, "File");
    EXPECT_EQ(library.Find(257), nullptr);
    ASSERT_NE(library.FindName("main"), nullptr);
    EXPECT_EQ(library.FindName("main")->id, 280);
    // Panel 256 was given no name, so an empty name must not match it.
    EXPECT_EQ(library.FindName(""), nullptr);
}

class HelpLibraryLookup : public testsupport::TempDrivesTest {
protected:
    void SetUp() override { ASSERT_TRUE(drives.Ok()); }
    // The environment belongs to the whole process, so HELP is removed before another test can see
    // it.
    void TearDown() override { unsetenv("HELP"); }
};

TEST_F(HelpLibraryLookup, FoundOnTheHelpPath)
{
    const std::string panel = ":panel id=280 title=Main\nm\n";
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "HELP/OSTREL32.HLP"), panel));
    // This copy lies outside the drive directories and has a lower-case name, so only a host path
    // and a search that ignores case can find it.
    ASSERT_TRUE(testsupport::WriteFile(drives.Root() + "/outside/lower/ostrel32.hlp", panel));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "EMPTY")));
    struct Case {
        const char* name;
        std::string helpPath;  // host form, as the user sets it
        std::string library;
        ULONG rc;
    };
    // HELP takes several directories split by colons, and the search goes on past one without the
    // file. A library argument may hold several names split by blanks, and one missing name fails
    // the whole load.
    const std::vector<Case> cases = {
        {"second directory of the path", drives.Host('C', "EMPTY") + ":" + drives.Host('D', "HELP"), "OSTREL32.HLP", 0},
        {"a host directory on no drive, name in another case", drives.Root() + "/outside/lower", "OSTREL32.HLP", 0},
        {"not on the path", drives.Host('C', "EMPTY"), "OSTREL32.HLP", HMERR_OPEN_LIB_FILE},
        {"a full drive-form name", "", "D:\\HELP\\OSTREL32.HLP", 0},
        {"one of two names missing", drives.Host('D', "HELP"), "OSTREL32.HLP MISSING.HLP", HMERR_OPEN_LIB_FILE},
        {"no name", drives.Host('D', "HELP"), "", HMERR_OPEN_LIB_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("HELP", c.helpPath.c_str(), 1);
        pm::HelpLibrary library;
        EXPECT_EQ(pm::LoadHelpLibrary(c.library, library), c.rc);
        // On failure the library must not hold panel 280. This matters for "OSTREL32.HLP
        // MISSING.HLP", where the first file exists but its panels must not be left behind.
        EXPECT_EQ(library.Find(280) != nullptr, c.rc == 0);
    }
}

}  // namespace

namespace {

// The library the build puts beside the program.
std::string ShippedLibrary()
{
    // Cuts the source path at its last "/tests/pm/", so "/src/tests/pm/a.cpp" gives "/src". The
    // compiler must therefore be given a path with that part in it, and the source tree must be
    // present when the test runs.
    std::string source = __FILE__;
    std::string top = source.substr(0, source.rfind("/tests/pm/"));
    return testsupport::ReadFile(top + "/resources/help/OSTREL32.HLP");
}

TEST(HelpLibraryShipped, HasAPanelForEveryPanelTheProgramShows)
{
    pm::HelpLibrary library;
    ASSERT_EQ(pm::ParseHelpLibrary(ShippedLibrary(), library), 0u);
    // Kept by hand: a new panel id is checked only once it is added here.
    const USHORT panels[] = {
        PANEL_MAIN_WINDOW,  PANEL_FILE_MENU,          PANEL_VIEW_MENU,       PANEL_OPTIONS_MENU,   PANEL_PROFILE_MENU,
        PANEL_HELP_MENU,    PANEL_EXTENDED_HELP_ITEM, PANEL_HELP_INDEX_ITEM, PANEL_KEYS_HELP_ITEM, PANEL_HELP_FOR_HELP,
        PANEL_KEYS,         PANEL_DESTINATION,        PANEL_COMMAND,         PANEL_PREFERENCES,    PANEL_CUSTOM_MENU,
        PANEL_ASSOCIATIONS, PANEL_DROP_WINDOWS,       PANEL_SELECT_FONT};
    for (USHORT id : panels) {
        // Names the id in a failure, as the checks below do not print it.
        SCOPED_TRACE(id);
        const pm::HelpPanel* panel = library.Find(id);
        // Ends the test at the first missing panel, since the next lines read through the pointer.
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->title.empty());
        EXPECT_FALSE(panel->text.empty());
    }
    ASSERT_NE(library.Find(PANEL_HELP_FOR_HELP), nullptr);
    EXPECT_TRUE(library.Find(PANEL_HELP_FOR_HELP)->usingHelp) << "help on help is the Help for Help panel";
}

}  // namespace
