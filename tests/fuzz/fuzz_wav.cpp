// fuzz-links: platform_sound
// Feeds arbitrary bytes to the WAVE reader, then plays what it accepted through the mixer at an
// odd frequency so every decoded frame is touched.
#include "platform/sound/Mixer.h"
#include "platform/sound/WavReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto pcm = std::make_shared<platform::sound::PcmBuffer>();
    std::string error;
    if (!platform::sound::readWav(data, size, *pcm, error))
        return 0;
    if (pcm->channels < 1 || pcm->samples.size() % pcm->channels != 0)
        __builtin_trap();
    platform::sound::Mixer mixer;
    const int channel = mixer.playSample(pcm, 1, false, pcm->rate, false);
    mixer.setFrequency(channel, 48000);
    int16_t out[2 * 512];
    for (int i = 0; i < 8 && mixer.isPlaying(channel); ++i)
        mixer.mix(out, 512);
    return 0;
}
