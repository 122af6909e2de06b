// The per-sprite geometry of one frame: building a node's matrices and mapping and testing its quad.
#include "engine/core/geometry/Matrix3x3.h"
#include "engine/core/geometry/Quad.h"

#include <benchmark/benchmark.h>

namespace
{

using Tovan2::Matrix3x3;
using Tovan2::Quad;

void BM_LocalTransformAndInverse(benchmark::State& state)
{
    Matrix3x3 m, inverse;
    float angle = 0.0f;
    for (auto _ : state)
    {
        // A changing angle gives each iteration new input, so no result can be computed once and
        // reused.
        angle += 0.001f;
        m.setLocalTransform({16, 16}, 100, 200, angle, 1.5f, 0.75f, 0.1f, 0.0f);
        // Takes the same arguments as the forward matrix and builds the inverse from them, not
        // from m.
        inverse.setInverseLocalTransform({16, 16}, 100, 200, angle, 1.5f, 0.75f, 0.1f, 0.0f);
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(inverse);
    }
}
BENCHMARK(BM_LocalTransformAndInverse);

void BM_QuadTransformBoundsContains(benchmark::State& state)
{
    Matrix3x3 m;
    m.setLocalTransform({16, 16}, 100, 200, 0.4f, -1.0f, 1.0f, 0.0f, 0.0f);
    const Quad source(Tovan2::RectangleF(0, 0, 32, 32));
    for (auto _ : state)
    {
        // transform changes the quad in place, so each iteration starts from a fresh copy;
        // otherwise the transforms would pile up.
        Quad q = source;
        q.transform(m);
        benchmark::DoNotOptimize(q.getBounds());
        benchmark::DoNotOptimize(q.contains(110, 210));
    }
}
BENCHMARK(BM_QuadTransformBoundsContains);

} // namespace
