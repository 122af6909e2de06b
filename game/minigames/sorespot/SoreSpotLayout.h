#pragma once
// The sore spot game's draws as pure functions of the generator: where on the body picture a spot
// lies (on the body mask, kept apart from the spots before it), which of the five spot looks it
// takes and whether it is mirrored. The dialog only turns their answers into sprites.
#include "engine/core/geometry/Point.h"

#include <array>
#include <functional>
#include <vector>

namespace Tovan2
{
class Rand;
}

namespace SoreSpotLayout
{

constexpr int SPOT_TYPES = 5;
// Two spots lie at least this far apart while the body leaves room for it.
constexpr int MIN_DISTANCE = 60;
// Hits on the body after which the distance asked for shrinks by a pixel a hit.
constexpr int HIT_BUDGET = 2000;
// Draws for one spot before the search gives up drawing: a body of very few pixels would
// otherwise keep it going for ever.
constexpr int MAX_DRAWS = 400000;

// Whether the pixel (x, y) of the picture belongs to the body.
using BodyTest = std::function<bool(int x, int y)>;

// A place for one more spot on a picture of width × height: y and then x drawn below the height
// and the width until a pixel of the body lies at least the distance asked for from every earlier
// spot; hits past the budget lower that distance, and below 0 the last hit is taken. When the draws
// run out, the last hit is taken, or else a body pixel chosen at random among all of them. False
// only when the picture holds no body pixel at all.
bool placeSpot(Tovan2::Rand& random, const BodyTest& onBody, int width, int height,
               const std::vector<Tovan2::Point_t<int>>& earlier, Tovan2::Point_t<int>& out);

// A spot look 0 … 4: a look not taken yet is always accepted, one taken c times with the chance
// 901 in c × 1000 + 1; the count of the look taken grows by one.
int drawSpotType(Tovan2::Rand& random, std::array<int, SPOT_TYPES>& counts);

// 1 or −1 with equal chance: the spot's x scale.
float drawMirror(Tovan2::Rand& random);

} // namespace SoreSpotLayout
