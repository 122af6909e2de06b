// Particle effects over the particle kit without a renderer (untextured emitters): effect time,
// pre-running, the end after the linger time scaled by speed, removal, emitter choice from
// descriptions, the scripts' methods, libraries loading through the particle resource's kit face,
// and the particle modifier's effects at the ends of its cycles.
#include "engine/media/particles/ParticleEffect.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/ChildList.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/media/particles/ModifierParticles.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/media/particles/ParticleManager.h"
#include "platform/particles/Emitter.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/ParticleFiles.h"
#include "tests/support/TestSceneContext.h"

#include <gtest/gtest.h>

#include <climits>
#include <lua.hpp>

#include <cstdlib>
#include <cstring>

namespace
{

using namespace Tovan2;

// Copies by the string's size, so zero bytes inside the file text are kept and no terminator is
// added.
std::unique_ptr<MemoryBuffer_t<unsigned char>> bytesOf(const std::string& text)
{
    auto data = std::make_unique<MemoryBuffer_t<unsigned char>>();
    data->resize(static_cast<int32_t>(text.size()));
    std::memcpy(data->data(), text.data(), text.size());
    return data;
}

class ParticleEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No renderer is given; the emitters used here have no texture, so the effects can still
        // run.
        ASSERT_EQ(manager.init(nullptr), 1);
        // The order sets the indexes: "first" is 0, "second" 1 and "third" 2. The first one bursts
        // 8 particles that live 0.5 s.
        library = loadLibrary({particletest::burstEmitter("first", 8, 0.5f),
                               particletest::burstEmitter("second"), particletest::burstEmitter("third")});
        ASSERT_NE(library, nullptr);
    }

    // Builds a particle file in memory and loads it through the manager. A refused file gives
    // null, which callers must check before making effects from it.
    std::shared_ptr<ParticleLibrary> loadLibrary(const std::vector<particletest::EmitterDesc>& emitters)
    {
        std::shared_ptr<BaseObject> made = manager.createLibrary();
        if (manager.loadLibrary(*made, "effects.lkpx", *bytesOf(particletest::particleFile(emitters))) != 0)
            return nullptr;
        return std::dynamic_pointer_cast<ParticleLibrary>(made);
    }

    // Uses the library member as it is at the time of the call. The raw pointer stays usable while
    // "nodes" holds its reference, even after a parent has let the effect go.
    ParticleEffect* newEffect(const std::string& emitter = "first")
    {
        auto* effect = new ParticleEffect(library, emitter);
        nodes.push_back(SmartPtr<GameNode>(effect));
        return effect;
    }

    // Members are destroyed in reverse order, so the nodes go first, then the library and the
    // manager, and the context last.
    testsupport::TestSceneContext context;
    ParticleManager manager;
    std::shared_ptr<ParticleLibrary> library;
    std::vector<SmartPtr<GameNode>> nodes;
};

TEST_F(ParticleEffectTest, InitialTimeRunsInStepsOfTwentyMilliseconds)
{
    ParticleEffect* effect = newEffect();
    effect->addInitialTime(50);
    EXPECT_FLOAT_EQ(effect->getInitialTime(), 0.05f) << "without an emitter only the time is added";
    // Stopping and starting clears the 0.05 s added so far; otherwise the next call would bring it
    // to 0.1 s.
    effect->stop();
    effect->start();
    ASSERT_NE(effect->getEmitter(), nullptr);
    effect->addInitialTime(50);
    EXPECT_FLOAT_EQ(effect->getInitialTime(), 0.05f);
    // A pre-run does not count as effect time, though it does move the last alive time to 0.05 s.
    EXPECT_FLOAT_EQ(effect->getTime(), 0.0f);
    EXPECT_GT(effect->getParticleCount(), 0);
    EXPECT_FLOAT_EQ(effect->getLastAliveTime(), 0.05f);
}

// The burst comes with the first step and ages only in the later ones, so how long it lives through
// a pre-run shows the steps: 50 ms run as 20, 20 and 10 age it by 30 ms; one step, or steps of 50 ms,
// leave it new.
TEST_F(ParticleEffectTest, APreRunAgesTheBurstByEveryStepAfterTheFirst)
{
    struct Case
    {
        float life;
        int preRunMs;
        int particlesLeft;
        float lastAliveTime;
    };
    // In the third case the steps end at 20, 40, 60, 80 and 100 ms with the burst aged 0, 20, 40,
    // 60 and 80 ms. A life of 70 ms therefore ends in the fifth step, and 0.08 s is the last time
    // anything was alive; a life of 90 ms lasts through it.
    const Case cases[] = {
        {0.025f, 50, 0, 0.04f}, // gone in the 10 ms step, alive at the end of the second
        {0.035f, 50, 8, 0.05f},
        {0.07f, 100, 0, 0.08f}, // five steps: 80 ms old at the end
        {0.09f, 100, 8, 0.1f},
    };
    for (const Case& c : cases)
    {
        // Replaces the fixture's library, which newEffect reads, so the effect below gets this
        // case's particle life.
        library = loadLibrary({particletest::burstEmitter("short", 8, c.life)});
        ASSERT_NE(library, nullptr);
        ParticleEffect* effect = newEffect("short");
        effect->start();
        ASSERT_NE(effect->getEmitter(), nullptr);
        effect->addInitialTime(c.preRunMs);
        EXPECT_EQ(effect->getParticleCount(), c.particlesLeft) << c.life << " s, " << c.preRunMs << " ms";
        EXPECT_NEAR(effect->getLastAliveTime(), c.lastAliveTime, 1e-4f)
            << c.life << " s, " << c.preRunMs << " ms";
    }
}

TEST_F(ParticleEffectTest, APreRunIsCutToOneMinute)
{
    ParticleEffect* effect = newEffect();
    effect->start();
    ASSERT_NE(effect->getEmitter(), nullptr);
    effect->addInitialTime(INT_MAX); // returns after 3,000 steps, not 100 million
    // Adding 0.02 as a float thousands of times gathers rounding error, so this needs a wider
    // tolerance than the single addition checked further down.
    EXPECT_NEAR(effect->getInitialTime(), 60.0f, 0.01f) << "3,000 float steps of 20 ms";
    effect->stop();
    effect->addInitialTime(INT_MAX);
    EXPECT_FLOAT_EQ(effect->getInitialTime(), 60.0f) << "without an emitter the time is cut too";
}

// Counts ticks until the effect drops its emitter, then works out from them how much effect time
// passed after the last particle died. The speed scales both the passing of effect time and the
// linger threshold.
TEST_F(ParticleEffectTest, EndsAfterTheLingerTimeScaledBySpeed)
{
    struct Case
    {
        float speed;
        bool remove;
    };
    for (const Case& c : {Case{1.0f, true}, Case{2.0f, false}})
    {
        SmartPtr<GameNode> parent(new GameNode("parent"));
        ParticleEffect* effect = newEffect();
        ChildList::append(effect, parent.get());
        effect->setSpeed(c.speed);
        effect->setRemoveWhenFinished(c.remove);
        int ended = 0;
        effect->setCallback([&ended](ParticleEffect&) { ++ended; });
        effect->start();
        // The first tick is 16 ms and the later ones 10 ms, which is why the end time below is put
        // together from two parts.
        effect->tick(16);
        EXPECT_FLOAT_EQ(effect->getTime(), 0.016f * c.speed);
        float lastAlive = -1.0f;
        int ticks = 1;
        // The tick limit keeps the test from hanging if the effect never ends.
        while (effect->getEmitter() && ticks < 1000)
        {
            // Taken before the tick, so after the loop it holds the value from before the tick
            // that ended the effect.
            lastAlive = effect->getLastAliveTime();
            effect->tick(10);
            ++ticks;
        }
        ASSERT_EQ(effect->getEmitter(), nullptr);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(effect->isActive());
        EXPECT_EQ(effect->isObsolete(), c.remove);
        // The particles lived 0.5 s of effect time; the end came once more than
        // (int)(0.1 × 1000) × speed ms of effect time had passed since the last one.
        EXPECT_NEAR(lastAlive, 0.5f, 0.03f);
        const float endTime = 0.016f * c.speed + static_cast<float>(ticks - 1) * 0.01f * c.speed;
        // At speed 2 the threshold is 200 ms and a 10 ms tick adds 20 ms of effect time, so the
        // gap must lie above 200 and at most at 221 ms. At speed 1 it lies above 100 and at most
        // at 111. The last 1 ms is room for float rounding.
        EXPECT_GT((endTime - lastAlive) * 1000.0f, 100.0f * c.speed);
        EXPECT_LE((endTime - lastAlive) * 1000.0f, 100.0f * c.speed + 10.0f * c.speed + 1.0f);
        // Ticks after the end change nothing.
        effect->tick(10);
        EXPECT_EQ(ended, 1);
    }
}

// Stopping by hand differs from running out: the emitter goes at once, the times go back to their
// starting values, and neither the callback nor the removal follows.
TEST_F(ParticleEffectTest, StopEndsAtOnceWithoutTheCallback)
{
    ParticleEffect* effect = newEffect();
    int ended = 0;
    effect->setCallback([&ended](ParticleEffect&) { ++ended; });
    effect->start();
    effect->tick(16);
    effect->stop();
    EXPECT_EQ(effect->getEmitter(), nullptr);
    EXPECT_FLOAT_EQ(effect->getTime(), 0.0f);
    EXPECT_FLOAT_EQ(effect->getLastAliveTime(), -1.0f);
    // Far longer than the particles' life and the linger time together, so an end that was merely
    // delayed would show here.
    effect->tick(1000);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(effect->isObsolete());
    EXPECT_NE(effect->toString().find(" Num:0"), std::string::npos);
}

TEST_F(ParticleEffectTest, EmittersAreChosenByNameOrIndex)
{
    ParticleEffect* effect = newEffect("second");
    EXPECT_EQ(effect->getEmitterName(), "second");
    effect->selectEmitter(2);
    EXPECT_EQ(effect->getEmitterName(), "third");
    // The valid indexes are 0 to 2, so 3 is the first one past the end.
    effect->selectEmitter(3);
    EXPECT_EQ(effect->getEmitterName(), "third") << "an index past the end keeps the name";
    effect->selectEmitter("missing");
    EXPECT_EQ(effect->getEmitterName(), "third");
    // Unlike selectEmitter, which keeps the earlier name, a new effect has no earlier choice to
    // fall back on, so starting it makes no emitter.
    auto* unknown = new ParticleEffect(library, "missing");
    nodes.push_back(SmartPtr<GameNode>(unknown));
    unknown->start();
    EXPECT_EQ(unknown->getEmitter(), nullptr);
    // Without a library, start and tick must simply do nothing.
    auto* bare = new ParticleEffect();
    nodes.push_back(SmartPtr<GameNode>(bare));
    bare->start();
    bare->tick(10);
    EXPECT_EQ(bare->getEmitter(), nullptr);
}

TEST_F(ParticleEffectTest, AnEmitterIndexThatIsNoNumberOrHugeChoosesNone)
{
    LuaState host;
    ASSERT_TRUE(testsupport::runCoreLuaScript(host));
    context.luaState = &host;
    // Lua numbers can be NaN, infinite or far beyond an int, and converting such a value to an int
    // is undefined in C++, so the index has to be checked before the conversion.
    for (const char* index : {"0/0", "1/0", "-1/0", "1e30", "-1e30"})
    {
        SCOPED_TRACE(index);
        ParticleEffect* effect = newEffect("second");
        effect->set(host.doString(std::string("return { library = 'nowhere', emitter = ") + index + " }"));
        effect->start();
        EXPECT_EQ(effect->getEmitter(), nullptr);
    }
    // The Lua state is local to this test while the nodes belong to the fixture, so they are
    // released while the state still exists. The context's pointer is cleared for the same reason.
    nodes.clear();
    context.luaState = nullptr;
}

TEST_F(ParticleEffectTest, ALibraryLoadsOnceAndRefusesWhatTheKitRefuses)
{
    std::shared_ptr<BaseObject> made = manager.createLibrary();
    EXPECT_LT(manager.loadLibrary(*made, "bad.lkpx", *bytesOf("LKPX but not a particle file")), 0);
    auto* bad = dynamic_cast<ParticleLibrary*>(made.get());
    ASSERT_NE(bad, nullptr);
    // A library whose load was refused still answers lookups, with null and an empty name.
    EXPECT_EQ(bad->getEmitter("first"), nullptr);
    EXPECT_EQ(bad->getEmitterName(0), "");
    // The file is valid, but this library is already loaded, so it is refused; the lookups below
    // show that the earlier emitters are still in place.
    EXPECT_EQ(
        library->loadFromMemory(*bytesOf(particletest::particleFile({particletest::burstEmitter("x")}))), -1);
    ParticleLibrary orphan(nullptr);
    EXPECT_EQ(orphan.load("any.lkpx", 0), -2);
    EXPECT_EQ(library->getEmitterName(1), "second");
    EXPECT_EQ(library->getEmitterName(3), "");
    EXPECT_NE(library->getEmitter("first"), nullptr);
}

TEST_F(ParticleEffectTest, TheModifierSpawnsAnEffectAtTheEndOfEachCycle)
{
    SmartPtr<GameNode> client(new GameNode("client"));
    // Three cycles of 500 ms that place their effects at (5, 7). No emitter is named, so the
    // library's first one is used.
    auto modifier = std::make_shared<ModifierParticles>(3, 500, 5.0f, 7.0f, library);
    modifier->setClient(client.get());
    EXPECT_EQ(modifier->getEmitterName(), "first");
    auto countChildren = [&client]
    {
        int count = 0;
        for (GameNode* child = client->firstChild(); child; child = child->getSibling())
            ++count;
        return count;
    };
    // Two steps of 250 ms make a cycle, so a child is added at 500, 1000 and 1500 ms and the steps
    // between add none.
    const int expected[] = {0, 1, 1, 2, 2, 3};
    // Starts at -1 so that the 0 checked after the loop can only come from the last tick.
    int left = -1;
    for (int step = 0; step < 6; ++step)
    {
        left = modifier->tick(250);
        EXPECT_EQ(countChildren(), expected[step]) << "after " << (step + 1) * 250 << " ms";
    }
    EXPECT_EQ(left, 0);
    auto* effect = dynamic_cast<ParticleEffect*>(client->firstChild());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getLocation(), Point_t<float>(5.0f, 7.0f));
    EXPECT_TRUE(effect->isActive());
    EXPECT_NE(modifier->toString().find(" Emitter: first"), std::string::npos);
}

TEST_F(ParticleEffectTest, ScriptsStartAndStopEffects)
{
    LuaState host;
    ASSERT_TRUE(testsupport::runCoreLuaScript(host));
    ObjectFactory factory(&host);
    factory.addFactory("ParticleEffect", ParticleEffect::createFactory());
    context.luaState = &host;
    context.objectFactory = &factory;
    {
        ParticleEffect* effect = newEffect();
        pushLuaArgument(host, effect);
        lua_setglobal(host.getInterpreter(), "e");
        // Both names must hold the very same function, so scripts may use either.
        EXPECT_TRUE(
            host.doString("return getClass('ParticleEffect').play == getClass('ParticleEffect').start")
                .toBool());
        host.doString("e:play()");
        EXPECT_TRUE(effect->isActive());
        host.doString("e:addInitialTime(40)");
        EXPECT_FLOAT_EQ(effect->getInitialTime(), 0.04f);
        host.doString("e:stop()");
        EXPECT_FALSE(effect->isActive());
        // Effects that scripts have touched are released while the Lua state and the factory, both
        // local to this test, still exist.
        nodes.clear();
    }
    // An empty stack shows that none of the calls above left a value behind.
    EXPECT_EQ(lua_gettop(host.getInterpreter()), 0);
    context.luaState = nullptr;
    context.objectFactory = nullptr;
}

} // namespace
