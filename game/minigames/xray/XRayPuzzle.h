#pragma once
// The X-ray puzzle's rules that need no scene, as pure functions: the draws that scatter a loose
// piece over the scatter mask, how many pieces stay fixed at set-up, when a press becomes a drag,
// and the points a player (or a test, or the whole-program run) can take a covered piece at. The
// dialog only moves the pictures, so a seed gives the same board every time.
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Tovan2
{
class Rand;
}

class XRayPuzzle
{
public:
    // The set-up's attempts at fixing a piece, and the positions tried for a loose piece.
    static constexpr int32_t FIX_ATTEMPTS = 999;
    static constexpr int32_t SCATTER_TRIES = 200;
    // A press turns into a drag once the pointer is further than this from it in x or in y.
    static constexpr float DRAG_THRESHOLD = 30.0f;

    // The mask's bit at a pixel of its first frame; only asked within the area's size.
    using MaskBit = std::function<bool(int32_t x, int32_t y)>;

    struct Scatter
    {
        // The centre of the piece in the mask's space.
        Tovan2::Point_t<int32_t> centre;
        // False when no position tried lay on the mask (the last one drawn stands).
        bool onMask = false;
    };

    // A draw below n: in [0, n) for n > 0, in (n, 0] for n < 0, 0 for n = 0.
    static int32_t drawBelow(Tovan2::Rand& random, int32_t n);
    // Where a piece of w × h lies in an area of width × height (the mask's first frame): its centre
    // drawn as w/2 plus a draw below width − w (likewise for y) until the mask's bit there is set,
    // at most SCATTER_TRIES times. A point outside the area is a miss, never read, and so is every
    // draw when the area is smaller than the piece.
    static Scatter scatter(Tovan2::Rand& random, int32_t width, int32_t height, float w, float h,
                           const MaskBit& bit);
    // How many of the objects stay fixed when `loose` are to be placed; never below 0.
    static int32_t fixedTarget(int32_t objects, int32_t loose);
    // Whether the pointer at `at` has gone far enough from the press to drag.
    static bool startsDrag(const Tovan2::Point_t<float>& press, const Tovan2::Point_t<float>& at);
    // A point of boxes[index] that no later box (drawn above it) covers, the one nearest its
    // centre on a grid of a few pixels; none when it is covered all over.
    static std::optional<Tovan2::Point_t<float>>
    visiblePoint(const std::vector<Tovan2::Rectangle_t<float>>& boxes, size_t index);
};
