#pragma once
// The render vertex: the unit of every vertex list, clip polygon and quad corner.
#include "engine/core/geometry/Color.h"

namespace Tovan2
{

struct Vertex
{
    float x = 0.0f;
    float y = 0.0f;
    Color color;
    float u = 0.0f;
    float v = 0.0f;
};

} // namespace Tovan2
