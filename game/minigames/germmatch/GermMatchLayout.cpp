/*
 * Turns a random generator's draws into germ looks and germ places. The functions keep no state of
 * their own, so the same generator state and arguments give the same result, and the order of the
 * draws inside each function is part of that result. Looks are built from drawn and drawnUnless.
 * Places start from makeField: randomPosition draws points until isValidPosition accepts one, and
 * goodPositionFor and positionOnTheBorder keep the best of several such points.
 */
#include "game/minigames/germmatch/GermMatchLayout.h"

#include "engine/core/containers/Random.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace GermMatchLayout
{

namespace
{

// Draws and lengths are multiplied by this, and the results divided by it, to get from the
// generator's integers back to whole values.
constexpr int kScale = 10000;

// A draw below n, redrawn while the rejection holds, at most REDRAW_LIMIT draws in all; the last
// draw stands when the limit is reached.
template <class Reject> int drawnUnless(Tovan2::Rand& random, int n, Reject reject)
{
    // The first draw is made before the loop, which is why the count starts at 1. If the rejection
    // holds for each value, the caller gets a rejected one after the last draw.
    int value = drawn(random, n);
    for (int draws = 1; draws < REDRAW_LIMIT && reject(value); ++draws)
        value = drawn(random, n);
    return value;
}

// A length in ten-thousandths of a pixel, kept within what a draw can take.
int32_t scaled(float length)
{
    // Multiplied in double, so a large length is capped below and does not overflow. For example,
    // 12.5 pixels become 125000.
    const double product = static_cast<double>(length) * kScale;
    // The negated comparison also catches NaN, which would pass a plain test for product <= 0.
    if (!(product > 0.0))
        return 0;
    return product >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(product);
}

// Left squared, so callers that compare distances need no root.
float squaredDistance(const Tovan2::Point_t<float>& a, const Tovan2::Point_t<float>& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

int drawn(Tovan2::Rand& random, int n)
{
    // Each result covers 10000 raw values: with n = 3, a raw 19999 gives 1 and 20000 gives 2. The
    // product is an int, so n may be at most 214748.
    return random.nextInt(0, n * kScale) / kScale;
}

GermLook drawTarget(Tovan2::Rand& random)
{
    GermLook target;
    target.cores = drawn(random, MAX_CORES) + 1;
    target.color = drawn(random, COLORS);
    target.edge = drawn(random, EDGES);
    return target;
}

std::vector<int> drawBadVariants(Tovan2::Rand& random, int count)
{
    std::vector<int> variants;
    std::vector<int> used;
    for (int i = 0; i < count; ++i)
    {
        const int variant = drawnUnless(
            random, VARIANTS, [&](int v) { return std::find(used.begin(), used.end(), v) != used.end(); });
        used.push_back(variant);
        // Once all three variants are used the list starts afresh; otherwise the fourth germ would
        // have nothing left to draw and would spend the whole redraw limit. Variants 2, 0, 1 may
        // be followed by any of the three.
        if (static_cast<int>(used.size()) == VARIANTS)
            used.clear();
        variants.push_back(variant);
    }
    return variants;
}

GermLook drawTutorialDecoy(Tovan2::Rand& random, const GermLook& target, int k)
{
    GermLook decoy;
    // Draws start at 0 and cores at 1, so v + 1 is what is compared with the target.
    decoy.cores = k < 2 ? drawnUnless(random, MAX_CORES, [&](int v) { return v + 1 == target.cores; }) + 1
                        : target.cores;
    decoy.color =
        k < 4 ? drawnUnless(random, COLORS, [&](int v) { return v == target.color; }) : target.color;
    decoy.edge = drawnUnless(random, EDGES, [&](int v) { return v == target.edge; });
    decoy.variant = drawn(random, VARIANTS);
    return decoy;
}

int drawDecoyCount(Tovan2::Rand& random, int minExtra, int maxExtra)
{
    return minExtra + drawn(random, maxExtra - minExtra);
}

GermLook drawRandomDecoy(Tovan2::Rand& random, const GermLook& target, int matching)
{
    GermLook decoy;
    // Each feature is first drawn to differ, so those not chosen in the loop below stay different.
    // With matching = 1 and feature 0 chosen, the cores are the target's while colour and edge
    // still differ.
    decoy.cores = drawnUnless(random, MAX_CORES, [&](int v) { return v + 1 == target.cores; }) + 1;
    decoy.color = drawnUnless(random, COLORS, [&](int v) { return v == target.color; });
    decoy.edge = drawnUnless(random, EDGES, [&](int v) { return v == target.edge; });
    std::vector<int> chosen;
    for (int i = 0; i < matching; ++i)
    {
        const int feature =
            drawnUnless(random, FEATURES,
                        [&](int f) { return std::find(chosen.begin(), chosen.end(), f) != chosen.end(); });
        chosen.push_back(feature);
        if (feature == 0)
            decoy.cores = target.cores;
        else if (feature == 1)
            decoy.color = target.color;
        else
            decoy.edge = target.edge;
    }
    decoy.variant = drawn(random, VARIANTS);
    return decoy;
}

std::vector<int> drawCoreVariants(Tovan2::Rand& random, int cores)
{
    std::vector<int> variants;
    for (int i = 0; i < cores; ++i)
        variants.push_back(drawnUnless(
            random, VARIANTS,
            [&](int v) { return std::find(variants.begin(), variants.end(), v) != variants.end(); }));
    return variants;
}

int drawCoreAngleDegrees(Tovan2::Rand& random)
{
    return random.nextInt(0, 360 * kScale) / kScale;
}

std::string checkExtraGerms(int minExtra, int maxExtra, int matching)
{
    if (minExtra < 0 || minExtra > MAX_EXTRA_GERMS)
        return "\"minExtraGerms\" " + std::to_string(minExtra) + " is not within 0 … " +
               std::to_string(MAX_EXTRA_GERMS);
    if (maxExtra < minExtra || maxExtra > MAX_EXTRA_GERMS)
        return "\"maxExtraGerms\" " + std::to_string(maxExtra) + " is not within \"minExtraGerms\" (" +
               std::to_string(minExtra) + ") … " + std::to_string(MAX_EXTRA_GERMS);
    if (matching < 0 || matching > FEATURES)
        return "\"numMatchingFeatures\" " + std::to_string(matching) + " is not within 0 … " +
               std::to_string(FEATURES);
    return {};
}

GermField makeField(const Tovan2::Rectangle_t<float>& back, const Tovan2::Rectangle_t<float>& box)
{
    GermField field;
    field.placeArea = back;
    field.placeArea.inflate(-PLACE_MARGIN, -PLACE_MARGIN);
    field.boxArea = box;
    field.boxArea.inflate(BOX_MARGIN, BOX_MARGIN);
    field.centre = Tovan2::Point_t<float>(back.x + CENTRE_X, back.y + CENTRE_Y);
    field.radiusSquared = RADIUS * RADIUS;
    return field;
}

bool isValidPosition(const GermField& field, const Tovan2::Point_t<float>& p)
{
    // Both sides are squared, so no root is needed; a point exactly on the circle counts as
    // inside.
    return !field.boxArea.contains(p.x, p.y) && squaredDistance(p, field.centre) <= field.radiusSquared;
}

Tovan2::Point_t<float> randomPosition(Tovan2::Rand& random, const GermField& field, bool* found)
{
    const int32_t w = scaled(field.placeArea.width);
    const int32_t h = scaled(field.placeArea.height);
    Tovan2::Point_t<float> p;
    for (int draws = 0; draws < REDRAW_LIMIT; ++draws)
    {
        // The integer division comes before the cast, so the point lies a whole number of pixels
        // from the area's corner: a raw 1234567 gives 123. Drawing y before x would change the
        // places a seed gives.
        p.x = field.placeArea.x + static_cast<float>(random.nextInt(0, w) / kScale);
        p.y = field.placeArea.y + static_cast<float>(random.nextInt(0, h) / kScale);
        if (isValidPosition(field, p))
        {
            if (found)
                *found = true;
            return p;
        }
    }
    if (found)
        *found = false;
    return p;
}

float minDistanceToOthers(const std::vector<Tovan2::Point_t<float>>& others, const Tovan2::Point_t<float>& p)
{
    // Starting from the cap bounds the result: with no others, or with the nearest 500 pixels
    // away, it is about 316.2.
    float nearest = NO_OTHER_SQUARED;
    for (const Tovan2::Point_t<float>& other : others)
        nearest = std::min(nearest, squaredDistance(other, p));
    return std::sqrt(nearest);
}

Tovan2::Point_t<float> goodPositionFor(Tovan2::Rand& random, const GermField& field,
                                       const std::vector<Tovan2::Point_t<float>>& others, bool* found)
{
    // Below any distance, so the first try becomes the candidate whatever its distance is.
    float best = -1.0f;
    Tovan2::Point_t<float> candidate;
    bool anyFound = false;
    for (int i = 0; i < PLACE_TRIES; ++i)
    {
        bool valid = false;
        const Tovan2::Point_t<float> p = randomPosition(random, field, &valid);
        anyFound = anyFound || valid;
        const float d = minDistanceToOthers(others, p);
        if (d > best)
        {
            best = d;
            candidate = p;
        }
    }
    if (found)
        *found = anyFound;
    return candidate;
}

Tovan2::Point_t<float> positionOnTheBorder(Tovan2::Rand& random, const GermField& field)
{
    float best = -1.0f;
    Tovan2::Point_t<float> candidate;
    for (int i = 0; i < BORDER_TRIES; ++i)
    {
        const Tovan2::Point_t<float> p = randomPosition(random, field);
        // The squared distance ranks points as the distance does; for a valid point it is at most
        // 280 * 280 = 78400.
        const float d = squaredDistance(p, field.centre);
        if (d > best)
        {
            best = d;
            candidate = p;
        }
    }
    return candidate;
}

} // namespace GermMatchLayout
