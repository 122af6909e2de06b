#pragma once
// What a colour fade needs of a text node whose font layers have colours of their own. Labels
// implement it.
#include "engine/core/geometry/Color.h"

namespace Tovan2
{

class iLayerColors
{
public:
    virtual ~iLayerColors() = default;

    // Grows the layer colour list to at least count entries.
    virtual void ensureLayerColors(int count) = 0;
    virtual Color getLayerColor(int index) const = 0;
    virtual void setLayerColor(const Color& color, int index) = 0;
};

} // namespace Tovan2
