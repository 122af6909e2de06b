#pragma once
// The engine's two-dimensional point. Float is the usual instance; window and cursor
// coordinates use int.

namespace Tovan2
{

template <typename T> struct Point_t
{
    T x = T();
    T y = T();

    constexpr Point_t() = default;
    constexpr Point_t(T px, T py) : x(px), y(py) {}

    constexpr bool operator==(const Point_t& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const Point_t& other) const { return !(*this == other); }

    constexpr Point_t operator+(const Point_t& other) const { return Point_t(x + other.x, y + other.y); }
    constexpr Point_t operator-(const Point_t& other) const { return Point_t(x - other.x, y - other.y); }
};

using PointF = Point_t<float>;
using PointI = Point_t<int>;

} // namespace Tovan2
