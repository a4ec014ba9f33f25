// The short fuzzing run inside the suite: every reader of outside input over
// a few hundred mutated inputs from a fixed seed (make fuzz runs many more).
#include "FuzzTargets.h"
#include "corvane/billing/AmortImport.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <algorithm>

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

// The seeds are sound inputs of their reader, so that mutations start from
// files the reader takes and explore its paths beyond the first refusal.
TEST_P(FuzzTest, SeedsPassTheirChecks)
{
    const fuzz::Target& target = fuzz::Targets().at(GetParam());
    testing_support::TempDir dir;
    const QList<QByteArray> seeds = target.seeds(dir.path());
    ASSERT_FALSE(seeds.isEmpty());
    for (const QByteArray& seed : seeds)
        EXPECT_EQ(target.run(seed, dir.path()), QString()) << seed.left(200).toStdString();
}

// Inputs that once broke a reader (kept as "<target>-<n>.bin") hold now.
TEST_P(FuzzTest, InputsFoundOnceHoldNow)
{
    const fuzz::Target& target = fuzz::Targets().at(GetParam());
    const QDir found(QStringLiteral(CORVANE_SOURCE_DIR "/tests/reliability/fuzz/found"));
    for (const QString& name : found.entryList({target.name + "-*.bin"}, QDir::Files)) {
        testing_support::TempDir dir;
        QFile f(found.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(target.run(f.readAll(), dir.path()), QString()) << name.toStdString();
    }
}

// Every version of amortization file the reader takes is among the seeds and
// is taken whole; the one below version 6 is called old.
TEST(FuzzSeeds, AmortizationFilesOfEachVersion)
{
    const auto& targets = fuzz::Targets();
    const auto amort = std::find_if(targets.begin(), targets.end(), [](const fuzz::Target& t) {
        return t.name == "amortimport";
    });
    ASSERT_NE(amort, targets.end());
    testing_support::TempDir dir;
    QStringList taken, old;
    for (const QByteArray& seed : amort->seeds(dir.path())) {
        const billing::AmortRead r = billing::ReadAmortFile(seed);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        (r.oldVersion ? old : taken) << QString::fromLatin1(seed.left(seed.indexOf('\r')));
    }
    EXPECT_EQ(taken, QStringList({"6", "6.5", "7", "7.5", "8", "7", "6"}));
    EXPECT_EQ(old, QStringList{"5.9"});
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzTest, ::testing::Range<size_t>(0, fuzz::Targets().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return fuzz::Targets().at(info.param).name.toStdString();
                         });

} // namespace
