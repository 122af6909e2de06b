/*
 * Picks position, look and mirroring for spots, with the passed generator as the only source of
 * chance. Placement samples random pixels, relaxes the spacing when body hits keep failing, and
 * scans the whole picture only if no draw ever hit the body. The caller carries the state between
 * calls: the earlier points and the look counts.
 */
#include "game/minigames/sorespot/SoreSpotLayout.h"

#include "engine/core/containers/Random.h"

#include <algorithm>
#include <cmath>

namespace SoreSpotLayout
{

namespace
{

bool farEnough(const Tovan2::Point_t<int>& p, const std::vector<Tovan2::Point_t<int>>& earlier, int distance)
{
    for (const Tovan2::Point_t<int>& q : earlier)
    {
        const double dx = static_cast<double>(p.x) - q.x;
        const double dy = static_cast<double>(p.y) - q.y;
        // A point exactly at the distance passes, and at distance 0 even a repeated pixel is
        // accepted.
        if (std::sqrt(dx * dx + dy * dy) < distance)
            return false;
    }
    return true;
}

// A body pixel chosen at random among all of them, counted row by row.
bool anyBodyPixel(Tovan2::Rand& random, const BodyTest& onBody, int width, int height,
                  Tovan2::Point_t<int>& out)
{
    long long count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += onBody(x, y) ? 1 : 0;
    if (count == 0)
        return false;
    // A zero-based index: with 3 body pixels it is 0 to 2, and the second scan counts it down on
    // body pixels only.
    long long pick = random.nextInt(0, static_cast<int>(std::min<long long>(count, 2147483647LL)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (onBody(x, y) && pick-- == 0)
            {
                out = {x, y};
                return true;
            }
    return false;
}

} // namespace

bool placeSpot(Tovan2::Rand& random, const BodyTest& onBody, int width, int height,
               const std::vector<Tovan2::Point_t<int>>& earlier, Tovan2::Point_t<int>& out)
{
    if (width <= 0 || height <= 0)
        return false;
    int distance = MIN_DISTANCE;
    int budget = HIT_BUDGET;
    bool hit = false;
    Tovan2::Point_t<int> last;
    for (int draw = 0; draw < MAX_DRAWS; ++draw)
    {
        const int y = random.nextInt(0, height);
        const int x = random.nextInt(0, width);
        if (onBody(x, y))
        {
            last = {x, y};
            hit = true;
            if (farEnough(last, earlier, distance))
            {
                out = last;
                return true;
            }
            // Tested before the decrement, so the first 2001 rejected hits keep 60 and the 2002nd
            // lowers it to 59. Draws off the body cost no budget.
            if (budget < 0)
                --distance;
            --budget;
        }
        if (hit && distance < 0)
        {
            out = last;
            return true;
        }
    }
    if (hit)
    {
        out = last;
        return true;
    }
    return anyBodyPixel(random, onBody, width, height, out);
}

int drawSpotType(Tovan2::Rand& random, std::array<int, SPOT_TYPES>& counts)
{
    int type = 0;
    for (;;)
    {
        type = random.nextInt(0, SPOT_TYPES);
        // A look taken twice draws from 0 to 2000, so 901 of 2001 values pass; an untaken one can
        // only draw 0.
        const int r = random.nextInt(0, counts[static_cast<size_t>(type)] * 1000 + 1);
        if (r <= 900)
            break;
    }
    ++counts[static_cast<size_t>(type)];
    return type;
}

float drawMirror(Tovan2::Rand& random)
{
    return random.nextInt(0, 1000) < 500 ? 1.0f : -1.0f;
}

} // namespace SoreSpotLayout
