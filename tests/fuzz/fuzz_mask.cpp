// fuzz-links: engine_render
// Feeds arbitrary bytes to the hit-mask reader in each of its kinds and tests every pixel of the
// bit mask it makes.
#include "engine/render/masks/Mask.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int kind : {Tovan2::Mask::KIND_ALPHA, Tovan2::Mask::KIND_BITS, Tovan2::Mask::KIND_COLOR_LUT})
    {
        Tovan2::Mask mask;
        mask.setKind(kind);
        mask.setThreshold(size > 0 ? data[0] / 255.0f : 0.5f);
        mask.setFrameCount(size > 1 ? data[1] % 5 : 1);
        if (mask.readData(data, size) != Tovan2::Mask::ERROR_NONE)
            continue;
        if (kind == Tovan2::Mask::KIND_ALPHA)
            mask.convertToBitMask();
        const Tovan2::MaskData* values = mask.getData();
        int set = 0;
        for (int y = -1; values && y <= values->getHeight() && y < 64; ++y)
            for (int x = -1; x <= values->getWidth() && x < 64; ++x)
                set += mask.getPixel(x, y);
        (void)set;
        (void)mask.getFrameHeight();
    }
    return 0;
}
