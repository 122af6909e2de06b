// The shift's score: the targets from the description, its overrides and the value tables, the
// bar's maximum, and the hearts that count at once and show as they land on the bar.
#include "engine/media/particles/ParticleEffect.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/text/labels/LabelLetters.h"
#include "tests/game/level/shift/ShiftTest.h"
#include "tests/support/game/HeldResource.h"
#include "tests/support/game/TestSounds.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <string>

namespace gametest
{
namespace
{

// Builds ward levels from Lua descriptions and checks how their targets are worked out and how
// hearts reach the score. A score has two sides: the target, raised as soon as hearts are given,
// and the shown value, which catches up as flying hearts land on the bar. Tests with flights put a
// bar into the scene's gui table before the shift starts, count play hearts, give the hearts
// through C++ or Lua, then step frames and compare both sides. The helpers search the node tree,
// because labels and heart sprites can only be found there.
class ShiftScoreTest : public ShiftTest
{
protected:
    // A ward with the display's score bar.
    CareLevel* shiftWithBar(const std::string& fields = "")
    {
        // Set before the shift starts, so that the level has the display at hand when it runs;
        // without this entry hearts have no bar to fly to.
        scene->getLuaTable()["gui"] = run("return {class = 'GameNode', name = 'hud', children = {"
                                          "  {class = 'Sprite', name = 'BAR_SCORE', x = 300, y = 20}}}");
        return runningShift(wardDescription(fields));
    }

    // The letter label below the node whose text is the one given; null when there is none.
    static Tovan2::LabelLetters* findText(Tovan2::GameNode* node, const std::string& text)
    {
        // Depth first through the children; the node passed in is not itself compared.
        for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        {
            auto* label = dynamic_cast<Tovan2::LabelLetters*>(child);
            if (label && label->getText().str() == text)
                return label;
            if (Tovan2::LabelLetters* below = findText(child, text))
                return below;
        }
        return nullptr;
    }

    // The child of the scene that holds the node.
    Tovan2::GameNode* sceneChildHolding(Tovan2::GameNode* node) const
    {
        // Climbs until the parent is the scene. A node outside the scene ends at the top of its
        // own tree, and the check below turns that into null.
        while (node && node->getParent() && node->getParent() != scene.get())
            node = node->getParent();
        return node && node->getParent() == scene.get() ? node : nullptr;
    }

    // The hearts flying now: the heart sprites next to the bar (their sparks left out).
    static int heartsInFlight(Tovan2::GameNode* bar)
    {
        int hearts = 0;
        // Obsolete sprites may still hang in the tree after landing, so they are skipped. The
        // particle check is needed because a plain cast to Sprite would let the sparks through.
        for (Tovan2::GameNode* child = bar->getParent()->firstChild(); child; child = child->getSibling())
            hearts += child != bar && !child->isObsolete() && dynamic_cast<Tovan2::Sprite*>(child) &&
                              !dynamic_cast<Tovan2::ParticleEffect*>(child)
                          ? 1
                          : 0;
        return hearts;
    }
};

TEST_F(ShiftScoreTest, TargetsComeFromTheTableOfTheRoomAndShiftThenTheOverridesThenTheValues)
{
    const std::string table = "targetScores = {[2] = {[3] = {target = 300, expert = 450}}}";
    struct Case
    {
        const char* name;
        std::string description;
        bool withPlayer;
        int target;
        int expert;
        int maximum;
    };
    // The profile from SetUp plays room 2, shift 3, hence the keys [2][3]. The bar's maximum is
    // the larger of the two scores plus a tenth: 450 gives 495, and with overrides 120.9 is cut to
    // 120, beats 80 and gives 132. In the values row the multiplier doubles 300 to 600 while
    // expertScore is replaced by 500. Without a player the table gives nothing, so only the
    // expertScore override of 40 remains, for a maximum of 44.
    const Case cases[] = {
        {"table", "{class = 'CareLevel', " + table + "}", true, 300, 450, 495},
        {"overrides", "{class = 'CareLevel', targetScore = 120.9, expertScore = 80, " + table + "}", true,
         120, 80, 132},
        {"values",
         "{class = 'CareLevel', " + table +
             ", values = {expertScore = 500}, "
             "valueMultipliers = {targetScore = 2}}",
         true, 600, 500, 660},
        {"not a table", "{class = 'CareLevel', targetScores = {[2] = {[3] = 7}}}", true, 0, 0, 0},
        // Last: the player goes for good.
        {"no player", "{class = 'CareLevel', expertScore = 40, " + table + "}", false, 0, 40, 44},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.withPlayer)
            players->deletePlayer("ann");
        // The level is only made, not started: the targets are already settled at this point.
        CareLevel* level = makeShift(c.description);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->score().getTargetScore(), c.target);
        EXPECT_EQ(level->score().getExpertScore(), c.expert);
        EXPECT_EQ(level->score().getScoreBarMaximum(), c.maximum);
    }
}

TEST_F(ShiftScoreTest, HeartsCountAtOnceAndShowOneByOneAsTheyLandOnTheBar)
{
    CareLevel* level = shiftWithBar();
    ASSERT_NE(level, nullptr);
    level->score().countPlayHearts(5);
    level->addBonusHearts(5, 600.0f, 400.0f, false, Level::HeartsShow::FLY, "test");
    EXPECT_EQ(level->heartScore().getScore().getTarget(), 5);
    EXPECT_EQ(level->heartScore().getScore().getShown(), 0);
    // Lua reads the target, not the shown value, which is still 0 here.
    EXPECT_EQ(number("level.heartScore"), 5);
    // Heart i lands 250 × i + 900 ms after the call, and the score's timer starts again.
    const int landings[] = {900, 1150, 1400, 1650, 1900};
    int elapsed = 0;
    for (int landed = 0; landed < 5; ++landed)
    {
        // Stops one frame short of the landing: for 900 ms it leaves elapsed at 850, so the check
        // below sees the old value and the next 50 ms frame brings the heart in.
        while (elapsed + kFrame < landings[landed])
        {
            step(kFrame);
            elapsed += kFrame;
        }
        EXPECT_EQ(level->heartScore().getScore().getShown(), landed) << "just before heart " << landed;
        step(kFrame);
        elapsed += kFrame;
        EXPECT_EQ(level->heartScore().getScore().getShown(), landed + 1) << "heart " << landed;
        // A reading below two frames (100 ms) proves the restart at this landing, since the
        // landings are 250 ms apart.
        EXPECT_LT(level->heartScore().getChangeTimer().getTime(), 2 * kFrame);
    }
    // Landing only moves the shown value; the hearts are not added to the target a second time.
    EXPECT_EQ(level->heartScore().getScore().getTarget(), 5);
}

TEST_F(ShiftScoreTest, NoHeartsMeansNoFloaterAndGoldenHeartsCountAsOrdinaryOnes)
{
    CareLevel* level = shiftWithBar();
    ASSERT_NE(level, nullptr);
    // Paid patients brought hearts: a script's bonus is measured against them.
    level->score().countPlayHearts(10000);
    // Remembered so that only groups created by the calls below are looked at.
    const size_t groupsBefore = sceneGroups.groups.size();
    run("level:addHeartScoreWithFloater(0, 10, 10, false)");
    EXPECT_EQ(level->heartScore().getScore().getTarget(), 0);
    EXPECT_EQ(sceneGroups.groups.size(), groupsBefore);
    run("level:addHeartScoreWithFloater(2, 10, 10, true)");
    EXPECT_EQ(level->heartScore().getScore().getTarget(), 2);
    // Two flights, each its own group.
    int flights = 0;
    for (size_t index = groupsBefore; index < sceneGroups.groups.size(); ++index)
        flights += sceneGroups.groups[index]->getName() == "Hearts fly" ? 1 : 0;
    EXPECT_EQ(flights, 2);
    // At the timing of the test above the second heart lands at 250 + 900 = 1150 ms, inside the
    // limit.
    ASSERT_TRUE(stepUntil([&] { return level->heartScore().getScore().getShown() == 2; }, 1500));
}

TEST_F(ShiftScoreTest, TheCountFloatsInTheSceneAtTheScreenPointWithOrWithoutItsHeartImage)
{
    HeldResource::store(resources, "default", "FONT_FLOATER_SCORE", labeltest::monoFont(25.0f, "+"));
    context->sceneRenderer = &drawing.renderer;
    // A window of 800 × 600: the point is well inside it.
    TestSounds sounds(resources);
    // The pass without the image must come first, because the image stays in the resources once
    // added.
    for (bool withImage : {false, true})
    {
        SCOPED_TRACE(withImage ? "with the image" : "without the image");
        if (withImage)
        {
            ASSERT_NE(addImage("icons", "HEALTH_ADD_FLOATER", 20, 20), nullptr);
        }
        CareLevel* level = shiftWithBar();
        ASSERT_NE(level, nullptr);
        level->score().countPlayHearts(100);
        // The view moves the ward's layers: a screen point must not go through them.
        level->layers().getFloaterLayer()->setLocation(-250.0f, -180.0f);
        // A different count for each pass, so the label found cannot be one from the pass before.
        const std::string count = withImage ? "7" : "6";
        run("level:addHeartScoreWithFloater(" + count + ", 400, 300, false)");
        Tovan2::LabelLetters* label = findText(scene.get(), count);
        ASSERT_NE(label, nullptr);
        // The label may sit deeper in the floater, with a position relative to its parent. Only
        // the scene's direct child has coordinates that compare with the screen point.
        Tovan2::GameNode* floater = sceneChildHolding(label);
        ASSERT_NE(floater, nullptr);
        EXPECT_FLOAT_EQ(floater->getX(), 400.0f);
        EXPECT_FLOAT_EQ(floater->getY(), 300.0f);
        // The floater must hang outside the level, or the shifted layer would carry it along.
        EXPECT_EQ(findText(level, count), nullptr);
        scene->removeAllDialogs();
        levels->context.releaseCurrent();
        step(0);
    }
}

TEST_F(ShiftScoreTest, AHugeCountFliesAtMostAHundredHeartsAndCountsTheRestAtOnce)
{
    struct Case
    {
        int hearts;
        int flying;
    };
    // Both sides of the limit: 100 all fly, 101 shows 1 at once, and 2500 shows 2400 at once with
    // 100 still to land.
    const Case cases[] = {{100, 100}, {101, 100}, {2500, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hearts);
        CareLevel* level = shiftWithBar();
        ASSERT_NE(level, nullptr);
        level->score().countPlayHearts(c.hearts);
        Tovan2::GameNode* bar = level->presentation().getGui()->findChild("BAR_SCORE", true);
        ASSERT_NE(bar, nullptr);
        run("level:heartsToBar(" + std::to_string(c.hearts) + ", 400, 300, false)");
        EXPECT_EQ(level->heartScore().getScore().getTarget(), c.hearts);
        EXPECT_EQ(level->heartScore().getScore().getShown(), c.hearts - c.flying);
        // Counted before any frame is stepped, so hearts still waiting for their turn must already
        // exist as sprites.
        EXPECT_EQ(heartsInFlight(bar), c.flying);
        // With 250 ms between hearts the hundredth lands at 99 × 250 + 900 = 25650 ms, which the
        // limit has to exceed.
        ASSERT_TRUE(stepUntil([&] { return level->heartScore().getScore().getShown() == c.hearts; }, 30000));
        levels->context.releaseCurrent();
        step(0);
    }
}

TEST_F(ShiftScoreTest, WithoutABarHeartsLandAtOnce)
{
    // No gui is set in the scene, so there is no BAR_SCORE; the shown value must equal the target
    // with no frame stepped.
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    level->score().countPlayHearts(3);
    run("level:heartsToBar(3, 10, 10, false)");
    EXPECT_EQ(level->heartScore().getScore().getTarget(), 3);
    EXPECT_EQ(level->heartScore().getScore().getShown(), 3);
}

TEST_F(ShiftScoreTest, TheMiniGameGradeStopsAtSix)
{
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    // Eight increments: the first gives 1, the sixth reaches the cap, and the last two leave it at
    // 6.
    const int expected[] = {1, 2, 3, 4, 5, 6, 6, 6};
    for (int grade : expected)
    {
        level->score().incMiniGameGrade();
        EXPECT_EQ(level->score().getMiniGameGrade(), grade);
    }
}

} // namespace
} // namespace gametest
