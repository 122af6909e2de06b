/*
 * Turns an alignment into coordinates within a box and translates between alignments and their
 * names. The enum values serve both as indexes into the name array and as grid positions, so
 * reordering either one breaks the lookups and the placement.
 */
#include "engine/core/geometry/AnchorPoint.h"

#include <cmath>

namespace Tovan2
{

const char* const AnchorPoint::typeNames[9] = {"topleft", "top",        "topright", "left",       "center",
                                               "right",   "bottomleft", "bottom",   "bottomright"};

void AnchorPoint::update(float width, float height)
{
    if (type < TopLeft || type > BottomRight)
        return;
    // The nine alignments form a 3 by 3 grid: Right is 5, so column 2 and row 1, giving x = width
    // and y = height / 2.
    const int column = type % 3;
    const int row = type / 3;
    x = column == 0 ? 0.0f : (column == 1 ? width / 2.0f : width);
    y = row == 0 ? 0.0f : (row == 1 ? height / 2.0f : height);
    if (roundDown)
    {
        x = std::floor(x);
        y = std::floor(y);
    }
}

const char* AnchorPoint::typeName(int type)
{
    if (type < TopLeft || type > BottomRight)
        return nullptr;
    return typeNames[type];
}

int AnchorPoint::typeFromName(const std::string& name)
{
    for (int i = TopLeft; i <= BottomRight; ++i)
    {
        if (name == typeNames[i])
            return i;
    }
    return -1;
}

} // namespace Tovan2
