#pragma once
// The blend table in OpenGL's terms: the factors and equations one row sets on the device.
#include <cstdint>

#include "engine/render/renderer/BlendTable.h"

namespace Tovan2
{

struct BlendStateOpenGL
{
    // OpenGL enums (GLenum).
    uint32_t source = 0;
    uint32_t destination = 0;
    // With separate factors, glBlendFuncSeparate takes these for alpha.
    bool separateFactors = false;
    uint32_t alphaSource = 0;
    uint32_t alphaDestination = 0;
    // With separate equations, glBlendEquationSeparate takes colour and alpha; otherwise
    // glBlendEquation takes the colour one for both.
    bool separateEquations = false;
    uint32_t colorEquation = 0;
    uint32_t alphaEquation = 0;
};

uint32_t blendFactorOpenGL(eBlendFactor factor);
// The state of a row on a device that can (or cannot) blend alpha separately.
BlendStateOpenGL blendStateOf(const BlendTableRow& row, bool separateBlend);

} // namespace Tovan2
