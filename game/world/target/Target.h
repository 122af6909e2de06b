#pragma once
// Where an actor works or walks to: nowhere, a world sprite, an object, a queue spot, a grid node,
// a point or an area. A plain record copied by value; it owns nothing, so a holder keeps it only
// while the thing it names lives. Positions and grid nodes are read from the current level's grid.
#include "engine/core/geometry/Point.h"

#include <cstdint>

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
    // A point target at the level position.
    static Target atPoint(const Tovan2::Point_t<float>& position);
    static Target atPoint(float x, float y) { return atPoint(Tovan2::Point_t<float>(x, y)); }

    // A point is always valid; the other kinds when they point at something; none never.
    bool isValid() const;
    // The level position: the point itself, a grid node's cell corner; (0, 0) for none.
    Tovan2::Point_t<float> getPosition() const;
    // The grid node the target stands on: the node itself, or the current level's cell under a
    // point; null outside the grid and without one.
    GridNode* getGridNode() const;

    int32_t type = NONE;
    // The point of a point target; 0 otherwise.
    float x = 0.0f;
    float y = 0.0f;
    // The thing aimed at, by kind; null for none and for a point.
    void* pointer = nullptr;
};
