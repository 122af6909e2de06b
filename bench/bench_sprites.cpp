// bench-links: engine_render
// Frames of N moving, textured, alpha-blended 32 × 32 sprites drawn through the drawing context
// into a renderer back end, headless. One iteration is one frame: the sprites move, the frame is
// begun, every sprite is drawn, the frame ends and its batches reach the back end (which, for a
// device, draws and presents them).
//
// Counters per frame: ms_per_frame, cpu_ms_per_frame (every thread's), draw_calls (device calls
// after merging) and sprites_drawn (a frame holds at most what the vertex buffer holds: 65536
// vertices, 16384 quads; the rest are dropped, as the drawing context drops draws beyond full
// buffers).
//
// Back ends: the recording null back end (the engine's side of drawing alone), and Direct3D 9
// over the software device, rasterising on the CPU and presenting into memory. OpenGL has its own
// program (bench_sprites_gl).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/d3d9/RendererD3D.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Direct3D.h"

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

// A ball: opaque inside, its rim fading out, the corners transparent, so that blending does real
// work on every pixel a sprite covers.
void paintBall(ImageData& data, uint32_t colour)
{
    ScopedLock lock(data, Lockable::LOCK_WRITE);
    if (!lock.locked() || !data.pixels())
        return;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            const float d = std::sqrt((x - 15.5f) * (x - 15.5f) + (y - 15.5f) * (y - 15.5f));
            const float a = std::fmin(std::fmax((16.0f - d) / 4.0f, 0.0f), 1.0f);
            const uint32_t pixel = (uint32_t(a * 255.0f + 0.5f) << 24) | (colour & 0xFFFFFFu);
            std::memcpy(data.pixels() + y * data.getPitch() + 4 * x, &pixel, 4);
        }
    }
}

// The sprites and their textures, made with whichever renderer draws them.
struct SpriteField
{
    void make(Renderer& renderer, int count, int textureCount)
    {
        const uint32_t colours[4] = {0xFFE04030u, 0xFF30A0E0u, 0xFF60D040u, 0xFFF0D020u};
        for (int t = 0; t < textureCount; ++t)
        {
            std::shared_ptr<ImageData> data = renderer.createImageData("sprite", 32, 32, true);
            if (data)
                paintBall(*data, colours[t % 4]);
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

    // Moves and draws every sprite in one frame, after a clear when asked; the sprites that got
    // a batch.
    int drawFrame(Graphics& graphics, bool clearFirst)
    {
        for (BenchSprite& sprite : sprites)
            sprite.step();
        graphics.beginFrame();
        if (clearFirst)
        {
            graphics.reset();
            graphics.setColorWithAlpha(Color(0.1f, 0.1f, 0.15f));
            graphics.clear();
        }
        for (BenchSprite& sprite : sprites)
        {
            graphics.setSprite(sprite, quad);
            graphics.draw();
        }
        const int drawn = graphics.getBatchCount() - (clearFirst ? 1 : 0);
        graphics.endFrame();
        return drawn;
    }

    std::vector<std::shared_ptr<ImageFrame>> frames;
    std::shared_ptr<Quad> quad;
    std::vector<BenchSprite> sprites;
};

struct NullScene
{
    NullScene(int count, int textureCount, unsigned /*threads*/) : renderer(&images, &window)
    {
        renderer.setVertexCapacity(VertexBuffer::MAX_CAPACITY);
        renderer.init();
        renderer.setKeepGeometry(false);
        field.make(renderer, count, textureCount);
    }

    void finish() {}

    int frame(long& drawCalls)
    {
        renderer.clearRecord();
        const int drawn = field.drawFrame(*renderer.getMainContext(), false);
        drawCalls += renderer.getDrawCallCount();
        return drawn;
    }

    ImageManager images;
    RenderWindowFixed window{VIEW_WIDTH, VIEW_HEIGHT};
    RendererNull renderer;
    SpriteField field;
};

// One adapter whose desktop is the view's size; its device rasterises on `threads` threads.
platform::d3d9::SystemDesc benchSystem(unsigned threads)
{
    platform::d3d9::AdapterDesc adapter;
    adapter.current =
        platform::d3d9::DisplayMode{VIEW_WIDTH, VIEW_HEIGHT, 60, platform::d3d9::Format::X8R8G8B8};
    adapter.modes.push_back(adapter.current);
    adapter.raster.threads = threads;
    platform::d3d9::SystemDesc system;
    system.adapters.push_back(adapter);
    return system;
}

struct D3DScene
{
    D3DScene(int count, int textureCount, unsigned threads)
    {
        platform::d3d9::setSimulatedSystem(benchSystem(threads));
        renderer = std::make_unique<RendererD3D>(&images, &window);
        renderer->setVertexCapacity(VertexBuffer::MAX_CAPACITY);
        renderer->setVerticalSync(false);
        ready = renderer->init() == Renderer::ERROR_NONE;
        if (ready)
        {
            field.make(*renderer, count, textureCount);
            renderer->getDevice()->createOffscreenPlainSurface(VIEW_WIDTH, VIEW_HEIGHT,
                                                               platform::d3d9::Format::X8R8G8B8,
                                                               platform::d3d9::Pool::SystemMem, shown);
        }
    }

    // The device draws a presented frame while the next is made; reading the front buffer waits
    // for the last one, so that its drawing is timed too.
    void finish()
    {
        if (shown)
            renderer->getDevice()->getFrontBufferData(0, *shown);
    }

    ~D3DScene()
    {
        field = SpriteField();
        shown.reset();
        renderer.reset();
        platform::d3d9::setSimulatedSystem(std::nullopt);
    }

    // Each frame starts from a cleared back buffer, as a game's does, and is presented.
    int frame(long& drawCalls)
    {
        const uint64_t before = renderer->getDevice()->stats().drawCalls;
        Graphics& graphics = *renderer->getMainContext();
        const int drawn = field.drawFrame(graphics, true);
        renderer->present();
        drawCalls += long(renderer->getDevice()->stats().drawCalls - before);
        return drawn;
    }

    ImageManager images;
    RenderWindowFixed window{VIEW_WIDTH, VIEW_HEIGHT};
    std::unique_ptr<RendererD3D> renderer;
    SpriteField field;
    std::shared_ptr<platform::d3d9::Surface> shown;
    bool ready = false;
};

// CPU time of the whole process (every thread, the device's or driver's workers included), in ms:
// on a shared machine it shows the work a frame takes even when the threads wait for cores.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// `threads`: the software device's thread count (0: its default).
template <typename SceneT> void drawSprites(benchmark::State& state, int textureCount, unsigned threads = 0)
{
    SceneT scene(int(state.range(0)), textureCount, threads);
    double milliseconds = 0.0;
    long drawCalls = 0;
    long spritesDrawn = 0;
    const double cpuBefore = processCpuMs();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        spritesDrawn += scene.frame(drawCalls);
        milliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const auto start = std::chrono::steady_clock::now();
    scene.finish();
    milliseconds +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["ms_per_frame"] = benchmark::Counter(milliseconds, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms_per_frame"] =
        benchmark::Counter(processCpuMs() - cpuBefore, benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = benchmark::Counter(double(drawCalls), benchmark::Counter::kAvgIterations);
    state.counters["sprites_drawn"] =
        benchmark::Counter(double(spritesDrawn), benchmark::Counter::kAvgIterations);
}

// One texture for all: equal neighbours merge into one call.
void BM_SpritesNullOneTexture(benchmark::State& state)
{
    drawSprites<NullScene>(state, 1);
}

// Four textures taking turns: no two neighbours merge.
void BM_SpritesNullFourTextures(benchmark::State& state)
{
    drawSprites<NullScene>(state, 4);
}

void BM_SpritesD3DOneTexture(benchmark::State& state)
{
    drawSprites<D3DScene>(state, 1, unsigned(state.range(1)));
}

void BM_SpritesD3DFourTextures(benchmark::State& state)
{
    drawSprites<D3DScene>(state, 4, unsigned(state.range(1)));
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
// The device fills every pixel on the CPU, on 1, 2 and 8 threads: fewer frames keep the run short.
BENCHMARK(BM_SpritesD3DOneTexture)
    ->ArgNames({"sprites", "threads"})
    ->ArgsProduct({{1000, 10000, 50000}, {1, 2, 8}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesD3DFourTextures)
    ->ArgNames({"sprites", "threads"})
    ->ArgsProduct({{1000, 10000, 50000}, {1, 2, 8}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
