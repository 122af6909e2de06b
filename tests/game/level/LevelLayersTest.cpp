// The level's layer stack: the standard set with its names, tags and named layers, and the stack
// built again or not at all.
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

using LevelLayersTest = LevelTest;

TEST_F(LevelLayersTest, StandardSetNamesTagsAndReferences)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    struct Case
    {
        int index;
        const char* name;
        Layer* named;
    };
    const Case cases[] = {
        {0, "Game layer", made->getGameLayer()},       {1, "Area layer", nullptr},
        {2, "Grid layer", made->getGridLayer()},       {3, "GUI layer", made->getGuiLayer()},
        {4, "Floater layer", made->getFloaterLayer()}, {5, "Drag layer", made->getDragLayer()},
        {6, "System layer", made->getSystemLayer()},   {7, "Shop layer", made->getShopLayer()},
        {8, "Balloon layer", made->getBalloonLayer()}, {9, "Mini game layer", nullptr},
        {10, "Top layer", made->getTopLayer()},
    };
    ASSERT_EQ(made->getLayerCount(), 11);
    Tovan2::GameNode* child = made->firstChild();
    for (const Case& c : cases)
    {
        Layer* layer = made->getLayer(c.index);
        ASSERT_NE(layer, nullptr) << c.index;
        EXPECT_EQ(layer->getName(), c.name);
        EXPECT_EQ(layer->getTag(), c.index);
        // Layers are the level's children in index order, so a higher index draws on top.
        EXPECT_EQ(child, layer) << c.name;
        child = child ? child->getSibling() : nullptr;
        if (c.named)
        {
            EXPECT_EQ(c.named, layer) << c.name;
        }
    }
    EXPECT_EQ(made->getLayer(11), nullptr);
    EXPECT_EQ(made->getLayer(-1), nullptr);
}

TEST_F(LevelLayersTest, NoLayersForACountBelowOne)
{
    for (int count : {0, -3})
    {
        Level* made = makeStandardLevel();
        ASSERT_NE(made, nullptr);
        Layer* old = made->getLayer(0);
        made->createLayers(count);
        EXPECT_EQ(made->getLayerCount(), 0) << count;
        EXPECT_TRUE(old->isObsolete());
        const Layer* named[] = {made->getGameLayer(),    made->getGridLayer(),    made->getGuiLayer(),
                                made->getDragLayer(),    made->getFloaterLayer(), made->getSystemLayer(),
                                made->getBalloonLayer(), made->getShopLayer(),    made->getTopLayer()};
        for (const Layer* layer : named)
            EXPECT_EQ(layer, nullptr) << count;
    }
}

TEST_F(LevelLayersTest, BuildingAgainReplacesTheFirstSet)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    Tovan2::SmartPtr<Layer> firstGame(made->getGameLayer());
    made->createLayers(3);
    EXPECT_TRUE(firstGame->isObsolete());
    EXPECT_EQ(made->getGameLayer(), nullptr);
    ASSERT_EQ(made->getLayerCount(), 3);
    for (int index = 0; index < 3; ++index)
    {
        EXPECT_EQ(made->getLayer(index)->getTag(), index);
        EXPECT_FALSE(made->getLayer(index)->isObsolete());
    }
    step(10);
    // The purge took the old layers away; the new ones stay.
    int children = 0;
    for (Tovan2::GameNode* child = made->firstChild(); child; child = child->getSibling())
        ++children;
    EXPECT_EQ(children, 3);
}

TEST_F(LevelLayersTest, ScriptsReachThreeNamedLayers)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    publish("gameLayerTable", made->getGameLayer());
    publish("dragLayerTable", made->getDragLayer());
    publish("topLayerTable", made->getTopLayer());
    EXPECT_TRUE(truth("level.gameLayer == gameLayerTable"));
    EXPECT_TRUE(truth("level.dragLayer == dragLayerTable"));
    EXPECT_TRUE(truth("level.topLayer == topLayerTable"));
    EXPECT_TRUE(truth("level.gridLayer == nil and level.shopLayer == nil"));
    EXPECT_EQ(text("level.gameLayer.name"), "Game layer");
    EXPECT_TRUE(truth("getmetatable(level.gameLayer) == getClass('SpriteExt')"));
}

TEST_F(LevelLayersTest, ScriptsSeeNoLayersBeforeTheyAreMade)
{
    ASSERT_NE(makeLevel(), nullptr);
    EXPECT_TRUE(truth("level.gameLayer == nil and level.topLayer == nil"));
}

} // namespace
} // namespace gametest
