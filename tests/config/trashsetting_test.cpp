// The "Delete to Trash" setting: key TRASH, 0 or 1, 0 when the profile has none.
#include "config/profile.h"
#include "tests/config/profile_fixture.h"

namespace {

using TrashSettingTest = ProfileFixture;

TEST_F(TrashSettingTest, IsReadWithThePreferences)
{
    struct Case {
        const char* what;
        int stored;  // -1: no key
        USHORT expected;
    };
    const Case cases[] = {{"no key", -1, 0}, {"on", 1, 1}, {"off", 0, 0}};
    for (const Case& c : cases) {
        UseProfileInCfg();
        App().deleteToTrash = 0;
        if (c.stored >= 0) {
            const BYTE value[2] = {static_cast<BYTE>(c.stored), 0};
            ASSERT_TRUE(WriteProfileValue("TRASH", value, 2)) << c.what;
        }
        LoadPreferences();
        EXPECT_EQ(App().deleteToTrash, c.expected) << c.what;
    }
}

}  // namespace
