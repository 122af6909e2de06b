// The Lua class "Grid": its sizes, read only (the description sizes the grid), the cell test and
// the node of a cell; and the factory that makes grids by class name.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/world/grid/Grid.h"

#include <string>

namespace
{

// The node's name, which a script may hand back as a work target; nil outside the grid.
Tovan2::LuaVar nodeForLua(Grid* grid, int32_t column, int32_t row)
{
    Tovan2::LuaState* host = grid->getLuaTable().getHost();
    GridNode* node = grid->getNode(column, row);
    if (!host)
        return Tovan2::LuaVar();
    return node ? node->getLuaName(*host) : Tovan2::LuaVar(host);
}

} // namespace

void Grid::registerLuaClass(Tovan2::LuaState& host)
{
    using Tovan2::bindGetter;

    if (!Tovan2::hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    Tovan2::LuaVar gridClass = Tovan2::createCppClass(host, "Grid", "Sprite");
    if (!gridClass.isTable())
        return;
    bindGetter(gridClass, "getCount", "count", &Grid::getCount);
    bindGetter(gridClass, "getGridWidth", "gridWidth", &Grid::getGridWidth);
    bindGetter(gridClass, "getGridHeight", "gridHeight", &Grid::getGridHeight);
    bindGetter(gridClass, "getCellWidth", "cellWidth", &Grid::getCellWidth);
    bindGetter(gridClass, "getCellHeight", "cellHeight", &Grid::getCellHeight);
    for (const char* property : {"count", "gridWidth", "gridHeight", "cellWidth", "cellHeight"})
        Tovan2::bindInvalidSetter(gridClass, std::string(), property);
    Tovan2::bindMethod(gridClass, "isValid", &Grid::isValid);
    Tovan2::bindMethod(gridClass, "getNode", &nodeForLua);
}

std::shared_ptr<Tovan2::Factory> Grid::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Grid>>();
}
