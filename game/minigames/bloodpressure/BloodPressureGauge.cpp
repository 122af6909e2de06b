/*
 * Turns a scale (rest angle, end angle, sector count) into sectors, click targets, checkbox places
 * and secret twitch angles, and words the refusal of unplayable numbers. It keeps no state:
 * results depend on the arguments and, for the readings, on the generator passed in. Sector width
 * underlies both directions of the dial's geometry, so the offset-to-sector and sector-to-offset
 * conversions must change together. The checks return an empty string for acceptance, and the
 * geometry answers -1 or 0 for an empty scale instead of dividing by zero.
 */
#include "game/minigames/bloodpressure/BloodPressureGauge.h"

#include "engine/core/containers/Random.h"
#include "engine/core/geometry/MathHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr float kTwoPi = 2.0f * BloodPressureGauge::PI;

// Six significant digits at most, so the text fits the buffer; a NaN or infinite range prints as a
// word in the refusal.
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

float BloodPressureScale::sectorWidth() const
{
    return count > 0 ? (endAngle - restAngle) / static_cast<float>(count) : 0.0f;
}

float BloodPressureScale::valveAngle() const
{
    if (count <= 0)
        return endAngle;
    // With 10 sectors this is 9.9/10, or 99% of the scale, so the valve opens inside the last
    // sector.
    return restAngle +
           (endAngle - restAngle) * (static_cast<float>(count) - 0.1f) / static_cast<float>(count);
}

int32_t BloodPressureScale::sectorOf(float angle) const
{
    const float width = sectorWidth();
    if (width <= 0.0f || angle < restAngle)
        return -1;
    // The cast truncates toward zero, which is why angles below the rest are turned away first;
    // otherwise one just below it would count as sector 0.
    return std::min(count, static_cast<int32_t>((angle - restAngle) / width));
}

int32_t BloodPressureGauge::sectorAtOffset(const BloodPressureScale& scale, float dx, float dy)
{
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float width = scale.sectorWidth();
    // Written as a negated range so that a NaN distance is refused too.
    if (!(distance > RING_INNER && distance < RING_OUTER) || width <= 0.0f)
        return -1;
    // The click's direction as a needle angle, measured from the rest.
    const float fromRest = Tovan2::floatMod(std::atan2(dy, dx) - (scale.restAngle - PI * 0.5f), kTwoPi);
    // On a scale shorter than a full turn, directions in the gap between end and rest give count
    // or more, hence -1.
    const auto sector = static_cast<int32_t>(fromRest / width);
    return sector >= 0 && sector < scale.count ? sector : -1;
}

Tovan2::Point_t<float> BloodPressureGauge::boxCentre(const BloodPressureScale& scale, int32_t sector)
{
    const float radius = (RING_INNER + RING_OUTER) * 0.5f;
    // Needle angle 0 points up while cosine and sine start at the right, hence the quarter turn
    // taken off, as in sectorAtOffset.
    const float angle =
        scale.restAngle + (static_cast<float>(sector) + 0.5f) * scale.sectorWidth() - PI * 0.5f;
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

bool BloodPressureGauge::boxFits(const BloodPressureScale& scale, int32_t sector, float width, float height)
{
    const Tovan2::Point_t<float> centre = boxCentre(scale, sector);
    const float halfW = width * 0.5f;
    const float halfH = height * 0.5f;
    // The corners and the middles of the sides: the box is convex, the sector's wedge too when it
    // spans less than half a turn, and the ring's inner edge is met first by a side's nearest point.
    for (float fx : {-1.0f, 0.0f, 1.0f})
        for (float fy : {-1.0f, 0.0f, 1.0f})
            if (sectorAtOffset(scale, centre.x + fx * halfW, centre.y + fy * halfH) != sector)
                return false;
    // Clamping the pivot's zero to the box's extent gives the box point nearest the pivot. A box
    // spanning x 62 to 82 and y -6 to 14 yields (62, 0), a point the nine samples miss. A pivot
    // inside the box yields distance 0 and fails.
    const float nearestX = std::clamp(0.0f, centre.x - halfW, centre.x + halfW);
    const float nearestY = std::clamp(0.0f, centre.y - halfH, centre.y + halfH);
    return std::hypot(nearestX, nearestY) > RING_INNER;
}

std::vector<BloodPressureReading>
BloodPressureGauge::drawReadings(Tovan2::Rand& random, const BloodPressureScale& scale, int32_t count)
{
    std::vector<BloodPressureReading> readings;
    if (scale.count <= 0)
        return readings;
    // Capping at the sector count guarantees a free sector for each reading; without it the search
    // below would never end.
    count = std::clamp(count, 0, std::min(scale.count, MAX_READINGS));
    auto taken = [&readings](int32_t sector)
    {
        return std::any_of(readings.begin(), readings.end(),
                           [sector](const BloodPressureReading& r) { return r.sector == sector; });
    };
    const float range = scale.endAngle - scale.restAngle;
    for (int32_t i = 0; i < count; ++i)
    {
        // Sector and angle are drawn in turn from one generator, so changing the order or number
        // of draws changes the readings a seed gives.
        int32_t sector = random.nextInt(0, scale.count);
        for (int32_t redraw = 0; taken(sector) && redraw < MAX_REDRAWS; ++redraw)
            sector = random.nextInt(0, scale.count);
        // Bounded: after that many redraws the first free sector serves.
        for (sector = std::clamp(sector, 0, scale.count - 1); taken(sector);)
            sector = (sector + 1) % scale.count;
        const float n = static_cast<float>(scale.count);
        // With 10 sectors, sector 9 twitches between 92.5% and 97.5% of the scale, below the
        // valve's 99%, so the needle has passed the angle before it starts to sink for good.
        const float low = scale.restAngle + range * (static_cast<float>(sector) + 0.25f) / n;
        const float high = scale.restAngle + range * (static_cast<float>(sector) + 0.75f) / n;
        readings.push_back({sector, random.nextFloat(low, high)});
    }
    return readings;
}

std::string BloodPressureGauge::checkScale(const BloodPressureScale& scale)
{
    if (scale.count < 1 || scale.count > MAX_CHECKS)
        return "\"checkCount\" " + std::to_string(scale.count) + " is not within 1 … " +
               std::to_string(MAX_CHECKS);
    const float range = scale.endAngle - scale.restAngle;
    // Beyond a full turn, one click direction would stand for two sectors.
    if (!std::isfinite(range) || range <= 0.0f || range > kTwoPi)
        return "\"rotationMax\" gives a scale of " + number(range) + " radians, not within 0 … 2π";
    if (scale.valveAngle() > MAX_ANGLE)
        return "the valve would open at " + number(scale.valveAngle()) +
               " radians, beyond the needle's reach of " + number(MAX_ANGLE);
    return {};
}

std::string BloodPressureGauge::checkReadings(int32_t checkCount, int32_t level)
{
    // Levels count from 0: level 2 needs three sectors, and the text calls it level 3.
    if (checkCount < level + 1)
        return "\"checkCount\" " + std::to_string(checkCount) + " has no room for the " +
               std::to_string(level + 1) + " readings of level " + std::to_string(level + 1);
    return {};
}

std::string BloodPressureGauge::checkPump(float angleMin, float angleMax)
{
    // NaN fails every comparison and would slip through the range tests, so finiteness is tested
    // separately. Equal bounds pass.
    if (!std::isfinite(angleMin) || !std::isfinite(angleMax) || angleMin <= 0.0f || angleMax < angleMin)
        return "\"pumpAngleMin\" and \"pumpAngleMax\" must rise the needle: 0 < min ≤ max";
    return {};
}

std::string BloodPressureGauge::checkSinking(float perMsWhilePumping, float perMsAfterValve)
{
    // Zero is accepted here, since a needle that holds still between presses can still be pumped
    // up to the valve.
    if (!std::isfinite(perMsWhilePumping) || perMsWhilePumping < 0.0f)
        return "\"angleDecreasePerSecondUp\" is not a number of at least 0";
    if (!std::isfinite(perMsAfterValve) || perMsAfterValve <= 0.0f)
        return "\"angleDecreasePerSecondDown\" must be above 0, or the needle never comes back";
    return {};
}
