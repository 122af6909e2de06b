#include "engine/render/renderer/BlendTable.h"

namespace Tovan2
{

namespace
{

constexpr eBlendFactor ZERO = BLEND_FACTOR_ZERO;
constexpr eBlendFactor ONE = BLEND_FACTOR_ONE;
constexpr eBlendFactor SRC_ALPHA = BLEND_FACTOR_SOURCE_ALPHA;
constexpr eBlendFactor INV_SRC_ALPHA = BLEND_FACTOR_INVERSE_SOURCE_ALPHA;
constexpr eBlendFactor DEST_COLOR = BLEND_FACTOR_DESTINATION_COLOR;

const BlendTableRow BLEND_TABLE[BLEND_TABLE_SIZE] = {
    {0, SRC_ALPHA, INV_SRC_ALPHA, false, ONE, ZERO, false},
    {1, SRC_ALPHA, ONE, false, ONE, ZERO, false},
    {2, ONE, ONE, false, ONE, ZERO, false},
    {3, DEST_COLOR, ZERO, false, ONE, ZERO, false},
    {4, ONE, ZERO, false, ONE, ZERO, false},
    {5, ONE, ZERO, false, ONE, ZERO, false},
    // Paints colour over a picture while its alpha only ever grows: text into a transparent image.
    {6, SRC_ALPHA, INV_SRC_ALPHA, false, ONE, ZERO, true},
    // Keeps the destination's colour and writes the source's alpha: punches a mask into an image.
    {7, ZERO, ONE, true, ONE, ZERO, false},
};

} // namespace

const BlendTableRow* findBlendRow(int index)
{
    if (index < 0 || index >= BLEND_TABLE_SIZE)
        return nullptr;
    return &BLEND_TABLE[index];
}

eBlendOperation alphaOperationOf(const BlendTableRow& row, bool separateBlend)
{
    return row.maximumAlpha && separateBlend ? BLEND_OPERATION_MAXIMUM : BLEND_OPERATION_ADD;
}

} // namespace Tovan2
