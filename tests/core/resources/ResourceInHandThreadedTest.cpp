// The resource the loader thread has in hand: its load runs outside the manager's member mutex, so
// callers wanting other resources go on, while callers wanting that one (or loading one themselves,
// or releasing its section) get it whole. The load is held on a gate the test opens, so every step
// is ordered by the test, not by timing. These tests also run in the ThreadSanitizer build.
#include "engine/core/resources/ResourceManagerBase.h"

#include "tests/core/resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{

using resourcetest::addCounting;
using resourcetest::CountingResource;
using resourcetest::makeSection;
using Tovan2::ResourceManagerBase;

// Where a load stops until the test lets it go on.
class Gate
{
public:
    void open()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_open = true;
        }
        m_signal.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_entered = true;
        m_signal.notify_all();
        m_signal.wait(guard, [this] { return m_open; });
    }
    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_signal.wait(guard, [this] { return m_entered; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_open = false;
    bool m_entered = false;
};

// A resource whose load waits at the gate.
class GatedResource : public CountingResource
{
public:
    explicit GatedResource(Gate& gate) : m_gate(gate) {}
    void prepare(ResourceManagerBase* /*manager*/) override { ++prepares; }
    void load(ResourceManagerBase* manager) override
    {
        m_gate.pass();
        CountingResource::load(manager);
    }

    std::atomic<int> prepares{0};

private:
    Gate& m_gate;
};

// Opens the gate if the test has not finished long after it should have, so that a caller that
// waits for the resource in hand fails the test instead of hanging it.
class Watchdog
{
public:
    explicit Watchdog(Gate& gate)
        : m_thread(
              [this, &gate]
              {
                  std::unique_lock<std::mutex> guard(m_mutex);
                  if (!m_signal.wait_for(guard, std::chrono::seconds(60), [this] { return m_done; }))
                  {
                      m_fired = true;
                      gate.open();
                  }
              })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_done = true;
        }
        m_signal.notify_all();
        m_thread.join();
    }
    bool fired()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

// Opens the gate once a caller holds the manager's member mutex: with the loader inside the gated
// load (outside the mutex), that caller is the test thread, inside the call that must wait for it.
std::thread openWhenACallerWaits(ResourceManagerBase& manager, Gate& gate)
{
    return std::thread(
        [&manager, &gate]
        {
            while (manager.getMemberMutex()->tryLock())
            {
                manager.getMemberMutex()->unlock();
                std::this_thread::yield();
            }
            gate.open();
        });
}

struct Fixture
{
    Gate gate;
    Watchdog watchdog{gate};
    ResourceManagerBase manager{nullptr, nullptr};
    std::shared_ptr<CountingResource> ready;
    std::shared_ptr<GatedResource> gated = std::make_shared<GatedResource>(gate);
    std::shared_ptr<CountingResource> queued;

    // "ready" holds one loaded resource; "art" holds the gated one, then a plain one.
    Fixture()
    {
        auto readySection = makeSection("ready");
        ready = addCounting(*readySection, "plain");
        manager.addSection(readySection);
        manager.loadSectionNow("ready");
        auto art = makeSection("art");
        art->store("gated", gated);
        queued = addCounting(*art, "queued");
        manager.addSection(art);
    }
};

TEST(ResourceInHand, OtherResourcesAndTheQueueAreServedWhileItLoads)
{
    for (const bool prefetch : {false, true})
    {
        Fixture f;
        ASSERT_TRUE(prefetch ? f.manager.prefetchSection("art") : f.manager.loadSection("art", true));
        f.gate.waitUntilEntered();

        EXPECT_EQ(f.manager.findResource("plain"), f.ready) << prefetch;
        EXPECT_EQ(f.manager.getResource("plain", "ready"), f.ready) << prefetch;
        EXPECT_TRUE(f.manager.hasResource("gated", "art")) << prefetch;
        EXPECT_NE(f.manager.getSection("art"), nullptr) << prefetch;
        EXPECT_EQ(f.manager.getSections().size(), 2u) << prefetch;
        EXPECT_FALSE(f.manager.loadSection("ready", true)) << prefetch;
        // Nobody waits for a prefetched section; one asked for is not done with its first resource
        // in hand.
        EXPECT_EQ(f.manager.isLoadingDone(), prefetch) << prefetch;
        EXPECT_EQ(f.manager.getQueuedWeight(), prefetch ? 0 : 2) << prefetch;
        EXPECT_EQ(f.manager.getFinishedWeight(), 0) << prefetch;
        EXPECT_EQ(f.manager.getPendingCount() + f.manager.getPrefetchCount(), 1) << prefetch;
        EXPECT_TRUE(f.manager.takeLoadErrors().empty()) << prefetch;
        EXPECT_FALSE(f.watchdog.fired()) << "a call waited for the resource in hand; " << prefetch;
        EXPECT_EQ(f.gated->loads, 0) << prefetch;

        // Asked for now, the prefetched section is taken over with its resource still in hand.
        if (prefetch)
        {
            EXPECT_TRUE(f.manager.loadSection("art", true));
        }
        EXPECT_FALSE(f.watchdog.fired());
        f.gate.open();
        f.manager.finishLoading();
        EXPECT_EQ(f.gated->loads, 1) << prefetch;
        EXPECT_EQ(f.queued->loads, 1) << prefetch;
        EXPECT_EQ(f.gated->completions, 1) << prefetch;
        EXPECT_EQ(f.manager.getFinishedWeight(), 2) << prefetch;
    }
}

// The resource in hand is waited for; one still queued behind it is loaded by the caller once the
// loader's load has ended (they could share a decoder). Either way each is loaded exactly once.
TEST(ResourceInHand, ALookupOfItOrOfOneQueuedGetsItLoadedOnce)
{
    struct Case
    {
        const char* lookup;
        bool bySection;
    };
    for (const Case& c :
         {Case{"gated", true}, Case{"gated", false}, Case{"queued", true}, Case{"queued", false}})
    {
        const std::string label = std::string(c.lookup) + (c.bySection ? " in art" : "");
        Fixture f;
        ASSERT_TRUE(f.manager.loadSection("art", true));
        f.gate.waitUntilEntered();
        std::thread opener = openWhenACallerWaits(f.manager, f.gate);

        const std::shared_ptr<Tovan2::BaseObject> content =
            c.bySection ? f.manager.getResource(c.lookup, "art") : f.manager.getResource(c.lookup);
        opener.join();

        const std::shared_ptr<CountingResource> wanted =
            std::string(c.lookup) == "gated" ? std::shared_ptr<CountingResource>(f.gated) : f.queued;
        ASSERT_EQ(content, wanted) << label;
        EXPECT_TRUE(wanted->isLoaded()) << label;
        EXPECT_GE(wanted->completions, 1) << "handed out before completion; " << label;
        EXPECT_EQ(f.gated->loads, 1) << label;

        f.manager.finishLoading();
        EXPECT_EQ(f.gated->loads, 1) << label;
        EXPECT_EQ(f.queued->loads, 1) << label;
        EXPECT_EQ(f.manager.getFinishedWeight(), 2) << label;
        EXPECT_FALSE(f.watchdog.fired()) << label;
    }
}

// Releasing (or forgetting) the section lets the load in hand end, then unloads it with the rest:
// nothing of it is left waiting for completion, and asking for the section again loads it again.
TEST(ResourceInHand, ReleasingItsSectionUnloadsItOnceItsLoadEnds)
{
    for (const bool forget : {false, true})
    {
        Fixture f;
        ASSERT_TRUE(f.manager.loadSection("art", true));
        f.gate.waitUntilEntered();
        std::thread opener = openWhenACallerWaits(f.manager, f.gate);
        if (forget)
            f.manager.unloadSection("art");
        else
            f.manager.releaseSection("art");
        opener.join();

        EXPECT_EQ(f.gated->loads, 1) << forget;
        EXPECT_FALSE(f.gated->isLoaded()) << forget;
        EXPECT_FALSE(f.queued->isLoaded()) << forget;
        EXPECT_EQ(f.manager.getPendingCount(), 0) << forget;
        EXPECT_TRUE(f.manager.isLoadingDone()) << forget;
        f.manager.completeLoaded();
        EXPECT_EQ(f.gated->completions, 0) << forget;
        EXPECT_EQ(f.manager.getSection("art") == nullptr, forget) << forget;
        if (forget)
            continue;
        ASSERT_TRUE(f.manager.loadSection("art", true));
        f.manager.finishLoading();
        EXPECT_EQ(f.gated->loads, 2);
        EXPECT_EQ(f.queued->loads, 1);
        EXPECT_EQ(f.gated->completions, 1);
        EXPECT_FALSE(f.watchdog.fired());
    }
}

// A section that shares the resource in hand (a group of another section's pictures loaded ahead)
// is asked for meanwhile: that resource is not prepared again under the load, and the section is
// not loaded before it.
TEST(ResourceInHand, ASectionSharingItIsNotLoadedBeforeIt)
{
    Fixture f;
    auto group = makeSection("art/gated");
    group->store("gated", f.gated);
    f.manager.addSection(group);
    ASSERT_TRUE(f.manager.prefetchSection("art/gated"));
    f.gate.waitUntilEntered();
    EXPECT_EQ(f.gated->prepares, 1);

    ASSERT_TRUE(f.manager.loadSection("art", true));
    EXPECT_EQ(f.gated->prepares, 1);
    EXPECT_FALSE(f.manager.isLoadingDone());
    EXPECT_EQ(f.manager.getFinishedWeight(), 0);

    f.gate.open();
    f.manager.finishLoading();
    EXPECT_EQ(f.gated->loads, 1);
    EXPECT_EQ(f.queued->loads, 1);
    EXPECT_EQ(f.gated->completions, 1);
    EXPECT_EQ(f.manager.getFinishedWeight(), 2);
}

// The manager goes while the loader is inside a load: the load ends, no other resource is taken,
// and nothing is touched after the manager is gone.
TEST(ResourceInHand, DestroyingTheManagerLetsTheLoadEnd)
{
    Gate gate;
    Watchdog watchdog(gate);
    auto gated = std::make_shared<GatedResource>(gate);
    auto section = makeSection("art");
    section->store("gated", gated);
    auto queued = addCounting(*section, "queued");
    auto manager = std::make_unique<ResourceManagerBase>(nullptr, nullptr);
    manager->addSection(section);
    ASSERT_TRUE(manager->loadSection("art", true));
    gate.waitUntilEntered();
    // The gate opens only when the destructor has asked the loader to stop.
    ResourceManagerBase* going = manager.get();
    std::thread opener(
        [going, &gate]
        {
            while (!going->isStopRequested())
                std::this_thread::yield();
            gate.open();
        });
    manager.reset();
    opener.join();

    EXPECT_EQ(gated->loads, 1);
    EXPECT_TRUE(gated->isLoaded());
    EXPECT_EQ(queued->loads, 0);
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
