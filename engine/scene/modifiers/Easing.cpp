/*
 * Pairs simple curves by easing type and blends a pair into one curve, in which the in part
 * dominates near 0 and the mirrored out part near 1.
 */
#include "engine/scene/modifiers/Easing.h"

namespace Tovan2
{

float easeLinear(float x)
{
    return x;
}

float easeSquare(float x)
{
    return x * x;
}

float easeZero(float)
{
    return 0.0f;
}

float easeBack(float x)
{
    return 3.0f * x * x - x * x * x - x;
}

EasingFunctions linearEasing()
{
    return EasingFunctions{&easeLinear, &easeLinear};
}

EasingFunctions getEasingFunctions(int type)
{
    switch (type)
    {
    case 1:
        return EasingFunctions{&easeSquare, &easeSquare};
    case 2:
        return EasingFunctions{&easeZero, &easeLinear};
    case 3:
        return EasingFunctions{&easeLinear, &easeZero};
    case 4:
        return EasingFunctions{&easeBack, &easeLinear};
    case 5:
        return EasingFunctions{&easeLinear, &easeBack};
    case 6:
        return EasingFunctions{&easeBack, &easeBack};
    case 7:
        return EasingFunctions{&easeBack, &easeZero};
    case 8:
        return EasingFunctions{&easeZero, &easeBack};
    default:
        return linearEasing();
    }
}

// A null slot counts as linear. For type 1 and x = 0.25 the sum is 0.75 * 0.0625 + 0.25 * (1 -
// 0.5625) = 0.15625. With the curves above, 0 maps to 0 and 1 to 1.
float applyEasing(const EasingFunctions& easing, float x)
{
    const double t = x;
    const EaseFunction in = easing.in ? easing.in : &easeLinear;
    const EaseFunction out = easing.out ? easing.out : &easeLinear;
    const double result = (1.0 - t) * in(x) + t * (1.0 - out(static_cast<float>(1.0 - t)));
    return static_cast<float>(result);
}

} // namespace Tovan2
