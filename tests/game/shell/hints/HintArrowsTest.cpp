/*
 * Checks where the hint manager puts its arrows, how they move and when they go. The tests place
 * arrows through placeArrow, run frames by hand, then read the sprite's position and scale or ask
 * the manager which arrows it still keeps. The manager's list and the sprite end separately: an
 * animated removal takes the name off the list at once, while the sprite shrinks for some frames
 * before it is obsolete. Where a test looks at a sprite after its removal, it holds a smart
 * pointer to it.
 */
#include "tests/game/shell/hints/HintTest.h"

#include <cmath>
#include <string>

namespace
{

using namespace hinttest;

class HintArrowsTest : public HintTest
{
protected:
    // The anchor decides where the image's corner lies relative to the sprite's origin, and that
    // is what the hint point is measured from.
    SpriteExt* parentSprite(float width, float height, int anchor)
    {
        auto* sprite = new SpriteExt("desk");
        gameLayer->addChild(sprite);
        sprite->setSize(width, height);
        sprite->setAnchor(anchor);
        return sprite;
    }
};

TEST_F(HintArrowsTest, AnArrowAtNoOffsetStandsAtTheParentsHintPointFromItsImageCorner)
{
    struct Case
    {
        float width;
        float height;
        int anchor;
        float x;
        float y;
    };
    // The point is half the width across and 20 down from the image's top-left corner, with halves
    // cut to whole numbers. At 41 by 60 the top-left anchor gives (20, 20); the bottom anchor puts
    // the corner at (-20, -60), so the point is (0, -40). At 80 by 10, centred, the corner is
    // (-40, -5) and the point (0, 15), below the image itself.
    const Case cases[] = {
        {41.0f, 60.0f, Tovan2::AnchorPoint::TopLeft, 20.0f, 20.0f},
        {41.0f, 60.0f, Tovan2::AnchorPoint::Bottom, 0.0f, -40.0f},
        {80.0f, 10.0f, Tovan2::AnchorPoint::Center, 0.0f, 15.0f},
    };
    for (const Case& c : cases)
    {
        SpriteExt* parent = parentSprite(c.width, c.height, c.anchor);
        SpriteExt* arrow = manager->placeArrow(HintManager::ArrowDown, "here", parent, 0.0f, 0.0f);
        ASSERT_NE(arrow, nullptr);
        EXPECT_FLOAT_EQ(arrow->getX(), c.x);
        EXPECT_FLOAT_EQ(arrow->getY(), c.y);
        EXPECT_EQ(parent->lastChild(), arrow);
    }
    // A parent that is no world sprite takes the point as given.
    Tovan2::SmartPtr<Tovan2::GameNode> plain(new Tovan2::GameNode());
    SpriteExt* arrow = manager->placeArrow(HintManager::ArrowDown, "plain", plain.get(), 0.0f, 0.0f);
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->getX(), 0.0f);
    EXPECT_FLOAT_EQ(arrow->getY(), 0.0f);
}

TEST_F(HintArrowsTest, ArrowsBobAlongTheirOwnAxisAndPopIn)
{
    struct Case
    {
        int type;
        float dx;
        float dy;
    };
    // A quarter of the 600 ms swing: cos is 0 and sin is 1.
    const Case cases[] = {
        {HintManager::ArrowUp, 0.0f, 40.0f},
        {HintManager::ArrowDown, 0.0f, 40.0f},
        {HintManager::ArrowLeft, 0.0f, 0.0f},
        {HintManager::ArrowRight, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        SpriteExt* arrow = manager->placeArrow(c.type, "bob", nullptr, 100.0f, 200.0f);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getDefaultSection(), "default");
        EXPECT_EQ(arrow->getDefaultFrameTime(), 42);
        // This comparison, like the one for the half swing below, relies on the order of the type
        // constants: up and down come before left and right.
        EXPECT_EQ(arrow->getBaseAnimation(),
                  c.type <= HintManager::ArrowDown ? "HINT_ARROW_VER" : "HINT_ARROW_HOR");
        // After 150 of 600 ms a vertical arrow, following the sine, is at its full 40, while a
        // horizontal one, following the cosine, passes through its base point.
        frame(150);
        EXPECT_NEAR(arrow->getX(), 100.0f + c.dx, 0.01f);
        EXPECT_NEAR(arrow->getY(), 200.0f + c.dy, 0.01f);
        // Still squashing and stretching as it pops in.
        EXPECT_GT(std::fabs(arrow->getScaleX() - 1.0f), 0.05f);
        frame(150);
        // Half a swing: the horizontal ones are 40 to the left.
        const float horizontal = c.type >= HintManager::ArrowLeft ? -40.0f : 0.0f;
        // At 300 ms the sine is back at 0 and the cosine is at -1, so only the horizontal arrows
        // are off their base.
        EXPECT_NEAR(arrow->getX(), 100.0f + horizontal, 0.01f);
        // This completes the 600 ms; the pop must be over by then and leave the scale at exactly
        // 1.
        frame(300);
        EXPECT_FLOAT_EQ(arrow->getScaleX(), 1.0f);
        manager->removeArrows("bob", false);
    }
}

TEST_F(HintArrowsTest, RemovalIsByExactNameOrEverythingAndAnimatedArrowsPopOut)
{
    manager->placeArrow(HintManager::ArrowDown, "a", nullptr, 0.0f, 0.0f);
    SpriteExt* b = manager->placeArrow(HintManager::ArrowDown, "b", nullptr, 0.0f, 0.0f);
    // This name contains both others, so a removal that matched parts of names would take it along
    // with "b".
    manager->placeArrow(HintManager::ArrowDown, "ab", nullptr, 0.0f, 0.0f);
    EXPECT_FALSE(manager->hasArrow(""));
    EXPECT_TRUE(manager->hasArrow("ab"));

    // The pointer keeps the sprite readable after the manager and the scene have let go of it.
    Tovan2::SmartPtr<SpriteExt> watched(b);
    manager->removeArrows("b", true);
    // The name is gone at once, although the sprite is still shrinking.
    EXPECT_FALSE(manager->hasArrow("b"));
    EXPECT_TRUE(manager->hasArrow("a"));
    EXPECT_TRUE(manager->hasArrow("ab"));
    // It shrinks away first, then leaves.
    EXPECT_FALSE(watched->isObsolete());
    frame(500);
    EXPECT_TRUE(watched->isObsolete());

    manager->removeArrows("", false);
    EXPECT_EQ(manager->getArrowCount(), 0);
}

TEST_F(HintArrowsTest, WithoutParentAndLevelNoArrowIsPlaced)
{
    // An arrow without a parent goes to the level, so with the level released there is nowhere to
    // put it. The fixture's pointer is cleared as well, because it would name a level that is
    // gone.
    levels.releaseCurrent();
    level = nullptr;
    EXPECT_EQ(manager->placeArrow(HintManager::ArrowDown, "none", nullptr, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(manager->getArrowCount(), 0);
}

TEST_F(HintArrowsTest, ClosingAHintTakesTheArrowsAwayUnlessAnEntertainmentArrowStands)
{
    for (const char* kept : {"", "entertaining_arrow_1", "entertaining_arrow_2"})
    {
        SCOPED_TRACE(kept);
        manager->removeArrows("", false);
        manager->placeArrow(HintManager::ArrowDown, "x", nullptr, 0.0f, 0.0f);
        if (*kept)
            manager->placeArrow(HintManager::ArrowDown, kept, nullptr, 0.0f, 0.0f);
        // The hint is forced so that it opens whatever state the level is in.
        DialogHint* hint = manager->showHint(7, false, nullptr, 300.0f, 200.0f, true, 0, true);
        ASSERT_NE(hint, nullptr);
        click(hint->getOkButton());
        frame(16);
        frame(16);
        // With an entertainment arrow standing, "x" must survive the closing as well, not just the
        // entertainment arrow itself.
        EXPECT_EQ(manager->hasArrow("x"), *kept != '\0');
        // A new player has no hints recorded as seen; a seen hint stays closed even when forced,
        // which would spoil the next pass.
        players->deletePlayer("Ann");
        addPlayers({"Ann"});
    }
}

TEST_F(HintArrowsTest, TheManagersEndTakesEveryArrowAwayAtOnce)
{
    Tovan2::SmartPtr<SpriteExt> arrow(manager->placeArrow(HintManager::ArrowDown, "a", nullptr, 0.0f, 0.0f));
    installedHints.reset();
    manager.reset();
    EXPECT_TRUE(arrow->isObsolete());
}

} // namespace
