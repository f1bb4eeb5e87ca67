// Test entry for programs without the window system: gtest's own, with the resets after
// every test (reset_after_test.h) that every test program runs.
#include "tests/support/reset_after_test.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testsupport::InstallResetAfterEachTest();
    return RUN_ALL_TESTS();
}
