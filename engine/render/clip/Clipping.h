#pragma once
// Clip regions and the clipping of quads against them. The drawing context keeps a stack of
// regions while it walks the scene graph and clips every quad it draws against the top one.
#include <memory>

#include "engine/core/geometry/Matrix3x3.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/render/clip/ClipOutput.h"
#include "engine/render/clip/Fans.h"
#include "engine/render/clip/TriangleClip.h"

namespace Tovan2
{

// The clip region the engine uses.
using FansF = Fans_t<Point_t<float>, Rectangle_t<float>>;

// What classifyQuad decides.
enum ClipDecision
{
    CLIP_DRAW_WHOLE = 0,
    CLIP_DRAW_NOTHING = 1,
    CLIP_CUT = 2,
};

// The part both regions let through: a rectangle region when both are rectangles, otherwise fans
// of the pairwise intersections of their triangles.
std::shared_ptr<FansF> intersectRegions(const FansF& a, const FansF& b);

// Maps every fan point by the matrix. The rectangle survives only a matrix without rotation or
// skew. A mirroring matrix also reverses each fan, which keeps the fans clockwise.
void transformRegion(FansF& region, const Matrix3x3& matrix);

// A deep copy.
std::shared_ptr<FansF> copyRegion(const FansF& region);

// Whether the quad is drawn unclipped, skipped, or must be cut (a ClipDecision).
int classifyQuad(const Quad& quad, const FansF& region);

// Fills the output with the part of the quad the region lets through, carrying over the vertex
// attributes the mask selects (see ClipAttribute).
void clipQuad(const Quad& quad, const FansF& region, ClipOutput& output, int attributes);

} // namespace Tovan2
