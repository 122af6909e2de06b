#pragma once
// The yoga game's pose as pure functions of the generator and the limbs' frame counts: the
// positions drawn for the limbs, which limbs are moved away from the guide and where to, and the
// checks that a figure can make the level's pose. The dialog only shows the frames, so a seed gives
// the same pose every time.
#include <cstdint>
#include <string>
#include <vector>

namespace Tovan2
{
class Rand;
}

class YogaPose
{
public:
    static constexpr int32_t LIMBS = 5;
    // A draw is repeated at most this many times before the fallback takes over.
    static constexpr int32_t MAX_DRAWS = 1000;

    // A position of a limb with the given frames (1 when it has none): a draw below frames × 10000,
    // divided by 10000.
    static int32_t drawPosition(Tovan2::Rand& random, int32_t frames);
    // The next limb to move: a draw below 5, again while it is already taken; after MAX_DRAWS the
    // lowest limb not taken, so no limb is moved twice. In the tutorial the first is the second limb.
    static int32_t drawLimb(Tovan2::Rand& random, const std::vector<int32_t>& taken, bool tutorial);
    // Where the moved limb goes: in the tutorial one position on; otherwise a position drawn again
    // while it equals the target, and after MAX_DRAWS one position on, so it never stays there.
    static int32_t drawMovedPosition(Tovan2::Rand& random, int32_t target, int32_t frames, bool tutorial);
    // The next position after a click.
    static int32_t nextPosition(int32_t frame, int32_t frames);
    // Clicks from the frame to the target.
    static int32_t clicksTo(int32_t frame, int32_t target, int32_t frames);

    // Empty when every limb has at least two positions; else why not.
    static std::string checkFrames(const std::vector<int32_t>& frames);
    // Empty when the level's level + 1 limbs can be moved; else why not.
    static std::string checkLevel(int32_t limbs, int32_t level);
};
