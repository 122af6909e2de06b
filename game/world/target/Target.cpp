/*
 * Turns an aim of one of several kinds (sprite, object, queue spot, grid cell, point, area) into a
 * position, a grid cell, an area or a Lua value. The static builders and fromLua fill the variant
 * m_aim; the "as" accessors give the thing back, or null when the target is of another kind or the
 * thing is gone. For a place, objects and queue spots are followed to the target they name, under
 * a shared depth limit. Lookups by name, cell or area go through the current level and find
 * nothing without one.
 */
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
#include "game/world/stations/Station.h"

#include <lua.hpp>

namespace
{

Grid* targetLevelGrid()
{
    iLevelServices* level = currentLevelServices();
    return level ? level->getLevelGrid() : nullptr;
}

GridNode* targetCellOf(const Tovan2::Point_t<float>& position)
{
    const Grid* grid = targetLevelGrid();
    return grid ? grid->nodeAt(position.x, position.y) : nullptr;
}

Area* areaOfNode(const GridNode* node)
{
    iLevelServices* level = currentLevelServices();
    // An area id of -1 marks a cell that belongs to no area.
    if (!node || !level || node->getAreaId() == -1)
        return nullptr;
    return level->getAreaById(node->getAreaId());
}

// An object's work target may name another object or a spot; a chain that comes back to itself
// would never end, so following stops at this depth with the empty target.
constexpr int MAX_FOLLOW_DEPTH = 16;
// One counter serves all the following methods, so a chain that passes from getGridNode into
// getPosition is still measured as a whole.
int followDepth = 0;

// Counts one step for the length of a scope, so that early returns lower the depth again. Steps 1
// to 16 pass; the 17th makes tooDeep true, which is where an object naming itself as work target
// stops.
class FollowGuard
{
public:
    FollowGuard() { ++followDepth; }
    ~FollowGuard() { --followDepth; }
    FollowGuard(const FollowGuard&) = delete;
    FollowGuard& operator=(const FollowGuard&) = delete;
    bool tooDeep() const { return followDepth > MAX_FOLLOW_DEPTH; }
};

// What an object or queue-spot target stands for: the object's own work target, or the target of
// the position the spot holds (empty while it holds none, and once the thing is gone).
Target followed(const Target& target)
{
    if (Object* object = target.asObject())
        return object->getWorkTarget();
    const QueueSpot* spot = target.asQueueSpot();
    // The shared pointer keeps the position alive while its target is copied out.
    const std::shared_ptr<QueuePosition> position = spot ? spot->getPosition() : nullptr;
    return position ? position->getTarget() : Target();
}

void pushValue(Tovan2::LuaState& host, const Tovan2::LuaVar& value)
{
    // A value without a host cannot be pushed; nil takes its place so that the caller still finds
    // one value on the stack.
    if (value.getHost())
        value.push();
    else
        lua_pushnil(host.getInterpreter());
}

} // namespace

Target::Target(const Tovan2::LuaVar& value) : m_aim(std::in_place_index<SPRITE>)
{
    fromLua(value);
}

Target Target::atPoint(const Tovan2::Point_t<float>& position)
{
    return Target(Aim(std::in_place_index<POINT>, position));
}

Target Target::ofSprite(SpriteExt* sprite)
{
    return Target(Aim(std::in_place_index<SPRITE>, sprite));
}

Target Target::ofObject(Object* object)
{
    return Target(Aim(std::in_place_index<OBJECT>, object));
}

Target Target::ofQueueSpot(QueueSpot* spot)
{
    std::weak_ptr<QueueSpot> held;
    // A null spot leaves the weak pointer empty: the target keeps its kind but is not valid.
    if (spot)
        held = spot->sharedAs<QueueSpot>();
    return Target(Aim(std::in_place_index<QUEUE_SPOT>, std::move(held)));
}

Target Target::ofGridNode(GridNode* node)
{
    Cell cell;
    if (Grid* grid = node ? node->getGrid() : nullptr)
    {
        cell.grid = grid;
        cell.column = node->getColumn();
        cell.row = node->getRow();
        // The cell is remembered by column, row and the grid's generation instead of by node
        // pointer, so that asGridNode can tell when the grid has changed since.
        cell.generation = grid->getGeneration();
    }
    return Target(Aim(std::in_place_index<GRID_NODE>, std::move(cell)));
}

Target Target::ofArea(Area* area)
{
    return Target(Aim(std::in_place_index<AREA>, area));
}

Target& Target::fromLua(const Tovan2::LuaVar& value)
{
    if (Tovan2::Interface* native = value.toInterface())
    {
        // Object is tested before SpriteExt because an Object is a SpriteExt too; the other way
        // round, each object would become a plain sprite target, and its work target would be
        // ignored.
        if (auto* area = dynamic_cast<Area*>(native))
            *this = ofArea(area);
        else if (auto* node = dynamic_cast<GridNode*>(native))
            *this = ofGridNode(node);
        else if (auto* object = dynamic_cast<Object*>(native))
            *this = ofObject(object);
        else if (auto* sprite = dynamic_cast<SpriteExt*>(native))
            *this = ofSprite(sprite);
        else if (auto* spot = dynamic_cast<QueueSpot*>(native))
            *this = ofQueueSpot(spot);
        else if (auto* position = dynamic_cast<QueuePosition*>(native))
            *this = position->getTarget();
        // A native of none of these kinds leaves the target as it was. A QueuePosition is not
        // remembered: its target is copied now, so later changes to the position do not show, as
        // they would through a queue spot.
        return *this;
    }
    *this = Target();
    if (value.isString())
    {
        iLevelServices* level = currentLevelServices();
        // The name is resolved once, now; the target then holds the sprite and not the name.
        SpriteExt* sprite = level ? level->findSpriteExt(value.toString()) : nullptr;
        if (auto* object = dynamic_cast<Object*>(sprite))
            *this = ofObject(object);
        else if (sprite)
            *this = ofSprite(sprite);
    }
    else if (value.isTable())
    {
        // Coordinates the table lacks stay 0: {x = 5} gives (5, 0), and an empty table still makes
        // a valid point.
        Tovan2::Point_t<float> point(0.0f, 0.0f);
        value.readPoint(point);
        *this = atPoint(point);
    }
    return *this;
}

bool Target::isValid() const
{
    // A point has nothing behind it that could vanish, so it is valid at any coordinates. An
    // object is valid while it lives, even if its work target is empty.
    return getKind() == POINT || getAimed() != nullptr;
}

Tovan2::Point_t<float> Target::getPoint() const
{
    const auto* point = std::get_if<POINT>(&m_aim);
    return point ? *point : Tovan2::Point_t<float>();
}

Tovan2::BaseObject* Target::getAimed() const
{
    if (SpriteExt* sprite = asSprite())
        return sprite;
    if (Object* object = asObject())
        return object;
    if (QueueSpot* spot = asQueueSpot())
        return spot;
    if (GridNode* node = asGridNode())
        return node;
    return asArea();
}

SpriteExt* Target::asSprite() const
{
    const auto* held = std::get_if<SPRITE>(&m_aim);
    return held ? held->peek() : nullptr;
}

Object* Target::asObject() const
{
    const auto* held = std::get_if<OBJECT>(&m_aim);
    return held ? held->peek() : nullptr;
}

QueueSpot* Target::asQueueSpot() const
{
    const auto* held = std::get_if<QUEUE_SPOT>(&m_aim);
    // Its owner keeps the spot alive past the call: the pointer lasts as long as the owner does.
    return held ? held->lock().get() : nullptr;
}

GridNode* Target::asGridNode() const
{
    const Cell* cell = std::get_if<GRID_NODE>(&m_aim);
    const Grid* grid = cell ? cell->grid.peek() : nullptr;
    // A cell stored at generation 3 gives null once the grid is at 4, even if that column and row
    // still exist.
    if (!grid || grid->getGeneration() != cell->generation)
        return nullptr;
    return grid->getNode(cell->column, cell->row);
}

Area* Target::asArea() const
{
    const auto* held = std::get_if<AREA>(&m_aim);
    return held ? held->peek() : nullptr;
}

Station* Target::asStation() const
{
    // Looks at the object itself and does not follow it: an object whose work target is a station
    // gives null.
    return dynamic_cast<Station*>(asObject());
}

Tovan2::Point_t<float> Target::getPosition() const
{
    switch (getKind())
    {
    case SPRITE:
    {
        SpriteExt* sprite = asSprite();
        return sprite ? Tovan2::Point_t<float>(sprite->getWorldX(), sprite->getWorldY())
                      : Tovan2::Point_t<float>();
    }
    case OBJECT:
    case QUEUE_SPOT:
    {
        // The guard lives until the return expression is evaluated, so the nested getPosition call
        // is counted. The result is the place of the work target, not the object's own.
        FollowGuard guard;
        return guard.tooDeep() ? Tovan2::Point_t<float>() : followed(*this).getPosition();
    }
    case GRID_NODE:
    {
        const GridNode* node = asGridNode();
        return node ? node->getGrid()->cellCorner(node->getColumn(), node->getRow())
                    : Tovan2::Point_t<float>();
    }
    case POINT:
        return getPoint();
    case AREA:
    {
        const Area* area = asArea();
        if (!area)
            return Tovan2::Point_t<float>();
        // The centre moves by the grid offset here but not in getGridNode: both as the game has them.
        Tovan2::Point_t<float> center = area->getCenter();
        if (const Grid* grid = targetLevelGrid())
        {
            // With an offset of 2 cells and a cell width of 32, a centre at x = 100 becomes 36.
            // Without a level grid the centre stays as it is.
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
    switch (getKind())
    {
    case SPRITE:
        // A sprite that is gone must be caught here: getPosition would answer with a default
        // point, and the cell there would pass for the sprite's.
        return asSprite() ? targetCellOf(getPosition()) : nullptr;
    case POINT:
        return targetCellOf(getPosition());
    case OBJECT:
    {
        if (!asObject())
            return nullptr;
        FollowGuard guard;
        // Goes through the position, unlike the queue spot below, which asks its target for the
        // cell directly. So for a work target that is an area, the cell is found from the centre
        // moved by the grid offset.
        return guard.tooDeep() ? nullptr : targetCellOf(followed(*this).getPosition());
    }
    case QUEUE_SPOT:
    {
        FollowGuard guard;
        return guard.tooDeep() ? nullptr : followed(*this).getGridNode();
    }
    case GRID_NODE:
        return asGridNode();
    case AREA:
    {
        const Area* area = asArea();
        return area ? targetCellOf(area->getCenter()) : nullptr;
    }
    default:
        return nullptr;
    }
}

Area* Target::getArea() const
{
    switch (getKind())
    {
    case OBJECT:
    case QUEUE_SPOT:
    {
        // Without this test a thing that is gone would be followed to the empty target, which the
        // NONE case below looks up by position.
        if (!isValid())
            return nullptr;
        FollowGuard guard;
        return guard.tooDeep() ? nullptr : followed(*this).getArea();
    }
    case GRID_NODE:
        return areaOfNode(asGridNode());
    case AREA:
        return asArea();
    case SPRITE:
        return asSprite() ? areaOfNode(targetCellOf(getPosition())) : nullptr;
    case NONE:
    case POINT:
        return areaOfNode(targetCellOf(getPosition()));
    default:
        return nullptr;
    }
}

void Target::pushToLua(Tovan2::LuaState& host) const
{
    lua_State* state = host.getInterpreter();
    // The only exit here that pushes nothing. Further down, a thing that is gone is pushed as nil,
    // so that the caller has a value to take off.
    if (!state || !lua_checkstack(state, 3))
        return;
    switch (getKind())
    {
    case SPRITE:
    case OBJECT:
    {
        // An object goes to Lua as its own table, not as its work target; only a queue spot is
        // followed.
        SpriteExt* sprite = asSprite();
        if (!sprite)
            sprite = asObject();
        if (sprite)
            pushValue(host, sprite->getLuaTable());
        else
            lua_pushnil(state);
        return;
    }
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
        if (GridNode* node = asGridNode())
            node->pushToLua(host);
        else
            lua_pushnil(state);
        return;
    case POINT:
        pushPoint(host, getPoint());
        return;
    case AREA:
        // Lua receives the centre as a point table, without the grid offset. Read back through
        // fromLua it becomes a point target and no longer names the area.
        if (const Area* area = asArea())
            pushPoint(host, area->getCenter());
        else
            lua_pushnil(state);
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
