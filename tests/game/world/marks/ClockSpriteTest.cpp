// The work clock: its three images and their order, the hand and the green sector following the
// timer's clamped fraction, and its place beside its owner.
#include "game/world/marks/ClockSprite.h"
#include "engine/render/masks/Mask.h"
#include "game/world/sprite/ThresholdSprite.h"
#include "game/world/timer/Timer.h"
#include "tests/support/game/GameTest.h"

#include <cmath>
#include <memory>

namespace gametest
{
namespace
{

// Gives ClockSprite timers of known duration and elapsed time and reads back its hand and sector.
// The fixture registers the images and the mask before a clock is made, and clock() hangs the
// clock under root so that step updates it. The clock turns the timer's fraction into the hand's
// rotation and the sector's progress. It does not advance the timer: a test sets the elapsed time
// itself, in the constructor or through update.
constexpr float kFullTurn = 6.28318530717958647692f;

class ClockSpriteTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        face = addImage("scenegame", "CLOCKBG", 24, 24);
        hand = addImage("scenegame", "CLOCKPOINTER", 4, 12);
        green = addImage("scenegame", "CLOCKGREEN", 20, 20);
        // Every pixel of the mask is set, which is enough here because the tests read the sector's
        // progress and not its pixels.
        mask = addMask("scenegame", "CLOCKTIMER_MASK", 20, 20, [](int, int) { return true; });
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on all
        // four being there.
        ASSERT_TRUE(face && hand && green && mask);
    }

    ClockSprite* clock(const std::shared_ptr<Timer>& timer, float x = 0.0f, float y = 0.0f)
    {
        ClockSprite* made = keep(new ClockSprite(timer, x, y));
        root->addChild(made);
        return made;
    }

    std::shared_ptr<Tovan2::Image> face, hand, green;
    std::shared_ptr<Tovan2::Mask> mask;
};

TEST_F(ClockSpriteTest, TheFaceCarriesTheSectorAndThenTheHandAllCentred)
{
    auto timer = std::make_shared<Timer>(1000);
    ClockSprite* made = clock(timer, 7.0f, -30.0f);
    EXPECT_EQ(made->getImage(), face);
    EXPECT_EQ(made->getAnchor().type, Tovan2::AnchorPoint::Center);
    ASSERT_NE(made->getFill(), nullptr);
    ASSERT_NE(made->getPointer(), nullptr);
    EXPECT_EQ(made->firstChild(), made->getFill());
    // Checked through the sibling link, so no other child may stand between the sector and the
    // hand.
    EXPECT_EQ(made->getFill()->getSibling(), made->getPointer());
    EXPECT_EQ(made->getFill()->getSource(), green);
    EXPECT_EQ(made->getPointer()->getImage(), hand);
    EXPECT_EQ(made->getFill()->getAnchor().type, Tovan2::AnchorPoint::Center);
    EXPECT_EQ(made->getPointer()->getAnchor().type, Tovan2::AnchorPoint::Center);
    EXPECT_FLOAT_EQ(made->getFloor(), ClockSprite::FLOOR);
    // The position given is the offset from the owner; the creator places the clock.
    EXPECT_FLOAT_EQ(made->getOffset().x, 7.0f);
    EXPECT_FLOAT_EQ(made->getOffset().y, -30.0f);
    // The offset is only stored so far; it enters the location when updatePosition is called.
    EXPECT_FLOAT_EQ(made->getX(), 0.0f);
    // The clock shares the timer.
    EXPECT_EQ(timer.use_count(), 2);
}

TEST_F(ClockSpriteTest, TheHandAndTheSectorFollowTheTimer)
{
    struct Case
    {
        // A duration of 0 or less cannot be divided by sensibly and counts as run out, hence the
        // fraction 1.
        int32_t duration, time;
        float fraction;
    } cases[] = {
        {1000, 0, 0.0f},
        {1000, 250, 0.25f},
        {1000, 1000, 1.0f},
        // Past the end it holds at full and never starts over.
        {1000, 1700, 1.0f},
        {0, 0, 1.0f},
        {-1, 300, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.duration << " / " << c.time);
        auto timer = std::make_shared<Timer>(c.duration, c.time);
        ClockSprite* made = clock(timer);
        step(16);
        // The angle is in radians: 250 of 1000 gives 6.2832 * 0.25 = 1.5708. A full run gives the
        // whole turn, not an angle wrapped back to 0.
        EXPECT_NEAR(made->getPointer()->getRotation(), kFullTurn * c.fraction, 1e-5);
        EXPECT_FLOAT_EQ(made->getFill()->getProgress(), c.fraction);
    }
}

TEST_F(ClockSpriteTest, ItReadsTheTimerAsItIsEachFrame)
{
    auto timer = std::make_shared<Timer>(400);
    ClockSprite* made = clock(timer);
    timer->update(100);
    step(16);
    EXPECT_FLOAT_EQ(made->getFill()->getProgress(), 0.25f);
    // The clock's own time does not count; a paused or reset timer shows as it stands.
    timer->setActive(false);
    // 500 is longer than the timer's whole 400, so a clock adding up its own time would show full
    // here instead of 0.25.
    step(500);
    EXPECT_FLOAT_EQ(made->getFill()->getProgress(), 0.25f);
    timer->reset();
    step(16);
    EXPECT_FLOAT_EQ(made->getFill()->getProgress(), 0.0f);
    EXPECT_FLOAT_EQ(made->getPointer()->getRotation(), 0.0f);
}

TEST_F(ClockSpriteTest, PlacedBesideItsOwnerItStaysThere)
{
    SpriteExt* owner = keep(new SpriteExt("owner"));
    root->addChild(owner);
    owner->setLocation(100.0f, 50.0f);
    ClockSprite* made = clock(std::make_shared<Timer>(100), 3.0f, -20.0f);
    // The owner's location plus the offset: 100 + 3 = 103 and 50 - 20 = 30.
    made->updatePosition(owner);
    EXPECT_FLOAT_EQ(made->getX(), 103.0f);
    EXPECT_FLOAT_EQ(made->getY(), 30.0f);
    // The clock is a child of root and not of the owner, so it stays put until updatePosition is
    // called again.
    owner->setLocation(300.0f, 300.0f);
    step(16);
    EXPECT_FLOAT_EQ(made->getX(), 103.0f);
    EXPECT_FLOAT_EQ(made->getY(), 30.0f);
}

using ClockSpriteWithoutImagesTest = GameTest;

TEST_F(ClockSpriteWithoutImagesTest, MissingImagesLeaveAnEmptyClockThatStillRuns)
{
    ClockSprite* made = keep(new ClockSprite(std::make_shared<Timer>(100, 50), 0.0f, 0.0f));
    root->addChild(made);
    EXPECT_EQ(made->getImage(), nullptr);
    // The sector sprite exists even without an image. Only its source is null, so its progress can
    // still be set, here to 50 / 100.
    EXPECT_EQ(made->getFill()->getSource(), nullptr);
    step(16);
    EXPECT_FLOAT_EQ(made->getFill()->getProgress(), 0.5f);
}

} // namespace
} // namespace gametest
