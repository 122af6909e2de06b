// The double-heart gauge over a care character: a fill that drains over the gauge's time, an icon
// that blinks in its last second, and the bonus effect when the work starts in time.
#include "engine/media/particles/ParticleEffect.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/world/tasks/TasksAnimation.h"
#include "platform/particles/Emitter.h"
#include "tests/game/care/characters/CareCharactersTest.h"
#include "tests/support/game/TestParticles.h"
#include "tests/support/game/TestSounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Starts gauges on one character, moves time with step(), and reads the outcome from her timer,
// the fill and icon sprites and their clip, and what the scene groups, pops and sounds recorded.
// The sprites hang under her balloon, so tests of running out, replacing and removing follow both
// her pointers and the nodes themselves. A gauge is ended by its time, by the balloon going away,
// or by the change to the working state, which pays the bonus.
class CareCharacterGaugeTest : public CareCharactersTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because the sounds are built over its resources and the character
        // in its scene.
        CareCharactersTest::SetUp();
        sounds = std::make_unique<TestSounds>(resources);
        sounds->add("sound", "SND_YAY");
        ann = patientWith("ann", "'XRAY', 'BED'");
        ASSERT_NE(ann, nullptr);
        // Pins the sound to the one added above, so the bonus test can expect a fixed id.
        run("function ann:getRandomPositiveSoundId() return 'SND_YAY:sound' end");
    }

    void TearDown() override
    {
        // Marks the whole scene obsolete, then a step of no time lets it drop the nodes while the
        // sounds and the base fixture still exist.
        for (Tovan2::GameNode* child = root->firstChild(); child; child = child->getSibling())
            child->setObsolete(true);
        nodes.clear();
        step(0);
        sounds.reset();
        CareCharactersTest::TearDown();
    }

    // The top of the fill's clip rectangle in the fill's own space; the fill's top without a clip.
    float clipTop(Tovan2::Sprite* fill)
    {
        const auto& region = fill->getClipRegion();
        return region && region->getRect() ? region->getRect()->y : -fill->getAnchor().y;
    }

    // Held by pointer so it can be made after the base SetUp and destroyed before the base
    // TearDown.
    std::unique_ptr<TestSounds> sounds;
    TestParticles particles{resources};
    // Not owned here; SetUp makes a fresh one for each test.
    CareCharacter* ann = nullptr;
};

TEST_F(CareCharacterGaugeTest, StartShowsFillAndIconOverTheBalloon)
{
    ann->startDoubleHeartGauge("ICON_TREAT", 2000);
    SpriteExt* overhead = ann->getOverhead();
    ASSERT_NE(overhead, nullptr);
    Tovan2::Sprite* fill = ann->getDoubleHeartFill();
    Tovan2::Sprite* icon = ann->getDoubleHeartIcon();
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(fill->getParent(), overhead);
    EXPECT_EQ(icon->getParent(), overhead);
    // With equal anchors, fill and balloon are placed by the same point of their images.
    EXPECT_EQ(fill->getAnchor().x, overhead->getAnchor().x);
    EXPECT_EQ(fill->getAnchor().y, overhead->getAnchor().y);
    EXPECT_FLOAT_EQ(icon->getX(), -59.0f);
    EXPECT_FLOAT_EQ(icon->getY(), -82.0f);
    // Fill, icon, then the counter on top.
    EXPECT_EQ(overhead->firstChild(), fill);
    EXPECT_EQ(fill->getSibling(), icon);
    EXPECT_EQ(icon->getSibling(), ann->getCounterSprite());
    EXPECT_TRUE(ann->getDoubleHeartTimer().isActive());
    EXPECT_EQ(ann->getDoubleHeartTimer().getDuration(), 2000);
}

TEST_F(CareCharacterGaugeTest, FillDrainsFromTheTop)
{
    ann->startDoubleHeartGauge("ICON_TREAT", 2000);
    Tovan2::Sprite* fill = ann->getDoubleHeartFill();
    ASSERT_NE(fill, nullptr);
    const float top = -fill->getAnchor().y;
    const float height = fill->getHeight();
    ASSERT_GT(height, 0.0f);
    step(500);
    // The clip slides down by the share of time gone and keeps its full height: 500 of 2000 ms is
    // a quarter, and 1500 after the next step is three quarters.
    EXPECT_FLOAT_EQ(clipTop(fill), top + 0.25f * height);
    step(1000);
    EXPECT_FLOAT_EQ(clipTop(fill), top + 0.75f * height);
    EXPECT_FLOAT_EQ(fill->getClipRegion()->getRect()->height, height);
}

TEST_F(CareCharacterGaugeTest, IconBlinksInTheLastSecond)
{
    struct Case
    {
        // Milliseconds left on the gauge. The table fits slices of 125 ms counted back from the
        // end: 880 / 125 is 7, odd and hidden; 870 / 125 is 6, even and shown. Above 1000 the icon
        // stays on.
        int left;
        bool visible;
    } cases[] = {{1500, true}, {1001, true}, {1000, true}, {880, false}, {870, true},
                 {625, false}, {130, false}, {124, true},  {1, true}};
    for (const Case& c : cases)
    {
        // Starting anew puts the time back to 0, so each case is reached by a single step: 880
        // left means 4120 passed.
        ann->startDoubleHeartGauge("ICON_TREAT", 5000);
        step(5000 - c.left);
        ASSERT_NE(ann->getDoubleHeartIcon(), nullptr) << c.left;
        EXPECT_EQ(ann->getDoubleHeartIcon()->isVisible(), c.visible) << c.left;
    }
}

TEST_F(CareCharacterGaugeTest, RunningOutTakesFillAndIconAway)
{
    ann->startDoubleHeartGauge("ICON_TREAT", 1000);
    // Weak references show whether the nodes are gone without keeping them alive themselves.
    Tovan2::WeakRef<Tovan2::GameNode> fill(ann->getDoubleHeartFill());
    Tovan2::WeakRef<Tovan2::GameNode> icon(ann->getDoubleHeartIcon());
    // One millisecond short of the end everything is still there; the next one finishes it.
    step(999);
    EXPECT_NE(ann->getDoubleHeartFill(), nullptr);
    step(1);
    EXPECT_EQ(ann->getDoubleHeartFill(), nullptr);
    EXPECT_EQ(ann->getDoubleHeartIcon(), nullptr);
    // Her pointers are empty at once, but the nodes are looked for only after another step has let
    // the scene release them.
    step(0);
    EXPECT_EQ(fill.peek(), nullptr);
    EXPECT_EQ(icon.peek(), nullptr);
    // The balloon and its counter stay.
    ASSERT_NE(ann->getOverhead(), nullptr);
    EXPECT_EQ(ann->getCounterSprite()->getParent(), ann->getOverhead());
}

TEST_F(CareCharacterGaugeTest, GaugeOfNoTimeNeverDrains)
{
    ann->startDoubleHeartGauge("ICON_TREAT", 0);
    Tovan2::Sprite* fill = ann->getDoubleHeartFill();
    ASSERT_NE(fill, nullptr);
    // Two seconds pass in all, and the fill must not get a clip region, not even one of full
    // height.
    for (int frame = 0; frame < 5; ++frame)
        step(400);
    EXPECT_EQ(ann->getDoubleHeartFill(), fill);
    EXPECT_EQ(fill->getClipRegion(), nullptr);
    ASSERT_NE(ann->getDoubleHeartIcon(), nullptr);
    EXPECT_TRUE(ann->getDoubleHeartIcon()->isVisible());
}

TEST_F(CareCharacterGaugeTest, EndlessGaugeShowsAnEmptyFillAndASteadyIcon)
{
    ann->startDoubleHeartGauge("ICON_TREAT", -1);
    Tovan2::Sprite* fill = ann->getDoubleHeartFill();
    ASSERT_NE(fill, nullptr);
    // Six looks 70 ms apart span more than a whole blink of 250 ms and are closer than its hidden
    // half, so a blinking icon would be caught. The clip top at the fill's bottom edge means
    // nothing is left to show.
    for (int frame = 0; frame < 6; ++frame)
    {
        step(70);
        EXPECT_FLOAT_EQ(clipTop(fill), -fill->getAnchor().y + fill->getHeight());
        ASSERT_NE(ann->getDoubleHeartIcon(), nullptr);
        EXPECT_TRUE(ann->getDoubleHeartIcon()->isVisible());
    }
    EXPECT_EQ(ann->getDoubleHeartFill(), fill);
}

TEST_F(CareCharacterGaugeTest, GaugeStandsStillWhileTheClockStopsOrAnimationsRun)
{
    ASSERT_NE(addImage("characters", "ANN", 20, 40), nullptr);
    // The base name ANN and the later WAVE together match this image, which lets the animation
    // below play.
    ASSERT_NE(addImage("characters", "ANN_WAVE", 20, 40, 2), nullptr);
    ann->setBaseAnimation("ANN");
    ann->startDoubleHeartGauge("ICON_TREAT", 2000);

    // Three causes are tried in turn, and each is lifted before the next, so a time of 0 is due to
    // that cause alone.
    care.clockRuns = false;
    step(500);
    EXPECT_EQ(ann->getDoubleHeartTimer().getTime(), 0);
    care.clockRuns = true;

    std::shared_ptr<TasksAnimation> scripted = system->addAnimation("story", true);
    step(500);
    EXPECT_EQ(ann->getDoubleHeartTimer().getTime(), 0);
    scripted->finish();
    // A tick of no time lets the system deal with the finished animation before the next cause is
    // tried.
    system->tick(0);

    ann->playAnimationByName("WAVE", -1, -1, 100);
    ASSERT_TRUE(ann->isPlayingAnimation());
    step(500);
    EXPECT_EQ(ann->getDoubleHeartTimer().getTime(), 0);

    ann->playAnimationByName("", 0, -1, 100);
    ASSERT_FALSE(ann->isPlayingAnimation());
    step(500);
    // Exactly the last step: the 1500 ms spent standing still are not made up afterwards.
    EXPECT_EQ(ann->getDoubleHeartTimer().getTime(), 500);
}

TEST_F(CareCharacterGaugeTest, RemovingTheBalloonEndsTheGauge)
{
    ann->startDoubleHeartGauge("ICON_TREAT", 2000);
    ann->removeOverhead(false);
    EXPECT_FALSE(ann->getDoubleHeartTimer().isActive());
    EXPECT_EQ(ann->getDoubleHeartFill(), nullptr);
    EXPECT_EQ(ann->getDoubleHeartIcon(), nullptr);
    // Longer than the gauge's 2000 ms, so a timer still running would show here.
    step(3000);
    EXPECT_EQ(ann->getDoubleHeartTimer().getTime(), 0);
}

TEST_F(CareCharacterGaugeTest, NewGaugeReplacesTheRunningOne)
{
    ann->startDoubleHeartGauge("ICON_TREAT", 2000);
    Tovan2::WeakRef<Tovan2::GameNode> oldFill(ann->getDoubleHeartFill());
    Tovan2::WeakRef<Tovan2::GameNode> oldIcon(ann->getDoubleHeartIcon());
    step(800);
    // The same balloon image: the balloon stays, the gauge starts again.
    ann->startDoubleHeartGauge("ICON_TREAT", 3000);
    // The 800 ms already spent do not carry over into the new gauge.
    EXPECT_EQ(ann->getDoubleHeartTimer().getTime(), 0);
    EXPECT_EQ(ann->getDoubleHeartTimer().getDuration(), 3000);
    step(0);
    EXPECT_EQ(oldFill.peek(), nullptr);
    EXPECT_EQ(oldIcon.peek(), nullptr);
    int fills = 0;
    // Checks that the new fill hangs under the kept balloon exactly once; the weak references
    // above already show the old one is gone.
    for (Tovan2::GameNode* child = ann->getOverhead()->firstChild(); child; child = child->getSibling())
        fills += child == ann->getDoubleHeartFill() ? 1 : 0;
    EXPECT_EQ(fills, 1);
    // Another image: a new balloon with a new gauge.
    ann->startDoubleHeartGauge("ICON_OTHER", 1000);
    EXPECT_TRUE(ann->getDoubleHeartTimer().isActive());
    ASSERT_NE(ann->getDoubleHeartFill(), nullptr);
    EXPECT_EQ(ann->getDoubleHeartFill()->getParent(), ann->getOverhead());
}

TEST_F(CareCharacterGaugeTest, WorkStartedInTimePlaysTheBonus)
{
    ann->startDoubleHeartGauge("ICON_TREAT", 2000);
    // 130 ms left: the icon is in the hidden half of a blink.
    step(1870);
    // A strong reference, since she lets go of the icon when the work starts and the test goes on
    // looking at it.
    Tovan2::SmartPtr<Tovan2::Sprite> icon(ann->getDoubleHeartIcon());
    ASSERT_NE(icon, nullptr);
    ASSERT_FALSE(icon->isVisible());
    const size_t groupsBefore = sceneGroups.groups.size();
    // Cleared here so that the pops counted below come from the bonus alone.
    shell.pops.clear();

    ann->setState("working in station");
    EXPECT_EQ(ann->getDoubleHeartIcon(), nullptr);
    // The bonus must show the icon even when it was caught in a hidden half-blink, and move it
    // from the balloon to the top layer.
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getPivot().type, Tovan2::AnchorPoint::Center);
    EXPECT_EQ(icon->getParent(), topLayer);
    EXPECT_EQ(sceneGroups.groups.size(), groupsBefore + 1);
    ASSERT_EQ(shell.pops.size(), 1u);
    EXPECT_EQ(shell.pops[0].node, icon.get());
    EXPECT_EQ(shell.pops[0].delayMs, 820);
    EXPECT_TRUE(shell.pops[0].popOut);
    EXPECT_FALSE(shell.pops[0].popIn);
    ASSERT_EQ(sounds->sounding().size(), 1u);
    EXPECT_EQ(sounds->sounding()[0].id, "SND_YAY:sound");
    // The gauge's timer is left as it was; the fill drains on.
    EXPECT_TRUE(ann->getDoubleHeartTimer().isActive());
    EXPECT_EQ(ann->getDoubleHeartTimer().getTime(), 1870);
}

TEST_F(CareCharacterGaugeTest, TheBonusBurstsTwiceWithoutOneHidingTheOther)
{
    ASSERT_TRUE(particles.isReady());
    // The effect has to exist under the name the character asks for before the work starts, or
    // there would be no bursts to compare.
    ASSERT_NE(particles.add("effects", CareCharacter::DOUBLE_HEART_PARTICLES), nullptr);
    ann->startDoubleHeartGauge("ICON_TREAT", 2000);
    step(100);
    ann->setState("working in station");
    // The bursts start in this step and move in the next ones.
    for (int frame = 0; frame < 3; ++frame)
        step(20);
    std::vector<Tovan2::ParticleEffect*> bursts;
    // The icon moves to this layer too, so the bursts are picked out by type.
    for (Tovan2::GameNode* child = topLayer->firstChild(); child; child = child->getSibling())
        if (auto* effect = dynamic_cast<Tovan2::ParticleEffect*>(child))
            bursts.push_back(effect);
    ASSERT_EQ(bursts.size(), 2u);
    // Both bursts share one spot, so equal particle paths would make two look like one.
    EXPECT_EQ(bursts[0]->getX(), bursts[1]->getX());
    EXPECT_EQ(bursts[0]->getY(), bursts[1]->getY());
    ASSERT_TRUE(bursts[0]->getEmitter() && bursts[1]->getEmitter());
    const int count = bursts[0]->getEmitter()->getParticleCount();
    ASSERT_GT(count, 0);
    // Equal counts let particle i of one burst be set against particle i of the other.
    ASSERT_EQ(bursts[1]->getEmitter()->getParticleCount(), count);
    int apart = 0;
    for (int i = 0; i < count; ++i)
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(bursts[0]->getEmitter()->getParticlePosition(i, x0, y0));
        ASSERT_TRUE(bursts[1]->getEmitter()->getParticlePosition(i, x1, y1));
        apart += (x0 != x1 || y0 != y1) ? 1 : 0;
    }
    // Every pair must differ; a single particle in the same place in both bursts fails the test.
    EXPECT_EQ(apart, count);
}

TEST_F(CareCharacterGaugeTest, WorkWithoutAGaugeChangesNothing)
{
    const size_t before = sceneGroups.groups.size();
    ann->setState("working in station");
    EXPECT_EQ(sceneGroups.groups.size(), before);
    EXPECT_TRUE(shell.pops.empty());
    EXPECT_TRUE(sounds->sounding().empty());
    // After the gauge ran out there is nothing to reward either.
    ann->startDoubleHeartGauge("ICON_TREAT", 100);
    step(100);
    shell.pops.clear();
    // Counted again after the gauge has run out, so only the second change of state is measured.
    const size_t groups = sceneGroups.groups.size();
    ann->setState("working in station");
    EXPECT_EQ(sceneGroups.groups.size(), groups);
    EXPECT_TRUE(shell.pops.empty());
}

} // namespace
} // namespace gametest
