// The level's layer stack: the standard set with its names, tags and named layers, and the stack
// built again or not at all.
#include "game/level/LevelLayers.h"
#include "game/level/FloaterLayer.h"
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
    // One row ties an index to its name and to the accessor that should return the same layer. The
    // pointer is null for the area and mini game layers, where no accessor is compared.
    struct Case
    {
        int index;
        const char* name;
        Layer* named;
    };
    const Case cases[] = {
        {0, "Game layer", made->layers().getGameLayer()},
        {1, "Area layer", nullptr},
        {2, "Grid layer", made->layers().getGridLayer()},
        {3, "GUI layer", made->layers().getGuiLayer()},
        {4, "Floater layer", made->layers().getFloaterLayer()},
        {5, "Drag layer", made->layers().getDragLayer()},
        {6, "System layer", made->layers().getSystemLayer()},
        {7, "Shop layer", made->layers().getShopLayer()},
        {8, "Balloon layer", made->layers().getBalloonLayer()},
        {9, "Mini game layer", nullptr},
        {10, "Top layer", made->layers().getTopLayer()},
    };
    ASSERT_EQ(made->layers().getLayerCount(), 11);
    // The child list is walked in step with the indices, so a layer added out of order fails at
    // its own row.
    Tovan2::GameNode* child = made->firstChild();
    for (const Case& c : cases)
    {
        Layer* layer = made->layers().getLayer(c.index);
        ASSERT_NE(layer, nullptr) << c.index;
        EXPECT_EQ(layer->getName(), c.name);
        EXPECT_EQ(layer->getTag(), c.index);
        // Layers are the level's children in index order, so a higher index draws on top.
        EXPECT_EQ(child, layer) << c.name;
        // If there are fewer children than layers, child stays null and the comparison fails
        // instead of the test crashing.
        child = child ? child->getSibling() : nullptr;
        if (c.named)
        {
            EXPECT_EQ(c.named, layer) << c.name;
        }
    }
    // The last valid index is 10, so 11 is the first one past the end. Both ends answer null
    // instead of reading outside the stack.
    EXPECT_EQ(made->layers().getLayer(11), nullptr);
    EXPECT_EQ(made->layers().getLayer(-1), nullptr);
}

TEST_F(LevelLayersTest, NoLayersForACountBelowOne)
{
    for (int count : {0, -3})
    {
        Level* made = makeStandardLevel();
        ASSERT_NE(made, nullptr);
        // Fetched before create, because afterwards the stack no longer hands it out. The old
        // layer is only marked obsolete, and no step runs here to purge it, so it can still be
        // asked.
        Layer* old = made->layers().getLayer(0);
        made->layers().create(count);
        EXPECT_EQ(made->layers().getLayerCount(), 0) << count;
        EXPECT_TRUE(old->isObsolete());
        const Layer* named[] = {made->layers().getGameLayer(),    made->layers().getGridLayer(),
                                made->layers().getGuiLayer(),     made->layers().getDragLayer(),
                                made->layers().getFloaterLayer(), made->layers().getSystemLayer(),
                                made->layers().getBalloonLayer(), made->layers().getShopLayer(),
                                made->layers().getTopLayer()};
        for (const Layer* layer : named)
            EXPECT_EQ(layer, nullptr) << count;
    }
}

TEST_F(LevelLayersTest, BuildingAgainReplacesTheFirstSet)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    // The smart pointer keeps the first game layer alive, so its obsolete flag can be read after
    // the stack has been replaced.
    Tovan2::SmartPtr<Layer> firstGame(made->layers().getGameLayer());
    made->layers().create(3);
    EXPECT_TRUE(firstGame->isObsolete());
    // Layers made by count get no roles: index 0 exists again, yet the game layer accessor returns
    // null. Code that needs named layers has to build the standard set.
    EXPECT_EQ(made->layers().getGameLayer(), nullptr);
    ASSERT_EQ(made->layers().getLayerCount(), 3);
    for (int index = 0; index < 3; ++index)
    {
        EXPECT_EQ(made->layers().getLayer(index)->getTag(), index);
        EXPECT_FALSE(made->layers().getLayer(index)->isObsolete());
    }
    // Until this step the node can still hold the 11 old layers next to the 3 new ones, so the
    // count of 3 below depends on the purge.
    step(10);
    // The purge took the old layers away; the new ones stay.
    int children = 0;
    for (Tovan2::GameNode* child = made->firstChild(); child; child = child->getSibling())
        ++children;
    EXPECT_EQ(children, 3);
}

// The stack needs no level: any node can own it, and roles outside the standard set are refused.
TEST_F(LevelLayersTest, StackOnAPlainNode)
{
    // The stack is built on a reference to this node. Declared first, the owner is destroyed last
    // and outlives the stack.
    Tovan2::SmartPtr<Tovan2::GameNode> owner(new Tovan2::GameNode());
    LevelLayers stack(*owner);
    stack.createStandard();
    ASSERT_EQ(stack.getLayerCount(), LevelLayers::STANDARD_LAYER_COUNT);
    EXPECT_EQ(owner->firstChild(), stack.getLayer(0));
    // The floater slot holds a layer of its own class. The game layer is checked as well, to show
    // that the class belongs to that slot and is not used for every layer.
    EXPECT_NE(dynamic_cast<FloaterLayer*>(stack.getFloaterLayer()), nullptr);
    EXPECT_EQ(dynamic_cast<FloaterLayer*>(stack.getLayer(LevelLayers::GAME_LAYER)), nullptr);
    // The area and mini game layers have no role of their own until one is given.
    EXPECT_EQ(stack.getRole(LevelLayers::AREA_LAYER), nullptr);
    Tovan2::SmartPtr<Layer> other(new Layer());
    // A role and a slot are separate. Giving the game role to another layer changes what
    // getGameLayer returns, while index 0 keeps the layer it was built with.
    stack.setRole(LevelLayers::GAME_LAYER, other);
    EXPECT_EQ(stack.getGameLayer(), other.get());
    EXPECT_NE(stack.getLayer(LevelLayers::GAME_LAYER), other.get());
    // STANDARD_LAYER_COUNT is one past the last role, so this call must be ignored. Reading role
    // -1 below must give null.
    stack.setRole(static_cast<LevelLayers::eLayer>(LevelLayers::STANDARD_LAYER_COUNT), other);
    EXPECT_EQ(stack.getRole(static_cast<LevelLayers::eLayer>(-1)), nullptr);
    // Taken before clear, which marks the layer obsolete but leaves it readable, so the raw
    // pointer can still be used for the check.
    Layer* first = stack.getLayer(0);
    stack.clear();
    EXPECT_TRUE(first->isObsolete());
    EXPECT_EQ(stack.getGameLayer(), nullptr);
    EXPECT_EQ(stack.getLayerCount(), 0);
}

TEST_F(LevelLayersTest, ScriptsReachThreeNamedLayers)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    // The layers are published under global names so that Lua can compare identity:
    // level.gameLayer must be the very same table, not a copy.
    publish("gameLayerTable", made->layers().getGameLayer());
    publish("dragLayerTable", made->layers().getDragLayer());
    publish("topLayerTable", made->layers().getTopLayer());
    EXPECT_TRUE(truth("level.gameLayer == gameLayerTable"));
    EXPECT_TRUE(truth("level.dragLayer == dragLayerTable"));
    EXPECT_TRUE(truth("level.topLayer == topLayerTable"));
    // Layers that exist natively but are not offered to scripts read as nil rather than raising an
    // error.
    EXPECT_TRUE(truth("level.gridLayer == nil and level.shopLayer == nil"));
    EXPECT_EQ(text("level.gameLayer.name"), "Game layer");
    EXPECT_TRUE(truth("getmetatable(level.gameLayer) == getClass('SpriteExt')"));
}

TEST_F(LevelLayersTest, ScriptsSeeNoLayersBeforeTheyAreMade)
{
    // makeLevel, unlike makeStandardLevel, leaves the layers unbuilt, so the script properties
    // have to cope with null layers.
    ASSERT_NE(makeLevel(), nullptr);
    EXPECT_TRUE(truth("level.gameLayer == nil and level.topLayer == nil"));
}

} // namespace
} // namespace gametest
