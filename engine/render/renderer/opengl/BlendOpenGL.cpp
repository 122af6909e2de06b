/*
 * Translates a blend table row into OpenGL factors and equations as plain values, without calling
 * OpenGL.
 */
#include "engine/render/renderer/opengl/BlendOpenGL.h"

#include "platform/gl/GlApi.h"

namespace Tovan2
{

uint32_t blendFactorOpenGL(eBlendFactor factor)
{
    switch (factor)
    {
    case BLEND_FACTOR_ZERO:
        return GL_ZERO;
    case BLEND_FACTOR_ONE:
        return GL_ONE;
    case BLEND_FACTOR_SOURCE_ALPHA:
        return GL_SRC_ALPHA;
    case BLEND_FACTOR_INVERSE_SOURCE_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_FACTOR_DESTINATION_COLOR:
        return GL_DST_COLOR;
    }
    // The switch has no default, so a value outside the cases above ends up here.
    return GL_ONE;
}

BlendStateOpenGL blendStateOf(const BlendTableRow& row, bool separateBlend)
{
    BlendStateOpenGL state;
    state.source = blendFactorOpenGL(row.source);
    state.destination = blendFactorOpenGL(row.destination);
    state.separateFactors = row.separateAlphaFactors;
    // Without factors of their own, alpha repeats the colour factors, so these fields are filled
    // either way.
    state.alphaSource = blendFactorOpenGL(row.separateAlphaFactors ? row.alphaSource : row.source);
    state.alphaDestination =
        blendFactorOpenGL(row.separateAlphaFactors ? row.alphaDestination : row.destination);
    state.colorEquation = GL_FUNC_ADD;
    // Alpha gets its own equation only when alphaOperationOf() settles on the maximum; otherwise
    // colour and alpha both add.
    state.separateEquations = alphaOperationOf(row, separateBlend) == BLEND_OPERATION_MAXIMUM;
    state.alphaEquation = state.separateEquations ? GL_MAX : GL_FUNC_ADD;
    return state;
}

} // namespace Tovan2
