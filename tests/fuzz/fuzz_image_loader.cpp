// fuzz-links: engine_render
// Feeds arbitrary bytes to the image loader as a PNG or JPEG picture: header, full decode, a
// padded and bled block copy and mask data of every kind. Nothing may crash, leak or exit.
#include "engine/render/image/ImageDataMemory.h"
#include "engine/render/images/ImageLoader.h"
#include "engine/render/masks/MaskData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tovan2::ImageLoader loader("fuzz", data, size);
    int width = 0, height = 0;
    if (!loader.size(width, height) || !loader.decode())
        return 0;
    // Small blocks only: the target is one texture at most.
    const int w = width < 64 ? width : 64, h = height < 64 ? height : 64;
    Tovan2::ImageDataMemory target("fuzz", w + 2, h + 2);
    bool hasAlpha = false;
    loader.copyBlock(0, 0, w, h, target, 1, 1, true, (size & 1) != 0, 0xFFFFFF, hasAlpha, true);
    for (int kind = 0; kind < 3; ++kind)
        if (auto mask = loader.createMaskData(kind))
            mask->toBits(0.5f);
    return 0;
}
