// A picture is only handed on when its pixels cover every row it claims.
#include "platform/dialog/RgbaImage.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

struct PixelCase
{
    const char* name;
    int width;
    int height;
    size_t bytes;
    bool whole;
};

TEST(RgbaImage, HasAllPixelsOnlyWhenEveryRowIsThere)
{
    const PixelCase cases[] = {
        {"Exact", 3, 2, 24, true},
        {"Spare", 3, 2, 28, true},
        {"OneByteShort", 3, 2, 23, false},
        {"NoPixels", 32, 32, 0, false},
        {"ZeroWidth", 0, 2, 8, false},
        {"NegativeHeight", 2, -1, 8, false},
        // width × height × 4 would pass the int range and wrap to something small.
        {"HugeSize", INT_MAX, INT_MAX, 16, false},
    };
    for (const PixelCase& c : cases)
    {
        platform::dialog::RgbaImage image;
        image.width = c.width;
        image.height = c.height;
        image.pixels.assign(c.bytes, 0);
        EXPECT_EQ(image.hasAllPixels(), c.whole) << c.name;
    }
}

} // namespace
