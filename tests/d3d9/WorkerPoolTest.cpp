// The pool that rasterises tiles: every item runs once, on a known participant, and everything
// the items wrote is visible when run() returns.
#include "platform/d3d9/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{

using platform::d3d9::WorkerPool;

TEST(WorkerPool, RunsEveryItemOnceAndWaitsForAll)
{
    for (unsigned participants : {1u, 2u, 5u})
    {
        WorkerPool pool(participants);
        EXPECT_EQ(participants, pool.participants());
        for (unsigned items : {0u, 1u, 3u, 64u, 1000u})
        {
            // Plain writes from the workers, read after run(): the pool must order them.
            std::vector<unsigned> runs(items, 0);
            std::vector<unsigned> who(items, 0);
            pool.run(items,
                     [&](unsigned item, unsigned participant)
                     {
                         ++runs[item];
                         who[item] = participant;
                     });
            for (unsigned i = 0; i < items; ++i)
            {
                ASSERT_EQ(1u, runs[i]) << participants << " participants, item " << i;
                ASSERT_LT(who[i], participants);
            }
        }
    }
}

TEST(WorkerPool, ServesManyRoundsInARow)
{
    WorkerPool pool(4);
    std::atomic<unsigned> total{0};
    for (int round = 0; round < 500; ++round)
    {
        pool.run(7, [&](unsigned, unsigned) { total.fetch_add(1, std::memory_order_relaxed); });
        ASSERT_EQ(7u * unsigned(round + 1), total.load());
    }
}

} // namespace
