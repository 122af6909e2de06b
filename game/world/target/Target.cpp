#include "game/world/target/Target.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "game/world/areas/Area.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/objects/Object.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/queue/QueueSpot.h"
#include "game/world/sprite/SpriteExt.h"

#include <lua.hpp>

namespace
{

iLevelServices* currentLevel()
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level && level->hasCurrentLevel() ? level : nullptr;
}

Grid* currentLevelGrid()
{
    iLevelServices* level = currentLevel();
    return level ? level->getLevelGrid() : nullptr;
}

GridNode* cellOf(const Tovan2::Point_t<float>& position)
{
    const Grid* grid = currentLevelGrid();
    return grid ? grid->nodeAt(position.x, position.y) : nullptr;
}

Area* areaOfNode(const GridNode* node)
{
    iLevelServices* level = currentLevel();
    if (!node || !level || node->getAreaId() == -1)
        return nullptr;
    return level->getAreaById(node->getAreaId());
}

// An object's work target may name another object or a spot; a chain that comes back to itself
// would never end, so following stops at this depth with the empty target.
constexpr int MAX_FOLLOW_DEPTH = 16;
int followDepth = 0;

class FollowGuard
{
public:
    FollowGuard() { ++followDepth; }
    ~FollowGuard() { --followDepth; }
    FollowGuard(const FollowGuard&) = delete;
    FollowGuard& operator=(const FollowGuard&) = delete;
    bool tooDeep() const { return followDepth > MAX_FOLLOW_DEPTH; }
};

// What a kind 2 or 3 target stands for: the object's own work target, or the target of the
// position the spot holds (empty while it holds none).
Target followed(const Target& target)
{
    if (target.type == Target::OBJECT)
        return static_cast<Object*>(target.pointer)->getWorkTarget();
    const std::shared_ptr<QueuePosition> position = static_cast<QueueSpot*>(target.pointer)->getPosition();
    return position ? position->getTarget() : Target();
}

bool isFollowed(const Target& target)
{
    return (target.type == Target::OBJECT || target.type == Target::QUEUE_SPOT) && target.pointer;
}

void pushValue(Tovan2::LuaState& host, const Tovan2::LuaVar& value)
{
    if (value.getHost())
        value.push();
    else
        lua_pushnil(host.getInterpreter());
}

} // namespace

Target::Target(const Tovan2::LuaVar& value) : type(SPRITE)
{
    fromLua(value);
}

Target Target::atPoint(const Tovan2::Point_t<float>& position)
{
    Target target;
    target.type = POINT;
    target.x = position.x;
    target.y = position.y;
    return target;
}

Target& Target::fromLua(const Tovan2::LuaVar& value)
{
    if (Tovan2::Interface* native = value.toInterface())
    {
        void* aimed = nullptr;
        int32_t kind = NONE;
        if (auto* area = dynamic_cast<Area*>(native))
            kind = AREA, aimed = area;
        else if (auto* node = dynamic_cast<GridNode*>(native))
            kind = GRID_NODE, aimed = node;
        else if (auto* object = dynamic_cast<Object*>(native))
            kind = OBJECT, aimed = object;
        else if (auto* sprite = dynamic_cast<SpriteExt*>(native))
            kind = SPRITE, aimed = sprite;
        else if (auto* spot = dynamic_cast<QueueSpot*>(native))
            kind = QUEUE_SPOT, aimed = spot;
        else if (auto* position = dynamic_cast<QueuePosition*>(native))
        {
            *this = position->getTarget();
            return *this;
        }
        else
            return *this;
        *this = Target();
        type = kind;
        pointer = aimed;
        return *this;
    }
    *this = Target();
    if (value.isString())
    {
        iLevelServices* level = currentLevel();
        SpriteExt* sprite = level ? level->findSpriteExt(value.toString()) : nullptr;
        if (auto* object = dynamic_cast<Object*>(sprite))
            type = OBJECT, pointer = object;
        else if (sprite)
            type = SPRITE, pointer = sprite;
    }
    else if (value.isTable())
    {
        Tovan2::Point_t<float> point(0.0f, 0.0f);
        value.readPoint(point);
        *this = atPoint(point);
    }
    return *this;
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
    if (!pointer && type != POINT)
        return Tovan2::Point_t<float>();
    switch (type)
    {
    case SPRITE:
    {
        auto* sprite = static_cast<SpriteExt*>(pointer);
        return Tovan2::Point_t<float>(sprite->getWorldX(), sprite->getWorldY());
    }
    case OBJECT:
    case QUEUE_SPOT:
    {
        FollowGuard guard;
        return guard.tooDeep() ? Tovan2::Point_t<float>() : followed(*this).getPosition();
    }
    case GRID_NODE:
    {
        const GridNode* node = static_cast<const GridNode*>(pointer);
        return node->getGrid() ? node->getGrid()->cellCorner(node->getColumn(), node->getRow())
                               : Tovan2::Point_t<float>();
    }
    case POINT:
        return Tovan2::Point_t<float>(x, y);
    case AREA:
    {
        // The centre moves by the grid offset here but not in getGridNode: both as the game has them.
        Tovan2::Point_t<float> center = static_cast<Area*>(pointer)->getCenter();
        if (const Grid* grid = currentLevelGrid())
        {
            center.x -= static_cast<float>(grid->getOffsetX()) * static_cast<float>(grid->getCellWidth());
            center.y -= static_cast<float>(grid->getOffsetY()) * static_cast<float>(grid->getCellHeight());
        }
        return center;
    }
    default:
        return Tovan2::Point_t<float>();
    }
}

GridNode* Target::getGridNode() const
{
    if (!pointer && type != POINT)
        return nullptr;
    switch (type)
    {
    case SPRITE:
    case POINT:
        return cellOf(getPosition());
    case OBJECT:
    {
        FollowGuard guard;
        return guard.tooDeep() ? nullptr : cellOf(followed(*this).getPosition());
    }
    case QUEUE_SPOT:
    {
        FollowGuard guard;
        return guard.tooDeep() ? nullptr : followed(*this).getGridNode();
    }
    case GRID_NODE:
        return static_cast<GridNode*>(pointer);
    case AREA:
        return cellOf(static_cast<Area*>(pointer)->getCenter());
    default:
        return nullptr;
    }
}

Area* Target::getArea() const
{
    if (isFollowed(*this))
    {
        FollowGuard guard;
        return guard.tooDeep() ? nullptr : followed(*this).getArea();
    }
    switch (type)
    {
    case GRID_NODE:
        return areaOfNode(static_cast<GridNode*>(pointer));
    case AREA:
        return static_cast<Area*>(pointer);
    case NONE:
    case SPRITE:
    case POINT:
        return areaOfNode(cellOf(getPosition()));
    default:
        return nullptr;
    }
}

void Target::pushToLua(Tovan2::LuaState& host) const
{
    lua_State* state = host.getInterpreter();
    if (!state || !lua_checkstack(state, 3))
        return;
    if (!pointer && type != POINT)
    {
        lua_pushnil(state);
        return;
    }
    switch (type)
    {
    case SPRITE:
        pushValue(host, static_cast<SpriteExt*>(pointer)->getLuaTable());
        return;
    case OBJECT:
        pushValue(host, static_cast<Object*>(pointer)->getLuaTable());
        return;
    case QUEUE_SPOT:
    {
        FollowGuard guard;
        if (guard.tooDeep())
            lua_pushnil(state);
        else
            followed(*this).pushToLua(host);
        return;
    }
    case GRID_NODE:
        static_cast<GridNode*>(pointer)->pushToLua(host);
        return;
    case POINT:
        pushPoint(host, Tovan2::Point_t<float>(x, y));
        return;
    case AREA:
        pushPoint(host, static_cast<Area*>(pointer)->getCenter());
        return;
    default:
        lua_pushnil(state);
        return;
    }
}

void Target::pushPoint(Tovan2::LuaState& host, const Tovan2::Point_t<float>& point)
{
    Tovan2::LuaVar table = Tovan2::LuaVar::newTable(&host);
    table.writePoint(point);
    pushValue(host, table);
}
