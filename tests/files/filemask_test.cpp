// InstallFileMask: which mask texts become a pattern list and which stay a single mask, as
// a table; installing again replaces the list.
#include "files/filemask.h"

#include "core/state.h"
#include "items/item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> PatternTexts()
{
    std::vector<std::string> texts;
    for (const Item* item = App().maskPatterns != nullptr ? App().maskPatterns->first : nullptr; item != nullptr;
         item = item->next)
        texts.push_back(item->text);
    return texts;
}

struct MaskCase {
    const char* mask;
    bool list;                          // a pattern list is expected
    std::vector<std::string> patterns;  // its items, in order
};

const MaskCase kCases[] = {
    {"*", false, {}},
    {"*.C", false, {}},
    {"", false, {}},
    {"*.C;*.H", true, {"*.C", "*.H"}},
    {"*.C *.H", true, {"*.C", "*.H"}},
    {"*.C,*.H", true, {"*.C", "*.H"}},
    {"*.TXT,README", true, {"*.TXT", "README"}},
    {"*.C; *.H,,*.CPP ", true, {"*.C", "*.H", "*.CPP"}},  // empty pieces are dropped
    {"*.C;", true, {"*.C"}},                              // a separator makes a list of one
    {" *.C", true, {"*.C"}},
};

TEST(InstallFileMask, Table)
{
    for (const MaskCase& c : kCases) {
        InstallFileMask(c.mask);
        EXPECT_EQ(App().fileMask, c.mask) << "mask \"" << c.mask << "\"";
        EXPECT_EQ(App().maskPatterns != nullptr, c.list) << "mask \"" << c.mask << "\"";
        EXPECT_EQ(PatternTexts(), c.patterns) << "mask \"" << c.mask << "\"";
    }
    InstallFileMask("*");
}

TEST(InstallFileMask, SingleMaskAfterListDropsTheList)
{
    InstallFileMask("*.C;*.H");
    ASSERT_NE(App().maskPatterns, nullptr);
    InstallFileMask("*.TXT");
    EXPECT_EQ(App().maskPatterns, nullptr);
    EXPECT_EQ(App().fileMask, "*.TXT");
    InstallFileMask("*");
}

}  // namespace
