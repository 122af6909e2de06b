// bench-links: engine_scene
// The sprite node's per-frame paths: frame animations stepping N sprites through their images
// (autoSize re-places anchor and pivot on every change), the same calls when nothing changes
// (which must return at once), hit tests on turned and scaled sprites, and handing N sprites to
// the drawing context of the recording null back end.
//
// Counters: ns_per_sprite (or ns_per_test).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/containers/SmartPtr.h"
#include "engine/core/tasks/TaskManager.h"
#include "engine/core/tasks/iTaskClock.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/scene/sprite/Sprite.h"

namespace
{

using namespace Tovan2;

// Also the number of 32-pixel cells across the 256-pixel strip in BM_DrawNull, so a change here
// needs the strip's width changed with it.
constexpr int kFrames = 8;

// Without data the frames carry only their geometry, which is enough for the benchmarks that never
// draw; BM_DrawNull passes the renderer's image data.
std::shared_ptr<Image> stripImage(const std::shared_ptr<ImageData>& data = nullptr)
{
    std::vector<std::shared_ptr<ImageFrame>> frames;
    // Cells start 32 pixels apart, so frame 7 starts at x = 224 and its cell ends at 256.
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(
            std::make_shared<ImageFrame>(Point_t<float>(1, 1), Rectangle_t<int>(i * 32, 0, 30, 30), data));
    return std::make_shared<Image>(frames);
}

// Lays the sprites out 40 to a row, 20 apart, all sharing one image. Sprite 45 lands at (100, 20):
// the integer division i / 40 picks the row before the conversion to float. A count of 1000 fills
// 25 rows, up to (780, 480), within BM_DrawNull's 800 × 600 window.
std::vector<SmartPtr<Sprite>> makeSprites(int count, const std::shared_ptr<Image>& image)
{
    std::vector<SmartPtr<Sprite>> sprites;
    for (int i = 0; i < count; ++i)
    {
        SmartPtr<Sprite> sprite(new Sprite(float(i % 40) * 20.0f, float(i / 40) * 20.0f, image));
        sprite->setAnchor(AnchorPoint::Center);
        sprites.push_back(sprite);
    }
    return sprites;
}

void BM_FrameStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<SmartPtr<Sprite>> sprites = makeSprites(count, stripImage());
    int frame = 0;
    for (auto _ : state)
    {
        // Each pass sets a different index from the pass before, the wrap from 7 to 0 included, so
        // setFrame has a change to make.
        frame = (frame + 1) % kFrames;
        for (const SmartPtr<Sprite>& sprite : sprites)
            sprite->setFrame(frame);
        // Makes the compiler treat the sprites' memory as read here, so that it can't drop the
        // stores.
        benchmark::ClobberMemory();
    }
    // The rate is count × iterations / time, and kInvert turns it into seconds per sprite: 1000
    // sprites in 5 µs give 5e-9, printed as 5n.
    state.counters["ns_per_sprite"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FrameStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_UnchangedSetters(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<SmartPtr<Sprite>> sprites = makeSprites(count, stripImage());
    for (auto _ : state)
    {
        for (const SmartPtr<Sprite>& sprite : sprites)
        {
            // Each setter gets back what its own getter returns, so the values match whatever the
            // sprite worked out for itself.
            sprite->setFrame(sprite->getFrame());
            sprite->setX(sprite->getX());
            sprite->setSize(sprite->getWidth(), sprite->getHeight());
            sprite->setImage(sprite->getImage());
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_sprite"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
BENCHMARK(BM_UnchangedSetters)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state)
{
    // The sprite is centred on the grid tested below. Scaled to 180 × 120, its corners lie about
    // 108 from the centre, while the grid's corner (300, 200) lies about 141 away, so the tests
    // mix hits and misses at any angle.
    SmartPtr<Sprite> sprite(new Sprite(400, 300, 120, 80));
    sprite->setAnchor(AnchorPoint::Center);
    sprite->setRotation(0.5f);
    sprite->setScale(1.5f);
    int inside = 0;
    for (auto _ : state)
    {
        for (int y = 200; y < 400; y += 10)
            for (int x = 300; x < 500; x += 10)
                inside += sprite->isInside(float(x), float(y)) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    // 400 is the 20 × 20 points of the loops above and must follow their bounds and steps.
    state.counters["ns_per_test"] =
        benchmark::Counter(400.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_HitTest);

// The engine's side of drawing: settings, quad and position handed over and batched.
void BM_DrawNull(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Declaration order matters: the image manager holds a pointer to the tasks, and the renderer
    // to the images and window, so each must outlive its user.
    TaskManager tasks(&iTaskClock::system());
    ImageManager images(&tasks);
    RenderWindowFixed window(800, 600);
    RendererNull renderer(&images, &window);
    renderer.init();
    std::shared_ptr<ImageData> data = renderer.createImageData("strip", 256, 32, false);
    std::vector<SmartPtr<Sprite>> sprites = makeSprites(count, stripImage(data));
    Graphics& graphics = *renderer.getMainContext();
    int frame = 0;
    for (auto _ : state)
    {
        frame = (frame + 1) % kFrames;
        graphics.beginFrame();
        for (const SmartPtr<Sprite>& sprite : sprites)
        {
            // The frame change is timed along with the draw, so ns_per_sprite covers both.
            sprite->setFrame(frame);
            sprite->draw(graphics);
        }
        graphics.endFrame();
    }
    state.counters["ns_per_sprite"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DrawNull)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
