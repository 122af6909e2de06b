#pragma once
// An image cursor: drawn by the renderer in place of the system cursor, optionally animated
// through the image's frames.
#include "engine/core/geometry/Point.h"

#include <memory>

namespace Tovan2
{

class Image;

struct CustomCursor
{
    std::shared_ptr<Image> image;
    Point_t<int> hotSpot;
    int frameTime = 0; // ms per frame; below 1 the cursor is not animated
    int elapsed = 0;   // ms into the current frame
    int frame = 0;
};

} // namespace Tovan2
