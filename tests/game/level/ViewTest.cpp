// The level's camera: centring moves the world layers so that the point shows in the middle of the
// viewport, never showing anything outside the level's bounds.
#include "game/level/View.h"
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

// Each test calls makeView for a fresh level whose view moves the game layer, centres the view on
// a world point, and reads the result from the layer's position rather than from the view. On each
// axis the position is half the viewport minus the point times the layer's scale, held between
// limits taken from the level's bounds. Tests change bounds or scale after the view exists to
// prove that both are read when centring.
class ViewTest : public LevelTest
{
protected:
    // A standard level with an 800 × 600 viewport at (0, 0) moving the game layer.
    View* makeView(const Tovan2::Rectangle_t<float>& bounds, float scale = 1.0f)
    {
        made = makeStandardLevel();
        // Callers assert on the returned view, so a level that could not be made ends the test
        // there instead of crashing here.
        if (!made)
            return nullptr;
        made->presentation().setBounds(bounds);
        made->layers().getGameLayer()->setScale(scale);
        View* view =
            made->presentation().createView(run("return {class = 'View', viewport = {0, 0, 800, 600}}"));
        if (view)
            view->addNode(made->layers().getGameLayer());
        return view;
    }

    // Null until makeView runs, and replaced by each further call; layers must be fetched through
    // it anew after every makeView.
    Level* made = nullptr;
};

TEST_F(ViewTest, ReadsItsViewportFromTheDescription)
{
    View* view = makeView({0, 0, 1600, 1200});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewport(), (Tovan2::Rectangle_t<float>(0, 0, 800, 600)));
    EXPECT_EQ(made->presentation().getView(), view);
    // The view joins no layer.
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(ViewTest, CentringMovesTheNodesWithinTheBounds)
{
    struct Case
    {
        Tovan2::Rectangle_t<float> bounds;
        float scale;
        float x, y;
        float expectedX, expectedY;
    };
    // With scale 1 the first row gives 400 - 800 = -400 and 300 - 600 = -300. The lower limit is
    // the viewport's size minus the scaled far edge, as in 800 - 1600 = -800, and the upper one is
    // the negated near edge. With 400 × 300 bounds the lower limit, 800 - 400 = 400, exceeds the
    // upper one, 0, so the order of clamping decides the result.
    const Case cases[] = {
        {{0, 0, 1600, 1200}, 1, 800, 600, -400, -300},
        {{0, 0, 1600, 1200}, 1, 0, 0, 0, 0},
        {{0, 0, 1600, 1200}, 1, 1600, 1200, -800, -600},
        {{0, 0, 1600, 1200}, 1, 5000, -5000, -800, 0},
        // Bounds smaller than the viewport: far right or below gives the lower limits, far left
        // or above the upper ones.
        {{0, 0, 400, 300}, 1, 5000, 5000, 400, 300},
        {{0, 0, 400, 300}, 1, -5000, -5000, 0, 0},
        {{100, 50, 400, 300}, 1, -5000, -5000, -100, -50},
        // Twice the scale shows half the world; the limits scale with it.
        {{0, 0, 1600, 1200}, 2, 800, 600, -1200, -900},
        {{0, 0, 1600, 1200}, 2, 1600, 1200, -2400, -1800},
    };
    for (const Case& c : cases)
    {
        View* view = makeView(c.bounds, c.scale);
        ASSERT_NE(view, nullptr);
        view->setCenter(c.x, c.y);
        EXPECT_FLOAT_EQ(made->layers().getGameLayer()->getX(), c.expectedX)
            << c.x << ", " << c.y << " scale " << c.scale;
        EXPECT_FLOAT_EQ(made->layers().getGameLayer()->getY(), c.expectedY)
            << c.x << ", " << c.y << " scale " << c.scale;
    }
}

// At x scale 2 the layer would go to 400 - 3200 = -2800 and stops at 800 - 3200 = -2400; y, still
// at scale 1, stops at 600 - 1200 = -600. The centre converts back per axis: (400 + 2400) / 2 =
// 1400 and 300 + 600 = 900.
TEST_F(ViewTest, EachAxisTakesItsOwnScale)
{
    View* view = makeView({0, 0, 1600, 1200});
    ASSERT_NE(view, nullptr);
    made->layers().getGameLayer()->setScaleX(2.0f);
    view->setCenter(1600, 1200);
    EXPECT_FLOAT_EQ(made->layers().getGameLayer()->getX(), -2400);
    EXPECT_FLOAT_EQ(made->layers().getGameLayer()->getY(), -600);
    EXPECT_EQ(view->getCenter(), (Tovan2::Point_t<float>(1400, 900)));
}

TEST_F(ViewTest, TheBoundsAreReadAtEveryCentring)
{
    View* view = makeView({0, 0, 1600, 1200});
    ASSERT_NE(view, nullptr);
    view->setCenter(1600, 1200);
    // Shrinking the bounds moves the limits to 800 - 1000 and 600 - 800, both -200. Limits kept
    // from the first centring would leave the layer at -800, -600.
    made->presentation().setBounds({0, 0, 1000, 800});
    view->setCenter(1600, 1200);
    EXPECT_FLOAT_EQ(made->layers().getGameLayer()->getX(), -200);
    EXPECT_FLOAT_EQ(made->layers().getGameLayer()->getY(), -200);
}

// getCenter gives the point really shown, not the one asked for: it stays half a viewport, 400 and
// 300, inside each edge of the bounds.
TEST_F(ViewTest, TheCentreIsKeptClamped)
{
    View* view = makeView({0, 0, 1600, 1200});
    ASSERT_NE(view, nullptr);
    view->setCenter(0, 0);
    EXPECT_EQ(view->getCenter(), (Tovan2::Point_t<float>(400, 300)));
    view->setCenter(900, 700);
    EXPECT_EQ(view->getCenter(), (Tovan2::Point_t<float>(900, 700)));
    view->setCenter(2000, 2000);
    EXPECT_EQ(view->getCenter(), (Tovan2::Point_t<float>(1200, 900)));
}

TEST_F(ViewTest, EveryNodeMovesAndAGoneNodeIsSkipped)
{
    View* view = makeView({0, 0, 1600, 1200});
    ASSERT_NE(view, nullptr);
    view->addNode(made->layers().getLayer(Level::AREA_LAYER));
    {
        // The test's own reference ends with this block, before the centring, so the list of nodes
        // must cope with one that has been destroyed.
        Tovan2::SmartPtr<Tovan2::GameNode> passing(new Tovan2::GameNode("passing"));
        view->addNode(passing.get());
    }
    view->setCenter(800, 600);
    EXPECT_FLOAT_EQ(made->layers().getLayer(Level::AREA_LAYER)->getX(), -400);
    EXPECT_FLOAT_EQ(made->layers().getLayer(Level::AREA_LAYER)->getY(), -300);
}

TEST_F(ViewTest, TheLevelDescriptionCentresAViewThatExists)
{
    View* view = makeView({0, 0, 1600, 1200});
    ASSERT_NE(view, nullptr);
    // Leaves the layer at -800, -600, so the zeros below can come only from set().
    view->setCenter(1600, 1200);
    made->set(run("return {}"));
    EXPECT_FLOAT_EQ(made->layers().getGameLayer()->getX(), 0);
    EXPECT_FLOAT_EQ(made->layers().getGameLayer()->getY(), 0);
}

TEST_F(ViewTest, ADescriptionOfAnotherClassLeavesNoView)
{
    View* view = makeView({0, 0, 1600, 1200});
    ASSERT_NE(view, nullptr);
    // A failed createView also clears the view made before, so the old pointer is not used after
    // this call.
    EXPECT_EQ(made->presentation().createView(run("return {class = 'GameNode'}")), nullptr);
    EXPECT_EQ(made->presentation().getView(), nullptr);
}

TEST_F(ViewTest, ScriptsSeeTheViewClass)
{
    View* view = makeView({0, 0, 1600, 1200});
    ASSERT_NE(view, nullptr);
    publish("view", view);
    EXPECT_TRUE(truth("getmetatable(view) == getClass('View')"));
    EXPECT_TRUE(truth("getClass('View').__base == getClass('GameNode')"));
}

} // namespace
} // namespace gametest
