// The marks an object shows for its work: the numbered check box of its place in the queue and
// the work clock, under the object or in the level's game layer, and how each goes.
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/text/labels/Label.h"
#include "game/world/marks/CheckSprite.h"
#include "game/world/marks/ClockSprite.h"
#include "game/world/timer/Timer.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <memory>
#include <string>

namespace gametest
{
namespace
{

class ObjectMarksTest : public WorldObjectsTest
{
protected:
    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        gameLayer = keep(new SpriteExt("Game layer"));
        root->addChild(gameLayer);
        level.gameLayer = gameLayer;
        station = object("station", "{class = 'Object', x = 100, y = 80, checkBoxPos = {-10, -40},"
                                    " clockPos = {5, -30}}");
        ASSERT_NE(station, nullptr);
        gameLayer->addChild(station);
    }

    std::string shownNumber() const
    {
        CheckSprite* box = station->getCheckBox();
        return box ? box->getLabel()->getText().str() : "none";
    }

    SpriteExt* gameLayer = nullptr;
    Object* station = nullptr;
};

// showCheckBox(n) wants the box to show n + 1: a lower number replaces the shown one, the next one
// is someone else's turn (false), a later one leaves the box alone.
TEST_F(ObjectMarksTest, TheCheckBoxTakesOnlyALowerOrEqualPlace)
{
    struct Step
    {
        int n;
        bool result;
        int value;
    } steps[] = {
        {2, true, 2},  // a new box shows 3
        {3, false, 2}, // the next place: nothing changes
        {5, true, 2},  // a later place: nothing changes
        {2, true, 2},  {0, true, 0}, {1, false, 0},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.n);
        EXPECT_EQ(station->showCheckBox(s.n), s.result);
        ASSERT_NE(station->getCheckBox(), nullptr);
        EXPECT_EQ(station->getCheckBox()->getValue(), s.value);
    }
    EXPECT_EQ(shownNumber(), "1");
}

TEST_F(ObjectMarksTest, TheCheckBoxStandsUnderTheObjectUntilWorkStartsOrFinishes)
{
    ASSERT_TRUE(station->showCheckBox(0));
    CheckSprite* box = station->getCheckBox();
    EXPECT_EQ(box->getParent(), station);
    EXPECT_FLOAT_EQ(box->getX(), -10.0f);
    EXPECT_FLOAT_EQ(box->getY(), -40.0f);
    EXPECT_EQ(shownNumber(), "1");
    EXPECT_FALSE(station->showCheckBox(1));
    EXPECT_EQ(shownNumber(), "1");

    // Starting the work takes the box away (and answers true), and so does finishing it.
    EXPECT_TRUE(truth("station:onWorkStart(nil)"));
    EXPECT_EQ(station->getCheckBox(), nullptr);
    step(16);
    EXPECT_EQ(station->firstChild(), nullptr);
    station->showCheckBox(4);
    EXPECT_EQ(shownNumber(), "5");
    run("station:onWorkFinish(nil)");
    EXPECT_EQ(station->getCheckBox(), nullptr);
    // Cancelling and clicking leave a box alone.
    station->showCheckBox(0);
    run("station:onWorkCancel(nil)");
    EXPECT_FALSE(truth("station:onWorkClick(nil)"));
    EXPECT_NE(station->getCheckBox(), nullptr);
}

TEST_F(ObjectMarksTest, TheClockStandsUnderTheObjectAndMovesWithIt)
{
    auto timer = std::make_shared<Timer>(1000);
    station->showClock(timer);
    ClockSprite* clock = station->getClock();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getParent(), station);
    EXPECT_EQ(clock->getTimer(), timer);
    EXPECT_FLOAT_EQ(clock->getX(), 5.0f);
    EXPECT_FLOAT_EQ(clock->getY(), -30.0f);
    station->setX(140.0f);
    EXPECT_FLOAT_EQ(clock->getWorldX(), 145.0f);
}

TEST_F(ObjectMarksTest, AClockInTheLevelStaysWhereItWasPlaced)
{
    run("station.clockInLevel = true");
    station->showClock(std::make_shared<Timer>(1000));
    ClockSprite* clock = station->getClock();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getParent(), gameLayer);
    ASSERT_EQ(level.added.size(), 1u);
    EXPECT_EQ(level.added[0], clock);
    EXPECT_FLOAT_EQ(clock->getX(), 105.0f);
    EXPECT_FLOAT_EQ(clock->getY(), 50.0f);
    station->setLocation(300.0f, 300.0f);
    EXPECT_FLOAT_EQ(clock->getX(), 105.0f);
    EXPECT_FLOAT_EQ(clock->getY(), 50.0f);
}

TEST_F(ObjectMarksTest, ARemovedClockFadesOutThenGoes)
{
    station->showClock(std::make_shared<Timer>(1000));
    Tovan2::WeakRef<ClockSprite> clock(station->getClock());
    const size_t groupsBefore = sceneGroups.groups.size();
    station->removeClock();
    // The object lets go at once; the scene's new group fades the clock.
    EXPECT_EQ(station->getClock(), nullptr);
    ASSERT_EQ(sceneGroups.groups.size(), groupsBefore + 1);
    EXPECT_EQ(sceneGroups.groups.back()->getName(), "");
    ASSERT_NE(clock.peek(), nullptr);
    step(150);
    ASSERT_NE(clock.peek(), nullptr);
    EXPECT_NEAR(clock.peek()->getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE(clock.peek()->isObsolete());
    step(150);
    step(16);
    EXPECT_EQ(clock.peek(), nullptr);
    // Nothing to remove: nothing happens.
    station->removeClock();
    EXPECT_EQ(sceneGroups.groups.size(), groupsBefore + 1);
}

TEST_F(ObjectMarksTest, ANewClockReplacesTheShownOne)
{
    station->showClock(std::make_shared<Timer>(1000));
    Tovan2::WeakRef<ClockSprite> first(station->getClock());
    station->showClock(std::make_shared<Timer>(2000));
    ASSERT_NE(station->getClock(), nullptr);
    EXPECT_NE(station->getClock(), first.peek());
    EXPECT_EQ(station->getClock()->getTimer()->getDuration(), 2000);
    step(400);
    step(16);
    EXPECT_EQ(first.peek(), nullptr);
    EXPECT_NE(station->getClock(), nullptr);
}

TEST_F(ObjectMarksTest, WithoutASceneARemovedClockGoesAtOnce)
{
    station->showClock(std::make_shared<Timer>(1000));
    Tovan2::WeakRef<ClockSprite> clock(station->getClock());
    context->currentScene = nullptr;
    station->removeClock();
    ASSERT_NE(clock.peek(), nullptr);
    EXPECT_TRUE(clock.peek()->isObsolete());
    context->currentScene = &sceneGroups;
}

TEST_F(ObjectMarksTest, AClockInTheLevelGoesWithItsOwner)
{
    Tovan2::WeakRef<ClockSprite> clock;
    {
        Tovan2::SmartPtr<Object> leaving(new Object());
        leaving->setClockInLevel(true);
        leaving->showClock(std::make_shared<Timer>(1000));
        clock = leaving->getClock();
        ASSERT_EQ(clock.peek()->getParent(), gameLayer);
    }
    ASSERT_NE(clock.peek(), nullptr);
    EXPECT_TRUE(clock.peek()->isObsolete());
    step(16);
    EXPECT_EQ(clock.peek(), nullptr);
}

} // namespace
} // namespace gametest
