#pragma once
// The germ game's draws as pure functions of the generator: the target's three features, the
// variants of the bad germs and of a germ's cores, the decoys' features (the tutorial's fixed set
// and the level's random set), and the places germs are put in the round play area. Every loop
// that redraws stops after REDRAW_LIMIT draws, so no configuration can make it run for ever, and
// a seed gives the same field every time.
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"

#include <string>
#include <vector>

namespace Tovan2
{
class Rand;
}

// A germ's looks: cores 1 … 3, colour 0 … 2, edge 0 … 3, variant 0 … 2.
struct GermLook
{
    int cores = 1;
    int color = 0;
    int edge = 0;
    int variant = 0;

    bool sameFeatures(const GermLook& other) const
    {
        return cores == other.cores && color == other.color && edge == other.edge;
    }
};

// Where germs may stand, in the minigame's coordinates.
struct GermField
{
    Tovan2::Rectangle_t<float> placeArea;
    Tovan2::Rectangle_t<float> boxArea;
    Tovan2::Point_t<float> centre;
    float radiusSquared = 0.0f;
};

namespace GermMatchLayout
{

constexpr int REDRAW_LIMIT = 1000;
constexpr int COLORS = 3;
constexpr int EDGES = 4;
constexpr int MAX_CORES = 3;
constexpr int VARIANTS = 3;
constexpr int FEATURES = 3;
constexpr int TUTORIAL_DECOYS = 5;
// More decoys than this would fill the play area with germs on top of one another.
constexpr int MAX_EXTRA_GERMS = 40;
// The play area: a circle of this radius round this point of the background, within the
// background shrunk by PLACE_MARGIN, outside the target box grown by BOX_MARGIN.
constexpr float CENTRE_X = 360.0f;
constexpr float CENTRE_Y = 260.0f;
constexpr float RADIUS = 280.0f;
constexpr float PLACE_MARGIN = 50.0f;
constexpr float BOX_MARGIN = 10.0f;
// Candidates tried for a germ's place and for a place on the border.
constexpr int PLACE_TRIES = 20;
constexpr int BORDER_TRIES = 200;
// The distance reported when no other germ is there: the root of this.
constexpr float NO_OTHER_SQUARED = 99999.0f;

// One step of the generator: an integer in [0, n).
int drawn(Tovan2::Rand& random, int n);

// The target: cores, then colour, then edge.
GermLook drawTarget(Tovan2::Rand& random);
// The variants of count bad germs: the first three pairwise different, and so on in threes.
std::vector<int> drawBadVariants(Tovan2::Rand& random, int count);
// The tutorial's decoy k (0 … 4): 0 and 1 differ in all three features, 2 and 3 share the cores,
// 4 shares the cores and the colour.
GermLook drawTutorialDecoy(Tovan2::Rand& random, const GermLook& target, int k);
// How many decoys the level gets: min plus a draw below max − min.
int drawDecoyCount(Tovan2::Rand& random, int minExtra, int maxExtra);
// A decoy that differs in every feature, then shares `matching` features drawn at random.
GermLook drawRandomDecoy(Tovan2::Rand& random, const GermLook& target, int matching);
// The variants of a germ's cores, all different.
std::vector<int> drawCoreVariants(Tovan2::Rand& random, int cores);
// The idle drift's start angle of the first core, in whole degrees.
int drawCoreAngleDegrees(Tovan2::Rand& random);

// Empty when the numbers make a field; otherwise the reason.
std::string checkExtraGerms(int minExtra, int maxExtra, int matching);

// The field laid over a background whose bounds are `back` (already moved to its place) and a
// target box whose bounds are `box`.
GermField makeField(const Tovan2::Rectangle_t<float>& back, const Tovan2::Rectangle_t<float>& box);
bool isValidPosition(const GermField& field, const Tovan2::Point_t<float>& p);
// The first valid point of up to REDRAW_LIMIT draws, else the last draw (found = false then).
Tovan2::Point_t<float> randomPosition(Tovan2::Rand& random, const GermField& field, bool* found = nullptr);
// The distance from p to the nearest of the others; √NO_OTHER_SQUARED at most.
float minDistanceToOthers(const std::vector<Tovan2::Point_t<float>>& others, const Tovan2::Point_t<float>& p);
// Of PLACE_TRIES random points the one farthest from the others (the earlier on a tie).
Tovan2::Point_t<float> goodPositionFor(Tovan2::Rand& random, const GermField& field,
                                       const std::vector<Tovan2::Point_t<float>>& others,
                                       bool* found = nullptr);
// Of BORDER_TRIES random points the one farthest from the centre.
Tovan2::Point_t<float> positionOnTheBorder(Tovan2::Rand& random, const GermField& field);

} // namespace GermMatchLayout
