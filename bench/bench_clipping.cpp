// bench-links: engine_render
// Clipping the quads of a frame: sprites against a scrolling panel's rectangle (the common case,
// cut as quads) and turned sprites against it and against a turned panel (cut into fans).
#include "engine/core/geometry/Quad.h"
#include "engine/render/clip/Clipping.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

using Tovan2::ClipOutput;
using Tovan2::FansF;
using Tovan2::Matrix3x3;
using Tovan2::Quad;
using RectF = Tovan2::Rectangle_t<float>;

// 32 × 32 sprites on a grid across and beyond the panel, optionally turned about their centres.
std::vector<Quad> makeSprites(int count, float angle)
{
    // Positions come from the index, not from a random generator, so every run clips the same
    // quads. x runs from -50 to 1049 and y from -50 to 749; sprite 30 gets x = 1110 % 1100 - 50 =
    // -40 and y = 1590 % 800 - 50 = 740.
    std::vector<Quad> quads;
    quads.reserve(count);
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < count; ++i)
    {
        const float x = float((i * 37) % 1100) - 50.0f;
        const float y = float((i * 53) % 800) - 50.0f;
        Quad quad(RectF(x, y, 32, 32));
        if (angle != 0.0f)
        {
            const float cx = x + 16, cy = y + 16;
            // The last column is the centre minus the turned centre, so the centre maps onto
            // itself: c * cx - s * cy + (cx - c * cx + s * cy) = cx.
            quad.transform(Matrix3x3(c, -s, cx - c * cx + s * cy, s, c, cy - s * cx - c * cy, 0, 0, 1));
        }
        quads.push_back(quad);
    }
    return quads;
}

void clipAll(benchmark::State& state, const std::vector<Quad>& quads, const FansF& region)
{
    ClipOutput output;
    long triangles = 0;
    for (auto _ : state)
    {
        for (const Quad& quad : quads)
        {
            // Quads that need no cutting cost a classification only, yet they count as items
            // below: the rate is per sprite examined, not per sprite cut.
            if (Tovan2::classifyQuad(quad, region) != Tovan2::CLIP_CUT)
                continue;
            Tovan2::clipQuad(quad, region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
            triangles += Tovan2::countFanTriangles(output);
        }
    }
    // Using the sum keeps the compiler from dropping the clipping as dead work.
    benchmark::DoNotOptimize(triangles);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quads.size()));
}

void BM_ClipUprightSpritesAgainstRectangle(benchmark::State& state)
{
    const std::vector<Quad> quads = makeSprites(int(state.range(0)), 0.0f);
    // The panel spans x 100 to 900 and y 100 to 600, within the sprites' spread, so some lie
    // inside, some outside and some across an edge.
    clipAll(state, quads, FansF(RectF(100, 100, 800, 500)));
}
BENCHMARK(BM_ClipUprightSpritesAgainstRectangle)->Arg(1000)->Arg(10000);

void BM_ClipTurnedSpritesAgainstRectangle(benchmark::State& state)
{
    const std::vector<Quad> quads = makeSprites(int(state.range(0)), 0.3f);
    clipAll(state, quads, FansF(RectF(100, 100, 800, 500)));
}
BENCHMARK(BM_ClipTurnedSpritesAgainstRectangle)->Arg(1000)->Arg(10000);

void BM_ClipTurnedSpritesAgainstTurnedPanel(benchmark::State& state)
{
    const std::vector<Quad> quads = makeSprites(int(state.range(0)), 0.3f);
    // Built about the origin so that the rotation turns the panel about its own centre; the
    // translation then puts that centre at (500, 350), where the upright panel has it.
    FansF panel(RectF(-400, -250, 800, 500));
    const float c = std::cos(0.2f), s = std::sin(0.2f);
    Tovan2::transformRegion(panel, Matrix3x3(c, -s, 500, s, c, 350, 0, 0, 1));
    clipAll(state, quads, panel);
}
BENCHMARK(BM_ClipTurnedSpritesAgainstTurnedPanel)->Arg(1000)->Arg(10000);

void BM_IntersectNestedPanels(benchmark::State& state)
{
    FansF outer(RectF(-400, -250, 800, 500));
    const float c = std::cos(0.2f), s = std::sin(0.2f);
    Tovan2::transformRegion(outer, Matrix3x3(c, -s, 500, s, c, 350, 0, 0, 1));
    // Shares the outer panel's centre but is not wholly inside it: the corner at (800, 150) lies
    // about 255.6 from the centre along the outer's turned short axis, past its half height of
    // 250, so the intersection has real corners to trim.
    const FansF inner(RectF(200, 150, 600, 400));
    for (auto _ : state)
        benchmark::DoNotOptimize(Tovan2::intersectRegions(outer, inner));
}
BENCHMARK(BM_IntersectNestedPanels);

} // namespace
