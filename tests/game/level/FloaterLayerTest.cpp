// The floater layer: a node added over others is pushed up (its first collision in the lower half
// of the window) or down (in the upper half) until it overlaps none, in at most 12 moves; and the
// level makes its floater layer of this kind.
#include "game/level/FloaterLayer.h"
#include "engine/scene/sprite/Sprite.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestSounds.h"

namespace gametest
{
namespace
{

class FloaterLayerTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        layer = keep(new FloaterLayer());
        root->addChild(layer);
    }

    // A box of the size at (x, y), its top-left corner there.
    Tovan2::Sprite* box(float x, float y, float width, float height)
    {
        return keep(new Tovan2::Sprite(x, y, width, height));
    }

    Tovan2::Sprite* add(float x, float y, float width, float height)
    {
        Tovan2::Sprite* made = box(x, y, width, height);
        layer->addChild(made);
        return made;
    }

    // The window is 800 × 600: its lower half starts below y = 300.
    TestSounds sounds{resources};
    FloaterLayer* layer = nullptr;
};

TEST_F(FloaterLayerTest, ASecondFloaterEscapesAwayFromTheMiddleOfTheWindow)
{
    struct Case
    {
        const char* where;
        float y;
        float secondHeight;
        float expectedY;
        int tag;
    } cases[] = {
        // Lower half: above the first, its bottom on the first's top.
        {"lower", 400.0f, 20.0f, 380.0f, 1},
        {"lower, taller", 400.0f, 30.0f, 370.0f, 1},
        // Upper half: below the first, its top on the first's bottom.
        {"upper", 100.0f, 20.0f, 120.0f, 2},
        {"upper, taller", 100.0f, 30.0f, 120.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        Tovan2::Sprite* first = add(50.0f, c.y, 40.0f, 20.0f);
        Tovan2::Sprite* second = add(60.0f, c.y, 40.0f, c.secondHeight);
        EXPECT_FLOAT_EQ(first->getY(), c.y);
        EXPECT_FLOAT_EQ(second->getY(), c.expectedY);
        EXPECT_FLOAT_EQ(second->getX(), 60.0f);
        EXPECT_EQ(second->getTag(), c.tag);
        first->setObsolete(true);
        second->setObsolete(true);
        step(0);
    }
}

TEST_F(FloaterLayerTest, TheEscapeRuleHoldsWhenTheTopsDiffer)
{
    // The new one starts 5 px below the old one's top, and is taller: it still ends touching it.
    Tovan2::Sprite* low = add(0.0f, 400.0f, 40.0f, 20.0f);
    Tovan2::Sprite* up = add(0.0f, 405.0f, 40.0f, 30.0f);
    EXPECT_FLOAT_EQ(up->getY() + 30.0f, low->getY());
    Tovan2::Sprite* high = add(200.0f, 100.0f, 40.0f, 20.0f);
    Tovan2::Sprite* down = add(200.0f, 95.0f, 40.0f, 10.0f);
    EXPECT_FLOAT_EQ(down->getY(), high->getY() + 20.0f);
}

TEST_F(FloaterLayerTest, AFloaterKeepsEscapingTheWayItFirstWent)
{
    // A column above the first: each newcomer climbs past all of them.
    add(0.0f, 400.0f, 40.0f, 20.0f);
    add(0.0f, 380.0f, 40.0f, 20.0f);
    add(0.0f, 360.0f, 40.0f, 20.0f);
    Tovan2::Sprite* newcomer = add(10.0f, 400.0f, 40.0f, 20.0f);
    EXPECT_FLOAT_EQ(newcomer->getY(), 340.0f);
    EXPECT_EQ(newcomer->getTag(), 1);
    // Once going up it keeps going up, even past a node in the upper half.
    add(100.0f, 280.0f, 40.0f, 20.0f);
    Tovan2::Sprite* climber = box(100.0f, 290.0f, 40.0f, 20.0f);
    climber->setTag(1);
    layer->addChild(climber);
    EXPECT_LE(climber->getY() + 20.0f, 280.0f);
}

TEST_F(FloaterLayerTest, NoMoreThanTwelveMovesForOneFloater)
{
    // Fourteen boxes stacked upwards from 500: a newcomer at the bottom climbs twelve of them.
    for (int i = 0; i < 14; ++i)
        add(0.0f, 500.0f - 20.0f * i, 40.0f, 20.0f);
    Tovan2::Sprite* newcomer = add(0.0f, 500.0f, 40.0f, 20.0f);
    EXPECT_FLOAT_EQ(newcomer->getY(), 500.0f - 20.0f * FloaterLayer::MAX_RESOLVE_STEPS);
}

TEST_F(FloaterLayerTest, TouchingOrAreaLessBoxesDoNotPush)
{
    struct Case
    {
        const char* what;
        float x, y, width, height;
    } cases[] = {
        {"touching below", 0.0f, 420.0f, 40.0f, 20.0f},
        {"touching above", 0.0f, 380.0f, 40.0f, 20.0f},
        {"touching right", 40.0f, 400.0f, 40.0f, 20.0f},
        {"apart", 300.0f, 100.0f, 40.0f, 20.0f},
    };
    add(0.0f, 400.0f, 40.0f, 20.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tovan2::Sprite* made = add(c.x, c.y, c.width, c.height);
        EXPECT_FLOAT_EQ(made->getY(), c.y);
        EXPECT_EQ(made->getTag(), 0);
        made->setObsolete(true);
        step(0);
    }
    // Boxes without width or height never push a newcomer.
    add(200.0f, 400.0f, 0.0f, 50.0f);
    add(200.0f, 400.0f, 50.0f, 0.0f);
    Tovan2::Sprite* newcomer = add(190.0f, 390.0f, 40.0f, 20.0f);
    EXPECT_FLOAT_EQ(newcomer->getY(), 390.0f);
}

TEST_F(FloaterLayerTest, AnIconFloatersBoxCoversItsChildren)
{
    // A container without size whose child lies over the first box.
    add(0.0f, 400.0f, 40.0f, 20.0f);
    Tovan2::Sprite* container = box(5.0f, 405.0f, 0.0f, 0.0f);
    container->addChild(box(0.0f, 0.0f, 30.0f, 10.0f));
    layer->addChild(container);
    EXPECT_FLOAT_EQ(container->getY(), 390.0f);
}

using LevelFloaterLayerTest = LevelTest;

TEST_F(LevelFloaterLayerTest, TheLevelsFloaterLayerPushesFloatersApart)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<FloaterLayer*>(made->layers().getFloaterLayer()), nullptr);
    EXPECT_EQ(made->layers().getFloaterLayer(), made->layers().getLayer(Level::FLOATER_LAYER));
    EXPECT_EQ(dynamic_cast<FloaterLayer*>(made->layers().getGameLayer()), nullptr);
}

} // namespace
} // namespace gametest
