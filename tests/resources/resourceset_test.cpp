// The two programs' resource sets: OSTREL32 takes the common scripts and its pictures, OSTRELPM
// the same scripts with its overlay in place of the ones it replaces, without the start-up and
// installation dialogs and without pictures; both register.
#include "resources/resourceset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

bool Holds(const ResourceSet& set, const std::string& name)
{
    return std::any_of(set.scripts.begin(), set.scripts.end(),
                       [&](const ResourceScript& script) { return name == script.name; });
}

TEST(ResourceSets, EachProgramTakesItsOwnScripts)
{
    const struct {
        const char* script;
        bool inOstrel32;
        bool inOstrelPm;
    } cases[] = {
        {"dialogs/mask.dlg", true, true},
        {"menus/main.mnu", true, false},
        {"ostrelpm/main.mnu16", false, true},
        {"dialogs/about.dlg", true, false},
        {"ostrelpm/about.dlg16", false, true},
        {"dialogs/destination.dlg", true, false},
        {"ostrelpm/destination.dlg16", false, true},
        {"ostrelpm/font.dlg16", false, true},
        {"dialogs/startup.dlg", true, false},
        {"dialogs/install.dlg", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Holds(OstrelResources(), c.script), c.inOstrel32) << c.script;
        EXPECT_EQ(Holds(OstrelPmResources(), c.script), c.inOstrelPm) << c.script;
    }
}

TEST(ResourceSets, OnlyOstrel32HasPicturesAndBothRegister)
{
    ASSERT_NE(OstrelResources().pictures, nullptr);
    EXPECT_NE(OstrelResources().pictures(552), nullptr);
    EXPECT_EQ(OstrelPmResources().pictures, nullptr);
    std::string error;
    EXPECT_TRUE(WinRegisterResources(OstrelPmResources(), &error)) << error;
    EXPECT_TRUE(WinRegisterResources(OstrelResources(), &error)) << error;
}

}  // namespace
