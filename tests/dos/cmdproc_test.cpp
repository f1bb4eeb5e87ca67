// The command processors' grammar and quoting: a value quoted where any template puts it
// reaches the program as the very characters it holds and runs nothing (checked by running
// the line in /bin/sh), drive words become host paths, a line feed inside a quote keeps a
// line together, and a command file runs with its drive, CD, "@" and pause lines.
#include "platform/cmdproc.h"
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Runs the line in /bin/sh in the directory and answers what it printed.
std::string RunShell(const std::string& directory, const std::string& line)
{
    // The line goes through a file and not through sh -c, so no second layer of quoting can change
    // it. The file also gives an unquoted "*" something to match.
    const std::string script = directory + "/script.sh";
    WriteFile(script, line + "\n");
    // Error output is merged in, so a shell complaint spoils the comparison. The directory is put
    // in plain single quotes and therefore must not contain an apostrophe.
    const std::string command = "cd '" + directory + "' && /bin/sh ./script.sh 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    std::size_t got = 0;
    // Appends by count, so bytes that are not text are kept.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

bool Exists(const std::string& path)
{
    struct stat status {};
    // lstat does not follow links, so a dangling link also counts as existing.
    return lstat(path.c_str(), &status) == 0;
}

// The template around the value, and what printf prints for it.
struct Context {
    const char* name;
    // Fed to the scanner as well as put into the line, so the quoting is chosen for the state the
    // shell is in at that point.
    const char* before;
    const char* after;
    const char* printedBefore;
    const char* printedAfter;
};

// The bar in the format marks the end of each argument. printf repeats its format for further
// arguments, so a value split at a blank would print as "a|b|" and not as "a b|". Command
// substitution drops line feeds at the end of its output, so the values must not end in one.
const Context kContexts[] = {
    {"a word of its own", "printf '%s|' ", "", "", ""},
    {"inside double quotes", "printf '%s|' \"<", ">\"", "<", ">"},
    {"inside single quotes", "printf '%s|' '<", ">'", "<", ">"},
    {"after an escaping backslash", "printf '%s|' x\\", "", "x\\", ""},
    {"after a dollar sign", "printf '%s|' $", "", "$", ""},
    {"inside $( )", "printf '%s|' \"$(printf '%s' ", ")\"", "", ""},
    {"inside back quotes", "printf '%s|' \"`printf '%s' ", "`\"", "", ""},
    {"inside double quotes in $( )", "printf '%s|' \"$(printf '%s' \"", "\")\"", "", ""},
    {"glued to a word", "printf '%s|' pre", "post", "pre", "post"},
};

// Each value would do something else if it reached the shell bare: start a command, split, expand,
// open a quote, begin a comment, or, with its last backslash, escape whatever follows.
const char* const kValues[] = {
    "x; touch PWNED",
    "$(touch PWNED)",
    "`touch PWNED`",
    "a&b",
    "it's",
    "\"q\"",
    "*",
    "-rf",
    "~",
    "line\nfeed",
    "back\\slash",
    "$HOME",
    "a b",
    "'; touch PWNED; '",
    "x\\",
    "#not a comment",
    "\xff\xfe not UTF-8",
};

class CmdQuoteTest : public testsupport::TempDrivesTest {};

TEST_F(CmdQuoteTest, EveryValueReachesTheProgramAsItIsInEveryContext)
{
    // The shell runs here, so PWNED appears in this directory if any part of a value is executed.
    const std::string directory = drives.DriveRoot('D');
    for (const Context& context : kContexts) {
        for (const char* value : kValues) {
            // The scanner carries the state of the text fed to it, so each pair starts with a new
            // one.
            CmdScanner scanner;
            scanner.Feed(context.before);
            const std::string line = context.before + CmdQuoteValue(scanner, value) + context.after;
            const std::string printed = RunShell(directory, CmdTranslateLine(line));
            EXPECT_EQ(printed, std::string(context.printedBefore) + value + context.printedAfter + "|")
                << context.name << ", value [" << value << "], line [" << line << "]";
            EXPECT_FALSE(Exists(directory + "/PWNED")) << context.name << ", value [" << value << "]";
            // Removes the mark, so one failing pair does not make the following ones fail too.
            unlink((directory + "/PWNED").c_str());
        }
    }
}

// Fixes the exact spelling. An apostrophe closes the quote, stands in double quotes and opens the
// quote again: it's becomes 'it'"'"'s'. In a comment quoting has no effect, so the line feed is
// replaced by a blank; otherwise the rest of the value would become a command.
TEST_F(CmdQuoteTest, PlainValuesStayBareAndOthersAreSingleQuoted)
{
    struct Case {
        const char* name;
        const char* before;
        const char* value;
        const char* quoted;
    } const cases[] = {
        {"a plain name", "echo ", "README.TXT", "README.TXT"},
        {"a drive path starting a word", "copy ", "D:\\SRC\\A.C", "D:\\SRC\\A.C"},
        {"a name inside a drive word", "copy D:\\SRC\\", "A.C", "A.C"},
        {"a backslash outside a drive word", "echo x", "\\A", "'\\A'"},
        {"a blank", "echo ", "a b", "'a b'"},
        {"a quote without a backslash", "echo ", "it's", "'it'\"'\"'s'"},
        {"an empty value", "echo ", "", ""},
        {"a comment keeps the value on its line", "echo # ", "a\nb", "a b"},
    };
    for (const Case& c : cases) {
        CmdScanner scanner;
        scanner.Feed(c.before);
        EXPECT_EQ(CmdQuoteValue(scanner, c.value), c.quoted) << c.name;
    }
}

class CmdTranslateTest : public testsupport::TempDrivesTest {
protected:
    void SetUp() override
    {
        // The directory is "Src" on disk while the lines say "SRC", which shows whether names are
        // matched without regard to case.
        ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "Src")));
        ASSERT_TRUE(WriteFile(drives.Host('D', "Src/main.c"), "int main;\n"));
        // Drives are counted from 1 for A:, so 4 is D:. The case with a rooted path and no drive
        // depends on it.
        ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    }
};

TEST_F(CmdTranslateTest, DriveWordsBecomeHostPaths)
{
    const std::string d = drives.DriveRoot('D');
    const std::string c = drives.DriveRoot('C');
    struct Case {
        const char* name;
        std::string line;
        // Names found on disk take their spelling there; a part that does not exist stays as
        // typed. So D:\SRC gives /Src, while the single name "SRC is here" matches no entry and
        // keeps its capitals.
        std::string translated;
    } const cases[] = {
        {"a typed drive path, case found on disk", "cat D:\\SRC\\MAIN.C", "cat " + d + "/Src/main.c"},
        {"a root keeps its slash", "cp x C:\\", "cp x " + c + "/"},
        {"a quoted value", "cp 'D:\\SRC\\a b' C:\\", "cp '" + d + "/Src/a b' " + c + "/"},
        {"a quoted name after a drive directory", "cp D:\\SRC\\'x; y' C:\\", "cp '" + d + "/Src/x; y' " + c + "/"},
        {"wildcards stay the shell's", "ls D:\\SRC\\*.c", "ls " + d + "/Src/*.c"},
        {"a quoted wildcard is a name", "ls 'D:\\SRC\\*.c'", "ls '" + d + "/Src/*.c'"},
        {"a rooted path in quotes is on the current drive", "ls '\\SRC'", "ls " + d + "/Src"},
        {"an unquoted backslash word is the shell's", "\\ls", "\\ls"},
        {"a redirection target", "echo hi >D:\\OUT.TXT", "echo hi >" + d + "/OUT.TXT"},
        {"a drive letter alone is its current directory", "cd D:", "cd " + d + "/"},
        {"an unmapped drive stays", "copy x A:", "copy x A:"},
        {"an expansion stays the shell's", "ls D:\\$X", "ls D:\\$X"},
        {"a typed && (one & in the file) stays the shell's &&", "cd D:\\SRC & ls", "cd " + d + "/Src && ls"},
        {"&&, a redirection's & and a last & stay", "a && b 2>&1 >&2 x&", "a && b 2>&1 >&2 x&"},
        {"a quoted & stays", "echo 'a & b'", "echo 'a & b'"},
        {"options and pipes stay", "grep -n main D:\\SRC\\MAIN.C | wc -l", "grep -n main " + d + "/Src/main.c | wc -l"},
        {"a quoted drive path with blanks is one path", "echo 'D:\\SRC is here'", "echo '" + d + "/SRC is here'"},
        {"a path inside a quoted text is the text's", "echo 'see D:\\SRC'", "echo 'see D:\\SRC'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CmdTranslateLine(c.line), c.translated) << c.name;
}

TEST(CmdSplitLinesTest, ALineFeedInsideAQuoteKeepsTheLineTogether)
{
    // The apostrophe in a comment must not open a quote, or the following line would be joined to
    // it. A line feed at the end closes the last line and adds no empty one.
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
    } const cases[] = {
        {"plain lines", "a\nb\n", {"a", "b"}},
        {"a quoted line feed", "echo 'x\ny'\n@pause\n", {"echo 'x\ny'", "@pause"}},
        {"an apostrophe in a comment", "echo # it's\nls\n", {"echo # it's", "ls"}},
        {"no line end at the end", "a\nb", {"a", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CmdSplitLines(c.text), c.lines) << c.name;
}

class CmdRunFileTest : public testsupport::TempDrivesTest {};

TEST_F(CmdRunFileTest, DriveAndCdLinesChooseWhereCommandsRun)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "SRC")));
    // Starts on C: (drive 3), so the output files can only land in D:\SRC if both the drive line
    // and the CD line took effect.
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    // The CD line names no drive, so it relies on the "D:" line before it. The redirections use
    // relative names and so show the directory the commands ran in.
    ASSERT_TRUE(
        WriteFile(drives.Host('C', "$$OST0.BAT"), "D:\nCD \\SRC\n@pwd > here.txt\necho D:\\SRC\\ > path.txt\n"));
    EXPECT_EQ(CmdRunFile(CmdProcessor::Dos, "C:\\$$OST0.BAT"), 0);
    EXPECT_EQ(ReadFile(drives.Host('D', "SRC/here.txt")), drives.Host('D', "SRC") + "\n");
    EXPECT_EQ(ReadFile(drives.Host('D', "SRC/path.txt")), drives.Host('D', "SRC") + "/\n");
}

TEST_F(CmdRunFileTest, AQuotedCdArgumentMayHoldALineFeed)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "A\nB")));
    // The CD command covers two physical lines of the file; cut at the line feed, it would name a
    // directory that does not exist.
    ASSERT_TRUE(WriteFile(drives.Host('C', "$$OST2.BAT"), "D:\nCD '\\A\nB'\n@pwd > here.txt\n"));
    EXPECT_EQ(CmdRunFile(CmdProcessor::Dos, "C:\\$$OST2.BAT"), 0);
    EXPECT_EQ(ReadFile(drives.Host('D', "A\nB/here.txt")), drives.Host('D', "A\nB") + "\n");
}

TEST_F(CmdRunFileTest, TheProcessorProgramPausesUntilEnter)
{
    const std::string processor = std::string(OSTREL_PROCESSOR_UNDER_TEST);
    ASSERT_TRUE(WriteFile(drives.Host('C', "$$OST1.CMD"), "echo one\n@pause\n@echo two\n"));
    // printf supplies the one Enter that the pause waits for. The single quotes around the file
    // name matter: unquoted, the shell would replace $$ with its process number and take the
    // backslash away.
    const std::string command =
        "cd '" + drives.DriveRoot('C') + "' && printf '\\n' | '" + processor + "' CMD.EXE /C 'C:\\$$OST1.CMD'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    // A pipeline ends with the status of its last command, so this is the exit code of the
    // processor and not that of printf.
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
    // Only the first line is shown after the prompt; the two with "@" run without being echoed.
    EXPECT_EQ(output, "C:\\>echo one\none\nPress Enter to continue . . .\ntwo\n");
}

}  // namespace
