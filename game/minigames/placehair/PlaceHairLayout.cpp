#include "game/minigames/placehair/PlaceHairLayout.h"

#include "engine/core/containers/Random.h"

#include <cmath>

namespace PlaceHairLayout
{

namespace
{
// A small range is drawn in ten-thousandths; a larger one directly, so that it cannot overflow.
constexpr int kScale = 10000;
constexpr int kLargestScaled = 200000;
} // namespace

int drawBelow(Tovan2::Rand& random, int n)
{
    if (n == 0)
        return 0;
    if (n > kLargestScaled || n < -kLargestScaled)
        return random.nextInt(0, n);
    return random.nextInt(0, n * kScale) / kScale;
}

bool fitsTray(float width, float height)
{
    return width >= 0.0f && height >= 0.0f && width <= TRAY_WIDTH && height <= TRAY_HEIGHT;
}

Tovan2::Point_t<float> trayPlace(Tovan2::Rand& random, float width, float height)
{
    const int dy = drawBelow(random, static_cast<int>(TRAY_HEIGHT - height));
    const int dx = drawBelow(random, static_cast<int>(TRAY_WIDTH - width));
    return {TRAY_LEFT + static_cast<float>(dx), TRAY_TOP + static_cast<float>(dy)};
}

bool collides(const Tovan2::Rectangle_t<int>& c, const Tovan2::Rectangle_t<int>& r)
{
    return c.width > 0 && c.height > 0 && r.width >= 0 && r.height >= 0 && r.x - c.x + r.width > 0 &&
           r.y - c.y + r.height > 0 && r.x - c.x < c.width && r.y - c.y < c.height;
}

NearestPoint nearestFreePoint(const std::vector<std::vector<Tovan2::Point_t<float>>>& freePoints,
                              const Tovan2::Point_t<float>& p, float radius)
{
    NearestPoint nearest;
    float best = NO_DISTANCE;
    for (size_t s = 0; s < freePoints.size(); ++s)
        for (size_t i = 0; i < freePoints[s].size(); ++i)
        {
            const Tovan2::Point_t<float>& q = freePoints[s][i];
            const float d = std::hypot(q.x - p.x, q.y - p.y);
            if (d < best && d <= radius)
            {
                best = d;
                nearest.spot = static_cast<int>(s);
                nearest.point = static_cast<int>(i);
                nearest.distance = d;
            }
        }
    return nearest;
}

std::vector<std::string> decoyColors(const std::string& hairColor)
{
    std::vector<std::string> colors(std::begin(COLORS), std::end(COLORS));
    for (auto it = colors.begin(); it != colors.end(); ++it)
        if (*it == hairColor)
        {
            colors.erase(it);
            break;
        }
    return colors;
}

int drawDecoyCount(Tovan2::Rand& random, int minExtra, int maxExtra)
{
    return minExtra + drawBelow(random, maxExtra - minExtra);
}

std::string checkExtraHairs(int minExtra, int maxExtra)
{
    for (const auto& [key, value] : {std::pair<const char*, int>{"minExtraHairs", minExtra},
                                     std::pair<const char*, int>{"maxExtraHairs", maxExtra}})
        if (value < 0 || value > MAX_EXTRA_HAIRS)
            return std::string("\"") + key + "\" " + std::to_string(value) + " is not within 0 … " +
                   std::to_string(MAX_EXTRA_HAIRS);
    return {};
}

std::string checkPlaceRadius(float radius)
{
    if (!std::isfinite(radius) || radius < 0.0f || radius > NO_DISTANCE)
        return "\"placeRadius\" " + std::to_string(radius) + " is not within 0 … " +
               std::to_string(NO_DISTANCE);
    return {};
}

} // namespace PlaceHairLayout
