#pragma once
// The chart game's paper as pure functions of the generator and the numbers of its description:
// where each bucket's curve peaks (one height band per curve, stacked from the top in a drawn
// order), the zigzag pieces each curve is built of, and the rules that judge a pick and rank a
// curve. The dialog only turns these into sprites, so a seed gives the same chart every time.
#include "engine/core/geometry/Point.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tovan2
{
class Rand;
}

// The curve area, in the paper's coordinates.
struct ChartArea
{
    float left = 0.0f;
    float top = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
};

struct ChartPieceSize
{
    float width = 0.0f;
    float height = 0.0f;
};

// The sizes of one bucket's four curve pictures.
struct ChartCurveArt
{
    ChartPieceSize peak;
    ChartPieceSize valley;
    ChartPieceSize up;
    ChartPieceSize down;
};

// One piece of a curve: its type (below), where it goes and the anchor it is placed by.
struct ChartPiece
{
    int32_t type = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t anchor = 0;
};

struct ChartCurve
{
    int32_t bucket = 0;
    Tovan2::Point_t<float> peak;
    std::vector<ChartPiece> pieces;
};

struct ChartPlan
{
    // The bucket placed first: its curve peaks in the top band.
    int32_t firstBucket = -1;
    // In the order they were placed, the k-th in the k-th band from the top.
    std::vector<ChartCurve> curves;
    // Every curve's peak by bucket.
    std::map<int32_t, Tovan2::Point_t<float>> peaks;
};

namespace ChartLayout
{

// Piece types (screen y grows downwards).
constexpr int32_t RISING_LEFT = 0;   // slope drawn going left and rising ("_DOWN" picture)
constexpr int32_t PEAK = 1;          // "_TOP"
constexpr int32_t RISING_RIGHT = 2;  // "_UP"
constexpr int32_t FALLING_LEFT = 6;  // "_UP"
constexpr int32_t VALLEY = 7;        // "_BOTTOM"
constexpr int32_t FALLING_RIGHT = 8; // "_DOWN"

constexpr int32_t ANCHOR_TOP_LEFT = 0;
constexpr int32_t ANCHOR_TOP = 1;

// A peak lies at least this far in from either side of the area.
constexpr int32_t SIDE_MARGIN = 30;
constexpr int32_t MIN_CHART_WIDTH = 2 * SIDE_MARGIN;
// Sizes beyond any screen are refused, so a curve's pieces stay few.
constexpr int32_t MAX_CHART_SIZE = 4096;
// The curve pictures are numbered 1 to this.
constexpr int32_t MAX_BUCKETS = 9;
// A curve side never takes more pieces than this, whatever the numbers.
constexpr int32_t MAX_PIECES_PER_SIDE = 4096;

// Why the area cannot hold the curves; empty when it can.
std::string checkArea(const ChartArea& area);
// Why the buckets with these counts of offsets and result boxes cannot be played; empty when
// they can.
std::string checkBuckets(int32_t buckets, int32_t offsets, int32_t boardPositions);
// Why the area's height cannot give each of the buckets a band of its own; empty when it can.
std::string checkBands(int32_t height, int32_t buckets);
// Why a bucket's slope step cannot move a curve on; empty when it can.
std::string checkOffset(float offset);
// Why a bucket's pictures cannot make a curve (missing or empty); empty when they can.
std::string checkArt(const ChartCurveArt& art);
// Why the level cannot be won by picks; empty when it can.
std::string checkGoal(int32_t buckets, int32_t level);

// A draw in [0, count) by the game's rule for small ranges.
int32_t drawn(Tovan2::Rand& random, int32_t count);
// The turn a slope comes to: a peak after a rising slope, a valley after a falling one.
int32_t turnPiece(int32_t type);
// The name of the picture that draws the type ("_TOP", "_BOTTOM", "_UP", "_DOWN"); empty for
// another type.
const char* pictureSuffix(int32_t type);
// "CHART_VIT_" + (bucket + 1) + the type's suffix + ":minigames"; empty for another type.
std::string pictureName(int32_t bucket, int32_t type);

// Every bucket's peak and curve. art and offsets hold one entry per bucket; the numbers must
// have passed the checks above.
ChartPlan makePlan(Tovan2::Rand& random, const ChartArea& area, const std::vector<ChartCurveArt>& art,
                   const std::vector<float>& offsets);
// The pieces of one curve peaking at (x, y), its peak first, then leftwards, then rightwards.
std::vector<ChartPiece> drawCurve(Tovan2::Rand& random, const ChartArea& area, const ChartCurveArt& art,
                                  float offset, float x, float y);

// Whether no open bucket's curve peaks higher than the picked one's.
bool isRightPick(const std::map<int32_t, Tovan2::Point_t<float>>& peaks, int32_t picked,
                 const std::vector<int32_t>& open);
// 1 + the number of curves (picked or not) that peak higher than the bucket's.
int32_t rankOf(const std::map<int32_t, Tovan2::Point_t<float>>& peaks, int32_t bucket);

} // namespace ChartLayout
