// What level scripts reach of the clock, pause, story mode, heart score and music through the
// global "level", and the random point of a hit mask.
#include "tests/support/game/LevelTest.h"

#include <functional>

namespace gametest
{
namespace
{

using LevelLuaTest = LevelTest;

// A level whose shift rules answer the clock and the fade.
class ShiftLikeLevel : public Level
{
public:
    // A plain level answers true before any story starts, so false here can only come from the
    // override.
    bool needsToAddLevelTime() override { return false; }
    // 0.25 has an exact binary form, so it passes from float to a Lua number unchanged and can be
    // compared exactly.
    float getStoryFadeAlpha() override { return 0.25f; }
};

TEST_F(LevelLuaTest, ScriptsReachTheClockPauseStoryScoreAndMusic)
{
    // Each row runs its script, then checks the outcome twice: once through a Lua expression and
    // once on the native level. This catches a property that scripts can set and read back without
    // the level itself changing.
    struct Case
    {
        const char* script;
        // A Lua expression true afterwards.
        const char* afterwards;
        std::function<bool(Level&)> native;
    };
    // Used by rows whose Lua expression already says enough.
    const auto any = [](Level&) { return true; };
    const Case cases[] = {
        {"", "level.music == 'GAME' and level.musicMood == '' and level.quickFade == false", any},
        {"", "level.elapsedTime == 0 and level.levelDuration == 0 and level.needsToAddLevelTime == true",
         any},
        {"", "level.inStoryMode == false", any},
        {"level.timerActive = false", "true", [](Level& l) { return !l.clock().isTimerActive(); }},
        {"level.allowSkipStory = false", "true", [](Level& l) { return !l.story().isSkipStoryAllowed(); }},
        {"level.music = 'CALM'", "level.music == 'CALM'",
         [](Level& l) { return l.music().getMusic() == "CALM"; }},
        {"level.musicMood = 'M'", "level.musicMood == 'M'",
         [](Level& l) { return l.music().getMusicMood() == "M"; }},
        {"level.quickFade = true", "level.quickFade == true",
         [](Level& l) { return l.music().isQuickFade(); }},
        {"level:setMusicAndMood{'CALM', 'M'}", "level.music == 'CALM' and level.musicMood == 'M'", any},
        {"level:fadeMusic{0.5, 100}", "true", any},
        {"level:incPaused(); level:incPaused(); level:decPaused()", "true",
         [](Level& l) { return l.clock().getPauseCounter() == 1 && l.isSuspended(); }},
        {"level:incPaused(); level:decPaused(); level:decPaused()", "true",
         [](Level& l) { return l.clock().getPauseCounter() == 0 && !l.isSuspended(); }},
        {"level:startStory()", "level.inStoryMode == true and level.needsToAddLevelTime == false", any},
        {"level:startStory(); level:endStory(); level:endStory()", "level.inStoryMode == false",
         [](Level& l) { return l.story().getStoryCounter() == 0; }},
        {"level:addHeartScore(3, false)", "true",
         [](Level& l)
         { return l.heartScore().getScore().getTarget() == 3 && l.heartScore().getScore().getShown() == 0; }},
        {"level:onLevelEndContinue()", "true", any},
    };
    for (const Case& c : cases)
    {
        // Every row gets a new level, so a pause, a story or a track set by one row cannot leak
        // into the next.
        Level* made = makeLevel();
        ASSERT_NE(made, nullptr);
        // The flag is set by the last line, so a script that raises an error on the way leaves it
        // false. It is reset first because the global would otherwise stay true from the row
        // before.
        run(std::string("ran = false\n") + c.script + "\nran = true");
        EXPECT_TRUE(truth("ran")) << c.script << ": " << lastOutput;
        EXPECT_TRUE(truth(c.afterwards)) << c.script << " then " << c.afterwards;
        EXPECT_TRUE(c.native(*made)) << c.script;
    }
}

TEST_F(LevelLuaTest, TheLevelDurationIsReadAfterTheCloseDelay)
{
    Level* made = makeLevel("{class = 'Level', values = {closeDelay = 5000}}");
    ASSERT_NE(made, nullptr);
    // A new level reports a duration of 0. The 5000 from the description reaches levelDuration
    // through this call.
    made->updateCloseDelay();
    EXPECT_TRUE(truth("level.levelDuration == 5000"));
}

TEST_F(LevelLuaTest, TheShiftsOverridesAnswer)
{
    keep(new ShiftLikeLevel());
    EXPECT_TRUE(truth("level.needsToAddLevelTime == false"));
    EXPECT_DOUBLE_EQ(number("level.storyFadeAlpha"), 0.25);
}

TEST_F(LevelLuaTest, APointInAMaskLiesOnItsSetBits)
{
    Level* made = makeLevel();
    ASSERT_NE(made, nullptr);
    // A diagonal band of a 16 × 16 mask.
    const auto band = [](int x, int y) { return x - y >= 0 && x - y < 3; };
    ASSERT_NE(addMask("masks", "band", 16, 16, band), nullptr);
    // The point is random, so one draw proves little. Twenty draws must all satisfy the band: (5,
    // 3) differs by 2 and lies on it, (3, 5) does not.
    for (int i = 0; i < 20; ++i)
    {
        run("point = level:getPointInMask('band')");
        ASSERT_TRUE(truth("type(point) == 'table'"));
        const int x = static_cast<int>(number("point.x"));
        const int y = static_cast<int>(number("point.y"));
        EXPECT_TRUE(band(x, y)) << x << ", " << y;
        // The casts above would hide a fraction, so whole coordinates are checked separately in
        // Lua.
        EXPECT_TRUE(truth("point.x == math.floor(point.x) and point.y == math.floor(point.y)"));
    }
}

TEST_F(LevelLuaTest, APointInAMaskComesFromItsFirstFrame)
{
    Level* made = makeLevel();
    ASSERT_NE(made, nullptr);
    // Two frames of 8 rows: one bit set in the first, all of the second.
    auto mask = addMask("masks", "frames", 8, 16, [](int x, int y) { return y >= 8 || (x == 5 && y == 3); });
    ASSERT_NE(mask, nullptr);
    // Splits the 16 rows into two frames of 8. The first has a single set bit, the second 8 × 8 =
    // 64.
    mask->setFrameCount(2);
    // Drawn from the whole mask, the point would be (5, 3) only once in 65 times, so five hits in
    // a row show that the second frame is left out.
    for (int i = 0; i < 5; ++i)
    {
        run("point = level:getPointInMask('frames')");
        ASSERT_TRUE(truth("type(point) == 'table'"));
        EXPECT_TRUE(truth("point.x == 5 and point.y == 3"));
    }
}

TEST_F(LevelLuaTest, NoPointWithoutAMaskOrASetBit)
{
    Level* made = makeLevel();
    ASSERT_NE(made, nullptr);
    // This mask exists but has no set bit, while 'nowhere' names no mask at all. Scripts get nil
    // for both and need just one check.
    ASSERT_NE(addMask("masks", "empty", 8, 8, [](int, int) { return false; }), nullptr);
    EXPECT_TRUE(truth("level:getPointInMask('empty') == nil"));
    EXPECT_TRUE(truth("level:getPointInMask('nowhere') == nil"));
    // The nil answers must not leave values behind on the Lua stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
} // namespace gametest
