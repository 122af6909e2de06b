// bench-links: engine_render
// Frames of N moving, textured, alpha-blended 32 × 32 sprites drawn through the drawing context
// into a renderer back end, headless. One iteration is one frame: the sprites move, the frame is
// begun, every sprite is drawn, the frame ends and its batches reach the back end.
//
// Counters per frame: ms_per_frame, draw_calls (device calls after merging) and sprites_drawn (a
// frame holds at most what the vertex buffer holds: 65536 vertices, 16384 quads; the rest are
// dropped, as the drawing context drops draws beyond full buffers).
//
// Back ends: the recording null back end. The OpenGL and Direct3D 9 back ends join this table as
// they land.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/scene/graphics/GraphicsSettings.h"

namespace
{

using namespace Tovan2;

constexpr int VIEW_WIDTH = 1024;
constexpr int VIEW_HEIGHT = 768;
constexpr float SIDE = 32.0f;

class BenchSprite : public GraphicsSettings
{
public:
    float getX() const override { return x; }
    float getY() const override { return y; }

    // Bounces inside the view.
    void step()
    {
        x += vx;
        y += vy;
        if (x < 0.0f || x > VIEW_WIDTH - SIDE)
            vx = -vx;
        if (y < 0.0f || y > VIEW_HEIGHT - SIDE)
            vy = -vy;
        markDirty();
    }

    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
};

struct Scene
{
    explicit Scene(int count, int textureCount) : renderer(&images, &window)
    {
        renderer.setVertexCapacity(VertexBuffer::MAX_CAPACITY);
        renderer.init();
        renderer.setKeepGeometry(false);
        for (int t = 0; t < textureCount; ++t)
        {
            std::shared_ptr<ImageData> data = renderer.createImageData("sprite", 32, 32, true);
            frames.push_back(
                std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 32, 32), data));
        }
        quad = std::make_shared<Quad>(Rectangle_t<float>(0.0f, 0.0f, SIDE, SIDE));
        sprites.resize(count);
        uint32_t seed = 12345;
        auto next = [&seed]()
        {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < count; ++i)
        {
            BenchSprite& sprite = sprites[i];
            sprite.x = next() * (VIEW_WIDTH - SIDE);
            sprite.y = next() * (VIEW_HEIGHT - SIDE);
            sprite.vx = next() * 4.0f - 2.0f;
            sprite.vy = next() * 4.0f - 2.0f;
            sprite.setImageFrame(frames[i % textureCount]);
        }
    }

    ImageManager images;
    RenderWindowFixed window{VIEW_WIDTH, VIEW_HEIGHT};
    RendererNull renderer;
    std::vector<std::shared_ptr<ImageFrame>> frames;
    std::shared_ptr<Quad> quad;
    std::vector<BenchSprite> sprites;
};

void drawSprites(benchmark::State& state, int textureCount)
{
    Scene scene(int(state.range(0)), textureCount);
    Graphics& graphics = *scene.renderer.getMainContext();
    double milliseconds = 0.0;
    long drawCalls = 0;
    long spritesDrawn = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        scene.renderer.clearRecord();
        for (BenchSprite& sprite : scene.sprites)
            sprite.step();
        graphics.beginFrame();
        for (BenchSprite& sprite : scene.sprites)
        {
            graphics.setSprite(sprite, scene.quad);
            graphics.draw();
        }
        spritesDrawn += graphics.getBatchCount();
        graphics.endFrame();
        milliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        drawCalls += scene.renderer.getDrawCallCount();
    }
    state.counters["ms_per_frame"] = benchmark::Counter(milliseconds, benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = benchmark::Counter(double(drawCalls), benchmark::Counter::kAvgIterations);
    state.counters["sprites_drawn"] =
        benchmark::Counter(double(spritesDrawn), benchmark::Counter::kAvgIterations);
}

// One texture for all: equal neighbours merge into one call.
void BM_SpritesNullOneTexture(benchmark::State& state)
{
    drawSprites(state, 1);
}

// Four textures taking turns: no two neighbours merge.
void BM_SpritesNullFourTextures(benchmark::State& state)
{
    drawSprites(state, 4);
}

BENCHMARK(BM_SpritesNullOneTexture)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesNullFourTextures)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

} // namespace
