// The loader on its own thread. These tests also run in the ThreadSanitizer build.
#include "engine/core/resources/ResourceManagerBase.h"

#include "tests/core/resources/ResourceTestSupport.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using resourcetest::addCounting;
using resourcetest::CountingResource;
using resourcetest::makeSection;
using Tovan2::ResourceManagerBase;

// Two sections are queued one after the other, and this thread then polls as a frame loop would.
// Loading goes on in the background, but completions happen inside the polling calls, so the loop
// is needed to reach the end and not just to watch for it.
TEST(ThreadedResourceLoader, LoadsQueuedSectionsWhileTheCallerGoesOn)
{
    ResourceManagerBase manager(nullptr, nullptr);
    std::vector<std::shared_ptr<CountingResource>> resources;
    // Both sections hold the names r0 to r9, so the lookup at the end passes the section name too,
    // to say which r3 it means.
    for (const char* name : {"first", "second"})
    {
        auto section = makeSection(name);
        for (int i = 0; i < 10; ++i)
            resources.push_back(addCounting(*section, "r" + std::to_string(i), -1, 2));
        manager.addSection(section);
    }
    // Neither the constructor nor addSection starts the loader thread; it runs from the first
    // loadSection that has something to queue.
    EXPECT_FALSE(manager.isRunning());
    ASSERT_TRUE(manager.loadSection("first", true));
    ASSERT_TRUE(manager.loadSection("second", true));
    EXPECT_TRUE(manager.isRunning());

    int ticks = 0;
    // Each round sleeps at least 1 ms, so the limit of 10000 rounds gives a slow build ten seconds
    // or more, and a stuck loader fails the test instead of hanging it.
    while (!manager.isLoadingDone())
    {
        ++ticks;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_LT(ticks, 10000);
    }
    for (const auto& resource : resources)
    {
        EXPECT_EQ(resource->loads, 1);
        // Completed by the caller's isLoadingDone calls, never on the loader thread.
        EXPECT_EQ(resource->completions, 1);
    }
    // Each resource weighs one: 2 sections of 10 give 20. The 2 passed to addCounting does not
    // enter the weight.
    EXPECT_EQ(manager.getFinishedWeight(), 20);
    EXPECT_NE(manager.findResource("r3", "second"), nullptr);
}

TEST(ThreadedResourceLoader, LoadedResourcesAreCompletedAFewAFrameAndLoadingEndsWithTheLast)
{
    ResourceManagerBase manager(nullptr, nullptr);
    auto section = makeSection("art");
    std::vector<std::shared_ptr<CountingResource>> resources;
    for (int i = 0; i < 4; ++i)
        resources.push_back(addCounting(*section, "r" + std::to_string(i)));
    manager.addSection(section);
    ASSERT_TRUE(manager.loadSection("art", true));
    // Resources are loaded in stored order, so the last one being loaded means that all four are.
    // The wait reads only the counter; calling isLoadingDone here would complete some of them
    // before the counted calls below.
    ASSERT_TRUE(testsupport::eventually([&] { return resources.back()->loads == 1; }));

    // With no budget, each call completes exactly one, oldest first, and loading is done only with
    // the last of them.
    manager.setCompletionBudgetUs(0);
    // Adds up the completions of all resources, so one completed twice would spoil the total just
    // as a missing one would.
    auto completed = [&]
    {
        int sum = 0;
        for (const auto& resource : resources)
            sum += resource->completions;
        return sum;
    };
    // Call 2, for example, completes resources[1], brings the total to 2 and still answers false.
    // Call 4 completes resources[3] and is the first to answer true, so the answer already takes
    // in the work done by the same call.
    for (int call = 1; call <= 4; ++call)
    {
        const bool done = manager.isLoadingDone();
        EXPECT_EQ(completed(), call);
        EXPECT_EQ(resources[size_t(call - 1)]->completions, 1);
        EXPECT_EQ(done, call == 4) << "call " << call;
    }
    EXPECT_TRUE(manager.isLoadingDone());
    EXPECT_EQ(completed(), 4);
}

// With a budget of zero, isLoadingDone would need a call for each of the six resources.
// finishLoading ignores that budget: it waits for the loads still to come and has completed all of
// them when it returns.
TEST(ThreadedResourceLoader, FinishingTheLoadCompletesEverythingAtOnce)
{
    ResourceManagerBase manager(nullptr, nullptr);
    auto section = makeSection("art");
    std::vector<std::shared_ptr<CountingResource>> resources;
    for (int i = 0; i < 6; ++i)
        resources.push_back(addCounting(*section, "r" + std::to_string(i), -1, 1));
    manager.addSection(section);
    manager.setCompletionBudgetUs(0);
    ASSERT_TRUE(manager.loadSection("art", true));
    manager.finishLoading();
    for (const auto& resource : resources)
        EXPECT_EQ(resource->completions, 1);
    EXPECT_TRUE(manager.isLoadingDone());
}

// Writes each load and completion to a shared log, with the thread that did it.
class LoggingResource : public CountingResource
{
public:
    // The log is held by reference and has no lock. It must outlive the resource, and loads and
    // completions of resources that share it have to run on one thread, as they do under
    // loadSectionNow.
    LoggingResource(std::vector<std::string>& log, std::string name, int failWith = ERROR_NONE)
        : CountingResource(failWith), m_log(log), m_name(std::move(name))
    {
    }
    void load(Tovan2::ResourceManagerBase* manager) override
    {
        m_log.push_back("load " + m_name);
        // Compares the loading thread with the one that constructed the resource. The flag starts
        // false, so a resource that was never loaded fails the check as well.
        onCaller = std::this_thread::get_id() == m_caller;
        CountingResource::load(manager);
    }
    void complete(Tovan2::ResourceManagerBase* manager) override
    {
        m_log.push_back("complete " + m_name);
        CountingResource::complete(manager);
    }

    bool onCaller = false;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    // Taken during construction, so the resource must be made on the thread that will later ask
    // for the load.
    std::thread::id m_caller = std::this_thread::get_id();
};

// A section loaded now is loaded on the caller's thread, each resource completed before the next is
// loaded (so no decoded copy waits beside the next one); the loader thread is not started, and a
// failed resource is reported as on the loader and never completed.
TEST(ThreadedResourceLoader, ASectionLoadedNowCompletesEachResourceBeforeLoadingTheNext)
{
    ResourceManagerBase manager(nullptr, nullptr);
    std::vector<std::string> log;
    auto section = makeSection("art");
    std::vector<std::shared_ptr<LoggingResource>> resources;
    for (const char* name : {"r0", "r1", "r2"})
    {
        // Only the middle resource fails, which shows that a failure neither ends the section nor
        // stops the resource after it.
        const int failWith = std::string(name) == "r1" ? Tovan2::ResourceObject::ERROR_FILE_NOT_FOUND
                                                       : Tovan2::ResourceObject::ERROR_NONE;
        resources.push_back(std::make_shared<LoggingResource>(log, name, failWith));
        section->store(name, resources.back());
    }
    manager.addSection(section);

    // True although r1 fails: the answer says that the section was known and dealt with, not that
    // each load succeeded.
    EXPECT_TRUE(manager.loadSectionNow("art"));

    EXPECT_EQ(log, (std::vector<std::string>{"load r0", "complete r0", "load r1", "load r2", "complete r2"}));
    for (const auto& resource : resources)
        EXPECT_TRUE(resource->onCaller);
    // A failed resource still counts as loaded, so r1 does not keep the section incomplete.
    EXPECT_TRUE(section->isLoaded());
    EXPECT_FALSE(manager.isRunning());
    EXPECT_TRUE(manager.isLoadingDone());
    EXPECT_EQ(manager.takeLoadErrors().size(), 1u);
    // Loaded already: nothing is loaded twice. Unknown: false.
    EXPECT_TRUE(manager.loadSectionNow("art"));
    // Still the three loads and two completions of the first call.
    EXPECT_EQ(log.size(), 5u);
    EXPECT_FALSE(manager.loadSectionNow("unknown"));
}

// Unloading a section also drops its resources that are loaded but still wait for completion. The
// test's own pointer keeps the resource alive, so its counter can be read afterwards.
TEST(ThreadedResourceLoader, AReleasedSectionLeavesNothingToComplete)
{
    ResourceManagerBase manager(nullptr, nullptr);
    auto section = makeSection("art");
    auto resource = addCounting(*section, "r0");
    manager.addSection(section);
    ASSERT_TRUE(manager.loadSection("art", true));
    ASSERT_TRUE(testsupport::eventually([&] { return resource->loads == 1; }));
    manager.unloadSection("art");
    EXPECT_TRUE(manager.isLoadingDone());
    EXPECT_EQ(resource->completions, 0);
}

TEST(ThreadedResourceLoader, AFrameNeitherWaitsForTheResourceInHandNorLeavesTheLoadedOnesWaiting)
{
    ResourceManagerBase manager(nullptr, nullptr);
    auto section = makeSection("art");
    auto quick = addCounting(*section, "quick");
    auto slow = addCounting(*section, "slow", Tovan2::ResourceObject::ERROR_NONE, 400);
    manager.addSection(section);
    ASSERT_TRUE(manager.loadSection("art", true));
    // Loaded in the order stored: "quick" first, then the loader sits in "slow".
    ASSERT_TRUE(testsupport::eventually([&] { return slow->starts.load() == 1; }));

    // This single call has to do two things: complete "quick", which is ready, and answer false at
    // once because "slow" is still being loaded.
    EXPECT_FALSE(manager.isLoadingDone());
    EXPECT_EQ(slow->loads, 0) << "the call waited for the resource the loader had in hand";
    EXPECT_EQ(quick->completions, 1);

    ASSERT_TRUE(testsupport::eventually([&] { return manager.isLoadingDone(); }));
    EXPECT_EQ(slow->completions, 1);
}

// A lookup must hand back a usable resource, so it loads and completes r39 itself without waiting
// for the loader to work through the 38 before it. The loader later finds r39 loaded and passes
// over it, which is why the count stays at 1 to the end.
TEST(ThreadedResourceLoader, ALookupAheadOfTheLoaderLoadsOnTheCallingThread)
{
    ResourceManagerBase manager(nullptr, nullptr);
    auto section = makeSection("big");
    std::vector<std::shared_ptr<CountingResource>> resources;
    for (int i = 0; i < 40; ++i)
        resources.push_back(addCounting(*section, "r" + std::to_string(i), -1, 3));
    manager.addSection(section);
    manager.loadSection("big", true);
    ASSERT_TRUE(testsupport::eventually([&] { return resources[0]->loads.load() == 1; }));

    EXPECT_EQ(manager.findResource("r39"), resources[39]);
    EXPECT_EQ(resources[39]->loads, 1);
    EXPECT_EQ(resources[39]->completions, 1);
    ASSERT_TRUE(testsupport::eventually([&] { return manager.isLoadingDone(); }));
    EXPECT_EQ(resources[39]->loads, 1);
}

TEST(ThreadedResourceLoader, StoppingFinishesTheResourceInHandAndTakesNoOther)
{
    // Made outside the manager's scope, so that the resources outlive the manager and their
    // counters can be read once it is gone.
    auto section = makeSection("slow");
    std::vector<std::shared_ptr<CountingResource>> resources;
    for (int i = 0; i < 20; ++i)
        resources.push_back(addCounting(*section, "r" + std::to_string(i), -1, 20));
    {
        ResourceManagerBase manager(nullptr, nullptr);
        manager.addSection(section);
        manager.loadSection("slow", true);
        ASSERT_TRUE(testsupport::eventually([&] { return resources[0]->loads.load() == 1; }));
        // The order matters: the stop is requested first, so that a loader roused by wake finds
        // the request, and only then is the end of the thread awaited.
        manager.requestStop();
        manager.wake();
        EXPECT_TRUE(manager.waitFor(-1));
    }
    int loaded = 0;
    for (const auto& resource : resources)
    {
        // No resource may be left half done: its loaded flag and its counter must agree, whether
        // it was reached or not.
        EXPECT_EQ(resource->isLoaded(), resource->loads.load() == 1);
        loaded += resource->loads.load();
    }
    // Fewer than all 20 shows that stopping gives up the rest of the queue instead of working it
    // off.
    EXPECT_LT(loaded, 20);
}

TEST(ThreadedResourceLoader, ClearingProgressStopsTheLoaderAfterTheCurrentResource)
{
    ResourceManagerBase manager(nullptr, nullptr);
    auto section = makeSection("slow");
    std::vector<std::shared_ptr<CountingResource>> resources;
    for (int i = 0; i < 30; ++i)
        resources.push_back(addCounting(*section, "r" + std::to_string(i), -1, 5));
    manager.addSection(section);
    manager.loadSection("slow", true);
    ASSERT_TRUE(testsupport::eventually([&] { return resources[0]->loads.load() == 1; }));
    manager.clearLoadProgress();
    // With the queue emptied, loading counts as done at once, even though most of the section was
    // never loaded.
    EXPECT_TRUE(manager.isLoadingDone());
    // The clear does not wait for the resource the loader has in hand; a pass here does, and finds
    // nothing left to load.
    EXPECT_FALSE(manager.runLoaderPass());
    int before = 0;
    for (const auto& resource : resources)
        before += resource->loads.load();
    // A loader that still had work would raise the count during this pause. The total below 30
    // then shows that the clear came before the section was through.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int after = 0;
    for (const auto& resource : resources)
        after += resource->loads.load();
    EXPECT_EQ(before, after);
    EXPECT_LT(after, 30);
}

} // namespace
