#pragma once
// The convex intersection of two triangles, both clockwise on the screen. The point version cuts
// two regions' triangles; the vertex version cuts a quad's triangle (vertices with colour and
// texture coordinates) by a region's triangle and gives the new corners the quad's attributes.
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Polygon.h"
#include "engine/core/geometry/Vertex.h"
#include "engine/render/clip/Fans.h"

namespace Tovan2
{

// Bits of the vertex fields that clipping carries over. Colour is interpolated only when both its
// bits are set, texture coordinates likewise.
enum ClipAttribute
{
    CLIP_ATTRIBUTE_X = 1,
    CLIP_ATTRIBUTE_Y = 2,
    CLIP_ATTRIBUTE_RGB = 4,
    CLIP_ATTRIBUTE_ALPHA = 8,
    CLIP_ATTRIBUTE_U = 16,
    CLIP_ATTRIBUTE_V = 32,
    // What the drawing context passes for coloured rectangles and for images.
    CLIP_ATTRIBUTES_COLOR = CLIP_ATTRIBUTE_RGB | CLIP_ATTRIBUTE_ALPHA,
    CLIP_ATTRIBUTES_IMAGE = CLIP_ATTRIBUTES_COLOR | CLIP_ATTRIBUTE_U | CLIP_ATTRIBUTE_V,
};

// Replaces out with the corners of p ∩ t, clockwise; empty when they share no area.
void intersectTriangles(const Point_t<float> p[3], const Point_t<float> t[3], Fan_t<Point_t<float>>& out);

// Replaces out's vertices with the corners of p ∩ t, clockwise. Corners of p keep their own
// attributes; new corners get the attributes the mask selects, interpolated in p.
void intersectTriangles(const Vertex p[3], const Point_t<float> t[3], int attributes, Polygon& out);

// The attributes the mask selects of the point (x, y), weighted from up to three vertices; the
// other fields keep a default vertex's values.
Vertex interpolateVertex(const Vertex* const sources[], const double weights[], int count, double x, double y,
                         int attributes);

} // namespace Tovan2
