// The command-line rules of start-up on temporary drives: the start directory, the default
// drive, the mask taken from the argument, dropped arguments, the one-word form a second
// window receives, and program paths with blanks in them.
#include "app/cmdline.h"

#include "core/state.h"
#include "items/currentdir.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmautomate.h"
#include "platform/pmdlg.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testsupport::TempDrives;

// Every case starts on C:\ with the settings at their start values.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives_.Ok());
        for (const char* dir : {"SRC", "SRC/LIB", "my tools"})
            ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', dir)));
        ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('C', "SRC")));
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "README"), "text"));
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "my tools/ostrel32"), "program"));
        AppState& app = App();
        app.currentPath.clear();
        app.fileMask = "*";
        ItemListFree(&app.maskPatterns);
        app.maskFromCommandLine = 0;
        ASSERT_EQ(DosSetCurrentDir("D:\\"), NO_ERROR);
        ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
        ASSERT_EQ(DosSetCurrentDir("\\"), NO_ERROR);
    }
    // Where the window would start: the process's current directory as window creation reads it.
    static std::string StartDirectory()
    {
        LocateCurrentDirectory();
        return App().currentPath;
    }

    TempDrives drives_{"CD"};
};

struct ArgumentCase {
    const char* name;
    std::string argument;
    const char* directory;  // where the window starts
    const char* mask;       // the file mask afterwards
    ULONG patterns;         // items of maskPatterns (0: none)
};

TEST_F(CommandLineTest, StartArguments)
{
    const ArgumentCase cases[] = {
        {"no argument", "", "C:\\", "*", 0},
        {"root keeps its backslash", "c:\\", "C:\\", "*", 0},
        {"lower case path", "d:\\src", "D:\\SRC\\", "*", 0},
        {"trailing backslash", "D:\\SRC\\", "D:\\SRC\\", "*", 0},
        {"two backslashes: one goes", "D:\\SRC\\LIB\\\\", "D:\\SRC\\LIB\\", "*", 0},
        {"two backslashes, remaining path missing", "D:\\NONE\\\\", "C:\\", "*", 0},
        {"mask with commas", "C:\\SRC\\*.C,*.H", "C:\\SRC\\", "*.C,*.H", 2},
        {"mask with a semicolon", "D:\\SRC\\*.C;*.H", "D:\\SRC\\", "*.C;*.H", 2},
        {"single mask at a root", "D:\\*.TXT", "D:\\", "*.TXT", 0},
        {"question mark mask", "d:\\src\\?.C", "D:\\SRC\\", "?.C", 0},
        {"root of a drive that does not exist", "Q:\\", "C:\\", "*", 0},
        {"drive without backslash: dropped, drive kept", "D:", "D:\\", "*", 0},
        {"relative name dropped", "SRC", "C:\\", "*", 0},
        {"not a letter", "1:\\", "C:\\", "*", 0},
        {"path that does not exist", "D:\\MISSING", "C:\\", "*", 0},
        {"trailing blanks", "D:\\SRC   ", "D:\\SRC\\", "*", 0},
        {"longer than 259 characters: refused", "D:\\SRC\\" + std::string(260, 'A'), "C:\\", "*", 0},
    };
    for (const ArgumentCase& c : cases) {
        SetUp();
        ApplyStartArgument(c.argument);
        EXPECT_EQ(StartDirectory(), c.directory) << c.name;
        EXPECT_EQ(App().fileMask, c.mask) << c.name;
        EXPECT_EQ(App().maskPatterns != nullptr ? ItemListCount(App().maskPatterns) : 0u, c.patterns) << c.name;
        EXPECT_EQ(App().maskFromCommandLine, std::string(c.mask) != "*" ? 1 : 0) << c.name;
    }
}

// A file or a missing path named on the command line cannot be changed to: once the window
// is up the user is told (the command line is read before any window exists), and the
// window starts in the directory the process was in. A path that is entered shows nothing.
TEST_F(CommandLineTest, AFileIsNotEnteredAndTheUserIsTold)
{
    struct Case {
        const char* name;
        const char* argument;
        const char* title;  // of the box, "" for none
        const char* text;
        const char* directory;
    } const cases[] = {
        {"a file", "D:\\README", "Cannot Change to Directory D:\\README", "Error Code = 3", "C:\\"},
        {"a missing path", "D:\\SRC\\MISSING.C", "Cannot Change to Directory D:\\SRC\\MISSING.C", "Error Code = 2",
         "C:\\"},
        {"a missing directory with a mask", "D:\\NONE\\*.C", "Cannot Change to Directory D:\\NONE", "Error Code = 2",
         "C:\\"},
        {"a directory", "D:\\SRC", "", "", "D:\\SRC\\"},
    };
    for (const Case& c : cases) {
        SetUp();
        AutomationStart();
        AutomationQueueMessageBox(MBID_OK);
        ApplyStartArgument(c.argument);
        EXPECT_TRUE(AutomationShown().empty()) << c.name << ": no box before the window is up";
        EXPECT_EQ(StartDirectory(), c.directory) << c.name;
        ShowStartArgumentFailure();
        ShowStartArgumentFailure();
        const std::vector<ShownWindow> shown = AutomationShown();
        AutomationStop();
        if (std::string(c.title).empty()) {
            EXPECT_TRUE(shown.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.name << ": one box";
        EXPECT_EQ(shown[0].title, c.title) << c.name;
        EXPECT_EQ(shown[0].text, c.text) << c.name;
    }
}

// Host paths, as a shell hands them over, start where their drive forms would.
TEST_F(CommandLineTest, HostPathsStartInTheirDriveForm)
{
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "SRC/back\\slash")));
    struct Case {
        const char* name;
        std::string argument;
        const char* directory;
        const char* mask;
    };
    const Case cases[] = {
        {"absolute", drives_.Host('D', "SRC/LIB"), "D:\\SRC\\LIB\\", "*"},
        {"absolute with a trailing slash", drives_.Host('D', "SRC") + "/", "D:\\SRC\\", "*"},
        {"relative to the working directory", "../SRC/./LIB", "D:\\SRC\\LIB\\", "*"},
        {"the working directory", ".", "D:\\SRC\\", "*"},
        {"its parent", "..", "D:\\", "*"},
        {"the home directory with a mask", "~/SRC/*.C", "D:\\SRC\\", "*.C"},
        {"a backslash in a name", drives_.Host('D', "SRC/back\\slash"), "D:\\SRC\\back\xE2\x88\x96slash\\", "*"},
        {"no drive holds it: dropped", "/proc", "C:\\", "*"},
        {"missing: the process's directory", drives_.Host('D', "MISSING"), "C:\\", "*"},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_EQ(chdir(drives_.Host('D', "SRC").c_str()), 0);
        setenv("HOME", drives_.Host('D', "").c_str(), 1);
        ApplyStartArgument(c.argument);
        EXPECT_EQ(StartDirectory(), c.directory) << c.name;
        EXPECT_EQ(App().fileMask, c.mask) << c.name;
    }
    ASSERT_EQ(chdir(saved), 0);
    setenv("HOME", savedHome.c_str(), 1);
}

struct SplitCase {
    const char* name;
    std::vector<std::string> words;  // host forms are filled in from the drive tree below
    const char* programPath;
    const char* startArgument;
};

TEST_F(CommandLineTest, ProgramPathAndStartArgument)
{
    const std::string program = drives_.Host('C', "my tools/ostrel32");
    const SplitCase cases[] = {
        {"program alone", {program}, "C:\\my tools\\ostrel32", ""},
        {"program with blanks and a second word", {program, "D:\\SRC"}, "C:\\my tools\\ostrel32", "D:\\SRC"},
        {"one word: program with blanks, blank, argument",
         {program + " D:\\SRC\\*.C"},
         "C:\\my tools\\ostrel32",
         "D:\\SRC\\*.C"},
        {"one word in drive form", {"C:\\my tools\\ostrel32 D:\\SRC"}, "C:\\my tools\\ostrel32", "D:\\SRC"},
        {"one word naming no program", {"PROGRAM D:\\WORK", "ignored"}, "PROGRAM", "D:\\WORK"},
        {"one word, argument with blanks", {"PROGRAM D:\\MY DOCS"}, "PROGRAM", "D:\\MY DOCS"},
        {"unknown program, second word", {"PROGRAM", "D:\\WORK"}, "PROGRAM", "D:\\WORK"},
    };
    for (const SplitCase& c : cases) {
        const CommandLineParts parts = SplitCommandLine(c.words);
        EXPECT_EQ(parts.programPath, c.programPath) << c.name;
        EXPECT_EQ(parts.startArgument, c.startArgument) << c.name;
    }
}

TEST_F(CommandLineTest, ProgramDirectoryIsFoundWithBlanksInThePath)
{
    ApplyCommandLine({drives_.Host('C', "my tools/ostrel32") + " D:\\SRC\\"});
    EXPECT_EQ(App().programPath, "C:\\my tools\\ostrel32");
    EXPECT_EQ(App().profilePath, "C:\\my tools\\");
    EXPECT_EQ(StartDirectory(), "D:\\SRC\\");
}

TEST_F(CommandLineTest, OneWordFormStartsInItsDirectory)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "WORK")));
    ApplyCommandLine({"PROGRAM D:\\WORK"});
    EXPECT_EQ(StartDirectory(), "D:\\WORK\\");
    EXPECT_EQ(App().programPath, "PROGRAM");
    EXPECT_EQ(App().profilePath, "");
}

TEST(ProgramDirectory, CutAfterTheLastBackslash)
{
    EXPECT_EQ(ProgramDirectory("C:\\OSTREL\\OSTREL32.EXE"), "C:\\OSTREL\\");
    EXPECT_EQ(ProgramDirectory("C:\\OSTREL32"), "C:\\");
    EXPECT_EQ(ProgramDirectory("ostrel32"), "");
}

TEST(CommandLineDeathTest, ProgramPathBeyondThePathLimitIsAnAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDrives drives("C");
    EXPECT_EXIT(SplitCommandLine({std::string(5000, 'x')}), ::testing::ExitedWithCode(3), "");
}

}  // namespace
