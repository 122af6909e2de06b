#pragma once
// A clip region: the union of triangle fans, and the rectangle it equals while it stays an
// axis-aligned rectangle (which lets the common case skip the triangle work). A fan q0, q1, …, qn
// stands for the triangles (q0, qi, qi+1); every fan is convex and clockwise on the screen.
// A region with neither a rectangle nor a fan lets nothing through.
#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/containers/ROVodiru.h"

namespace Tovan2
{

// A list of points that copies deeply, so that it can itself be an element of a list.
template <typename P> class Fan_t : public ROVodiru<P>
{
public:
    Fan_t() = default;
    Fan_t(const Fan_t& other) : ROVodiru<P>() { append(other); }
    Fan_t(Fan_t&&) noexcept = default;
    Fan_t& operator=(const Fan_t& other)
    {
        if (this != &other)
        {
            clear();
            append(other);
        }
        return *this;
    }
    Fan_t& operator=(Fan_t&&) noexcept = default;

    void clear() { this->erase(this->begin(), this->end()); }
    void removeLast() { this->erase(this->end() - 1, this->end()); }

private:
    void append(const Fan_t& other)
    {
        this->reserve(other.size());
        for (const P& p : other)
            this->pushBack(p);
    }
};

template <typename P, typename R> class Fans_t
{
public:
    using Point = P;
    using Rect = R;
    using Fan = Fan_t<P>;

    // The empty region.
    Fans_t() = default;
    explicit Fans_t(const R& rect) { setRect(rect); }
    Fans_t(const Fans_t& other) : m_fans(other.m_fans) { copyRect(other); }
    Fans_t& operator=(const Fans_t& other)
    {
        if (this != &other)
        {
            m_fans = other.m_fans;
            copyRect(other);
        }
        return *this;
    }

    // The region becomes the rectangle: its rectangle, stored with non-negative size, and one fan
    // of its four corners, clockwise from the top-left.
    void setRect(const R& rect)
    {
        const auto left = std::min(rect.x, rect.x + rect.width);
        const auto right = std::max(rect.x, rect.x + rect.width);
        const auto top = std::min(rect.y, rect.y + rect.height);
        const auto bottom = std::max(rect.y, rect.y + rect.height);
        m_rect.reset(new R(left, top, right - left, bottom - top));
        m_fans.clear();
        Fan& fan = addFan();
        fan.pushBack(P(left, top));
        fan.pushBack(P(right, top));
        fan.pushBack(P(right, bottom));
        fan.pushBack(P(left, bottom));
    }

    // Lets nothing through.
    void setEmpty()
    {
        m_rect.reset();
        m_fans.clear();
    }
    bool isEmpty() const { return !m_rect && m_fans.size() == 0; }

    // The rectangle, or null once the region is no longer known to be one.
    const R* getRect() const { return m_rect.get(); }
    void setRectOnly(const R& rect) { m_rect.reset(new R(rect)); }
    void dropRect() { m_rect.reset(); }

    int getFanCount() const { return m_fans.size(); }
    const Fan& getFan(int index) const { return m_fans[index]; }
    Fan& getFan(int index) { return m_fans[index]; }
    const ROVodiru<Fan>& getFans() const { return m_fans; }
    // Appends an empty fan and returns it; the reference holds until the next fan is added.
    Fan& addFan() { return *m_fans.pushBack(Fan()); }
    void removeLastFan() { m_fans.removeLast(); }

private:
    void copyRect(const Fans_t& other) { m_rect.reset(other.m_rect ? new R(*other.m_rect) : nullptr); }

    std::unique_ptr<R> m_rect;
    // A fan list copies deeply too.
    Fan_t<Fan> m_fans;
};

} // namespace Tovan2
