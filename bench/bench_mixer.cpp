// bench-links: platform_sound
// The software mixer's cost: 32 channels mixed for 10 seconds of sound, reported as CPU time per
// second of sound ("cpu_ms_per_s"). Samples are mono and stereo, looping, at their own rate or
// resampled, with pans across the field.
#include "platform/sound/Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

using platform::sound::Mixer;
using platform::sound::PcmBuffer;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

std::shared_ptr<const PcmBuffer> tone(int channels, int frames, double hz)
{
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->channels = channels;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm->samples.push_back(static_cast<int16_t>(3000 * std::sin(2 * M_PI * hz * i / 44100)));
    return pcm;
}

// range(0): 0 every channel at its own rate, 1 every channel resampled.
void BM_Mix32Channels10Seconds(benchmark::State& state)
{
    const bool resample = state.range(0) != 0;
    Mixer mixer;
    for (int i = 0; i < 32; ++i)
    {
        const int channel =
            mixer.playSample(tone(1 + i % 2, 44100 + 997 * i, 220.0 + 20 * i), i, true, 44100, false);
        mixer.setPan(channel, (i * 8) % 256);
        mixer.setVolume(channel, 200);
        if (resample)
            mixer.setFrequency(channel, 22050 + 1500 * i);
    }
    std::vector<int16_t> out(2 * 1024);
    const int seconds = 10;
    double cpu = 0;
    for (auto _ : state)
    {
        const double start = cpuSeconds();
        for (int done = 0; done < 44100 * seconds; done += 1024)
            mixer.mix(out.data(), 1024);
        cpu += cpuSeconds() - start;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["cpu_ms_per_s"] = cpu * 1000.0 / (static_cast<double>(state.iterations()) * seconds);
}
BENCHMARK(BM_Mix32Channels10Seconds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
