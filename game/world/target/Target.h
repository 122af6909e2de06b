#pragma once
// Where an actor works or walks to: nowhere, a world sprite, an object, a queue spot, a grid node,
// a point or an area. A plain record copied by value; it owns nothing, so a holder keeps it only
// while the thing it names lives, and a target whose thing is gone must not be converted or
// pushed. Positions, grid nodes and areas are read from the current level.
#include "engine/core/geometry/Point.h"

#include <cstdint>

namespace Tovan2
{
class LuaState;
class LuaVar;
} // namespace Tovan2

class Area;
class GridNode;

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

    // The empty target: kind none, no point, no pointer.
    Target() = default;
    // What native readers make of a script's argument: a sprite target without a sprite (not
    // valid), then fromLua; a value that names nothing known stays not valid.
    explicit Target(const Tovan2::LuaVar& value);
    // A point target at the level position.
    static Target atPoint(const Tovan2::Point_t<float>& position);
    static Target atPoint(float x, float y) { return atPoint(Tovan2::Point_t<float>(x, y)); }

    // Sets the target from a script's value: an area, grid node, object, world sprite, queue spot
    // or queue position (its own target) behind the value; the name of a world sprite of the
    // current level; a point table. Another native object leaves the target as it is; anything
    // else gives the empty target. Returns this target.
    Target& fromLua(const Tovan2::LuaVar& value);
    // All four fields.
    void copy(const Target& other) { *this = other; }

    // A point is always valid; the other kinds when they point at something; none never.
    bool isValid() const;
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

    int32_t type = NONE;
    // The point of a point target; 0 otherwise.
    float x = 0.0f;
    float y = 0.0f;
    // The thing aimed at, by kind; null for none and for a point.
    void* pointer = nullptr;
};
