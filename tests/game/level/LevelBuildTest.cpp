// A whole level description as a shift's script leaves it: the level, its standard layers, the
// view, the objects and the areas built in the order the shift controller builds them.
#include "game/level/View.h"
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

using LevelBuildTest = LevelTest;

TEST_F(LevelBuildTest, ADescriptionBuildsTheWard)
{
    player->buy("bed", 1, 2);
    run("levelDesc = {class = 'Level', levelId = 21, layoutId = 2,\n"
        "  upgrades = {ups = {{ojectId = 'bed', levels = {{level = 0}, {level = 1}}},\n"
        "                     {ojectId = 'plant', levels = {{level = 0}, {level = 1}}}}},\n"
        "  view = {class = 'View', viewport = {0, 0, 800, 600}},\n"
        "  objects = {{class = 'Object', name = 'bed', x = 100, y = 100, width = 40, height = 40, clickable "
        "= true},\n"
        "             {class = 'Object', name = 'plant'},\n"
        "             {class = 'SpriteExt', name = 'rug'}},\n"
        "  areas = {{class = 'Area', name = 'ward', id = 1, areas = {{0, 0, 400, 300}}},\n"
        "           {class = 'Area', name = 'hall', id = 2, areas = {{400, 0, 400, 300}}}}}");
    Level* made = makeLevel("levelDesc");
    ASSERT_NE(made, nullptr);
    made->createStandardLayers();
    made->presentation().setBounds({0, 0, 1600, 1200});
    View* view = made->presentation().createView(made->getLuaTable()["view"]);
    ASSERT_NE(view, nullptr);
    view->addNode(made->layers().getGameLayer());
    made->addObjects(made->getLuaTable()["objects"]);
    made->areas().createAreas(made->getLuaTable()["areas"]);

    EXPECT_EQ(made->layers().getLayerCount(), Level::STANDARD_LAYER_COUNT);
    EXPECT_EQ(made->getLevelId(), 21);
    EXPECT_NE(made->objects().findObject("bed"), nullptr);
    // The plant's level 0 waits to be bought.
    EXPECT_EQ(made->objects().findSpriteExt("plant"), nullptr);
    EXPECT_NE(made->objects().findSpriteExt("rug"), nullptr);
    EXPECT_EQ(made->areas().getAreaCount(), 2);
    EXPECT_EQ(made->areas().findAreaByName("hall"), made->areas().getAreaById(2));
    view->setCenter(800, 600);
    EXPECT_FLOAT_EQ(made->layers().getGameLayer()->getX(), -400);
    // The bed moved with the game layer: the pointer finds it where it is shown now.
    moveTo(made, 105 - 400, 105 - 300);
    EXPECT_EQ(made->selection().getHoveredObject(), made->objects().findObject("bed"));
}

} // namespace
} // namespace gametest
