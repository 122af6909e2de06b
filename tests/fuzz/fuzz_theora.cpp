// fuzz-links: engine_media
// Feeds arbitrary bytes to the video reader as an Ogg file, then plays what it accepted on a clock
// that runs fast, with the sound mixed by hand through a kit over the null output, until both
// streams end or a step limit passes.
#include "engine/media/video/TheoraData.h"
#include "engine/render/image/ImageDataMemory.h"
#include "engine/render/images/Image.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/SoundKit.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::shared_ptr<platform::sound::SoundKit> kit = []
    {
        auto made =
            std::make_shared<platform::sound::SoundKit>(std::make_unique<platform::sound::NullAudioDevice>());
        made->init();
        return made;
    }();
    if (size == 0)
        return 0;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    uint32_t now = 0;
    Tovan2::TheoraData video([&now] { return now; }, kit);
    auto makeImage = [](const std::string& name, int width, int height) -> std::shared_ptr<Tovan2::Image>
    {
        auto pixels = std::make_shared<Tovan2::ImageDataMemory>(name, width, height);
        return pixels->hasPixels() ? std::make_shared<Tovan2::Image>(pixels, 1, 1) : nullptr;
    };
    if (!video.openStream(file, makeImage))
        return 0;
    video.setPaused(false);
    int16_t out[2 * 1024];
    for (int step = 0; step < 200; ++step)
    {
        now += 50;
        video.decodeStep();
        if (kit->getMixer())
            kit->getMixer()->mix(out, 1024);
        if ((!video.hasVideo() || video.isVideoEnded()) && (!video.hasAudio() || video.isAudioEnded()))
            break;
    }
    return 0;
}
