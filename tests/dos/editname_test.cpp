// DosEditName at meta level 1, and the association match built on it: a name matches a
// pattern when editing the (upper-cased, dot-completed) name with the pattern gives it back.
#include "platform/doscalls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EditCase {
    const char* source;
    const char* edit;
    const char* expected;
};

TEST(DosEditName, EditsComponentByComponent)
{
    const EditCase cases[] = {
        {"foo.bar", "*.baz", "foo.baz"},
        {"file.txt", "*E.TMP", "filE.TMP"},  // a literal takes the place of the character under it
        {"FOO.C", "*", "FOO.C"},             // a final "*" takes the rest, dots included
        {"A.B.C", "*.*", "A.B.C"},
        {"A.B.C", "*.X", "A.X"},
        {"FOO.C", "?", "F"},
        {"FOO.C", "????????.???", "FOO.C"},  // "?" copies nothing past a component's end
        {"AB", "???", "AB"},                 // nor past the source's end
        {"FOO.C", "F?O.*", "FOO.C"},
        {"FOO.C", "X??.*", "XOO.C"},
        {"REPORT.TXT", "*.BAK", "REPORT.BAK"},
        {"REPORT.TXT", "NEW*.*", "NEWORT.TXT"},  // literals overwrite, "*" resumes after them
        {"NAME", "*.EXT", "NAME.EXT"},           // no source dot: the rest is empty
        {"A.B", ".C", ".C"},
        {"A.B", "", ""},
        {"FOO.TXT", "*X", "FOO.TX"},         // "*" stops at the first source character like its stop
        {"FOO.TXT", "*Q", "FOO.TXTQ"},       // and runs to the end when that never comes
        {"NAME.TXT", "*?.DOC", "NAME.DOC"},  // "*" before a wildcard stops at the component's end
    };
    for (const EditCase& c : cases) {
        std::string target = "stale";
        EXPECT_EQ(DosEditName(1, c.source, c.edit, target), NO_ERROR) << c.source << " / " << c.edit;
        EXPECT_EQ(target, c.expected) << c.source << " / " << c.edit;
    }
}

TEST(DosEditName, OnlyLevelOneExists)
{
    std::string target;
    EXPECT_EQ(DosEditName(0, "A.B", "*.*", target), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosEditName(2, "A.B", "*.*", target), ERROR_INVALID_PARAMETER);
}

// The association test's use, as its caller prepares the texts.
bool Matches(std::string name, std::string pattern)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : pattern)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.find('.') == std::string::npos)
        name += '.';
    std::string target;
    EXPECT_EQ(DosEditName(1, name, pattern, target), NO_ERROR);
    return target == name;
}

struct MatchCase {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(DosEditName, DecidesWildcardMatches)
{
    const MatchCase cases[] = {
        {"FOO.C", "*.C", true},
        {"FOO.C", "*.H", false},
        {"foo.c", "*.c", true},
        {"FOO.C", "F?O.*", true},
        {"FOO.C", "G?O.*", false},
        {"FOO", "*", true},
        {"FOO", "*.*", true},
        {"FOO.C", "*.*", true},
        {"A.B.C", "*.*", true},
        {"FOO.C", "*", true},
        {"FOO.C", "FOO.C", true},
        {"FOO.C", "FOO.CPP", false},
        {"FOO.CPP", "*.C", false},
        {"FOO.C", "???.?", true},
        {"FO.C", "???.?", true},
        {"FOOD.C", "???.?", false},
        {"README", "READ*", true},
        {"README", "*.TXT", false},
        {"MAKEFILE", "MAKEFILE", false},  // the name is compared dot-completed: "MAKEFILE."
        {"MAKEFILE", "MAKEFILE.", true},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(Matches(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
    }
}

}  // namespace
