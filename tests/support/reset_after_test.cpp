// The listener that runs the registered resets after every test. See reset_after_test.h.
#include "tests/support/reset_after_test.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace testsupport {
namespace {

std::map<ResetLayer, std::vector<std::function<void()>>>& Resets()
{
    static std::map<ResetLayer, std::vector<std::function<void()>>> resets;
    return resets;
}

class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (ResetLayer layer : {ResetLayer::Program, ResetLayer::WindowSystem})
            for (const std::function<void()>& reset : Resets()[layer])
                reset();
    }
};

}  // namespace

void AddResetAfterEachTest(ResetLayer layer, std::function<void()> reset)
{
    Resets()[layer].push_back(std::move(reset));
}

void InstallResetAfterEachTest()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

}  // namespace testsupport
