/*
 * Turns draws from the caller's generator into limb positions by integer arithmetic and keeps no
 * state. The limb and target draws repeat the basic position draw until it is usable, and a fixed
 * choice ends them when the repeats run out. The two checks return a text for figures on which
 * those choices cannot work.
 */
#include "game/minigames/yoga/YogaPose.h"

#include "engine/core/containers/Random.h"

#include <algorithm>

namespace
{

constexpr int32_t kScale = 10000;

bool contains(const std::vector<int32_t>& values, int32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

int32_t YogaPose::drawPosition(Tovan2::Rand& random, int32_t frames)
{
    const int32_t n = std::max(frames, 1);
    // With 3 frames the draw lies below 30000, so 29999 / 10000 gives 2, the last position.
    return random.nextInt(0, n * kScale) / kScale;
}

int32_t YogaPose::drawLimb(Tovan2::Rand& random, const std::vector<int32_t>& taken, bool tutorial)
{
    if (tutorial && taken.empty())
        return 1;
    int32_t limb = drawPosition(random, LIMBS);
    for (int32_t draws = 1; draws < MAX_DRAWS && contains(taken, limb); ++draws)
        limb = drawPosition(random, LIMBS);
    // With 0, 1 and 3 taken, the scan stops at 2. It needs fewer than five taken limbs to find a
    // free one.
    for (int32_t free = 0; free < LIMBS && contains(taken, limb); ++free)
        limb = free;
    return limb;
}

int32_t YogaPose::drawMovedPosition(Tovan2::Rand& random, int32_t target, int32_t frames, bool tutorial)
{
    if (tutorial)
        return nextPosition(target, frames);
    int32_t position = drawPosition(random, frames);
    for (int32_t draws = 1; draws < MAX_DRAWS && position == target; ++draws)
        position = drawPosition(random, frames);
    // With a single position the next one is the target again, hence the minimum of two in
    // checkFrames.
    return position == target ? nextPosition(target, frames) : position;
}

int32_t YogaPose::nextPosition(int32_t frame, int32_t frames)
{
    const int32_t n = std::max(frames, 1);
    // Adding n lifts a negative remainder into range: frame -3 of 5 gives -2, then 3.
    return ((frame + 1) % n + n) % n;
}

int32_t YogaPose::clicksTo(int32_t frame, int32_t target, int32_t frames)
{
    const int32_t n = std::max(frames, 1);
    // From 3 to 1 of 4 frames: -2 becomes 2, the clicks over 0 to 1.
    return ((target - frame) % n + n) % n;
}

std::string YogaPose::checkFrames(const std::vector<int32_t>& frames)
{
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] < 2)
            return "limb " + std::to_string(i + 1) + " has " + std::to_string(frames[i]) +
                   " position(s); it needs at least 2 to be moved";
    return {};
}

std::string YogaPose::checkLevel(int32_t limbs, int32_t level)
{
    // Levels count from 0, so level 4 needs five limbs.
    if (level + 1 > limbs)
        return "level " + std::to_string(level + 1) + " moves " + std::to_string(level + 1) +
               " limbs, but the figure has " + std::to_string(limbs);
    return {};
}
