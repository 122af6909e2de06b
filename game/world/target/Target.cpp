#include "game/world/target/Target.h"

#include "engine/core/context/Services.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"

namespace
{

Grid* currentLevelGrid()
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level && level->hasCurrentLevel() ? level->getLevelGrid() : nullptr;
}

} // namespace

Target Target::atPoint(const Tovan2::Point_t<float>& position)
{
    Target target;
    target.type = POINT;
    target.x = position.x;
    target.y = position.y;
    return target;
}

bool Target::isValid() const
{
    switch (type)
    {
    case POINT:
        return true;
    case SPRITE:
    case OBJECT:
    case QUEUE_SPOT:
    case GRID_NODE:
    case AREA:
        return pointer != nullptr;
    default:
        return false;
    }
}

Tovan2::Point_t<float> Target::getPosition() const
{
    switch (type)
    {
    case POINT:
        return Tovan2::Point_t<float>(x, y);
    case GRID_NODE:
    {
        const GridNode* node = static_cast<const GridNode*>(pointer);
        if (node && node->getGrid())
            return node->getGrid()->cellCorner(node->getColumn(), node->getRow());
        return Tovan2::Point_t<float>();
    }
    default:
        return Tovan2::Point_t<float>();
    }
}

GridNode* Target::getGridNode() const
{
    switch (type)
    {
    case GRID_NODE:
        return static_cast<GridNode*>(pointer);
    case POINT:
    {
        const Grid* grid = currentLevelGrid();
        return grid ? grid->nodeAt(x, y) : nullptr;
    }
    default:
        return nullptr;
    }
}
