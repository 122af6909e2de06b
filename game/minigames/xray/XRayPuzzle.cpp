/*
 * Holds the puzzle's arithmetic apart from the scene: scattering pieces, counting the fixed ones,
 * telling a drag from a click and finding where a covered piece can be taken. No state is kept
 * between calls; the only thing that changes is the caller's random generator, so the order and
 * number of draws decide the board.
 */
#include "game/minigames/xray/XRayPuzzle.h"

#include "engine/core/containers/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The grid a visible point is searched on, and how far inside the box's edge it keeps.
constexpr float kSearchStep = 4.0f;
constexpr float kEdgeMargin = 3.0f;

// Left and top edges count, right and bottom do not, so boxes that touch never both claim a point.
bool inside(const Tovan2::Rectangle_t<float>& box, float x, float y)
{
    return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}

// A double held within int32 before the cast, so a huge or broken size cannot overflow.
int32_t wholeOf(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The limit is exact as a double; a float would round it up to 2^31, which the cast cannot
    // hold.
    const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::trunc(std::clamp(value, -limit, limit)));
}

} // namespace

int32_t XRayPuzzle::drawBelow(Tovan2::Rand& random, int32_t n)
{
    return random.nextInt(0, n);
}

XRayPuzzle::Scatter XRayPuzzle::scatter(Tovan2::Rand& random, int32_t width, int32_t height, float w, float h,
                                        const MaskBit& bit)
{
    const int32_t spanX = wholeOf(static_cast<double>(width) - static_cast<double>(w));
    const int32_t spanY = wholeOf(static_cast<double>(height) - static_cast<double>(h));
    Scatter result;
    // A mask smaller than the piece holds no place for it: every draw is a miss, none is read.
    const bool roomy = static_cast<double>(width) >= static_cast<double>(w) &&
                       static_cast<double>(height) >= static_cast<double>(h);
    for (int32_t tries = 1; tries <= SCATTER_TRIES; ++tries)
    {
        // With width 100 and w 40 the draw is 0 to 59, so x runs from 20 to 79 and the piece stays
        // within the mask. x is drawn before y, and a miss uses up both draws.
        const int32_t x = wholeOf(static_cast<double>(w) / 2.0 + drawBelow(random, spanX));
        const int32_t y = wholeOf(static_cast<double>(h) / 2.0 + drawBelow(random, spanY));
        result.centre = Tovan2::Point_t<int32_t>(x, y);
        if (roomy && x >= 0 && y >= 0 && x < width && y < height && bit && bit(x, y))
        {
            result.onMask = true;
            return result;
        }
    }
    return result;
}

int32_t XRayPuzzle::fixedTarget(int32_t objects, int32_t loose)
{
    return std::max(0, objects - std::max(0, loose));
}

bool XRayPuzzle::startsDrag(const Tovan2::Point_t<float>& press, const Tovan2::Point_t<float>& at)
{
    // Each axis is tested alone: 25 pixels in both is no drag, nor is exactly 30 in one.
    return std::abs(at.x - press.x) > DRAG_THRESHOLD || std::abs(at.y - press.y) > DRAG_THRESHOLD;
}

std::optional<Tovan2::Point_t<float>>
XRayPuzzle::visiblePoint(const std::vector<Tovan2::Rectangle_t<float>>& boxes, size_t index)
{
    if (index >= boxes.size())
        return std::nullopt;
    const Tovan2::Rectangle_t<float>& box = boxes[index];
    const float cx = box.x + box.width / 2.0f;
    const float cy = box.y + box.height / 2.0f;
    std::optional<Tovan2::Point_t<float>> best;
    float bestDistance = std::numeric_limits<float>::max();
    // Whole pixels, as a pointer reaches them.
    for (float y = std::ceil(box.y + kEdgeMargin); y < box.y + box.height - kEdgeMargin; y += kSearchStep)
        for (float x = std::ceil(box.x + kEdgeMargin); x < box.x + box.width - kEdgeMargin; x += kSearchStep)
        {
            bool covered = false;
            for (size_t above = index + 1; above < boxes.size() && !covered; ++above)
                covered = inside(boxes[above], x, y);
            const float distance = std::hypot(x - cx, y - cy);
            // On a tie the earlier point, higher and then further left, stays.
            if (!covered && distance < bestDistance)
            {
                bestDistance = distance;
                best = Tovan2::Point_t<float>(x, y);
            }
        }
    return best;
}
