// bench-links: engine_render
// Frames of N moving, textured, alpha-blended 32 × 32 sprites drawn through the drawing context
// into the OpenGL back end. One iteration is one frame: the sprites move, the frame is recorded,
// its batches are drawn, the frame is presented and OpenGL is waited for, so that the time holds
// the rasteriser's work too (Mesa's llvmpipe draws on threads of its own).
//
// Counters per frame: ms_per_frame, cpu_ms_per_frame (every thread's, the driver's included),
// draw_calls (primitives after merging) and sprites_drawn (a frame holds at most what the vertex
// buffer holds: 65536 vertices, 16384 quads).
//
// Needs an OpenGL context: with DISPLAY set, SDL's usual driver (an X server, Xvfb included);
// without one, SDL's offscreen driver (EGL). Where neither gives a context the benchmarks report
// that and skip.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/opengl/RendererOpenGL.h"
#include "platform/gl/GlApi.h"
#include "platform/os/HeapTuning.h"

#include <SDL2/SDL.h>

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

// A soft disc: opaque inside, fading out to transparent at the edge.
void paintSprite(ImageData& data, uint32_t colour)
{
    ScopedLock lock(data, Lockable::LOCK_WRITE);
    if (!lock.locked() || !data.pixels())
        return;
    for (int y = 0; y < 32; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(data.pixels() + y * data.getPitch());
        for (int x = 0; x < 32; ++x)
        {
            const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            const float d = dx * dx + dy * dy;
            const float a = d < 144.0f ? 1.0f : d < 256.0f ? (256.0f - d) / 112.0f : 0.0f;
            row[x] = (uint32_t(a * 255.0f) << 24) | (colour & 0xFFFFFFu);
        }
    }
}

// SDL's video stays up for the whole run, as the game window keeps it, so that every scene's
// renderer shares one display connection. Headless runs without an X server take SDL's offscreen
// driver.
void startVideo()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // As the game does at start-up: the driver's per-draw blocks then reuse the heap.
    platform::os::tuneHeapForFrames();
    if (!std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
}

// CPU time of the whole process (every thread, the device's or driver's workers included), in ms:
// on a shared machine it shows the work a frame takes even when the threads wait for cores.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Scene
{
    Scene(int count, int textureCount) : renderer(&images, &window)
    {
        startVideo();
        renderer.setVertexCapacity(VertexBuffer::MAX_CAPACITY);
        renderer.setVerticalSync(false);
        initResult = renderer.init();
        if (initResult != 0)
            return;
        const uint32_t colours[4] = {0xE04040u, 0x40C040u, 0x4060E0u, 0xE0C040u};
        for (int t = 0; t < textureCount; ++t)
        {
            std::shared_ptr<ImageData> data = renderer.createImageData("sprite", 32, 32, true);
            paintSprite(*data, colours[t % 4]);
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
    RendererOpenGL renderer;
    int initResult = 0;
    std::vector<std::shared_ptr<ImageFrame>> frames;
    std::shared_ptr<Quad> quad;
    std::vector<BenchSprite> sprites;
};

void drawSprites(benchmark::State& state, int textureCount)
{
    Scene scene(int(state.range(0)), textureCount);
    if (scene.initResult != 0)
    {
        const std::string reason = std::string("no OpenGL context: ") +
                                   RendererOpenGL::getErrorText(scene.initResult) + " " +
                                   scene.renderer.getInitErrorDetail();
        state.SkipWithError(reason.c_str());
        return;
    }
    Graphics& graphics = *scene.renderer.getMainContext();
    double milliseconds = 0.0;
    long drawCalls = 0;
    long spritesDrawn = 0;
    const double cpuBefore = processCpuMs();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const long callsBefore = scene.renderer.getDrawCallCount();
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
        scene.renderer.present();
        glFinish();
        milliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        drawCalls += scene.renderer.getDrawCallCount() - callsBefore;
    }
    state.counters["ms_per_frame"] = benchmark::Counter(milliseconds, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms_per_frame"] =
        benchmark::Counter(processCpuMs() - cpuBefore, benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = benchmark::Counter(double(drawCalls), benchmark::Counter::kAvgIterations);
    state.counters["sprites_drawn"] =
        benchmark::Counter(double(spritesDrawn), benchmark::Counter::kAvgIterations);
}

// One texture for all: equal neighbours merge into one call.
void BM_SpritesOpenGLOneTexture(benchmark::State& state)
{
    drawSprites(state, 1);
}

// Four textures taking turns: no two neighbours merge.
void BM_SpritesOpenGLFourTextures(benchmark::State& state)
{
    drawSprites(state, 4);
}

BENCHMARK(BM_SpritesOpenGLOneTexture)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesOpenGLFourTextures)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

} // namespace
