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

#include "bench/support/SpriteField.h"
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

using namespace benchsupport;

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
        field.make(renderer, count, textureCount);
    }

    ImageManager images;
    RenderWindowFixed window{VIEW_WIDTH, VIEW_HEIGHT};
    RendererOpenGL renderer;
    int initResult = 0;
    SpriteField field;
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
        spritesDrawn += scene.field.drawFrame(graphics, false);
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
