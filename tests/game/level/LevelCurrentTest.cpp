// One level is current at a time: the level layer's context holds it, a new level takes its place,
// and the world reaches it through the level services.
#include "engine/core/object/NodeFactory.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

// A level that counts its shutdowns and its end.
class CountingLevel : public Level
{
public:
    // Replaces the base shutdown without calling it, so these tests see how often a level is
    // ended, not what ending it does inside.
    void shutdown() override { ++shutdowns; }
    // A value other than 1, so that the level's own answer can be told from the one given when no
    // level is current.
    float getStoryFadeAlpha() override { return 0.25f; }

    int shutdowns = 0;
};

using LevelCurrentTest = LevelTest;

TEST_F(LevelCurrentTest, ANewLevelBecomesCurrentAndTheLuaGlobal)
{
    EXPECT_EQ(Level::getCurrent(), nullptr);
    Level* made = makeLevel();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Level::getCurrent(), made);
    EXPECT_TRUE(levels->context.hasCurrentLevel());
    // Publishing the C++ pointer under a second name lets Lua compare identities, not just
    // contents.
    publish("made", made);
    EXPECT_TRUE(truth("level == made"));
    EXPECT_TRUE(truth("getmetatable(level) == getClass('Level')"));
    EXPECT_TRUE(truth("getClass('Level').__base == getClass('Sprite')"));
}

TEST_F(LevelCurrentTest, ASecondLevelEndsTheFirst)
{
    auto* first = keep(new CountingLevel());
    Tovan2::WeakRef<Level> firstWeak(first);
    // Now both the fixture and the scene tree hold the first level. Both must let go before the
    // weak reference can become empty.
    root->addChild(first);
    auto* second = keep(new CountingLevel());
    // Taking over shuts the old level down and marks it obsolete at once, with no step in between.
    EXPECT_EQ(first->shutdowns, 1);
    EXPECT_TRUE(first->isObsolete());
    EXPECT_EQ(second->shutdowns, 0);
    EXPECT_EQ(Level::getCurrent(), second);
    publish("second", second);
    EXPECT_TRUE(truth("level == second"));
    // The context let go of the first: once the fixture and the tree do, it is gone.
    nodes.erase(nodes.begin());
    // The step lets the root drop its obsolete child, the last holder left.
    step(10);
    EXPECT_FALSE(firstWeak.lock());
}

TEST_F(LevelCurrentTest, ReleasingEndsTheCurrentLevelOnce)
{
    auto* made = keep(new CountingLevel());
    Level::releaseCurrent();
    EXPECT_EQ(made->shutdowns, 1);
    EXPECT_TRUE(made->isObsolete());
    EXPECT_EQ(Level::getCurrent(), nullptr);
    // Nothing is held any more, so a repeated release does nothing and the count stays at 1.
    Level::releaseCurrent();
    EXPECT_EQ(made->shutdowns, 1);
    // The global keeps naming the last level made.
    publish("made", made);
    EXPECT_TRUE(truth("level == made"));
}

TEST_F(LevelCurrentTest, TheContextEndsTheLevelItHoldsWhenItGoes)
{
    auto* made = keep(new CountingLevel());
    // Destroys the context while the fixture still keeps the level alive, which is why its counter
    // can be read afterwards.
    levels.reset();
    EXPECT_EQ(made->shutdowns, 1);
    EXPECT_TRUE(made->isObsolete());
    EXPECT_EQ(Level::getCurrent(), nullptr);
}

TEST_F(LevelCurrentTest, WithoutAContextNoLevelIsCurrent)
{
    // The context has to go before the level is made, or the level would be registered in it and
    // ended with it.
    levels.reset();
    Level* made = makeLevel();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Level::getCurrent(), nullptr);
    Level::releaseCurrent();
    // The release found no context and so left the level alone.
    EXPECT_FALSE(made->isObsolete());
}

TEST_F(LevelCurrentTest, APlainLevelIsCurrentButNotAShifts)
{
    Level* made = makeLevel();
    iCurrentLevel* current = Tovan2::findService<iCurrentLevel>();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getCurrent(), made);
    // A level made from the plain Level class counts as current, but the care level query answers
    // null for it.
    EXPECT_EQ(current->getCurrentCareLevel(), nullptr);
}

TEST_F(LevelCurrentTest, TheWorldAsksTheCurrentLevel)
{
    iLevelServices* services = Tovan2::findService<iLevelServices>();
    ASSERT_EQ(services, &levels->context);
    EXPECT_FALSE(services->hasCurrentLevel());
    // Without a level the fallback passed by the caller, here 2, comes back unchanged.
    EXPECT_FLOAT_EQ(services->calcValue("speed", 2, nullptr), 2);
    EXPECT_FLOAT_EQ(services->getOverheadAlpha(), 1);

    auto* made = keep(new CountingLevel());
    made->createStandardLayers();
    // The values are set by script after the level was made, and the lookup still finds them: 6
    // now wins over the fallback 2.
    run("level.values = {speed = 6}");
    EXPECT_TRUE(services->hasCurrentLevel());
    EXPECT_FLOAT_EQ(services->calcValue("speed", 2, nullptr), 6);
    EXPECT_FLOAT_EQ(services->getOverheadAlpha(), 0.25f);
    struct Case
    {
        int index;
        bool sorted;
    };
    const Case cases[] = {{Level::GAME_LAYER, true},
                          {Level::SHOP_LAYER, true},
                          {Level::AREA_LAYER, false},
                          {Level::TOP_LAYER, false}};
    for (const Case& c : cases)
        EXPECT_EQ(services->isFloorSortedLayer(made->layers().getLayer(c.index)), c.sorted) << c.index;
    EXPECT_FALSE(services->isFloorSortedLayer(nullptr));
    // The level is a node too, but not one of its own layers, so it gets the same answer as null.
    EXPECT_FALSE(services->isFloorSortedLayer(made));
}

TEST_F(LevelCurrentTest, TheHeroIsNamedWhileItLives)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    auto* hero = static_cast<Object*>(made->add(run("return {class = 'Object', name = 'nurse'}")));
    ASSERT_NE(hero, nullptr);
    // Adding an object does not make it the hero; setHero() has to name it.
    EXPECT_EQ(levels->context.getLevelHero(), nullptr);
    made->tasks().setHero(hero);
    EXPECT_EQ(made->tasks().getHero(), hero);
    EXPECT_EQ(levels->context.getLevelHero(), hero);
    publish("nurse", hero);
    EXPECT_TRUE(truth("hero == nurse"));
    // The hero is marked obsolete without telling the level. After a step the level must answer
    // null by itself, not with a pointer to a removed object.
    hero->setObsolete(true);
    step(10);
    EXPECT_EQ(made->tasks().getHero(), nullptr);
    // Clearing the hero explicitly also clears the Lua global, so scripts see nil.
    made->tasks().setHero(nullptr);
    EXPECT_TRUE(truth("hero == nil"));
}

TEST_F(LevelCurrentTest, TheHighlightPulseAdvancesWithTheLevel)
{
    Level* made = makeLevel();
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(levels->context.getHighlightPulseAlpha(), 0);
    // Keeping this pointer holds the first pulse alive, so the comparison at the end cannot be
    // fooled by a new pulse placed at the same address.
    std::shared_ptr<Tovan2::ModifierBlink> pulse = made->presentation().createHighlightPulse();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FLOAT_EQ(pulse->getCurrentAlpha(), 0);
    // Halfway up, at the top, and back down again: 300 ms each way, for ever.
    const float expected[] = {175.0f / 255.0f / 2, 175.0f / 255.0f, 175.0f / 255.0f / 2, 0,
                              175.0f / 255.0f / 2};
    // Five steps of 150 ms make 750 ms. One full rise and fall takes 600 ms and ends at 0, so the
    // fifth reading, about 0.34 again, shows that the pulse starts over.
    for (float alpha : expected)
    {
        step(150);
        EXPECT_NEAR(levels->context.getHighlightPulseAlpha(), alpha, 0.01f);
    }
    // A new pulse replaces the old one.
    EXPECT_NE(made->presentation().createHighlightPulse(), pulse);
}

TEST_F(LevelCurrentTest, TheGuiJoinsTheGuiLayerAndIsReplacedWhole)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    Tovan2::GameNode* first =
        made->presentation().createGui(run("return {class = 'GameNode', name = 'hud'}"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), made->layers().getGuiLayer());
    // Holds the first GUI past its replacement, so that its obsolete mark can still be read.
    Tovan2::SmartPtr<Tovan2::GameNode> held(first);
    Tovan2::GameNode* second =
        made->presentation().createGui(run("return {class = 'Sprite', name = 'hud2'}"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isObsolete());
    EXPECT_EQ(made->presentation().getGui(), second);
    // An unknown class makes no GUI, yet the one in place is ended all the same: a failed
    // replacement leaves the level without a GUI.
    EXPECT_EQ(made->presentation().createGui(run("return {class = 'NoSuchClass'}")), nullptr);
    EXPECT_TRUE(second->isObsolete());
}

} // namespace
} // namespace gametest
