#pragma once
// The blend factors of each blend-mode index, as data that every back end translates into its own
// device's constants, so that the back ends cannot drift apart. Indices 0 to 5 are the drawing
// settings' named modes; 6 and 7 are the renderer's own.
//
// Two rows read differently from their names, on purpose, and scenes are made for them as they
// stand: 2 "multiply" adds source and destination unweighted, and 3 "copy" multiplies the
// destination by the source colour.
namespace Tovan2
{

enum eBlendFactor : int
{
    BLEND_FACTOR_ZERO,
    BLEND_FACTOR_ONE,
    BLEND_FACTOR_SOURCE_ALPHA,
    BLEND_FACTOR_INVERSE_SOURCE_ALPHA,
    BLEND_FACTOR_DESTINATION_COLOR,
};

enum eBlendOperation : int
{
    BLEND_OPERATION_ADD,
    BLEND_OPERATION_MAXIMUM,
};

struct BlendTableRow
{
    int index;
    // The factors of colour, and of alpha unless the row has factors of its own for alpha.
    eBlendFactor source;
    eBlendFactor destination;
    // Alpha blends by its own factors (needs a device that blends alpha separately).
    bool separateAlphaFactors;
    eBlendFactor alphaSource;
    eBlendFactor alphaDestination;
    // The alpha result is the larger of source and destination alpha, on devices that blend alpha
    // separately; colour still adds. Elsewhere the row blends as plain alpha blending.
    bool maximumAlpha;
};

// Indices 0 to 7.
constexpr int BLEND_TABLE_SIZE = 8;

// The row of a blend-mode index; null for an index without one, which leaves the device's blend
// factors as they are.
const BlendTableRow* findBlendRow(int index);

// The equation of alpha for a row: maximum only where the device can blend alpha separately.
eBlendOperation alphaOperationOf(const BlendTableRow& row, bool separateBlend);

} // namespace Tovan2
