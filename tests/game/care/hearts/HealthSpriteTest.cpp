// The row of hearts: what each health shows, which heart breaks, the fill of the current heart,
// its placement over a patient, the bonus hearts flying in and the gain or loss background.
#include "engine/render/clip/Fans.h"
#include "tests/game/care/hearts/HeartsTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace gametest
{
namespace
{

class HealthSpriteTest : public HeartsTest
{
};

// The hearts stand 15 apart around the row's origin: heart i is at (i − 2) × 15, from −30 to 30.
// Before any health is set no heart is the current one.
TEST_F(HealthSpriteTest, ANewRowShowsFiveEmptyHeartsCentredAtItsPlace)
{
    HealthSprite* made = row();
    EXPECT_EQ(made->getHealth(), HealthSprite::NO_HEALTH);
    EXPECT_EQ(looks(*made), "eeeee");
    EXPECT_EQ(made->getCurrentHeart(), nullptr);
    const float expected[] = {-30.0f, -15.0f, 0.0f, 15.0f, 30.0f};
    for (int i = 0; i < HealthSprite::HEART_COUNT; ++i)
        EXPECT_FLOAT_EQ(made->getHeart(i)->getX(), expected[i]) << i;
    EXPECT_FLOAT_EQ(made->getFloor(), HealthSprite::FLOOR);
}

// One change of health and what the row shows afterwards. In looks and breaks each character
// stands for one heart from left to right: e empty, c current, f full, g golden, and 1 for a heart
// that is breaking.
struct HealthCase
{
    int before;
    int health;
    const char* looks;
    const char* breaks;
    int front; // the heart drawn last; −1: the last heart, plain order
};

class HealthSpriteHealthTest : public HealthSpriteTest, public ::testing::WithParamInterface<HealthCase>
{
};

// A health from 0 to 4 fills that many hearts and makes the next one current; 5 turns all golden,
// more than 5 shows all full, and a negative one all empty. Going from 4 to 2 loses two hearts,
// but only heart 4, the current one before, breaks. From 5 to 4 nothing breaks, because a golden
// row has no current heart. The current heart is drawn last, and without one the plain order
// stays.
TEST_P(HealthSpriteHealthTest, ShowsTheHealthAndBreaksOnlyTheHeartThatWasCurrent)
{
    const HealthCase& c = GetParam();
    HealthSprite* made = row();
    made->setHealth(c.before);
    made->setHealth(c.health);
    EXPECT_EQ(looks(*made), c.looks);
    EXPECT_EQ(breaks(*made), c.breaks);
    EXPECT_EQ(frontmost(*made), made->getHeart(c.front < 0 ? HealthSprite::HEART_COUNT - 1 : c.front));
    EXPECT_FALSE(made->isWarningStarted());
}

INSTANTIATE_TEST_SUITE_P(
    Healths, HealthSpriteHealthTest,
    ::testing::Values(HealthCase{4, 2, "ffcee", "00001", 2}, HealthCase{2, 4, "ffffc", "00000", 4},
                      HealthCase{0, 5, "ggggg", "00000", -1}, HealthCase{5, 4, "ffffc", "00000", 4},
                      HealthCase{3, -1, "eeeee", "00010", -1}, HealthCase{0, 0, "ceeee", "00000", 0},
                      HealthCase{6, 9, "fffff", "00000", -1}));

TEST_F(HealthSpriteTest, TheBrokenHeartPlaysOnceAndGoes)
{
    HealthSprite* made = row();
    made->setHealth(3);
    made->setHealth(2);
    ASSERT_EQ(breaks(*made), "00010");
    // A new look of the heart does not stop it.
    made->getHeart(3)->setImage(HeartSprite::LOOK_GOLDEN);
    step(HeartSprite::BREAK_FRAME_TIME);
    EXPECT_EQ(breaks(*made), "00010");
    // One step more than the break has frames, so that it has run out and gone by the check,
    // whatever part of it the first step used up.
    for (int i = 0; i < BREAK_FRAMES + 1; ++i)
        step(HeartSprite::BREAK_FRAME_TIME);
    EXPECT_EQ(breaks(*made), "00000");
}

TEST_F(HealthSpriteTest, TheHeartFlagRestartsTheCurrentHeartAndLeavesNoWarning)
{
    HealthSprite* made = row();
    made->setHeartFlag(true);
    EXPECT_FALSE(made->isWarningStarted()) << "no current heart: nothing";
    made->setHealth(3);
    // Sets the mark by hand, without an animation, so the flag below has something to clear. The
    // health stays 3, which is why the looks are the same and no heart breaks.
    made->setWarningStarted(true);
    made->setHeartFlag(true);
    EXPECT_FALSE(made->isWarningStarted());
    EXPECT_EQ(looks(*made), "fffce");
    EXPECT_EQ(breaks(*made), "00000");
}

// The fraction says how much of the heart is gone. The clip has its origin at the heart's centre,
// so 0.25 moves its top edge down by a quarter and leaves three quarters of the height: for a
// heart of 16 the top goes from −8 to −4 and the height is 12.
TEST_F(HealthSpriteTest, TheCurrentHeartsFillSinksFromTheTop)
{
    HealthSprite* made = row();
    made->setHealth(1);
    HeartSprite* heart = made->getCurrentHeart();
    ASSERT_NE(heart, nullptr);
    Tovan2::Sprite* overlay = heart->getOverlay();
    ASSERT_EQ(overlay->getParent(), heart);
    EXPECT_TRUE(overlay->isVisible());
    heart->setFillFraction(0.25f);
    // Points into the overlay's clip region. Setting the look below removes that region, so the
    // pointer must not be read after it; the later check asks the overlay again.
    const Tovan2::Rectangle_t<float>* clip = overlay->getClipRegion()->getRect();
    ASSERT_NE(clip, nullptr);
    const float half = HEART_SIZE / 2.0f;
    EXPECT_FLOAT_EQ(clip->x, -half);
    EXPECT_FLOAT_EQ(clip->y, -half + 0.25f * HEART_SIZE);
    EXPECT_FLOAT_EQ(clip->width, HEART_SIZE);
    EXPECT_FLOAT_EQ(clip->height, 0.75f * HEART_SIZE);
    // The current look again shows it whole: no clip at all.
    heart->setImage(HeartSprite::LOOK_CURRENT);
    EXPECT_EQ(overlay->getClipRegion(), nullptr);
    // Another look hides it.
    made->setHealth(4);
    EXPECT_FALSE(overlay->isVisible());
}

// The looks run from 0 to 3. A number on either side of them is ignored, and both the look and the
// frame stay those of a full heart.
TEST_F(HealthSpriteTest, ALookOutOfTheListChangesNothing)
{
    HealthSprite* made = row();
    made->setHealth(2);
    HeartSprite* heart = made->getHeart(0);
    heart->setImage(4);
    heart->setImage(-1);
    EXPECT_EQ(heart->getLook(), HeartSprite::LOOK_FULL);
    EXPECT_EQ(heart->getFrame(), 1);
}

TEST_F(HealthSpriteTest, WarningAndFillWaitForACurrentHeart)
{
    for (int health : {HealthSprite::NO_HEALTH, -1, 5, 7})
    {
        SCOPED_TRACE(health);
        HealthSprite* made = row();
        // A new row already stands at NO_HEALTH, so that case is checked as the row was made.
        if (health != HealthSprite::NO_HEALTH)
            made->setHealth(health);
        // Warnings are counted as a difference, because the count covers more than the row of this
        // turn.
        const size_t before = groupsStarted();
        made->animateWarning();
        made->setOverlayClipFraction(0.5f);
        EXPECT_EQ(groupsStarted(), before) << "no warning started";
        EXPECT_FALSE(made->isWarningStarted());
        for (int i = 0; i < HealthSprite::HEART_COUNT; ++i)
            EXPECT_EQ(made->getHeart(i)->getOverlay()->getClipRegion(), nullptr) << i;
    }
}

// While the mark is set a second call starts nothing. Setting the health clears the mark even when
// the value is the same, 2 after 2, and the next call starts a new warning, which makes two in
// all.
TEST_F(HealthSpriteTest, TheWarningStartsOnceUntilTheHealthIsShownAgain)
{
    HealthSprite* made = row();
    made->setHealth(2);
    const size_t before = groupsStarted();
    made->animateWarning();
    made->animateWarning();
    EXPECT_EQ(groupsStarted(), before + 1);
    EXPECT_TRUE(made->isWarningStarted());
    made->setHealth(2);
    EXPECT_FALSE(made->isWarningStarted());
    made->animateWarning();
    EXPECT_EQ(groupsStarted(), before + 2);
}

TEST_F(HealthSpriteTest, TheOverlayClipFractionDrainsTheCurrentHeartOnly)
{
    HealthSprite* made = row();
    made->setHealth(2);
    made->setOverlayClipFraction(0.5f);
    for (int i = 0; i < HealthSprite::HEART_COUNT; ++i)
    {
        const auto& clip = made->getHeart(i)->getOverlay()->getClipRegion();
        // With a health of 2 the current heart is the one at index 2. The others must have no clip
        // at all, which means their overlays are not cut.
        if (i != 2)
        {
            EXPECT_EQ(clip, nullptr) << i;
            continue;
        }
        ASSERT_NE(clip, nullptr);
        ASSERT_NE(clip->getRect(), nullptr);
        EXPECT_FLOAT_EQ(clip->getRect()->height, HEART_SIZE / 2.0f);
    }
}

struct FlightCase
{
    const char* name;
    std::vector<int> indices; // one heart per entry, all sent in one frame
    int health;
    // Times count from the sending and have to rise, since the test steps by the difference from
    // the entry before.
    std::vector<std::pair<int, int>> shown; // (ms after sending, health shown then)
    int sounds;
};

class HealthSpriteFlightTest : public HealthSpriteTest, public ::testing::WithParamInterface<FlightCase>
{
};

// Each heart lands on the health the row shows at its landing, so none is lost.
TEST_P(HealthSpriteFlightTest, BonusHeartsLandOneAfterTheOtherOnTheHealthShownThen)
{
    const FlightCase& c = GetParam();
    HealthSprite* made = row();
    made->setHealth(c.health);
    for (int index : c.indices)
        made->addFlyingHearts({100.0f, 100.0f}, index, nullptr);
    int now = 0;
    for (const auto& [at, health] : c.shown)
    {
        // Moves on to the moment of the check and then runs a frame of no time, so that a landing
        // has taken full effect before the health is read while the clock stands still.
        step(at - now);
        step(0);
        now = at;
        EXPECT_EQ(made->getHealth(), health) << at << " ms";
    }
    EXPECT_EQ(soundsPlayed(HealthSprite::GAIN_SOUND), c.sounds);
    EXPECT_EQ(floaterLayer->firstChild(), nullptr) << "every floater goes as it lands";
}

// Heart i lands 500 + 300 × i ms after sending, so three hearts raise the health at 500, 800 and
// 1100. Two hearts with index 0 land together and still count one by one, 1 to 2 to 3. A staggered
// batch is expected to give one gain sound, two hearts of index 0 give two. At INT_MAX the health
// must not wrap round to a negative number.
INSTANTIATE_TEST_SUITE_P(
    Batches, HealthSpriteFlightTest,
    ::testing::Values(
        FlightCase{"one", {0}, 1, {{450, 1}, {500, 2}}, 1},
        FlightCase{"batchOfThree", {0, 1, 2}, 1, {{499, 1}, {500, 2}, {799, 2}, {800, 3}, {1100, 4}}, 1},
        FlightCase{"twoInOneFrame", {0, 0}, 1, {{499, 1}, {500, 3}}, 2},
        FlightCase{"toGolden", {0, 1}, 3, {{500, 4}, {800, 5}}, 1},
        // A script's health at the top of the int range stays there.
        FlightCase{"atIntMax", {0, 0}, INT_MAX, {{500, INT_MAX}}, 2}),
    [](const ::testing::TestParamInfo<FlightCase>& info) { return std::string(info.param.name); });

TEST_F(HealthSpriteTest, AFlyingHeartWhoseRowWentMeanwhileDoesNothing)
{
    HealthSprite* made = row();
    made->setHealth(1);
    made->addFlyingHearts({100.0f, 100.0f}, 0, nullptr);
    // Marks the row obsolete and drops the fixture's references, so the frame of no time can free
    // it while the heart is still in the air. The pointer must not be used from here on; only the
    // sounds and the floater layer are looked at.
    made->setObsolete(true);
    nodes.clear();
    step(0);
    step(HealthSprite::FLY_TIME);
    step(HealthSprite::FLY_TIME);
    EXPECT_EQ(soundsPlayed(HealthSprite::GAIN_SOUND), 0);
    EXPECT_EQ(floaterLayer->firstChild(), nullptr);
}

// The hold time counts from the start and includes the fade-in, which is why only the difference
// is stepped. The background is still in the layer at that point, then fades to 0 and is taken
// out. The smart pointer keeps the sprite alive, so its alpha and parent can be read after that.
TEST_F(HealthSpriteTest, TheBackgroundFadesInTurnsAndGoesAfterItsTime)
{
    HealthSprite* made = row();
    made->setLocation(40.0f, 50.0f);
    Tovan2::SmartPtr<SpriteExt> shown = made->animateHearts("HEALTH_BG_ADD", "GOT_HEART", nullptr);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getParent(), gameLayer);
    EXPECT_FLOAT_EQ(shown->getX(), 40.0f);
    EXPECT_FLOAT_EQ(shown->getY(), 50.0f);
    EXPECT_FLOAT_EQ(shown->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(shown->getWorldFloor(), made->getWorldFloor() - 1.0f);
    step(HealthSprite::BACKGROUND_FADE_IN);
    EXPECT_FLOAT_EQ(shown->getAlpha(), 1.0f);
    step(HealthSprite::BACKGROUND_HOLD - HealthSprite::BACKGROUND_FADE_IN);
    EXPECT_EQ(shown->getParent(), gameLayer);
    step(HealthSprite::BACKGROUND_FADE_OUT);
    step(0);
    EXPECT_FLOAT_EQ(shown->getAlpha(), 0.0f);
    EXPECT_EQ(shown->getParent(), nullptr) << "purged once faded out";
}

TEST_F(HealthSpriteTest, TheBackgroundsParticlesBurstWhereTheRowStandsAndDoNotTurnWithIt)
{
    TestParticles particles{resources};
    ASSERT_TRUE(particles.isReady());
    ASSERT_NE(particles.add("particles", "GOT_HEART"), nullptr);
    HealthSprite* made = row();
    made->setLocation(40.0f, 50.0f);
    Tovan2::SmartPtr<SpriteExt> shown = made->animateHearts("HEALTH_BG_ADD", "GOT_HEART", nullptr);
    ASSERT_TRUE(shown);
    // With this flag off, children do not follow the background's position or rotation. That is
    // why the burst, though its child, carries the row's place (40, 50) as its own location and
    // not (0, 0), and why it stays still while the background turns.
    EXPECT_FALSE(shown->hasFlag(Tovan2::GraphicsSettings::TransformChildren));
    step(16);
    Tovan2::GameNode* effect = shown->firstChild();
    ASSERT_NE(effect, nullptr) << "one burst as the background appears";
    EXPECT_EQ(effect->getSibling(), nullptr);
    EXPECT_FLOAT_EQ(effect->getX(), 40.0f);
    EXPECT_FLOAT_EQ(effect->getY(), 50.0f);
    step(500);
    EXPECT_NE(shown->getRotation(), 0.0f) << "the background turns";
}

TEST_F(HealthSpriteTest, ScriptsReadAndDriveTheRow)
{
    // Shifts the layer so that the kinds of coordinates differ: a global point (30, 40) would end
    // up at (25, 34) in the layer, while a point of the layer stays (30, 40).
    floaterLayer->setLocation(5.0f, 6.0f);
    HealthSprite* made = row();
    publish("row", made);
    EXPECT_EQ(number("row.health"), HealthSprite::NO_HEALTH);
    run("row.health = 3");
    EXPECT_EQ(made->getHealth(), 3);
    EXPECT_EQ(looks(*made), "fffce");
    run("row.overlayClipFraction = 0.25");
    const auto& clip = made->getCurrentHeart()->getOverlay()->getClipRegion();
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->getRect()->height, 0.75f * HEART_SIZE);
    run("row:animateWarning()");
    EXPECT_TRUE(made->isWarningStarted());

    run("row:addOneFlyingHeart({30, 40})");
    Tovan2::GameNode* floater = floaterLayer->firstChild();
    ASSERT_NE(floater, nullptr);
    EXPECT_FLOAT_EQ(floater->getX(), 30.0f) << "a point of the floater layer";
    EXPECT_FLOAT_EQ(floater->getY(), 40.0f);
    step(HealthSprite::FLY_TIME);
    step(0);
    EXPECT_EQ(number("row.health"), 4);
    EXPECT_EQ(soundsPlayed(HealthSprite::GAIN_SOUND), 1);

    Tovan2::GameNode* last = nullptr;
    run("row:animateHealthBackground()");
    // The new background is the last child of the layer. The row is a SpriteExt too, so the cast
    // alone would accept it, and the check against the row is needed to show that something was
    // added.
    for (Tovan2::GameNode* child = gameLayer->firstChild(); child; child = child->getSibling())
        last = child;
    auto* background = dynamic_cast<SpriteExt*>(last);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background, made);
    EXPECT_EQ(background->getImage(),
              resources.getContentAs<Tovan2::ResourceImage>("HEALTH_BG_ADD", "icons")->getImage());
}

// A row made from a description without any numbers gets the spacing of 15, so its outer hearts
// stand at −30 and 30. Its script table has the HealthSprite class as metatable, and that class
// builds on SpriteExt.
TEST_F(HealthSpriteTest, TheRegistryMakesARowOfThePatientsSpacing)
{
    HealthSprite* made = create<HealthSprite>("{class = 'HealthSprite'}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getHealth(), HealthSprite::NO_HEALTH);
    EXPECT_FLOAT_EQ(made->getHeart(0)->getX(), -30.0f);
    EXPECT_FLOAT_EQ(made->getHeart(4)->getX(), 30.0f);
    publish("made", made);
    EXPECT_TRUE(truth("getmetatable(made) == getClass('HealthSprite')"));
    EXPECT_TRUE(truth("getClass('HealthSprite').__base == getClass('SpriteExt')"));
}

} // namespace
} // namespace gametest
