// The level over time: the clock at the difficulty's speed, the close delay, the counted pause that
// suspends the whole level, and story mode.
#include "tests/support/game/HeldResource.h"
#include "tests/support/game/LevelTest.h"

#include <cmath>

namespace gametest
{
namespace
{

// Steps a level by hand and checks what time does to it: the elapsed time the clock gathers, the
// ticks its event and child nodes receive, the close delay, and the pause and story counters. The
// fixture turns a Lua expression for the difficulty settings into a level, and the shared base
// supplies the fake player, whose difficulty and presence decide which setting counts. Each test
// sets up that state, moves time with step() in milliseconds and reads the result from the level's
// parts or from Lua globals its scripts write. Pauses and stories are nested counts, so starts and
// ends must pair up.
class LevelClockTest : public LevelTest
{
protected:
    // A level whose description gives the difficulty settings (a Lua expression), below the root.
    Level* makeTimedLevel(const std::string& settings)
    {
        // The text is pasted into a Lua table constructor, so passing "nil" gives a description
        // with no difficultySettings key at all.
        return makeLevel("{class = 'Level', difficultySettings = " + settings + "}");
    }
};

// A level that counts its pauses.
class PausingLevel : public Level
{
public:
    // Counts calls of the hook, not the depth of nesting, which the clock keeps in its pause
    // counter.
    void onPaused() override { ++pauses; }

    int pauses = 0;
};

TEST_F(LevelClockTest, TheClockRunsAtTheDifficultysSpeed)
{
    struct Case
    {
        const char* settings;
        int difficulty;
        bool playerPresent;
        bool timerActive;
        float expected;
    };
    // The difficulty counts from 0 while Lua lists count from 1, so difficulty 1 picks the second
    // entry: 40 ms at speed 3 give 120. A numeric text such as '2' is accepted as a speed. In the
    // last two rows 0/0 is Lua's NaN and math.huge its infinity.
    const Case cases[] = {
        {"{{timeSpeedMultiplier = 1.5}}", 0, true, true, 60.0f},
        {"{{timeSpeedMultiplier = 1.5}, {timeSpeedMultiplier = 3}}", 1, true, true, 120.0f},
        {"{{timeSpeedMultiplier = '2'}}", 0, true, true, 80.0f},
        // A setting of 0, a missing or non-numeric one, stops the clock.
        {"{{timeSpeedMultiplier = 0}}", 0, true, true, 0.0f},
        {"{{}}", 0, true, true, 0.0f},
        {"nil", 0, true, true, 0.0f},
        {"{{timeSpeedMultiplier = 1.5}}", 1, true, true, 0.0f},
        {"{{timeSpeedMultiplier = 'fast'}}", 0, true, true, 0.0f},
        // Without a current player, or with the timer off, it stands too.
        {"{{timeSpeedMultiplier = 1.5}}", 0, false, true, 0.0f},
        {"{{timeSpeedMultiplier = 1.5}}", 0, true, false, 0.0f},
        // Speeds that would take it back or make it unreadable stop it.
        {"{{timeSpeedMultiplier = -1}}", 0, true, true, 0.0f},
        {"{{timeSpeedMultiplier = 0/0}}", 0, true, true, 0.0f},
        {"{{timeSpeedMultiplier = math.huge}}", 0, true, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        player->difficulty = c.difficulty;
        player->current = c.playerPresent;
        Level* made = makeTimedLevel(c.settings);
        ASSERT_NE(made, nullptr);
        // The timer switch belongs to the level's clock, so it can be set only once the level
        // exists, unlike the player's state above.
        made->clock().setTimerActive(c.timerActive);
        step(40);
        EXPECT_FLOAT_EQ(made->clock().getElapsedTime(), c.expected)
            << c.settings << " at difficulty " << c.difficulty;
        // An equal second step must add an equal amount, 60 and then 120 in the first row, which
        // shows that time adds up instead of being set from the last step.
        step(40);
        EXPECT_FLOAT_EQ(made->clock().getElapsedTime(), 2 * c.expected)
            << c.settings << " at difficulty " << c.difficulty;
    }
}

TEST_F(LevelClockTest, DifficultySettingsAreReadForTheCurrentPlayer)
{
    player->difficulty = 1;
    Level* made = makeTimedLevel("{{patience = 1}, {patience = 2, name = 'hard'}}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDifficultySetting("patience").toNumber(), 2);
    EXPECT_EQ(made->getDifficultySetting("name").toString(), "hard");
    EXPECT_TRUE(made->getDifficultySetting("missing").isNil());
    // The same level answers differently once the player changes, so the setting is looked up at
    // each call and not fixed when the level is made. Index 5 lies past the two entries and gives
    // nil.
    player->difficulty = 5;
    EXPECT_TRUE(made->getDifficultySetting("patience").isNil());
    player->current = false;
    // Difficulty 1 is valid again here, so the nil that follows can come only from the missing
    // player.
    player->difficulty = 1;
    EXPECT_TRUE(made->getDifficultySetting("patience").isNil());
    // Each lookup, including those that end in nil, has to leave the Lua stack balanced, or
    // repeated calls would fill it.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LevelClockTest, TheEventTicksOnlyWhileTheClockMayRun)
{
    Level* made = makeTimedLevel("{{timeSpeedMultiplier = 1}}");
    ASSERT_NE(made, nullptr);
    made->presentation().createEvent(
        run("return {class = 'Event', onTick = function(self, ms) eventTime = (eventTime or 0) + ms end}"));
    ASSERT_NE(made->presentation().getEvent(), nullptr);
    step(30);
    // The timer's switch and the player hold the clock, not the event.
    made->clock().setTimerActive(false);
    // The event gets these 20 ms on top of the first 30, while the clock keeps its 30.
    step(20);
    EXPECT_EQ(number("eventTime"), 50);
    EXPECT_FLOAT_EQ(made->clock().getElapsedTime(), 30.0f);
    // Story mode, unlike the timer switch, holds the event as well: its total stays at 50.
    made->startStory();
    step(20);
    EXPECT_EQ(number("eventTime"), 50);
}

TEST_F(LevelClockTest, TheCloseDelayIsTheLevelsValueAndAtLeastOne)
{
    struct Case
    {
        const char* values;
        int expected;
    };
    // Fractions are cut, not rounded, so 2.9 becomes 2. Zero, negative and missing values are all
    // raised to 1.
    const Case cases[] = {
        {"{closeDelay = 60000}", 60000},
        {"{closeDelay = 2.9}", 2},
        {"{closeDelay = 0}", 1},
        {"{closeDelay = -500}", 1},
        {"{}", 1},
    };
    for (const Case& c : cases)
    {
        Level* made = makeLevel(std::string("{class = 'Level', values = ") + c.values + "}");
        ASSERT_NE(made, nullptr);
        // The duration stays 0 until updateCloseDelay() is called, so making the level does not
        // apply the value by itself.
        EXPECT_EQ(made->clock().getLevelDuration(), 0) << c.values;
        made->updateCloseDelay();
        EXPECT_EQ(made->clock().getLevelDuration(), c.expected) << c.values;
    }
}

TEST_F(LevelClockTest, APauseSuspendsTheWholeLevel)
{
    // The resource carries the prefix MUSIC_, while the level is asked for plain "CALM" and
    // reports that short name back.
    HeldResource::store(resources, "music", "MUSIC_CALM", nullptr);
    Level* made = makeTimedLevel("{{timeSpeedMultiplier = 1}}");
    ASSERT_NE(made, nullptr);
    made->presentation().createEvent(
        run("return {class = 'Event', onTick = function(self, ms) eventTime = (eventTime or 0) + ms end}"));
    auto* child = create<Tovan2::GameNode>(
        "{class = 'GameNode', onTick = function(self, ms) childTime = (childTime or 0) + ms end}");
    ASSERT_NE(child, nullptr);
    made->addChild(child);
    step(10);
    made->incPaused();
    // Music chosen during a pause is remembered but not started: the playing name stays empty
    // until decPaused(), and then becomes "CALM" without a second request.
    made->music().setMusic("CALM");
    // These 50 ms must be lost to the clock, the event and the child alike. After the pause each
    // goes on from 10 to 20, with nothing caught up.
    step(50);
    EXPECT_FLOAT_EQ(made->clock().getElapsedTime(), 10.0f);
    EXPECT_EQ(number("eventTime"), 10);
    EXPECT_EQ(number("childTime"), 10);
    EXPECT_EQ(made->music().getPlayingMusic(), "");
    made->decPaused();
    step(10);
    EXPECT_FLOAT_EQ(made->clock().getElapsedTime(), 20.0f);
    EXPECT_EQ(number("eventTime"), 20);
    EXPECT_EQ(number("childTime"), 20);
    EXPECT_EQ(made->music().getPlayingMusic(), "CALM");
}

TEST_F(LevelClockTest, PausesAreCountedAndNeverGoBelowNone)
{
    auto* made = keep(new PausingLevel());
    made->incPaused();
    made->incPaused();
    // The hook runs for each incPaused(), also when the level is already paused.
    EXPECT_EQ(made->pauses, 2);
    made->decPaused();
    EXPECT_TRUE(made->isSuspended());
    EXPECT_EQ(made->clock().getPauseCounter(), 1);
    made->decPaused();
    EXPECT_FALSE(made->isSuspended());
    // A give-back without a pause is dropped: the next pause holds the level again.
    made->decPaused();
    EXPECT_EQ(made->clock().getPauseCounter(), 0);
    EXPECT_FALSE(made->isSuspended());
    made->incPaused();
    EXPECT_TRUE(made->isSuspended());
    EXPECT_EQ(made->clock().getPauseCounter(), 1);
    // Giving the pause back runs no hook.
    made->decPaused();
    EXPECT_EQ(made->pauses, 3);
}

TEST_F(LevelClockTest, StoriesAreCountedAndNeverGoBelowNone)
{
    Level* made = makeLevel();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isShiftActive());
    made->startStory();
    made->startStory();
    // Two starts and one end leave one story open, so the level stays in story mode.
    made->endStory();
    EXPECT_TRUE(made->story().isInStoryMode());
    EXPECT_FALSE(made->isShiftActive());
    EXPECT_FALSE(made->needsToAddLevelTime());
    made->endStory();
    // The second end has no story left to close. Were the counter to drop to -1, the start below
    // would only bring it back to 0 and story mode would not begin.
    made->endStory();
    EXPECT_EQ(made->story().getStoryCounter(), 0);
    EXPECT_FALSE(made->story().isInStoryMode());
    made->startStory();
    EXPECT_TRUE(made->story().isInStoryMode());
}

TEST_F(LevelClockTest, AStoryLooksAgainAtWhatIsUnderThePointer)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    auto* bed = static_cast<Object*>(
        made->add(run("return {class = 'Object', name = 'bed', x = 300, y = 100, width = 40, height = 40, "
                      "clickable = true}")));
    ASSERT_NE(bed, nullptr);
    // The bed covers 300 to 340 across and 100 to 140 down, so this point lies inside it.
    moveTo(made, 305, 105);
    ASSERT_EQ(made->selection().getHoveredObject(), bed);
    // The bed moves away from under a resting pointer. No step and no pointer move follow, so the
    // hover has to be right as soon as startStory() returns.
    bed->setX(500);
    made->startStory();
    EXPECT_EQ(made->selection().getHoveredObject(), nullptr);
}

} // namespace
} // namespace gametest
