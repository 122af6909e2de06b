#pragma once
// The four-cornered shape every sprite draws and hit-tests. Corners run clockwise on the screen
// (y grows downwards): 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left for an unrotated
// quad. The quad caches its bounds and two shape flags; each cache has a dirty flag.
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Matrix3x3.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/geometry/Vertex.h"

namespace Tovan2
{

class LuaVar;

class Quad
{
public:
    // All corners at (0, 0), white, texture (0, 0); rect zero; not axis-aligned, convex, clean.
    Quad() = default;
    // Corners built from the rectangle (see setRect).
    explicit Quad(const Rectangle_t<float>& rect);
    Quad(const Quad&) = default;
    Quad& operator=(const Quad&) = default;

    const Vertex& getVertex(int index) const { return m_vertices[index]; }
    // For colour and texture edits. Whoever moves a corner through it calls setDirty afterwards.
    Vertex& getVertex(int index) { return m_vertices[index]; }
    const Vertex* getVertices() const { return m_vertices; }
    // Replaces one corner and marks every cache stale.
    void setVertex(int index, const Vertex& vertex);
    // Marks the bounds and both shape flags stale.
    void setDirty();

    // Builds the corners from the table's rectangle (see LuaVar::readRectangle), then replaces
    // corner 0 to 3 by each of the elements 1 to 4 that is a vertex table: the position as a
    // point, "u" or [3], "v" or [4], and the colour from "color" or else [5] when that is a
    // number or a table. Every cache is stale afterwards.
    void readProperties(const LuaVar& table);

    // The rectangle the corners were built from, or the bounds last cached (stale while the
    // bounds are dirty). Kept as given: a mirrored rectangle stays mirrored here.
    const Rectangle_t<float>& getRect() const { return m_rect; }
    // rect := the rectangle, then updateVertices.
    void setRect(const Rectangle_t<float>& rect);

    // Rebuilds the corners from rect, mirrored sides normalised: (left, top), (right, top),
    // (right, bottom), (left, bottom) with texture (0, 0), (1, 0), (1, 1), (0, 1). Vertex colours
    // are kept; the quad becomes axis-aligned, convex and clean.
    void updateVertices();
    // Back to an empty quad, but marked axis-aligned.
    void clear();

    // Maps every corner by the matrix. A mirroring matrix would turn the winding
    // counter-clockwise, which both renderers cull, so the winding is then reversed.
    void transform(const Matrix3x3& matrix);
    // Moves every corner, and the cached bounds when they are current; flags unchanged.
    void translate(float dx, float dy);

    void setColor(const Color& color);
    // Multiplies every vertex colour channel by channel; opaque white changes nothing.
    void multiplyColor(const Color& color);
    // Maps the corners' texture coordinates into r, mirrored first by the flips.
    void setTextureRect(const Rectangle_t<float>& r, bool flipX, bool flipY);

    // The smallest rectangle around the corners, recomputed when stale.
    const Rectangle_t<float>& getBounds() const;
    // The corners form an axis-aligned rectangle in clockwise order.
    bool isAxisAligned() const;
    // All four turns are clockwise on the screen (or degenerate).
    bool isConvex() const;

    // Points on an edge count as inside, except on the right and bottom edges of a quad whose
    // bounds are current (those are tested half-open first).
    bool contains(float x, float y) const;
    bool contains(const Point_t<float>& p) const { return contains(p.x, p.y); }

    // Swaps corners 1 and 3. A shape flag known true becomes false; any other becomes stale.
    void reverseWinding();
    // Moves every corner one unit outwards along the bisector of its two edges.
    void growOutline();

private:
    Vertex m_vertices[4];
    mutable Rectangle_t<float> m_rect;
    mutable bool m_axisAligned = false;
    mutable bool m_convex = true;
    mutable bool m_boundsDirty = false;
    mutable bool m_axisAlignedDirty = false;
    mutable bool m_convexDirty = false;
};

} // namespace Tovan2
