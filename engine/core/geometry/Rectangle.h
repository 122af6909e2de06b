#pragma once
// The engine's rectangle {x, y, width, height}. A negative width or height describes the
// same area as its mirror only where an operation says so; elsewhere it is empty.
#include <type_traits>

namespace Tovan2
{

template <typename T> struct Rectangle_t
{
    T x = T();
    T y = T();
    T width = T();
    T height = T();

    constexpr Rectangle_t() = default;
    constexpr Rectangle_t(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}

    constexpr bool operator==(const Rectangle_t& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Rectangle_t& o) const { return !(*this == o); }

    // Half-open: the left and top edges are inside, the right and bottom edges are not.
    // A rectangle with a negative size contains nothing.
    constexpr bool contains(T px, T py) const
    {
        const Wide dx = Wide(px) - Wide(x);
        const Wide dy = Wide(py) - Wide(y);
        return dx >= 0 && dx < Wide(width) && dy >= 0 && dy < Wide(height);
    }

    // Grows by dx on the left and right and by dy on top and bottom (negative values shrink).
    // A mirrored side grows outwards as well.
    Rectangle_t& inflate(T dx, T dy)
    {
        if (width < 0)
            dx = -dx;
        if (height < 0)
            dy = -dy;
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
        return *this;
    }

    // True when the open areas overlap: rectangles that only touch at an edge do not intersect.
    // An empty or mirrored rectangle on this side, or a mirrored one on the other, never does.
    constexpr bool intersects(T x2, T y2, T w2, T h2) const
    {
        if (width <= 0 || height <= 0 || w2 < 0 || h2 < 0)
            return false;
        const Wide dx = Wide(x2) - Wide(x);
        const Wide dy = Wide(y2) - Wide(y);
        return Wide(w2) + dx > 0 && Wide(h2) + dy > 0 && dx < Wide(width) && dy < Wide(height);
    }
    constexpr bool intersects(const Rectangle_t& o) const { return intersects(o.x, o.y, o.width, o.height); }

    // True when the other rectangle lies wholly inside this one (edges may coincide).
    constexpr bool containsRect(T x2, T y2, T w2, T h2) const
    {
        if (width <= 0 || height <= 0 || w2 < 0 || h2 < 0)
            return false;
        const Wide dx = Wide(x2) - Wide(x);
        const Wide dy = Wide(y2) - Wide(y);
        return dx >= 0 && dy >= 0 && Wide(width) >= Wide(w2) + dx && Wide(height) >= Wide(h2) + dy;
    }
    constexpr bool containsRect(const Rectangle_t& o) const
    {
        return containsRect(o.x, o.y, o.width, o.height);
    }

    void scaleRect(T sx, T sy)
    {
        x *= sx;
        width *= sx;
        y *= sy;
        height *= sy;
    }

private:
    // Integer rectangles compare in 64 bits so that far-apart coordinates cannot overflow.
    using Wide = std::conditional_t<std::is_integral_v<T>, long long, T>;
};

using RectangleF = Rectangle_t<float>;
using RectangleI = Rectangle_t<int>;

} // namespace Tovan2
