// bench-links: engine_media videoenc_core
// Video playback at 800 × 600: the game's sample video (four seconds of moving shapes with a tone,
// 15 pictures a second, made by our encoder with the settings of data/videos/README.md, at this
// size) played from memory to its end on a clock that steps one picture at a time, so that every
// picture is decoded, converted to pixels and shown. With sound, the tone is decoded too and mixed
// by hand through a sound kit over the null output, as the audio thread would (the sound's clock
// then leads, and a picture it has passed is decoded but not shown). Reports pictures decoded per
// second of wall time, the CPU time of one picture and the pictures shown in a run of 60.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/video/TheoraData.h"
#include "engine/render/image/ImageDataMemory.h"
#include "engine/render/images/Image.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/SoundKit.h"
#include "tools/videoenc/VideoEncoder.h"

namespace
{

using namespace Tovan2;

constexpr int FRAMES_PER_SECOND = 15;

const std::vector<uint8_t>& sampleVideo()
{
    static const std::vector<uint8_t> bytes = []
    {
        videoenc::VideoSpec spec;
        spec.width = 800;
        spec.height = 600;
        spec.framesPerSecond = FRAMES_PER_SECOND;
        spec.frames = 4 * FRAMES_PER_SECOND;
        spec.audioChannels = 1;
        spec.audioRate = 22050;
        spec.videoQuality = 24;
        spec.audioQuality = -0.1f;
        std::vector<uint8_t> out;
        std::string error;
        if (!videoenc::encodeVideo(spec, out, error))
            std::fprintf(stderr, "bench_video: %s\n", error.c_str());
        return out;
    }();
    return bytes;
}

std::shared_ptr<Image> makeImage(const std::string& name, int width, int height)
{
    auto pixels = std::make_shared<ImageDataMemory>(name, width, height);
    return pixels->hasPixels() ? std::make_shared<Image>(pixels, 1, 1) : nullptr;
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_VideoPlayback800x600(benchmark::State& state)
{
    const bool withSound = state.range(0) != 0;
    std::shared_ptr<platform::sound::SoundKit> kit;
    if (withSound)
    {
        kit =
            std::make_shared<platform::sound::SoundKit>(std::make_unique<platform::sound::NullAudioDevice>());
        kit->init();
    }
    std::vector<uint8_t> bytes = sampleVideo();
    if (bytes.empty())
    {
        state.SkipWithError("the video could not be made");
        return;
    }
    constexpr int mixFrames = 44100 / FRAMES_PER_SECOND;
    std::vector<int16_t> mixed(2 * mixFrames);
    int64_t pictures = 0, shown = 0;
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double cpuBefore = cpuSeconds();
        uint32_t now = 0;
        TheoraData video([&now] { return now; }, kit);
        if (!video.openStream(fmemopen(bytes.data(), bytes.size(), "rb"), makeImage))
        {
            state.SkipWithError(video.getError().c_str());
            return;
        }
        video.setPaused(false);
        for (int step = 0; step < 10 * FRAMES_PER_SECOND * 4; ++step)
        {
            video.decodeStep();
            if (kit)
                kit->getMixer()->mix(mixed.data(), mixFrames);
            if ((!video.hasVideo() || video.isVideoEnded()) && (!video.hasAudio() || video.isAudioEnded()))
                break;
            now += 1000 / FRAMES_PER_SECOND;
        }
        // A picture the sound's clock has passed is decoded but not converted: both count.
        pictures += video.getFramesShown() + video.getFramesDropped();
        shown += video.getFramesShown();
        benchmark::DoNotOptimize(video.getImage().get());
        cpu += cpuSeconds() - cpuBefore;
    }
    state.counters["pictures/s"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
    state.counters["CPU ms/picture"] = pictures > 0 ? 1000.0 * cpu / double(pictures) : 0.0;
    state.counters["shown/run"] = double(shown) / double(state.iterations() > 0 ? state.iterations() : 1);
}

} // namespace

BENCHMARK(BM_VideoPlayback800x600)
    ->ArgName("sound")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
