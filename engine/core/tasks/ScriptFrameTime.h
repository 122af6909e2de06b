#pragma once
// The times a script hands to the engine, in one place so every binding checks them alike:
// - a tick: the frame time given to a node's, a character's, a task's or a timer's update, a number
//   of ms from 0 to a long hitch;
// - a span: a duration, a delay, a fade or a pre-run, a number of ms from 0 to a day;
// - a speed: how fast something moves, from 0 to far past any walk.
// Anything else (not finite, negative, absurd) is refused with a line: taken as it came, it would be
// cut to the 32-bit end and move an animation through days of its phases in one frame, or never end.
#include <cmath>

namespace Tovan2
{

// A long hitch: a frame held by loading or by the engine's message box.
constexpr double kLongestScriptTickMs = 10000.0;
// A day: no shift, timer, fade or animation lasts one; past it a span is a mistake.
constexpr double kLongestScriptSpanMs = 24.0 * 60.0 * 60.0 * 1000.0;
// Units a second: the shipped walkers go 150 to 300; this is a screen's width many times a frame.
constexpr double kFastestScriptSpeed = 100000.0;

enum class ScriptTimeKind
{
    Tick,
    Span,
    Speed,
};

inline double scriptTimeLimit(ScriptTimeKind kind)
{
    switch (kind)
    {
    case ScriptTimeKind::Tick:
        return kLongestScriptTickMs;
    case ScriptTimeKind::Span:
        return kLongestScriptSpanMs;
    default:
        return kFastestScriptSpeed;
    }
}

inline bool isScriptTime(double value, ScriptTimeKind kind)
{
    return std::isfinite(value) && value >= 0.0 && value <= scriptTimeLimit(kind);
}

inline bool isScriptTickMs(double ms)
{
    return isScriptTime(ms, ScriptTimeKind::Tick);
}

} // namespace Tovan2
