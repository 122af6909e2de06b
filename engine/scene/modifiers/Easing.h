#pragma once
// Easing curves of the timed modifiers. A pair (in, out) of curves turns a linear fraction x in
// 0 … 1 into ease(x) = (1 - x) * in(x) + x * (1 - out(1 - x)).
namespace Tovan2
{

using EaseFunction = float (*)(float);

struct EasingFunctions
{
    EaseFunction in;
    EaseFunction out;
};

// x
float easeLinear(float x);
// x * x
float easeSquare(float x);
// 0
float easeZero(float x);
// 3x² - x³ - x: starts by pulling back below 0 and ends at 1
float easeBack(float x);

// The pair for an easing type: 1 ease in and out, 2 ease in, 3 ease out, 4 … 8 the overshooting
// variants; any other type is linear.
EasingFunctions getEasingFunctions(int type);
// The linear pair.
EasingFunctions linearEasing();

// The combined curve, computed in double precision.
float applyEasing(const EasingFunctions& easing, float x);

} // namespace Tovan2
