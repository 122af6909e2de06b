// The heart score's counter: amounts added fly until committed, both values kept in range.
#include "game/world/values/PendingCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{

TEST(PendingCounterTest, AddedAmountsFlyUntilCommitted)
{
    PendingCounter counter(0, INT_MAX, true);
    counter.add(3);
    counter.add(2);
    // A second 3, so that the commit below has two equal amounts to choose from. The target is
    // already 3 + 2 + 3 = 8 while the shown value waits at 0.
    counter.add(3);
    EXPECT_EQ(counter.getTarget(), 8);
    EXPECT_EQ(counter.getShown(), 0);
    counter.commit(3);
    EXPECT_EQ(counter.getShown(), 3);
    // Only the first equal amount lands.
    EXPECT_EQ(counter.getPending(), (std::vector<int>{2, 3}));
    // No pending amount equals 7, so the list stays as it is, yet the shown value still rises from
    // 3 to 10, past the target of 8.
    counter.commit(7);
    EXPECT_EQ(counter.getShown(), 10);
    EXPECT_EQ(counter.getPending(), (std::vector<int>{2, 3}));
}

TEST(PendingCounterTest, ClampingKeepsBothValuesInRange)
{
    struct Case
    {
        // When false, the range 0 to 10 is ignored and both values may leave it.
        bool clamped;
        int amount;
        int expected;
    };
    const Case cases[] = {
        {true, -5, 0}, {true, 15, 10}, {true, 10, 10}, {true, 4, 4}, {false, -5, -5}, {false, 15, 15},
    };
    for (const Case& c : cases)
    {
        // A new counter for each case, so no amount builds on the one before.
        PendingCounter counter(0, 10, c.clamped);
        counter.add(c.amount);
        counter.commit(c.amount);
        EXPECT_EQ(counter.getTarget(), c.expected) << c.amount << (c.clamped ? " clamped" : "");
        EXPECT_EQ(counter.getShown(), c.expected) << c.amount << (c.clamped ? " clamped" : "");
    }
}

TEST(PendingCounterTest, SumsPastTheIntRangeStopAtItsEnd)
{
    PendingCounter counter(0, INT_MAX, true);
    counter.add(INT_MAX);
    // INT_MAX + 5 would overflow an int, so the sum has to be limited before it is stored.
    counter.add(5);
    EXPECT_EQ(counter.getTarget(), INT_MAX);
}

} // namespace
