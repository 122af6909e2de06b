#pragma once
// The frame time a script hands to a tick (a node's, a character's, a timer's update): a number of
// ms from 0 to a long hitch. Anything else (not finite, negative, absurd) is refused with a line:
// taken as it came, it would be cut to the 32-bit end and move an animation through days of its
// phases in one frame.
#include <cmath>

namespace Tovan2
{

// A long hitch: a frame held by loading or by the engine's message box.
constexpr double kLongestScriptTickMs = 10000.0;

inline bool isScriptTickMs(double ms)
{
    return std::isfinite(ms) && ms >= 0.0 && ms <= kLongestScriptTickMs;
}

} // namespace Tovan2
