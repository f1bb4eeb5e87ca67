// WildcardMatch: the cases the masks and associations rely on, as a table, and the refusal of
// a text too long to be a name.
#include "files/wildcard.h"

#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MatchCase {
    const char* name;
    const char* pattern;
    int expected;
};

const MatchCase kCases[] = {
    {"MAIN.C", "*", 1},
    {"README", "*", 1},
    {"MAIN.C", "*.*", 1},
    {"README", "*.*", 1},
    {"MAIN.C", "*.C", 1},
    {"main.c", "*.C", 1},  // case does not matter
    {"MAIN.C", "*.c", 1},
    {"MAIN.CPP", "*.C", 0},
    {"MAIN.H", "*.C", 0},
    {"README", "*.TXT", 0},
    {"README.TXT", "*.TXT", 1},
    {"README", "README", 1},  // a name without a dot against a pattern without one
    {"README", "README.", 1},
    {"README", "READ", 0},
    {"README", "READ*", 1},
    {"READ", "README", 0},
    {"README.TXT", "README", 0},
    {"ABC", "?????", 1},  // "?" may stand for nothing at the end of a part
    {"ABC.D", "A?C.?", 1},
    {"XBC.D", "A?C.?", 0},
    {"ARCHIVE.TAR.GZ", "*.GZ", 0},  // the edit pairs dots from the left
    {"ARCHIVE.TAR.GZ", "*.TAR.GZ", 1},
    {"  MAIN.C ", " *.C  ", 1},  // blanks at both ends are trimmed
    {".profile", "*", 1},
    {"MAKEFILE", "M*E", 0},  // "*" stops at the first letter that follows it
    {"MAKEFILE", "M*FILE", 1},
};

TEST(WildcardMatch, Table)
{
    for (const MatchCase& c : kCases) {
        EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.expected)
            << "name \"" << c.name << "\" pattern \"" << c.pattern << "\"";
    }
}

TEST(WildcardMatch, OverlongTextNeverMatchesAndIsLogged)
{
    testsupport::TempDrives drives("C");
    ASSERT_TRUE(drives.Ok());
    const std::string stars(5000, '*');
    EXPECT_EQ(WildcardMatch("MAIN.C", stars), 0);
    EXPECT_EQ(WildcardMatch(std::string(5000, 'A'), "*"), 0);
    const std::string log = testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG"));
    EXPECT_NE(log.find("WildcardMatch: text of 5000 characters refused"), std::string::npos) << log;
    // A long pattern that still fits the platform's path limit is an ordinary pattern.
    EXPECT_EQ(WildcardMatch("MAIN.C", std::string(400, '*')), 1);
}

}  // namespace
