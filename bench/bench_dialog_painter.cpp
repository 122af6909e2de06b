// bench-links: engine_scene
// Painting a dialog background pixel by pixel: one iteration paints a nine-slice frame (16 × 16
// corners, 8-pixel edges, a tiled 32 × 32 centre) into a plain image of the size given, as a dialog
// does whenever its size changes. The images live in memory (the null back end), so the figure is
// the painter's own work: clearing, then blending and merging every tile.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/Lockable.h"
#include "engine/render/images/Image.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/scene/dialog/DialogPainter.h"

namespace
{

using namespace Tovan2;

// A painter whose slots hold images made here instead of images looked up by name.
class FixedPainter : public DialogPainter
{
public:
    std::shared_ptr<Image> getImage(int slot) override
    {
        return slot >= 0 && slot < int(images.size()) ? images[size_t(slot)] : nullptr;
    }

    std::vector<std::shared_ptr<Image>> images;
};

std::shared_ptr<Image> filledImage(Renderer& renderer, int width, int height, uint32_t color)
{
    std::shared_ptr<Image> image = renderer.createImage("slot", width, height, false);
    if (image)
        image->getFirstFrame()->fill(color, 0, 0, width, height);
    return image;
}

void BM_PaintSoftware(benchmark::State& state)
{
    RendererNull renderer(nullptr, nullptr);
    FixedPainter painter;
    const int sizes[9][2] = {{16, 16}, {8, 8},   {16, 16}, {8, 8},  {32, 32},
                             {8, 8},   {16, 16}, {8, 8},   {16, 16}};
    for (int slot = 0; slot < 9; ++slot)
        painter.images.push_back(filledImage(renderer, sizes[slot][0], sizes[slot][1], 0xC0806040u + slot));
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    std::shared_ptr<Image> target = renderer.createImage("Dialog background", width, height, false);
    if (!target)
    {
        state.SkipWithError("no target image");
        return;
    }
    for (auto _ : state)
    {
        painter.setDirty(true);
        benchmark::DoNotOptimize(painter.paint(target->getFirstFrame()));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

BENCHMARK(BM_PaintSoftware)
    ->Args({128, 96})
    ->Args({400, 300})
    ->Args({1024, 768})
    ->Unit(benchmark::kMicrosecond);

} // namespace
