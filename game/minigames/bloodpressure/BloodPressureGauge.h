#pragma once
// The blood pressure gauge as pure functions of its numbers and the generator: the sectors of the
// scale, the angle at which the valve opens, the sector a click on the dial points at, where each
// sector's checkbox lies on the dial, the secret twitch angles of the readings, and the checks
// that refuse numbers which would make the game unplayable. The dialog only turns these into
// sprites, so a seed gives the same readings every time.
#include "engine/core/geometry/Point.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tovan2
{
class Rand;
}

// The scale: from the needle's rest to the end of the scale, cut into count sectors.
struct BloodPressureScale
{
    float restAngle = 0.0f;
    float endAngle = 0.0f;
    int32_t count = 0;

    // The angle one sector spans.
    float sectorWidth() const;
    // The needle angle at which the valve opens: a tenth of a sector before the end.
    float valveAngle() const;
    // The sector a needle angle lies in; -1 before the scale, count at or beyond its end.
    int32_t sectorOf(float angle) const;
};

// One secret reading: the sector of its twitch and the needle angle it twitches at.
struct BloodPressureReading
{
    int32_t sector = 0;
    float angle = 0.0f;
};

class BloodPressureGauge
{
public:
    // Needle angles (radians) of the sprite's rotation; 0 points up, growing clockwise.
    static constexpr float REST_ANGLE = 3.1328659f;
    static constexpr float MAX_ANGLE = 9.0058985f;
    // Added to the description's "rotationMax": the end of the scale.
    static constexpr float END_ANGLE_BASE = 7.8539815f;
    static constexpr float PI = 3.14159265f;
    // The dial answers clicks strictly between these distances from the needle's pivot.
    static constexpr float RING_INNER = 45.0f;
    static constexpr float RING_OUTER = 100.0f;
    static constexpr int32_t MAX_CHECKS = 5 * 4;
    static constexpr int32_t MAX_READINGS = 5;
    // Redraws of a sector already taken before the first free one is taken instead.
    static constexpr int32_t MAX_REDRAWS = 1000;

    // The sector a click at (dx, dy) from the pivot points at; -1 outside the ring or the scale.
    static int32_t sectorAtOffset(const BloodPressureScale& scale, float dx, float dy);
    // Where sector s's checkbox is centred, from the pivot: on the middle of the ring, halfway
    // through the sector.
    static Tovan2::Point_t<float> boxCentre(const BloodPressureScale& scale, int32_t sector);
    // Whether a box of that size centred at boxCentre lies wholly inside the ring and its sector,
    // so that every pixel of it answers a click.
    static bool boxFits(const BloodPressureScale& scale, int32_t sector, float width, float height);

    // count readings in distinct sectors, each twitching in the middle half of its sector.
    static std::vector<BloodPressureReading> drawReadings(Tovan2::Rand& random,
                                                          const BloodPressureScale& scale, int32_t count);

    // An empty text when the numbers make a playable gauge, else why not.
    static std::string checkScale(const BloodPressureScale& scale);
    static std::string checkReadings(int32_t checkCount, int32_t level);
    static std::string checkPump(float angleMin, float angleMax);
    static std::string checkSinking(float perMsWhilePumping, float perMsAfterValve);
};
