// fuzz-links: platform_sound
// Feeds arbitrary bytes to the WAVE reader, then plays what it accepted through the mixer at an
// odd frequency so every decoded frame is touched. The same bytes are then opened by the sound kit
// as a stream (decoded at once, played from memory) and mixed, looping, past their end.
#include "platform/sound/Mixer.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/WavReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

platform::sound::SoundKit& kit()
{
    static platform::sound::SoundKit* made = []
    {
        auto* fresh = new platform::sound::SoundKit(std::make_unique<platform::sound::NullAudioDevice>());
        if (!fresh->init())
            __builtin_trap();
        return fresh;
    }();
    return *made;
}

void playAsStream(const uint8_t* data, size_t size)
{
    const int stream =
        kit().openStreamMemory(std::vector<uint8_t>(data, data + size), platform::sound::MODE_LOOP_NORMAL);
    if (stream == 0)
        return;
    const int channel = kit().playStream(stream);
    kit().setFrequency(channel, 96000);
    std::vector<int16_t> out(2 * 4096);
    for (int i = 0; i < 4 && kit().isPlaying(channel); ++i)
        kit().getMixer()->mix(out.data(), 4096);
    kit().setStreamPosition(stream, static_cast<uint32_t>(size));
    kit().getMixer()->mix(out.data(), 4096);
    kit().closeStream(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    playAsStream(data, size);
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
