#pragma once
// Where an actor works or walks to: nowhere, a world sprite, an object, a queue spot, a grid node,
// a point or an area. Copied by value. A target names its thing weakly, so any holder may keep it
// past the thing's end: from then on the target is not valid, reads position (0, 0), no grid node
// and no area, and pushes nil. Positions, grid nodes and areas are read from the current level.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>

namespace Tovan2
{
class BaseObject;
class LuaState;
class LuaVar;
} // namespace Tovan2

class Area;
class Grid;
class GridNode;
class Object;
class QueueSpot;
class SpriteExt;
class Station;

class Target
{
public:
    enum Kind : int32_t
    {
        NONE = 0,
        SPRITE = 1,
        OBJECT = 2,
        QUEUE_SPOT = 3,
        GRID_NODE = 4,
        POINT = 5,
        AREA = 6,
    };

    // The empty target: kind none.
    Target() = default;
    // What native readers make of a script's argument: a sprite target without a sprite (not
    // valid), then fromLua; a value that names nothing known stays not valid.
    explicit Target(const Tovan2::LuaVar& value);
    // A point target at the level position.
    static Target atPoint(const Tovan2::Point_t<float>& position);
    static Target atPoint(float x, float y) { return atPoint(Tovan2::Point_t<float>(x, y)); }
    // A target of the kind naming the thing; for a null thing one of the kind that is not valid.
    // A sprite target reads the sprite's world position even when the sprite is an object.
    static Target ofSprite(SpriteExt* sprite);
    static Target ofObject(Object* object);
    // Only a spot owned by a shared pointer can be named: another gives a target that is not valid.
    static Target ofQueueSpot(QueueSpot* spot);
    // The node while its grid lives and is not rebuilt.
    static Target ofGridNode(GridNode* node);
    static Target ofArea(Area* area);

    // Sets the target from a script's value: an area, grid node, object, world sprite, queue spot
    // or queue position (its own target) behind the value; the name of a world sprite of the
    // current level; a point table. Another native object leaves the target as it is; anything
    // else gives the empty target. Returns this target.
    Target& fromLua(const Tovan2::LuaVar& value);
    void copy(const Target& other) { *this = other; }

    // The kind it was made as; it stays when the thing is gone.
    Kind getKind() const { return static_cast<Kind>(m_aim.index()); }
    // A point is always valid; the other kinds while their thing lives; none never.
    bool isValid() const;
    // The point of a point target; (0, 0) for the other kinds.
    Tovan2::Point_t<float> getPoint() const;
    // The thing named while it lives; null for none, a point, and once it is gone.
    Tovan2::BaseObject* getAimed() const;

    // The thing named, while it lives and only for its own kind; null otherwise.
    SpriteExt* asSprite() const;
    Object* asObject() const;
    QueueSpot* asQueueSpot() const;
    GridNode* asGridNode() const;
    Area* asArea() const;
    // The object of an object target when it is a station.
    Station* asStation() const;

    // The level position: a sprite's world position, an object's work position, a grid node's
    // cell corner, the point, an area's centre shifted by the grid offset; (0, 0) for none.
    Tovan2::Point_t<float> getPosition() const;
    // The grid node the target stands on; null outside the grid and without one.
    GridNode* getGridNode() const;
    // The area (room) that holds the target; null when none does or there is no level.
    Area* getArea() const;
    // [-0, +1] Exactly one value for the target: the object's or sprite's table, a grid node's new
    // table, a point table, an area's unshifted centre, nil for none.
    void pushToLua(Tovan2::LuaState& host) const;
    // [-0, +1] A new table with "x" and "y" of the point.
    static void pushPoint(Tovan2::LuaState& host, const Tovan2::Point_t<float>& point);

private:
    // A grid node by its cell and its grid's generation: nodes end when their grid is rebuilt.
    struct Cell
    {
        Tovan2::WeakRef<Grid> grid;
        int32_t column = 0;
        int32_t row = 0;
        uint32_t generation = 0;
    };
    // One alternative per kind, in the order of Kind, so that the index is the kind.
    using Aim = std::variant<std::monostate, Tovan2::WeakRef<SpriteExt>, Tovan2::WeakRef<Object>,
                             std::weak_ptr<QueueSpot>, Cell, Tovan2::Point_t<float>, Tovan2::WeakRef<Area>>;

    explicit Target(Aim aim) : m_aim(std::move(aim)) {}

    Aim m_aim;
};
