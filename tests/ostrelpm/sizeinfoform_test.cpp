// The Size Information window's texts: ostrelpm's one column of pairs, ostrel32's two columns,
// numbers grouped by threes, sizes past 4 GiB whole in both.
#include "core/program.h"
#include "app/programchoice.h"
#include "operations/sizeinfoform.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::pair<USHORT, std::string>>;

TEST(SizeInformationTexts, EachProgramItsForm)
{
    SizeFigures figures;
    figures.entries = 1234;
    figures.entryBytes = 5368709120ull;
    figures.marked = 2;
    figures.markedBytes = 999;
    figures.drive = 'D';
    figures.label = "DATA";
    figures.totalBytes = 1000000;
    figures.freeBytes = 0;
    SelectProgram(kOstrelPmProgram);
    EXPECT_EQ(
        SizeInformationTexts(figures),
        (Texts{
            {519, "1,234  ( 5,368,709,120 )"}, {516, "2  ( 999 )"}, {517, "D  ( DATA )"}, {518, "1,000,000  ( 0 )"}}));
    SelectProgram(kOstrel32Program);
    EXPECT_EQ(SizeInformationTexts(figures),
              (Texts{{519, "1,234"},
                     {546, "5,368,709,120"},
                     {516, "2"},
                     {547, "999"},
                     {517, "D"},
                     {548, "DATA"},
                     {518, "1,000,000"},
                     {352, "0"}}));
}

TEST(GroupedNumber, CommasBetweenGroupsOfThree)
{
    const struct {
        ULONGLONG value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {123456, "123,456"},
                 {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (const auto& c : cases)
        EXPECT_EQ(GroupedNumber(c.value), c.text) << c.value;
}

}  // namespace
