// The overlays of a room computed from its floor: the floor rectangles grown, cut apart so that no
// spot is covered twice, and joined again where they line up.
#include "engine/core/system/Log.h"
#include "game/world/areas/Room.h"

namespace
{

using BlackoutRect = Tovan2::Rectangle_t<float>;
using RectList = Tovan2::ROVodiru<BlackoutRect>;

// A level loads a handful of rectangles per room; far more changes than this means input the
// cutting can never settle (it would otherwise loop for ever).
constexpr int MAX_CHANGES = 10000;

bool isEmpty(const BlackoutRect& r)
{
    return r.width <= 0.0f || r.height <= 0.0f;
}

bool contains(const BlackoutRect& r, const BlackoutRect& s)
{
    if (r.width <= 0.0f || r.height <= 0.0f || s.width < 0.0f || s.height < 0.0f)
        return false;
    const float dx = s.x - r.x;
    const float dy = s.y - r.y;
    return dx >= 0.0f && dy >= 0.0f && r.width >= s.width + dx && r.height >= s.height + dy;
}

// Touching edges do not overlap.
bool overlaps(const BlackoutRect& r, const BlackoutRect& s)
{
    if (r.width <= 0.0f || r.height <= 0.0f || s.width < 0.0f || s.height < 0.0f)
        return false;
    const float dx = s.x - r.x;
    const float dy = s.y - r.y;
    return s.width + dx > 0.0f && s.height + dy > 0.0f && dx < r.width && dy < r.height;
}

void removeAt(RectList& list, int32_t index)
{
    list.erase(list.begin() + index, list.begin() + index + 1);
}

// Cuts I and J apart; the piece cut off goes to the end of the list. False when no cut applies.
bool split(RectList& list, int32_t i, int32_t j)
{
    BlackoutRect a = list[i];
    BlackoutRect b = list[j];
    BlackoutRect piece;
    if (b.x > a.x)
    {
        const float u = a.x + a.width - b.x;
        a.width -= u;
        piece = BlackoutRect(b.x, a.y, u, a.height);
    }
    else if (b.y > a.y)
    {
        const float u = a.y + a.height - b.y;
        a.height -= u;
        piece = BlackoutRect(a.x, b.y, a.width, u);
    }
    else if (a.x > b.x)
    {
        const float u = b.x + b.width - a.x;
        b.width -= u;
        piece = BlackoutRect(a.x, b.y, u, b.height);
    }
    else if (a.y > b.y)
    {
        const float u = b.y + b.height - a.y;
        b.height -= u;
        piece = BlackoutRect(b.x, a.y, b.width, u);
    }
    else if (b.width > a.width)
    {
        piece = BlackoutRect(a.x, b.y, a.width, b.height);
        a.y += b.height;
        a.height -= b.height;
        b.x += a.width;
        b.width -= a.width;
    }
    else if (a.width > b.width)
    {
        piece = BlackoutRect(b.x, a.y, b.width, a.height);
        a.x += b.width;
        a.width -= b.width;
        b.y += a.height;
        b.height -= a.height;
    }
    else
    {
        return false;
    }
    list[i] = a;
    list[j] = b;
    list.pushBack(piece);
    return true;
}

// One change to the first pair that needs one; false when the whole list is settled.
bool separateOnce(RectList& list)
{
    for (int32_t i = 0; i < list.size(); ++i)
    {
        for (int32_t j = i + 1; j < list.size(); ++j)
        {
            if (isEmpty(list[j]) || contains(list[i], list[j]))
            {
                removeAt(list, j);
                return true;
            }
            if (isEmpty(list[i]) || contains(list[j], list[i]))
            {
                removeAt(list, i);
                return true;
            }
            if (overlaps(list[i], list[j]) && split(list, i, j))
                return true;
        }
    }
    return false;
}

// One join of two rectangles that line up exactly; false when none do.
bool joinOnce(RectList& list)
{
    for (int32_t i = 0; i < list.size(); ++i)
    {
        for (int32_t j = i + 1; j < list.size(); ++j)
        {
            BlackoutRect& a = list[i];
            BlackoutRect& b = list[j];
            if (a.x == b.x && a.width == b.width)
            {
                if (b.y == a.y + a.height)
                {
                    a.height += b.height;
                    removeAt(list, j);
                    return true;
                }
                if (a.y == b.y + b.height)
                {
                    b.height += a.height;
                    removeAt(list, i);
                    return true;
                }
            }
            else if (a.y == b.y && a.height == b.height)
            {
                if (b.x == a.x + a.width)
                {
                    a.width += b.width;
                    removeAt(list, j);
                    return true;
                }
                if (a.x == b.x + b.width)
                {
                    b.width += a.width;
                    removeAt(list, i);
                    return true;
                }
            }
        }
    }
    return false;
}

template <class Change> void repeatUntilSettled(RectList& list, Change change, const char* what)
{
    for (int changes = 0; change(list); ++changes)
    {
        if (changes >= MAX_CHANGES)
        {
            Tovan2::logPrintf(
                "Room: the blackouts do not settle while %s; %d rectangles are kept as they are\n", what,
                list.size());
            return;
        }
    }
}

} // namespace

RectList Room::computeBlackouts(const RectList& floor, float roomHeight, float cellWidth, float cellHeight)
{
    RectList list;
    list.reserve(floor.size());
    for (const BlackoutRect& source : floor)
    {
        BlackoutRect r = source;
        r.y -= roomHeight;
        r.height += roomHeight;
        // A rectangle with a negative size spans the other way; its margin does too.
        const float mx = r.width < 0.0f ? -cellWidth * 0.5f : cellWidth * 0.5f;
        const float my = r.height < 0.0f ? -cellHeight * 0.5f : cellHeight * 0.5f;
        r.x -= mx;
        r.y -= my;
        r.width += 2.0f * mx;
        r.height += 2.0f * my;
        list.pushBack(r);
    }
    repeatUntilSettled(list, separateOnce, "cutting them apart");
    repeatUntilSettled(list, joinOnce, "joining them");
    return list;
}
