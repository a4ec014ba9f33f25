#include "platform/runtime/Cents.h"

#include <gtest/gtest.h>

namespace {

// Amounts count by the cents rule: decimal halves up, also where the
// double holds them slightly low (1.005, 2.675) and for negative amounts.
TEST(RuntimeCents, AmountsCountByTheirRule)
{
    const struct
    {
        double amount;
        long long of;
    } cases[] = {
        {0.0, 0},      {12.34, 1234}, {0.1 + 0.2, 30}, {-7.89, -789},  {1.005, 101},        {2.675, 268},
        {-0.125, -12}, {0.125, 13},   {0.004, 0},      {-0.005, 0},    {99.995, 10000},     {1234567.895, 123456790},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::Cents::Of(c.amount).Count(), c.of) << c.amount;
}

// A long sum stays exact where a double sum drifts, and adds each amount as
// it is printed.
TEST(RuntimeCents, SumsAreExact)
{
    rt::Cents sum;
    double drifting = 0;
    for (int i = 0; i < 100000; ++i) {
        sum.Add(0.01);
        drifting += 0.01;
    }
    EXPECT_NE(drifting, 1000.0);
    EXPECT_EQ(sum.Value(), 1000.0);
    sum.Add(1.005); // 1.01 as printed
    sum.Add(-0.125); // -0.12 as printed
    EXPECT_EQ(sum.Count(), 100089);
    EXPECT_EQ(sum.Value(), 1000.89);
    EXPECT_EQ(rt::Format(sum.Value(), u"Standard"), "1,000.89");
    sum.Clear();
    EXPECT_EQ(sum, rt::Cents());
    EXPECT_EQ(rt::Cents::FromCount(123456789012345).Value(), 1234567890123.45);
}

TEST(RuntimeCents, Arithmetic)
{
    const rt::Cents a = rt::Cents::Of(10.50), b = rt::Cents::Of(0.75);
    EXPECT_EQ((a + b).Count(), 1125);
    EXPECT_EQ((b - a).Count(), -975);
    EXPECT_EQ((-a).Value(), -10.5);
    rt::Cents c = a;
    c += b;
    c -= rt::Cents::FromCount(25);
    EXPECT_EQ(c.Value(), 11.0);
    EXPECT_LT(b, a);
    EXPECT_GT(a, rt::Cents());
    EXPECT_EQ(rt::Cents::Of(0.004), rt::Cents());
}

} // namespace
