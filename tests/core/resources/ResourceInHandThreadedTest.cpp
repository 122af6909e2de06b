// The resource the loader thread has in hand: its load runs outside the manager's member mutex, so
// callers wanting other resources go on (loading them on demand beside it, through a decoder they
// share under its lock), while callers wanting that one (or releasing its section) get it whole.
// The load is held on a gate the test opens, so every step is ordered by the test, not by timing.
// These tests also run in the ThreadSanitizer build.
#include "engine/core/resources/ResourceManagerBase.h"

#include "tests/core/resources/ResourceTestSupport.h"
#include "tests/support/TestGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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

using InHandGate = testsupport::TestGate;

// A resource whose load waits at the gate.
class GatedResource : public CountingResource
{
public:
    explicit GatedResource(InHandGate& gate) : m_gate(gate) {}
    void prepare(ResourceManagerBase* /*manager*/) override { ++prepares; }
    void load(ResourceManagerBase* manager) override
    {
        m_gate.pass();
        CountingResource::load(manager);
    }

    std::atomic<int> prepares{0};

private:
    InHandGate& m_gate;
};

// Opens the gate if the test has not finished long after it should have, so that a caller that
// waits for the resource in hand fails the test instead of hanging it.
class Watchdog
{
public:
    explicit Watchdog(InHandGate& gate)
        : m_gate(gate),
          m_thread(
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
    // Also when the gate gave up waiting and opened by itself.
    bool fired()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_fired || m_gate.timedOut();
    }

private:
    InHandGate& m_gate;
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

// Opens the gate once a caller holds the manager's member mutex: with the loader inside the gated
// load (outside the mutex), that caller is the test thread, inside the call that must wait for it.
std::thread openWhenACallerWaits(ResourceManagerBase& manager, InHandGate& gate)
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
    InHandGate gate;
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

// The resource in hand is waited for and handed out whole; it is loaded exactly once.
TEST(ResourceInHand, ALookupOfItGetsItLoadedOnce)
{
    for (const bool bySection : {true, false})
    {
        Fixture f;
        ASSERT_TRUE(f.manager.loadSection("art", true));
        f.gate.waitUntilEntered();
        std::thread opener = openWhenACallerWaits(f.manager, f.gate);

        const std::shared_ptr<Tovan2::BaseObject> content =
            bySection ? f.manager.getResource("gated", "art") : f.manager.getResource("gated");
        opener.join();

        ASSERT_EQ(content, f.gated) << bySection;
        EXPECT_TRUE(f.gated->isLoaded()) << bySection;
        EXPECT_GE(f.gated->completions, 1) << "handed out before completion; " << bySection;
        EXPECT_EQ(f.gated->loads, 1) << bySection;

        f.manager.finishLoading();
        EXPECT_EQ(f.gated->loads, 1) << bySection;
        EXPECT_EQ(f.queued->loads, 1) << bySection;
        EXPECT_EQ(f.manager.getFinishedWeight(), 2) << bySection;
        EXPECT_FALSE(f.watchdog.fired()) << bySection;
    }
}

// Another resource is loaded on demand while the loader is still held inside its load: one queued
// behind it, one of an on-demand section, or a whole other section loaded now. Nothing waits for
// the load in hand, and afterwards every resource has been loaded exactly once.
TEST(ResourceInHand, AnOnDemandLoadOfAnotherResourceDoesNotWaitForIt)
{
    enum class Ask
    {
        QueuedInSection,
        QueuedByName,
        OnDemandSection,
        SectionNow,
    };
    for (const Ask ask : {Ask::QueuedInSection, Ask::QueuedByName, Ask::OnDemandSection, Ask::SectionNow})
    {
        const int label = static_cast<int>(ask);
        Fixture f;
        auto later = makeSection("later", true);
        auto late = addCounting(*later, "late");
        f.manager.addSection(later);
        auto other = makeSection("other");
        auto first = addCounting(*other, "first");
        auto second = addCounting(*other, "second");
        f.manager.addSection(other);
        ASSERT_TRUE(f.manager.loadSection("art", true));
        f.gate.waitUntilEntered();

        std::vector<std::shared_ptr<CountingResource>> wanted;
        switch (ask)
        {
        case Ask::QueuedInSection:
            EXPECT_EQ(f.manager.getResource("queued", "art"), f.queued);
            wanted = {f.queued};
            break;
        case Ask::QueuedByName:
            EXPECT_EQ(f.manager.getResource("queued"), f.queued);
            wanted = {f.queued};
            break;
        case Ask::OnDemandSection:
            EXPECT_EQ(f.manager.getResource("late"), late);
            wanted = {late};
            break;
        case Ask::SectionNow:
            EXPECT_TRUE(f.manager.loadSectionNow("other"));
            wanted = {first, second};
            break;
        }
        // The gate is still shut: had the caller waited for the load in hand, the watchdog would
        // have opened it.
        EXPECT_FALSE(f.watchdog.fired()) << "an on-demand load waited for the resource in hand; " << label;
        EXPECT_EQ(f.gated->loads, 0) << label;
        for (const auto& resource : wanted)
        {
            EXPECT_TRUE(resource->isLoaded()) << label;
            EXPECT_EQ(resource->loads, 1) << label;
            EXPECT_EQ(resource->completions, 1) << "handed out before completion; " << label;
        }

        f.gate.open();
        f.manager.finishLoading();
        EXPECT_EQ(f.gated->loads, 1) << label;
        EXPECT_EQ(f.queued->loads, 1) << label;
        EXPECT_EQ(f.gated->completions, 1) << label;
        EXPECT_EQ(f.manager.getFinishedWeight(), 2) << label;
        for (const auto& resource : wanted)
            EXPECT_EQ(resource->loads, 1) << label;
    }
}

// A decoder of one file: it decodes once and keeps the result. Not safe to use from two threads at
// once; its users take its lock.
class SheetDecoder : public Tovan2::Loader
{
public:
    explicit SheetDecoder(std::string file) : m_file(std::move(file)) {}
    bool open() override { return true; }
    bool decode() override
    {
        if (pixels.empty())
        {
            ++decodes;
            pixels.assign(64, 0x5A);
        }
        return true;
    }
    bool close() override
    {
        pixels.clear();
        return true;
    }
    bool isSameFile(const Tovan2::Loader& other) const override
    {
        const auto* sheet = dynamic_cast<const SheetDecoder*>(&other);
        return sheet && sheet->m_file == m_file;
    }

    int decodes = 0;
    std::vector<unsigned char> pixels;

private:
    std::string m_file;
};

// A picture of a sheet: it shares the sheet's decoder through the manager (from when its section
// is queued) and copies its pixels under the decoder's lock, optionally waiting at a gate there.
class SheetPicture : public CountingResource
{
public:
    explicit SheetPicture(InHandGate* gate) : m_gate(gate) {}
    void prepare(ResourceManagerBase* manager) override { share(manager); }
    void load(ResourceManagerBase* manager) override
    {
        share(manager);
        {
            const std::unique_lock<std::mutex> use = decoder->lockForUse();
            if (m_gate)
                m_gate->pass();
            decoder->decode();
            copied = decoder->pixels;
        }
        CountingResource::load(manager);
    }

    std::shared_ptr<SheetDecoder> decoder;
    std::vector<unsigned char> copied;

private:
    void share(ResourceManagerBase* manager)
    {
        if (!decoder)
            decoder = std::make_shared<SheetDecoder>("sheet");
        decoder = std::dynamic_pointer_cast<SheetDecoder>(manager->shareLoader(decoder));
    }

    InHandGate* m_gate;
};

// A picture sharing its decoder with the one in hand is loaded on demand while that load holds the
// decoder: the caller waits for the decoder only, and the sheet is decoded once for both.
TEST(ResourceInHand, AnOnDemandLoadSharingItsDecoderGetsTheOneDecode)
{
    InHandGate gate;
    Watchdog watchdog(gate);
    ResourceManagerBase manager(nullptr, nullptr);
    auto section = makeSection("sheet");
    auto held = std::make_shared<SheetPicture>(&gate);
    auto twin = std::make_shared<SheetPicture>(nullptr);
    section->store("held", held);
    section->store("twin", twin);
    manager.addSection(section);
    ASSERT_TRUE(manager.loadSection("sheet", true));
    gate.waitUntilEntered();
    std::thread opener = openWhenACallerWaits(manager, gate);

    EXPECT_EQ(manager.getResource("twin", "sheet"), twin);
    opener.join();
    manager.finishLoading();

    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(held->loads, 1);
    EXPECT_EQ(twin->loads, 1);
    ASSERT_EQ(held->decoder, twin->decoder);
    const std::unique_lock<std::mutex> use = twin->decoder->lockForUse();
    EXPECT_EQ(twin->decoder->decodes, 1);
    EXPECT_EQ(held->copied, std::vector<unsigned char>(64, 0x5A));
    EXPECT_EQ(twin->copied, held->copied);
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
    InHandGate gate;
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
