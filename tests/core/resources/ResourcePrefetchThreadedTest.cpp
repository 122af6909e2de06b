// Sections loaded ahead that nobody waits for, with the loader on its own thread. These tests also
// run in the ThreadSanitizer build.
#include "engine/core/resources/ResourceManagerBase.h"

#include "tests/core/resources/ResourceTestSupport.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

using resourcetest::addCounting;
using resourcetest::CountingResource;
using resourcetest::makeSection;
using Tovan2::ResourceManagerBase;
using Resources = std::vector<std::shared_ptr<CountingResource>>;

// The returned pointers share ownership with the section, so a test can read the counters while
// the loader works and after the section is released. The resources are named by appending the
// index, as in looks0 and looks1, and are all stored before the manager gets the section.
Resources addSection(ResourceManagerBase& manager, const std::string& name, int count, int loadMs)
{
    auto section = makeSection(name);
    Resources resources;
    for (int i = 0; i < count; ++i)
        resources.push_back(addCounting(*section, name + std::to_string(i), -1, loadMs));
    manager.addSection(section);
    return resources;
}

// The member pointer picks the counter to add up: starts, loads or completions. Each atomic is
// read on its own, so with the loader running the total is no snapshot. The counters only grow, so
// the total is never more than what is true when the call returns.
int sum(const Resources& resources, std::atomic<int> CountingResource::*counter)
{
    int total = 0;
    for (const auto& resource : resources)
        total += (*resource).*counter;
    return total;
}

TEST(PrefetchedSection, LoadsInTheBackgroundWithoutHoldingAnyoneWhoWaitsForLoading)
{
    ResourceManagerBase manager(nullptr, nullptr);
    const Resources pictures = addSection(manager, "looks", 6, 5);
    ASSERT_TRUE(manager.prefetchSection("looks"));
    EXPECT_TRUE(manager.isRunning());
    // A second request queues it once.
    EXPECT_TRUE(manager.prefetchSection("looks"));
    EXPECT_EQ(manager.getPrefetchCount(), 1);

    // Asked for nothing: done at once, whatever the loader is doing, and no progress to show.
    EXPECT_TRUE(manager.isLoadingDone());
    // Prefetched resources carry no weight here; the same kind of section does once loadSection
    // asks for it, as the tests below show.
    EXPECT_EQ(manager.getQueuedWeight(), 0);
    ASSERT_TRUE(testsupport::eventually([&] { return sum(pictures, &CountingResource::loads) == 6; }));

    // Decoded but not completed: still nothing to wait for, even one completion a call.
    manager.setCompletionBudgetUs(0);
    EXPECT_TRUE(manager.isLoadingDone());
    // A negative budget lifts the time limit, so the single call below can complete all six.
    manager.setCompletionBudgetUs(-1);
    manager.completeLoaded();
    EXPECT_EQ(sum(pictures, &CountingResource::completions), 6);
    // With everything loaded and completed there is nothing left to queue, so the request is
    // refused.
    EXPECT_FALSE(manager.prefetchSection("looks"));
    EXPECT_EQ(manager.getPendingCount(), 0);
}

TEST(PrefetchedSection, ACompletionCallHandsOverNoMoreThanItsBytesButOneResourceAtLeast)
{
    ResourceManagerBase manager(nullptr, nullptr);
    const Resources pictures = addSection(manager, "looks", 5, 0);
    const uint64_t kilobyte = 1024;
    const uint64_t bytes[] = {600 * kilobyte, 300 * kilobyte, 300 * kilobyte, 2048 * kilobyte,
                              100 * kilobyte};
    // The sizes are set before the prefetch starts the loader, because bytes is a plain field and
    // not an atomic like the counters.
    for (size_t i = 0; i < pictures.size(); ++i)
        pictures[i]->bytes = bytes[i];
    ASSERT_TRUE(manager.prefetchSection("looks"));
    ASSERT_TRUE(testsupport::eventually([&] { return sum(pictures, &CountingResource::loads) == 5; }));
    // With the time limit off, only the byte budget of 1024 KB divides the work. The first call
    // stops at 900 KB since the third picture would make it 1200. The second stops at 300 since
    // the fourth would make it 2348.
    manager.setCompletionBudgetUs(-1);
    manager.setCompletionBudgetBytes(1024 * kilobyte);
    // 600 + 300 fit; the next 300 would not. 300 alone; the big one waits. The big one alone, over
    // the budget as the first of its call. The last.
    for (const int expected : {2, 3, 4, 5})
    {
        manager.completeLoaded();
        EXPECT_EQ(sum(pictures, &CountingResource::completions), expected);
    }
}

TEST(PrefetchedSection, ASectionAskedForLoadsBeforeTheRestOfAPrefetchedOne)
{
    ResourceManagerBase manager(nullptr, nullptr);
    const Resources background = addSection(manager, "looks", 40, 5);
    const Resources asked = addSection(manager, "menu", 2, 0);
    ASSERT_TRUE(manager.prefetchSection("looks"));
    // One finished load shows that the loader is inside the prefetched section when the menu is
    // asked for. The 39 pictures left take at least 195 ms, which leaves the menu room to overtake
    // them.
    ASSERT_TRUE(testsupport::eventually([&] { return sum(background, &CountingResource::loads) >= 1; }));
    ASSERT_TRUE(manager.loadSection("menu", true));
    // Only the menu's two resources count; the unfinished prefetch adds nothing to what a caller
    // waits for.
    EXPECT_EQ(manager.getQueuedWeight(), 2);

    // Both menu resources must be completed by the time this turns true, although the test makes
    // no completeLoaded call.
    ASSERT_TRUE(testsupport::eventually([&] { return manager.isLoadingDone(); }));
    EXPECT_EQ(sum(asked, &CountingResource::loads), 2);
    EXPECT_EQ(sum(asked, &CountingResource::completions), 2);
    // The wait was the menu's two and the picture in hand, not the prefetched section's rest.
    EXPECT_LT(sum(background, &CountingResource::loads), 20);
    // The prefetch was only put behind the menu, not dropped, so its remaining pictures still
    // load.
    ASSERT_TRUE(testsupport::eventually([&] { return sum(background, &CountingResource::loads) == 40; }));
}

TEST(PrefetchedSection, AskingForAPrefetchedSectionWaitsForAllOfIt)
{
    ResourceManagerBase manager(nullptr, nullptr);
    const Resources pictures = addSection(manager, "cards", 5, 5);
    ASSERT_TRUE(manager.prefetchSection("cards"));
    // Asking for the section turns its prefetch into a load that is waited for: the prefetch count
    // falls to 0 and all five resources enter the queued weight.
    ASSERT_TRUE(manager.loadSection("cards", true));
    EXPECT_EQ(manager.getPrefetchCount(), 0);
    EXPECT_EQ(manager.getQueuedWeight(), 5);
    EXPECT_FALSE(manager.isLoadingDone());
    ASSERT_TRUE(testsupport::eventually([&] { return manager.isLoadingDone(); }));
    EXPECT_EQ(sum(pictures, &CountingResource::loads), 5);
    EXPECT_EQ(sum(pictures, &CountingResource::completions), 5);
}

TEST(PrefetchedSection, CancellingOrReleasingStopsItAfterTheResourceInHand)
{
    for (const bool release : {false, true})
    {
        // Each pass gets its own manager, so the release pass starts with no section or loader
        // state from the cancel pass.
        ResourceManagerBase manager(nullptr, nullptr);
        const Resources pictures = addSection(manager, "looks", 50, 5);
        ASSERT_TRUE(manager.prefetchSection("looks"));
        ASSERT_TRUE(testsupport::eventually([&] { return sum(pictures, &CountingResource::loads) >= 1; }));
        if (release)
            manager.releaseSection("looks");
        else
            manager.cancelPrefetch("looks");
        EXPECT_EQ(manager.getPrefetchCount(), 0) << release;
        // The count is taken after the stop. A loader that ignored the stop would start about
        // eight more pictures in the 40 ms sleep, at 5 ms each.
        const int started = sum(pictures, &CountingResource::starts);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        // One more start is allowed because the loader may have picked a resource just before the
        // stop without having counted it yet. With 3 started at the snapshot, 4 still passes and 5
        // fails.
        EXPECT_LE(sum(pictures, &CountingResource::starts), started + 1) << release;
        EXPECT_LT(sum(pictures, &CountingResource::loads), 50) << release;
    }
}

TEST(PrefetchedSection, UnknownAndCompleteSectionsAreNotQueued)
{
    ResourceManagerBase manager(nullptr, nullptr);
    EXPECT_FALSE(manager.prefetchSection("nowhere"));
    auto onDemand = makeSection("sometimes", true);
    addCounting(*onDemand, "one");
    manager.addSection(onDemand);
    // A section marked on demand is refused even though its resource has not been loaded.
    EXPECT_FALSE(manager.prefetchSection("sometimes"));
    EXPECT_EQ(manager.getPrefetchCount(), 0);
    // Refused requests must not start the loader thread, whereas the accepted one in the first
    // test leaves it running.
    EXPECT_FALSE(manager.isRunning());
}

} // namespace
