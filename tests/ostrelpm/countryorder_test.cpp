// The 16-bit program's orders by the user's locale (German here): accented names beside their
// base letters, case only breaking ties, directories still first, the extension order by the
// same rule; and the country-dependent comparison itself. ostrel32 keeps its upper-casing
// byte order on the same names.
#include "core/program.h"
#include "app/programchoice.h"
#include "core/state.h"
#include "files/sort.h"
#include "items/fileitem.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The collation is read at the first comparison of a thread, so the locale is set before any.
class CountryOrderTest : public ::testing::Test {
public:
    struct Entry {
        const char* name;  // as the listing shows it, without the leading blank
        const char* ext;
        LONG tag;
    };

protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        saved = App();
        SelectProgram(kOstrelPmProgram);
    }
    void TearDown() override
    {
        SelectProgram(kOstrel32Program);
        App().sortOrder = saved.sortOrder;
        ItemListFree(&list);
        ::unsetenv("LC_ALL");
    }

    std::vector<std::string> Sorted(const std::vector<Entry>& entries, USHORT order)
    {
        ItemListFree(&list);
        list = FileListCreate();
        std::map<const void*, std::string> names;
        for (const Entry& e : entries) {
            Item* item =
                FileItemCreate(std::string(" ") + e.name, e.ext, "     1", "----", "2000/01/01", "00:00", e.tag);
            names[item->data] = std::string(e.name) + e.ext;
            ItemListAppend(list, item);
        }
        App().sortOrder = order;
        SortFileList(list);
        std::vector<std::string> sorted;
        for (const Item* item = list->first; item != nullptr; item = item->next)
            sorted.push_back(names.at(item->data));
        return sorted;
    }

    testsupport::TempDrives drives{"C"};
    AppState saved;
    ItemList* list = nullptr;
};

const std::vector<CountryOrderTest::Entry> kAccented = {
    {"Zebra", ".txt", TAG_FILE}, {"Öl", ".txt", TAG_FILE},     {"apfel", ".c", TAG_FILE},
    {"Ofen", ".txt", TAG_FILE},  {"élan", ".c", TAG_FILE},     {"Äpfel", ".txt", TAG_FILE},
    {"Eber", ".doc", TAG_FILE},  {"Übung", "", TAG_DIRECTORY}, {"Akte", "", TAG_DIRECTORY},
};

TEST_F(CountryOrderTest, AccentedNamesSortBesideTheirLetters)
{
    const struct {
        const char* name;
        USHORT order;
        std::vector<std::string> expected;
    } cases[] = {
        {"by name",
         SORT_NAME,
         {"Akte", "Übung", "apfel.c", "Äpfel.txt", "Eber.doc", "élan.c", "Ofen.txt", "Öl.txt", "Zebra.txt"}},
        {"by extension, then name",
         SORT_EXTENSION,
         {"Akte", "Übung", "apfel.c", "élan.c", "Eber.doc", "Äpfel.txt", "Ofen.txt", "Öl.txt", "Zebra.txt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(kAccented, c.order), c.expected) << c.name;
}

TEST_F(CountryOrderTest, Ostrel32KeepsItsByteOrder)
{
    SelectProgram(kOstrel32Program);
    const std::vector<std::string> expected = {"Akte",      "Übung",     "apfel.c", "Eber.doc", "Ofen.txt",
                                               "Zebra.txt", "Äpfel.txt", "Öl.txt",  "élan.c"};
    EXPECT_EQ(Sorted(kAccented, SORT_NAME), expected);
}

TEST_F(CountryOrderTest, ComparisonAnswersEqualOnlyForTheSameText)
{
    const struct {
        const char* a;
        const char* b;
        ULONG result;
    } cases[] = {
        {"Äpfel", "Apfel", WCS_GT},
        {"Äpfel", "Bach", WCS_LT},
        {"élan", "Eber", WCS_GT},
        {"apfel", "APFEL", WCS_GT},
        {"same", "same", WCS_EQ},
        {"", "a", WCS_LT},
        // Not UTF-8: still a strict order, by the bytes where the collation cannot tell.
        {"\xff"
         "a",
         "\xfe"
         "a",
         WCS_GT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WinCompareStrings(0, 0, 0, c.a, c.b, 0), c.result) << c.a << " / " << c.b;
    EXPECT_EQ(WinCompareStrings(0, 850, 0, "a", "b", 0), WCS_ERROR);
}

}  // namespace
