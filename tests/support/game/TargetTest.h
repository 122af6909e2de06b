#pragma once
// Fixture of the work-target and queue tests: the world objects' fixture with the queue classes
// registered and a walk grid of 32-unit cells lent to the level stand-in.
#include "game/world/grid/Grid.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/queue/QueueSpot.h"
#include "game/world/target/Target.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <lua.hpp>

#include <string>

namespace gametest
{

class TargetTest : public WorldObjectsTest
{
protected:
    static constexpr int CELL = 32;

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WorldObjectsTest::registerClasses(objectFactory);
        objectFactory.addFactory("Grid", Grid::createFactory());
        objectFactory.addSharedFactory("Queue", Queue::createFactory());
        objectFactory.addSharedFactory("QueueSpot", Queue::createSpotFactory());
        objectFactory.addSharedFactory("QueuePositiont", Queue::createPositionFactory());
    }

    void TearDown() override
    {
        level.grid = nullptr;
        level.sprites.clear();
        level.areas.clear();
        WorldObjectsTest::TearDown();
    }

    // An open grid of the size at the offset, the level's grid from now on.
    Grid* levelGrid(int width, int height, int offsetX = 0, int offsetY = 0)
    {
        Grid* grid = create<Grid>("{class = 'Grid', gridWidth = " + std::to_string(width) +
                                  ", gridHeight = " + std::to_string(height) +
                                  ", cellWidth = 32, cellHeight = 32, "
                                  "offset = {" +
                                  std::to_string(offsetX) + ", " + std::to_string(offsetY) + "}}");
        level.grid = grid;
        return grid;
    }

    // The target a native reader makes of the Lua expression.
    Target targetOf(const std::string& expression) { return Target(run("return " + expression)); }

    // The Lua value the target pushes, kept as the global "pushed"; the stack is checked.
    void pushAsGlobal(const Target& target)
    {
        const int before = lua_gettop(L);
        target.pushToLua(*host);
        ASSERT_EQ(lua_gettop(L), before + 1);
        lua_setglobal(L, "pushed");
    }
};

} // namespace gametest
