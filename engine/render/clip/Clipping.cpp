/*
 * Combines and maps clip regions and cuts quads against them. Where a rectangle describes the
 * region, plain min and max arithmetic can do the work; otherwise the triangles of both sides are
 * cut pair by pair with intersectTriangles, and the pieces gather in slots that are handed out
 * again while they stay empty. classifyQuad makes the same tests as clipQuad in the same order,
 * without producing geometry, so a change to one must be matched in the other.
 */
#include "engine/render/clip/Clipping.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

using PointF = Point_t<float>;
using RectF = Rectangle_t<float>;

// The same area with a non-negative size: x = 10 with width = -4 becomes x = 6 with width = 4.
RectF normalised(const RectF& r)
{
    const float left = std::min(r.x, r.x + r.width);
    const float top = std::min(r.y, r.y + r.height);
    return RectF(left, top, std::max(r.x, r.x + r.width) - left, std::max(r.y, r.y + r.height) - top);
}

// Axis-aligned, with texture coordinates aligned to its sides and one colour: such a quad cut by a
// rectangle is again a quad.
bool isSimple(const Quad& quad)
{
    if (!quad.isAxisAligned())
        return false;
    const Vertex* c = quad.getVertices();
    // Compared exactly: u must be constant along the sides 0-3 and 1-2, v along 0-1 and 3-2. A
    // texture turned by 90 degrees fails this and takes the triangle path.
    return c[3].u == c[0].u && c[1].v == c[0].v && c[1].u == c[2].u && c[3].v == c[2].v &&
           c[1].color == c[0].color && c[2].color == c[0].color && c[3].color == c[0].color;
}

// The corner (x, y) of a simple quad's overlap with a rectangle, with the attributes of the
// quad's surface at that point.
Vertex cornerOf(const Quad& quad, const RectF& bounds, float x, float y, int attributes)
{
    const Vertex* c = quad.getVertices();
    // Formed with the same expressions as in clipQuad, so an uncut side compares equal and gets
    // exactly 1.0 below.
    const float right = bounds.x + bounds.width;
    const float bottom = bounds.y + bounds.height;
    // Exact ends first, so corners and edges of the source come through unrounded.
    const double s = x == bounds.x ? 0.0 : x == right ? 1.0 : (double(x) - bounds.x) / bounds.width;
    const double t = y == bounds.y ? 0.0 : y == bottom ? 1.0 : (double(y) - bounds.y) / bounds.height;

    const Vertex* sources[3];
    double weights[3];
    int count;
    if (t == 0.0)
    {
        sources[0] = &c[0], sources[1] = &c[1], weights[0] = 1.0 - s, weights[1] = s, count = 2;
    }
    else if (t == 1.0)
    {
        sources[0] = &c[3], sources[1] = &c[2], weights[0] = 1.0 - s, weights[1] = s, count = 2;
    }
    else if (s == 0.0)
    {
        sources[0] = &c[0], sources[1] = &c[3], weights[0] = 1.0 - t, weights[1] = t, count = 2;
    }
    else if (s == 1.0)
    {
        sources[0] = &c[1], sources[1] = &c[2], weights[0] = 1.0 - t, weights[1] = t, count = 2;
    }
    else if (s > t)
    {
        // Inside the quad the surface is two triangles split along the diagonal from corner 0 to
        // corner 2, the split clipQuad uses too. With s = 0.75 and t = 0.25 the point lies in (0,
        // 1, 2) with weights 0.25, 0.5 and 0.25, which sum to 1.
        sources[0] = &c[0], sources[1] = &c[1], sources[2] = &c[2];
        weights[0] = 1.0 - s, weights[1] = s - t, weights[2] = t, count = 3;
    }
    else
    {
        sources[0] = &c[0], sources[1] = &c[2], sources[2] = &c[3];
        weights[0] = 1.0 - t, weights[1] = s, weights[2] = t - s, count = 3;
    }
    return interpolateVertex(sources, weights, count, x, y, attributes);
}

// Runs cut(slot) for every piece, handing out a fresh slot only once the last one got something.
template <typename Slot, typename Add, typename RemoveLast, typename Count> class SlotReuse
{
public:
    SlotReuse(Add add, RemoveLast removeLast, Count count)
        : m_add(add), m_removeLast(removeLast), m_count(count)
    {
    }

    Slot& next()
    {
        // If only the second of three cuts yields corners, the first slot is added for cut one,
        // reused for cut two, and a second slot is added for cut three, which finish() then
        // removes. Reuse works because intersectTriangles clears its output first.
        if (!m_slot || m_count(*m_slot) > 0)
            m_slot = &m_add();
        return *m_slot;
    }

    // A trailing empty slot goes.
    void finish()
    {
        if (m_slot && m_count(*m_slot) == 0)
            m_removeLast();
    }

private:
    Add m_add;
    RemoveLast m_removeLast;
    Count m_count;
    Slot* m_slot = nullptr;
};

// Lets the lambda types be deduced, so that callers name only the slot type.
template <typename Slot, typename Add, typename RemoveLast, typename Count>
SlotReuse<Slot, Add, RemoveLast, Count> makeSlotReuse(Add add, RemoveLast removeLast, Count count)
{
    return SlotReuse<Slot, Add, RemoveLast, Count>(add, removeLast, count);
}

} // namespace

std::shared_ptr<FansF> intersectRegions(const FansF& a, const FansF& b)
{
    auto result = std::make_shared<FansF>();
    if (a.getRect() && b.getRect())
    {
        const RectF ra = normalised(*a.getRect());
        const RectF rb = normalised(*b.getRect());
        const float left = std::max(ra.x, rb.x);
        const float top = std::max(ra.y, rb.y);
        const float width = std::min(ra.x + ra.width, rb.x + rb.width) - left;
        const float height = std::min(ra.y + ra.height, rb.y + rb.height) - top;
        // Rectangles that merely touch have zero width or height here and leave the result empty.
        // Spans 0 to 10 and 6 to 16 give left 6 and width 4.
        if (width > 0.0f && height > 0.0f)
            result->setRect(RectF(left, top, width, height));
        return result;
    }
    // From here on only fans count; a rectangle region takes part through the four-corner fan that
    // setRect built.
    if (a.getFanCount() == 0 || b.getFanCount() == 0)
        return result;

    FansF& out = *result;
    auto slots = makeSlotReuse<FansF::Fan>([&out]() -> FansF::Fan& { return out.addFan(); },
                                           [&out]() { out.removeLastFan(); },
                                           [](const FansF::Fan& fan) { return fan.size(); });
    for (const FansF::Fan& fanA : a.getFans())
    {
        for (int i = 1; i + 1 < fanA.size(); ++i)
        {
            const PointF triangleA[3] = {fanA[0], fanA[i], fanA[i + 1]};
            for (const FansF::Fan& fanB : b.getFans())
            {
                for (int j = 1; j + 1 < fanB.size(); ++j)
                {
                    const PointF triangleB[3] = {fanB[0], fanB[j], fanB[j + 1]};
                    intersectTriangles(triangleA, triangleB, slots.next());
                }
            }
        }
    }
    slots.finish();
    return result;
}

void transformRegion(FansF& region, const Matrix3x3& matrix)
{
    // A negative determinant means the matrix flips orientation, as a scale of (-1, 1) does. The
    // inside tests in intersectTriangles assume clockwise triangles and would take the inner side
    // of an unreversed fan for the outer one.
    const bool mirrors = double(matrix.m0) * matrix.m4 - double(matrix.m1) * matrix.m3 < 0.0;
    for (int f = 0; f < region.getFanCount(); ++f)
    {
        FansF::Fan& fan = region.getFan(f);
        for (PointF& p : fan)
            p = matrix.transformPoint(p.x, p.y);
        if (mirrors)
            std::reverse(fan.begin(), fan.end());
    }
    const RectF* rect = region.getRect();
    if (!rect)
        return;
    // Even a quarter turn drops the rectangle; the fans mapped above still describe the region
    // exactly, only by the slower path.
    if (matrix.m1 != 0.0f || matrix.m3 != 0.0f)
    {
        region.dropRect();
        return;
    }
    RectF mapped = *rect;
    // With m0 = -2 and m2 = 100, x = 10 and width = 20 become x = 80 and width = -40, normalised
    // to x = 40 and width = 40. Only the rectangle is replaced afterwards, since the fans are
    // already mapped.
    mapped.x = mapped.x * matrix.m0 + matrix.m2;
    mapped.width *= matrix.m0;
    mapped.y = mapped.y * matrix.m4 + matrix.m5;
    mapped.height *= matrix.m4;
    // A mirror leaves a negative size, which the rectangle tests would read as empty.
    region.setRectOnly(normalised(mapped));
}

std::shared_ptr<FansF> copyRegion(const FansF& region)
{
    // The copy has its own fans and rectangle, so transforming one region leaves the other as it
    // was.
    return std::make_shared<FansF>(region);
}

int classifyQuad(const Quad& quad, const FansF& region)
{
    const RectF& bounds = quad.getBounds();
    const RectF* rect = region.getRect();
    if (rect && rect->containsRect(bounds))
        return CLIP_DRAW_WHOLE;
    if (rect && isSimple(quad))
        return rect->intersects(bounds) ? CLIP_CUT : CLIP_DRAW_NOTHING;
    if (bounds.width <= 0.0f || bounds.height <= 0.0f || region.getFanCount() == 0)
        return CLIP_DRAW_NOTHING;
    // Overlap is not tested on this path, so clipQuad may still end up with no polygons.
    return CLIP_CUT;
}

void clipQuad(const Quad& quad, const FansF& region, ClipOutput& output, int attributes)
{
    output.clear();
    const RectF bounds = quad.getBounds();
    const RectF* rect = region.getRect();
    if (rect && rect->containsRect(bounds))
    {
        // An uncut quad is passed on with everything it holds, whatever the attribute mask says.
        output.setQuad(quad);
        return;
    }
    if (rect && isSimple(quad))
    {
        if (!rect->intersects(bounds))
            return;
        const float left = std::max(rect->x, bounds.x);
        const float top = std::max(rect->y, bounds.y);
        const float right = std::min(rect->x + rect->width, bounds.x + bounds.width);
        const float bottom = std::min(rect->y + rect->height, bounds.y + bounds.height);
        // Starts as a full copy whose corners are then replaced one by one. cornerOf reads the
        // source quad, not this copy, so corners already moved don't distort the later ones.
        Quad& cut = output.setQuad(quad);
        const float xs[4] = {left, right, right, left};
        const float ys[4] = {top, top, bottom, bottom};
        for (int i = 0; i < 4; ++i)
            cut.setVertex(i, cornerOf(quad, bounds, xs[i], ys[i], attributes));
        cut.setDirty();
        return;
    }
    if (bounds.width <= 0.0f || bounds.height <= 0.0f || region.getFanCount() == 0)
        return;

    const Vertex* c = quad.getVertices();
    // Both halves share the diagonal from corner 0 to corner 2. Each is cut by every triangle of
    // every fan, so one quad can yield several polygons.
    const Vertex halves[2][3] = {{c[0], c[1], c[2]}, {c[0], c[2], c[3]}};
    auto slots = makeSlotReuse<Polygon>([&output]() -> Polygon& { return output.addPolygon(); },
                                        [&output]() { output.removeLastPolygon(); },
                                        [](const Polygon& polygon) { return polygon.getVertexCount(); });
    for (const Vertex(&half)[3] : halves)
    {
        for (const FansF::Fan& fan : region.getFans())
        {
            for (int i = 1; i + 1 < fan.size(); ++i)
            {
                const PointF triangle[3] = {fan[0], fan[i], fan[i + 1]};
                intersectTriangles(half, triangle, attributes, slots.next());
            }
        }
    }
    // Must follow the last cut, or a final miss would leave an empty polygon in the output.
    slots.finish();
}

} // namespace Tovan2
