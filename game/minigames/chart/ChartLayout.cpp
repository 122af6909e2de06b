/*
 * Plans the chart as plain numbers, without sprites, and judges picks against it. The check
 * functions return an empty text when a value is fit and the reason when not; makePlan relies on
 * them having passed. It gives each bucket a peak in a height band of its own, and drawCurve walks
 * from that peak to both sides, one Walk per side. The resulting peaks feed isRightPick and
 * rankOf, where a smaller y means higher.
 */
#include "game/minigames/chart/ChartLayout.h"

#include "engine/core/containers/Random.h"

#include <algorithm>
#include <cmath>

namespace ChartLayout
{

namespace
{

bool isTurn(int32_t type)
{
    return type == PEAK || type == VALLEY;
}

bool isRising(int32_t type)
{
    return type == RISING_LEFT || type == RISING_RIGHT;
}

// Slopes share two pictures by the way they lean: a piece rising to the right and one falling to
// the left are the same stroke. The default covers the other pair, RISING_LEFT and FALLING_RIGHT.
ChartPieceSize sizeOf(const ChartCurveArt& art, int32_t type)
{
    switch (type)
    {
    case PEAK:
        return art.peak;
    case VALLEY:
        return art.valley;
    case RISING_RIGHT:
    case FALLING_LEFT:
        return art.up;
    default:
        return art.down;
    }
}

// NaN and infinity are refused along with sizes below 1, so each piece moves the walk by a real
// distance.
bool usable(const ChartPieceSize& size)
{
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 1.0f &&
           size.height >= 1.0f;
}

// The walk along one side of a curve: the running state of the next piece.
struct Walk
{
    // Held by reference: the area and the art must outlive the walk.
    const ChartArea& area;
    const ChartCurveArt& art;
    float offset;
    float startY;
    bool left;
    int32_t state = PEAK;
    int32_t count = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t previous = PEAK;

    // Chooses the next piece from the last one, moves x and y to it and returns it. A slope
    // follows each turn; after a slope comes another or a turn. For example, leftwards from a peak
    // at 100,50 that is 10 high, with slopes 20 wide and 30 high and offset 15, the pieces stand
    // at 80,60, then 65,90, and a valley after that at 65,120.
    ChartPiece next(Tovan2::Rand& random)
    {
        const ChartPieceSize before = sizeOf(art, previous);
        ChartPiece piece;
        if (isTurn(state))
        {
            count = 0;
            if (state == PEAK)
                state = left ? FALLING_LEFT : FALLING_RIGHT;
            else
                state = left ? RISING_LEFT : RISING_RIGHT;
            const ChartPieceSize made = sizeOf(art, state);
            // A turn is anchored at its top centre, so x is its middle. A slope to the left is
            // moved by its full width to end there; one to the right starts there and needs no
            // shift.
            piece.anchor = ANCHOR_TOP_LEFT;
            switch (state)
            {
            case RISING_LEFT:
                x -= made.width;
                y -= made.height;
                break;
            case RISING_RIGHT:
                y -= made.height;
                break;
            case FALLING_LEFT:
                x -= made.width;
                y += before.height;
                break;
            default:
                y += before.height;
                break;
            }
        }
        else
        {
            // Roughly one slope in eleven turns early, which makes the zigzag irregular. The draw
            // is made before the limits are tested, so moving it would change the sequence of
            // random numbers and with it the chart.
            if (count >= 1 && drawn(random, 11) == 0)
                state = turnPiece(state);
            else if (isRising(state) && before.height + startY + art.peak.height >= y)
            {
                state = PEAK;
                count = 0;
            }
            else if (!isRising(state) && area.top + static_cast<float>(area.height) <= y)
                state = VALLEY;
            const ChartPieceSize made = sizeOf(art, state);
            piece.anchor = isTurn(state) ? ANCHOR_TOP : ANCHOR_TOP_LEFT;
            switch (state)
            {
            // Slopes in a row advance by the bucket's offset, not by the picture's width. y is a
            // piece's top edge, so a rise subtracts the new piece's height and a fall adds the
            // previous one's.
            case RISING_LEFT:
                x -= offset;
                y -= made.height;
                break;
            case RISING_RIGHT:
                x += offset;
                y -= made.height;
                break;
            case FALLING_LEFT:
                x -= offset;
                y += before.height;
                break;
            case FALLING_RIGHT:
                x += offset;
                y += before.height;
                break;
            case PEAK:
                // The turn's centre goes to the slope's far end: leftwards that is the slope's own
                // x, rightwards its x plus its width.
                x += left ? 0.0f : before.width;
                y -= made.height;
                break;
            default:
                x += left ? 0.0f : before.width;
                y += before.height;
                break;
            }
        }
        ++count;
        piece.type = state;
        piece.x = x;
        piece.y = y;
        previous = state;
        return piece;
    }
};

} // namespace

std::string checkArea(const ChartArea& area)
{
    if (!std::isfinite(area.left) || !std::isfinite(area.top))
        return "\"chartOffset\" is not a finite point";
    if (area.width < MIN_CHART_WIDTH || area.width > MAX_CHART_SIZE)
        return "\"chartWidth\" " + std::to_string(area.width) + " is not within " +
               std::to_string(MIN_CHART_WIDTH) + " … " + std::to_string(MAX_CHART_SIZE);
    if (area.height < 1 || area.height > MAX_CHART_SIZE)
        return "\"chartHeight\" " + std::to_string(area.height) + " is not within 1 … " +
               std::to_string(MAX_CHART_SIZE);
    return std::string();
}

// Surplus offsets and positions are allowed; too few are not, since they are looked up by bucket
// and by rank.
std::string checkBuckets(int32_t buckets, int32_t offsets, int32_t boardPositions)
{
    if (buckets < 1 || buckets > MAX_BUCKETS)
        return std::to_string(buckets) + " buckets are not within 1 … " + std::to_string(MAX_BUCKETS);
    if (offsets < buckets)
        return "\"offsets\" gives " + std::to_string(offsets) + " steps for " + std::to_string(buckets) +
               " buckets";
    if (boardPositions < buckets)
        return "\"boardPositions\" gives " + std::to_string(boardPositions) + " boxes for " +
               std::to_string(buckets) + " buckets";
    return std::string();
}

std::string checkBands(int32_t height, int32_t buckets)
{
    // Bands of no height would let curves tie for the highest peak.
    if (height < buckets + 1)
        return "\"chartHeight\" " + std::to_string(height) + " leaves no band for each of " +
               std::to_string(buckets) + " buckets";
    return std::string();
}

std::string checkOffset(float offset)
{
    if (!std::isfinite(offset) || offset < 1.0f || offset > static_cast<float>(MAX_CHART_SIZE))
        return "an \"offsets\" step is not within 1 … " + std::to_string(MAX_CHART_SIZE);
    return std::string();
}

std::string checkArt(const ChartCurveArt& art)
{
    if (!usable(art.peak) || !usable(art.valley) || !usable(art.up) || !usable(art.down))
        return "a curve picture is missing or empty";
    return std::string();
}

std::string checkGoal(int32_t buckets, int32_t level)
{
    if (buckets < level + 1)
        return std::to_string(buckets) + " buckets cannot give the " + std::to_string(level + 1) +
               " picks the level asks for";
    return std::string();
}

// Draws from a range 10000 times wider and divides back: for count 3, 0 to 9999 gives 0, 10000 to
// 19999 gives 1 and 20000 to 29999 gives 2. The product must fit in 32 bits, so count may not
// exceed 214748.
int32_t drawn(Tovan2::Rand& random, int32_t count)
{
    return random.nextInt(0, count * 10000) / 10000;
}

int32_t turnPiece(int32_t type)
{
    switch (type)
    {
    case RISING_LEFT:
    case RISING_RIGHT:
        return PEAK;
    case FALLING_LEFT:
    case FALLING_RIGHT:
        return VALLEY;
    default:
        return type;
    }
}

const char* pictureSuffix(int32_t type)
{
    switch (type)
    {
    case PEAK:
        return "_TOP";
    case VALLEY:
        return "_BOTTOM";
    case RISING_LEFT:
    case FALLING_RIGHT:
        return "_DOWN";
    case RISING_RIGHT:
    case FALLING_LEFT:
        return "_UP";
    default:
        return "";
    }
}

// Picture names count buckets from 1: bucket 0 with PEAK gives "CHART_VIT_1_TOP:minigames". An
// unknown type gives an empty name.
std::string pictureName(int32_t bucket, int32_t type)
{
    const std::string suffix = pictureSuffix(type);
    if (suffix.empty())
        return std::string();
    return "CHART_VIT_" + std::to_string(bucket + 1) + suffix + ":minigames";
}

// The first piece is the main peak, shared by both walks, and each walk then starts afresh from
// it. The left side runs until its x reaches the area's edge, the right side until its last piece
// does. The piece limit bounds both loops whatever the sizes are.
std::vector<ChartPiece> drawCurve(Tovan2::Rand& random, const ChartArea& area, const ChartCurveArt& art,
                                  float offset, float x, float y)
{
    std::vector<ChartPiece> pieces;
    pieces.push_back(ChartPiece{PEAK, x, y, ANCHOR_TOP});
    Walk leftwards{area, art, offset, y, true};
    leftwards.x = x;
    leftwards.y = y;
    for (int32_t n = 0; area.left < leftwards.x && n < MAX_PIECES_PER_SIDE; ++n)
        pieces.push_back(leftwards.next(random));
    Walk rightwards{area, art, offset, y, false};
    rightwards.x = x;
    rightwards.y = y;
    const float right = area.left + static_cast<float>(area.width);
    for (int32_t n = 0;
         rightwards.x + sizeOf(art, rightwards.previous).width < right && n < MAX_PIECES_PER_SIDE; ++n)
        pieces.push_back(rightwards.next(random));
    return pieces;
}

ChartPlan makePlan(Tovan2::Rand& random, const ChartArea& area, const std::vector<ChartCurveArt>& art,
                   const std::vector<float>& offsets)
{
    ChartPlan plan;
    const int32_t n = static_cast<int32_t>(std::min(art.size(), offsets.size()));
    for (int32_t placed = 0; placed < n; ++placed)
    {
        int32_t bucket = drawn(random, n);
        if (plan.firstBucket < 0)
            plan.firstBucket = bucket;
        // A bucket already placed gives way to the next free one, wrapping at n: with buckets 2
        // and 3 of 4 taken, a draw of 2 ends at 0.
        for (int32_t tries = 0; tries < n && plan.peaks.count(bucket) != 0; ++tries)
            bucket = (bucket + 1) % n;
        // Bands are filled from the top, so the first bucket drawn has the highest peak. For
        // height 200 and 4 buckets a band is 40 and a third 13; the second curve draws between 53
        // and 80, and taking the third off again gives 40 to 67 below the top. The next band
        // starts at 80, so a gap keeps neighbouring peaks apart.
        const int32_t k = static_cast<int32_t>(plan.peaks.size());
        const int32_t band = area.height / (n + 1);
        const int32_t third = band / 3;
        int32_t lo = k * band + third;
        const int32_t hi = (k + 1) * band;
        if (lo != hi)
            lo += random.nextInt(0, hi - lo);
        const float y = static_cast<float>(lo - third) + area.top;
        const float x = static_cast<float>(SIDE_MARGIN) + area.left +
                        static_cast<float>(area.width == MIN_CHART_WIDTH
                                               ? 0
                                               : random.nextInt(0, area.width - MIN_CHART_WIDTH));
        ChartCurve curve;
        curve.bucket = bucket;
        curve.peak = Tovan2::Point_t<float>(x, y);
        plan.peaks[bucket] = curve.peak;
        curve.pieces = drawCurve(random, area, art[static_cast<size_t>(bucket)],
                                 offsets[static_cast<size_t>(bucket)], x, y);
        plan.curves.push_back(std::move(curve));
    }
    return plan;
}

// Right when no other open bucket peaks strictly higher, so equal peaks would both count as right.
// A picked bucket without a curve is wrong, and open ones without a curve are ignored.
bool isRightPick(const std::map<int32_t, Tovan2::Point_t<float>>& peaks, int32_t picked,
                 const std::vector<int32_t>& open)
{
    const auto own = peaks.find(picked);
    if (own == peaks.end())
        return false;
    for (int32_t other : open)
    {
        const auto found = peaks.find(other);
        if (other != picked && found != peaks.end() && found->second.y < own->second.y)
            return false;
    }
    return true;
}

// One plus the number of curves that peak higher: with peaks at y 40, 90 and 130, the one at 90
// has rank 2. A bucket without a curve gets rank 1.
int32_t rankOf(const std::map<int32_t, Tovan2::Point_t<float>>& peaks, int32_t bucket)
{
    const auto own = peaks.find(bucket);
    int32_t rank = 1;
    if (own == peaks.end())
        return rank;
    for (const auto& [other, point] : peaks)
        if (other != bucket && point.y < own->second.y)
            ++rank;
    return rank;
}

} // namespace ChartLayout
