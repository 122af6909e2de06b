// The baby corner's needs: starting, filling hearts, lapsing, serving and paying.
#include "game/care/stations/BabyCorner.h"
#include "game/care/hearts/HeartSprite.h"
#include "tests/game/care/stations/WorkStationTest.h"
#include "tests/support/game/TestSounds.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using gametest::WorkStationTest;

class BabyCornerTest : public WorkStationTest
{
protected:
    void SetUp() override
    {
        WorkStationTest::SetUp();
        addImage("icons", "ICON_NEED", 20, 20);
        addImage("icons", "ICON_NO_STOCK", 20, 20);
        // The step values are the names later passed to handleTrigger. cureDuration becomes the
        // time the baby waits, 10000, and duration the length of the hero's work, 2000.
        for (const char* need : {"DIAPER", "BURP", "MILK"})
            addStep(std::string("{class = 'Step', value = '") + need +
                    "', duration = 2000, cureDuration = 10000, workIcon = 'ICON_NEED:icons'}");
        // Stock starts at 1 of 3, so a single decStock empties the table and resetStock brings it
        // back to 3.
        babyTable =
            inGameLayer<Station>("{class = 'Station', name = 'baby_table', stockVal = 1, maxStockVal = 3}");
        care.stations["baby_table"] = babyTable;
        baby = inGameLayer<SpriteExt>("{class = 'SpriteExt', name = 'baby'}");
        level.sprites["baby"] = baby;
        // babyObject is the key under which the sprite was registered just above; it is the sprite
        // hidden during the work.
        corner = inGameLayer<BabyCorner>("{class = 'BabyCorner', name = 'corner', babyObject = 'baby'}");
        ASSERT_NE(corner, nullptr);
        // The empty need a new corner starts with.
        corner->tick(16);
    }

    void TearDown() override
    {
        care.stations.clear();
        WorkStationTest::TearDown();
    }

    // The hero's work at the corner, started; null when the corner refused it.
    std::shared_ptr<WorkTask> serve()
    {
        // The caller has to hold on to the returned task, since finishing or cancelling the work
        // takes the same one.
        std::shared_ptr<WorkTask> task = heroWork(corner);
        return corner->onWorkStart(task.get()) ? task : nullptr;
    }

    Station* babyTable = nullptr;
    SpriteExt* baby = nullptr;
    BabyCorner* corner = nullptr;
};

TEST_F(BabyCornerTest, ANewCornersFirstUpdateEndsAnEmptyNeedQuietly)
{
    gametest::TestSounds sounds(resources);
    // Both cries are registered, so an empty list of sounds means that none was played, not that
    // they could not be found.
    sounds.add("sound", "SND_BABY_CRY1");
    sounds.add("sound", "SND_BABY_CRY2");
    // The fixture's corner has already had its first tick, so this needs a corner of its own.
    BabyCorner* fresh = inGameLayer<BabyCorner>("{class = 'BabyCorner', name = 'fresh'}");
    // The timer runs from the start although no need is named; the first tick stops it without a
    // balloon, a cry or a payment.
    ASSERT_TRUE(fresh->getNeedTimer().isActive());
    fresh->tick(16);
    EXPECT_FALSE(fresh->getNeedTimer().isActive());
    EXPECT_EQ(fresh->getNeed(), "");
    EXPECT_EQ(fresh->getOverhead(), nullptr);
    EXPECT_TRUE(sounds.sounding().empty());
    EXPECT_TRUE(care.hearts.empty());
    EXPECT_FALSE(fresh->getNeedsPatient());
    EXPECT_TRUE(fresh->acceptsDisease(nullptr));
}

TEST_F(BabyCornerTest, ANeedTriggerDuringAPendingNeedChangesNothing)
{
    corner->handleTrigger("MILK", Tovan2::LuaVar());
    corner->tick(3000);
    SpriteExt* balloon = corner->getOverhead();
    ASSERT_NE(balloon, nullptr);
    // BURP has a step and SNEEZE has none, yet both are ignored alike while MILK is pending. The
    // timer still at 3000 and the same balloon pointer show that nothing was restarted or rebuilt.
    corner->handleTrigger("BURP", Tovan2::LuaVar());
    corner->handleTrigger("SNEEZE", Tovan2::LuaVar());
    EXPECT_EQ(corner->getNeed(), "MILK");
    EXPECT_EQ(corner->getNeedTimer().getTime(), 3000);
    EXPECT_EQ(corner->getOverhead(), balloon);
    EXPECT_EQ(corner->getHeart(0)->getParent(), balloon);
    EXPECT_EQ(corner->getHeart(1)->getParent(), balloon);
}

TEST_F(BabyCornerTest, ADiaperNeedWithoutStockShowsTheIconAndIsRefused)
{
    // The real stock and the displayed stock are separate counts, so both are lowered.
    babyTable->decStock();
    babyTable->decDisplayStock();
    ASSERT_EQ(babyTable->getStock().getTarget(), 0);
    corner->handleTrigger("DIAPER", Tovan2::LuaVar());
    EXPECT_EQ(corner->getNeed(), "DIAPER");
    // An empty table does not stop the need from starting; it only puts an icon over the table and
    // makes the corner refuse the work.
    EXPECT_NE(babyTable->getOverhead(), nullptr);
    EXPECT_EQ(serve(), nullptr);
    // A refused start leaves the need pending, so it can still be served after restocking.
    EXPECT_EQ(corner->getNeed(), "DIAPER");

    babyTable->resetStock();
    ASSERT_NE(serve(), nullptr);
    // The reset fills the table to 3 and the start of the work takes one, before the work is
    // finished.
    EXPECT_EQ(babyTable->getStock().getTarget(), 2);
    EXPECT_EQ(corner->getNeed(), "");
}

TEST_F(BabyCornerTest, ServingSoonerPaysMore)
{
    struct Case
    {
        int waitedMs;
        int expectedHearts;
    };
    // The wait is 10000 and the reward drops at its half: 4000 still pays two hearts, exactly 5000
    // already pays one.
    const Case cases[] = {{0, 2}, {4000, 2}, {5000, 1}, {9900, 1}};
    for (const Case& c : cases)
    {
        // Emptied each round so that the size of 1 below counts this case's payment alone.
        care.hearts.clear();
        corner->handleTrigger("BURP", Tovan2::LuaVar());
        ASSERT_EQ(corner->getNeed(), "BURP");
        if (c.waitedMs > 0)
            corner->tick(c.waitedMs);
        std::shared_ptr<WorkTask> task = serve();
        ASSERT_NE(task, nullptr) << c.waitedMs;
        EXPECT_EQ(task->getTimer().getDuration(), 2000);
        EXPECT_FALSE(baby->isVisible());
        EXPECT_EQ(corner->getOverhead(), nullptr);
        // Payment comes only here, as one entry holding the whole count.
        corner->onWorkFinish(task.get());
        EXPECT_TRUE(baby->isVisible());
        ASSERT_EQ(care.hearts.size(), 1u) << c.waitedMs;
        EXPECT_EQ(care.hearts[0].count, c.expectedHearts) << c.waitedMs;
        EXPECT_FALSE(care.hearts[0].gold);
    }
}

TEST_F(BabyCornerTest, ALapsedNeedPaysNothingAndRefusesWork)
{
    corner->handleTrigger("MILK", Tovan2::LuaVar());
    // Reaching the full 10000 exactly is enough for the need to lapse.
    corner->tick(10000);
    EXPECT_EQ(corner->getNeed(), "");
    EXPECT_FALSE(corner->getNeedTimer().isActive());
    EXPECT_EQ(corner->getOverhead(), nullptr);
    ASSERT_FALSE(hints.removed.empty());
    EXPECT_EQ(hints.removed.back().first, "BabySpawnArrow");
    EXPECT_EQ(serve(), nullptr);
    EXPECT_TRUE(care.hearts.empty());
}

TEST_F(BabyCornerTest, TheRewardIsTheWaitWhenServedEvenWhenANewNeedComesDuringTheWork)
{
    corner->handleTrigger("MILK", Tovan2::LuaVar());
    // Past the half of 10000, so this wait is worth one heart.
    corner->tick(6000);
    std::shared_ptr<WorkTask> task = serve();
    ASSERT_NE(task, nullptr);
    // A new need starts its own timer while the hero still feeds the baby.
    corner->handleTrigger("BURP", Tovan2::LuaVar());
    corner->onWorkFinish(task.get());
    ASSERT_FALSE(care.hearts.empty());
    // The BURP timer has not advanced and would be worth two hearts, so a count of 1 shows that
    // the wait was fixed when the work started.
    EXPECT_EQ(care.hearts.back().count, 1);
}

TEST_F(BabyCornerTest, AWorkCalledOffShowsTheBabyAgainAndPaysNothing)
{
    corner->handleTrigger("MILK", Tovan2::LuaVar());
    std::shared_ptr<WorkTask> task = serve();
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(baby->isVisible());
    // Calling off brings the baby back just as finishing does, but without the payment.
    corner->onWorkCancel(task.get());
    EXPECT_TRUE(baby->isVisible());
    EXPECT_TRUE(care.hearts.empty());
}

TEST_F(BabyCornerTest, TheHeartsFillOneHalfAfterTheOther)
{
    corner->handleTrigger("MILK", Tovan2::LuaVar());
    EXPECT_EQ(corner->getNeedTimer().getDuration(), 10000);
    // Before any tick both hearts read 1; the first tick brings them to the values of the time
    // passed.
    EXPECT_FLOAT_EQ(corner->getHeartFill(0), 1.0f);
    EXPECT_FLOAT_EQ(corner->getHeartFill(1), 1.0f);
    corner->tick(2500);
    // Heart 1 covers the first 5000 ms, so 2500 / 5000 = 0.5, while heart 0 waits at 0.
    EXPECT_FLOAT_EQ(corner->getHeartFill(1), 0.5f);
    EXPECT_FLOAT_EQ(corner->getHeartFill(0), 0.0f);
    corner->tick(5000);
    EXPECT_FLOAT_EQ(corner->getHeartFill(1), 1.0f);
    // At 7500 in all heart 1 is done and heart 0 is at (7500 - 5000) / 5000 = 0.5.
    EXPECT_FLOAT_EQ(corner->getHeartFill(0), 0.5f);
}

TEST_F(BabyCornerTest, TheLevelValueSetsTheNeedsTime)
{
    // Other names get their default back, so only the waiting time changes, from the step's 10000
    // to 4000.
    level.values = [](const std::string& name, float defaultValue, SpriteExt*)
    { return name == "babyHeartDrop" ? 4000.0f : defaultValue; };
    corner->handleTrigger("BURP", Tovan2::LuaVar());
    EXPECT_EQ(corner->getNeedTimer().getDuration(), 4000);
}

TEST_F(BabyCornerTest, TheSpawnArrowIsPlacedOncePerProfile)
{
    corner->handleTrigger("MILK", Tovan2::LuaVar());
    // The first need must lapse here, since a trigger during a pending need is ignored and would
    // prove nothing about the arrow.
    corner->tick(10000);
    corner->handleTrigger("BURP", Tovan2::LuaVar());
    ASSERT_EQ(hints.arrows.size(), 1u);
    EXPECT_EQ(hints.arrows[0].name, "BabySpawnArrow");
    EXPECT_EQ(hints.arrows[0].parent, corner);
    EXPECT_EQ(progress.neverShow.count(19), 1u);
}

TEST_F(BabyCornerTest, TheCryIsOneOfTwoSounds)
{
    gametest::TestSounds sounds(resources);
    sounds.add("sound", "SND_BABY_CRY1");
    sounds.add("sound", "SND_BABY_CRY2");
    std::set<std::string> heard;
    // Twelve rounds give both cries a chance to come up. Each round lets its need lapse, or the
    // next trigger would be swallowed.
    for (int i = 0; i < 12; ++i)
    {
        corner->handleTrigger("BURP", Tovan2::LuaVar());
        corner->tick(10000);
    }
    for (const gametest::TestSounds::Play& play : sounds.sounding())
    {
        heard.insert(play.id);
        EXPECT_GE(play.pitch, 0.84f);
        EXPECT_LT(play.pitch, 1.16f);
    }
    // The set folds repeats together, and the ids carry their section after the colon.
    EXPECT_EQ(heard, (std::set<std::string>{"SND_BABY_CRY1:sound", "SND_BABY_CRY2:sound"}));
}

TEST_F(BabyCornerTest, MissingStepsAndTableKeepTheCornerIdle)
{
    struct Case
    {
        const char* name;
        const char* need;
        bool removeStep;
        bool removeTable;
    };
    const Case cases[] = {
        {"no step", "MILK", true, false},
        {"diaper without table", "DIAPER", false, true},
    };
    for (const Case& c : cases)
    {
        // What is removed stays removed: the second case also runs without the MILK step, which a
        // DIAPER need does not use.
        if (c.removeStep)
            care.treatments.erase(c.need);
        if (c.removeTable)
            care.stations.clear();
        testing::internal::CaptureStderr();
        corner->handleTrigger(c.need, Tovan2::LuaVar());
        const std::string logged = testing::internal::GetCapturedStderr();
        // The log must name what is lacking: the step in the first case, the table in the second.
        // The std::string makes this a comparison of text and not of pointers.
        EXPECT_NE(logged.find(c.need == std::string("DIAPER") ? "baby_table" : c.need), std::string::npos)
            << c.name;
        EXPECT_EQ(corner->getNeed(), "") << c.name;
        EXPECT_FALSE(corner->getNeedTimer().isActive()) << c.name;
        EXPECT_EQ(serve(), nullptr) << c.name;
    }
}

TEST_F(BabyCornerTest, AClickOrdersTheHerosWork)
{
    // The method is replaced on the corner's own Lua object, so the entry in the log shows that a
    // click reaches a script's override.
    run("log = {}\ncorner.addToStationTask = function(self) log[#log + 1] = 'ordered' return true end");
    EXPECT_TRUE(corner->onClick());
    EXPECT_EQ(text("table.concat(log, ' ')"), "ordered");
}

} // namespace
