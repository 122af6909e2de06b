#pragma once
// The axis-aligned box that node bounds are measured in. The empty box has its minima at the
// largest float and its maxima at the smallest, so that merging anything into it gives that thing.
#include <cfloat>

namespace Tovan2
{

struct BoundingBox
{
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    float maxX = -FLT_MAX;
    float maxY = -FLT_MAX;

    bool isEmpty() const { return !(minX <= maxX && minY <= maxY); }
};

// Enlarges the target to contain the box. A NaN coordinate replaces nothing.
inline void mergeBounds(const BoundingBox& box, BoundingBox& target)
{
    if (box.minX < target.minX)
        target.minX = box.minX;
    if (box.minY < target.minY)
        target.minY = box.minY;
    if (box.maxX > target.maxX)
        target.maxX = box.maxX;
    if (box.maxY > target.maxY)
        target.maxY = box.maxY;
}

} // namespace Tovan2
