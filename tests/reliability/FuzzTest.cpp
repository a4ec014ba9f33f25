// The short fuzzing run inside the suite: every reader of outside input over
// a few hundred mutated inputs from a fixed seed (make fuzz runs many more).
#include "FuzzTargets.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class FuzzTest : public ::testing::TestWithParam<size_t>
{
};

TEST_P(FuzzTest, ShortSeededRun)
{
    const fuzz::Target& target = fuzz::Targets().at(GetParam());
    testing_support::TempDir dir;
    const fuzz::Result r = fuzz::Run(target, 20261214, 400, dir.path());
    EXPECT_EQ(r.executions, 400);
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join("\n").toStdString();
    RecordProperty("Executions", int(r.executions));
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzTest, ::testing::Range<size_t>(0, fuzz::Targets().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return fuzz::Targets().at(info.param).name.toStdString();
                         });

} // namespace
