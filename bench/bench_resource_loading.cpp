// bench-links: engine_render platform_d3d9 dep::png
// A section of 200 generated 256 × 256 PNG images loaded by the resource loader thread while the
// main thread keeps running frames. A frame is what a loading scene does: it asks whether loading
// is done (which makes the textures of a few loaded images, and never waits for the image the
// loader has in hand) and does 1 ms of its own work. One iteration is one whole load.
//
// Counters: longest_frame_ms and median_frame_ms of the main thread during the load (the
// longest shows how long a frame can be held up by the loader or by making textures), their
// ratio, the same two for the main thread's CPU time in isLoadingDone alone (longest_done_cpu_ms,
// median_done_cpu_ms: what the machine's load does not blur), frames, and textures_ms, what the 200 first
// lookups still take on the main thread once loading is done. Arg 0 makes the textures on the null renderer,
// Arg 1 on the Direct3D back end over the software device (1024 x 768, no window), where a texture is real
// memory to fill.
#include <benchmark/benchmark.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/tasks/TaskManager.h"
#include "engine/core/tasks/iTaskClock.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/render/renderer/d3d9/RendererD3D.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "platform/d3d9/Direct3D.h"

namespace
{

using namespace Tovan2;
using Clock = std::chrono::steady_clock;

constexpr int IMAGE_COUNT = 200;
constexpr int IMAGE_SIDE = 256;

class FixedClock : public iTaskClock
{
public:
    uint64_t timeMs() override { return 0; }
    void sleepMs(uint32_t) override {}
};

void writePng(const std::string& path, int seed)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, IMAGE_SIDE, IMAGE_SIDE, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(IMAGE_SIDE * 4);
    for (int y = 0; y < IMAGE_SIDE; ++y)
    {
        for (int x = 0; x < IMAGE_SIDE; ++x)
        {
            const bool inside = (x - 128) * (x - 128) + (y - 128) * (y - 128) < 110 * 110;
            row[4 * x] = png_byte(x + seed);
            row[4 * x + 1] = png_byte(y * 3 + seed);
            row[4 * x + 2] = png_byte((x ^ y) + seed);
            row[4 * x + 3] = inside ? 255 : 0;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// The generated pictures, made once, in a folder that goes at exit.
const std::string& pictureFolder()
{
    static const std::string folder = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        for (int i = 0; i < IMAGE_COUNT; ++i)
            writePng(pattern + "/img" + std::to_string(i) + ".png", i);
        static std::string s_folder = pattern;
        std::atexit([] { std::filesystem::remove_all(s_folder); });
        return pattern;
    }();
    return folder;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_SectionLoadWhileTheMainThreadRuns(benchmark::State& state)
{
    // Resource paths are relative to the data folder, which is the current folder.
    std::filesystem::current_path(pictureFolder());
    FixedClock clock;
    TaskManager tasks(&clock);
    ImageManager images(&tasks);
    RenderWindowFixed window(1024, 768);
    std::unique_ptr<Renderer> owned;
    if (state.range(0) == 1)
    {
        // A desktop of the window's size, so that the device needs no display.
        platform::d3d9::SystemDesc system;
        platform::d3d9::AdapterDesc adapter;
        adapter.current = platform::d3d9::DisplayMode{1024, 768, 60, platform::d3d9::Format::X8R8G8B8};
        adapter.modes.push_back(adapter.current);
        system.adapters.push_back(adapter);
        platform::d3d9::setSimulatedSystem(system);
        owned = std::make_unique<RendererD3D>(&images, &window);
    }
    else
        owned = std::make_unique<RendererNull>(&images, &window);
    Renderer& renderer = *owned;
    if (renderer.init() != 0)
    {
        state.SkipWithError("the renderer did not start");
        return;
    }

    std::vector<double> allFrames;
    std::vector<double> doneCpu;
    double texturesMs = 0;
    for (auto _ : state)
    {
        ResourceManagerBase manager(nullptr, nullptr);
        auto section = std::make_shared<ResourceSection>("art");
        for (int i = 0; i < IMAGE_COUNT; ++i)
            section->store("img" + std::to_string(i),
                           std::make_shared<ResourceImage>(&renderer, "img" + std::to_string(i) + ".png", "",
                                                           1, ResourceImage::PADDING_ON));
        manager.addSection(section);
        manager.loadSection("art", true);
        bool done = false;
        while (!done)
        {
            const Clock::time_point start = Clock::now();
            const double cpuBefore = threadCpuMs();
            done = manager.isLoadingDone();
            doneCpu.push_back(threadCpuMs() - cpuBefore);
            while (Clock::now() - start < std::chrono::milliseconds(1))
            {
            }
            allFrames.push_back(ms(Clock::now() - start));
        }
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < IMAGE_COUNT; ++i)
            benchmark::DoNotOptimize(manager.findResource("img" + std::to_string(i), "art"));
        texturesMs += ms(Clock::now() - start);
    }
    std::vector<double> sorted = allFrames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["longest_frame_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["median_frame_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["longest_to_median"] =
        sorted.empty() || sorted[sorted.size() / 2] <= 0 ? 0 : sorted.back() / sorted[sorted.size() / 2];
    state.counters["median_done_cpu_ms"] = median(doneCpu);
    state.counters["longest_done_cpu_ms"] = doneCpu.empty() ? 0 : doneCpu.back();
    state.counters["frames"] = double(allFrames.size()) / double(state.iterations());
    state.counters["textures_ms"] = texturesMs / double(state.iterations());
    owned.reset();
    platform::d3d9::setSimulatedSystem(std::nullopt);
}
BENCHMARK(BM_SectionLoadWhileTheMainThreadRuns)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
