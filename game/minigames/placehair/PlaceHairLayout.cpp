/*
 * Works out the planting game's numbers from a generator and plain values, keeping no state
 * between calls. Chance enters through drawBelow alone: the slot shuffle, the play within a slot
 * and the decoy count all use it, so the order of those calls decides what a given generator
 * yields. traySlots and hairFootprint share the same footprint helpers, which keeps the slots in
 * step with the areas reported for them. The check functions return an empty string for numbers
 * that pass.
 */
#include "game/minigames/placehair/PlaceHairLayout.h"

#include "engine/core/containers/Random.h"

#include <algorithm>
#include <cmath>

namespace PlaceHairLayout
{

namespace
{
// A small range is drawn in ten-thousandths; a larger one directly, so that it cannot overflow.
constexpr int kScale = 10000;
// At this limit the product is 200000 × 10000 = 2,000,000,000, still below a 32-bit int's
// 2,147,483,647.
constexpr int kLargestScaled = 200000;
} // namespace

int drawBelow(Tovan2::Rand& random, int n)
{
    // A bound of 0 takes nothing from the generator.
    if (n == 0)
        return 0;
    if (n > kLargestScaled || n < -kLargestScaled)
        return random.nextInt(0, n);
    return random.nextInt(0, n * kScale) / kScale;
}

bool fitsTray(float width, float height)
{
    // A NaN size fails these comparisons and so does not fit.
    return width >= 0.0f && height >= 0.0f && width <= TRAY_WIDTH && height <= TRAY_HEIGHT;
}

namespace
{
// A footprint is at least a pixel wide and high, so that the tray's slots stay countable.
float footprintWidth(float width)
{
    return std::max(1.0f, std::min(std::floor(width), HAIR_FOOTPRINT_WIDTH));
}

// How far a footprint lies right of its picture's left edge.
float footprintOffset(float width)
{
    // A picture 40 wide has a footprint of 24, which begins (40 - 24) / 2 = 8 pixels in.
    return std::max(0.0f, std::floor((width - footprintWidth(width)) * 0.5f));
}
} // namespace

Tovan2::Rectangle_t<float> hairFootprint(const Tovan2::Point_t<float>& corner, float width, float height)
{
    return {corner.x + footprintOffset(width), corner.y, footprintWidth(width), std::max(1.0f, height)};
}

std::vector<Tovan2::Point_t<float>> traySlots(Tovan2::Rand& random, float width, float height)
{
    std::vector<Tovan2::Point_t<float>> slots;
    if (!fitsTray(width, height) || !std::isfinite(width) || !std::isfinite(height))
        return slots;
    const float footWidth = footprintWidth(width);
    const float footHeight = std::max(1.0f, std::ceil(height));
    const float offset = footprintOffset(width);
    // The footprints lie in the band that keeps the whole picture in the tray, in columns and rows
    // of whole pixels; each slot leaves its footprint some play, drawn below the slot's spare room.
    const float bandLeft = TRAY_LEFT + offset;
    // A 40 × 60 hair gives a band of 596 - 40 + 24 = 580, so 24 columns and 2 rows with pitches of
    // about 24.17 and 67.5: 48 slots.
    const float band = TRAY_WIDTH - std::ceil(width) + footWidth;
    const int columns = std::max(1, static_cast<int>(band / footWidth));
    const int rows = std::max(1, static_cast<int>(TRAY_HEIGHT / footHeight));
    const float pitchX = band / static_cast<float>(columns);
    const float pitchY = TRAY_HEIGHT / static_cast<float>(rows);
    std::vector<int> order(static_cast<size_t>(columns * rows));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Shuffled from the back; the index drawn may be i - 1 itself, which leaves that entry in
    // place.
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<size_t>(drawBelow(random, static_cast<int>(i)))]);
    for (const int slot : order)
    {
        const float left = std::floor(bandLeft + static_cast<float>(slot % columns) * pitchX);
        const float top = std::floor(TRAY_TOP + static_cast<float>(slot / columns) * pitchY);
        // Neighbouring floored positions lie at least floor(pitch) apart, so play measured from
        // that floor cannot push two footprints together. For the 40 × 60 hair spareX is 0 and
        // spareY is 67 - 60 = 7, so dy runs from 0 to 6.
        const int spareX = static_cast<int>(std::floor(pitchX) - footWidth);
        const int spareY = static_cast<int>(std::floor(pitchY) - footHeight);
        const float dx = static_cast<float>(drawBelow(random, std::max(0, spareX)));
        const float dy = static_cast<float>(drawBelow(random, std::max(0, spareY)));
        slots.push_back({left + dx - offset, top + dy});
    }
    return slots;
}

bool collides(const Tovan2::Rectangle_t<int>& c, const Tovan2::Rectangle_t<int>& r)
{
    // Edges that only touch do not overlap: with c at 0 and 10 wide, an r starting at 10 is clear.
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
            // The strict comparison with best keeps the first of two equal distances, while a
            // point exactly on the radius still counts.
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
            // Erasing invalidates the iterator, so the loop has to end here.
            colors.erase(it);
            break;
        }
    return colors;
}

int drawDecoyCount(Tovan2::Rand& random, int minExtra, int maxExtra)
{
    // maxExtra itself is not reached: 3 and 6 give 3, 4 or 5.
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
    // NaN would slip through both comparisons, hence the isfinite test.
    if (!std::isfinite(radius) || radius < 0.0f || radius > NO_DISTANCE)
        return "\"placeRadius\" " + std::to_string(radius) + " is not within 0 … " +
               std::to_string(NO_DISTANCE);
    return {};
}

} // namespace PlaceHairLayout
