// videoenc: writes the game's sample video, a few seconds of moving shapes with a tone.
//   videoenc OUTPUT.ogv [seconds] [width] [height]
#include "tools/videoenc/VideoEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 5)
    {
        std::fprintf(stderr, "usage: videoenc OUTPUT.ogv [seconds] [width] [height]\n");
        return 2;
    }
    videoenc::VideoSpec spec;
    spec.framesPerSecond = 15;
    // atoi turns text that is no number into 0, which encodeVideo then refuses as out of range.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 4;
    spec.width = argc > 3 ? std::atoi(argv[3]) : 160;
    spec.height = argc > 4 ? std::atoi(argv[4]) : 120;
    // The default of 4 seconds gives 60 frames, each with 22050 / 15 = 1470 sound samples.
    spec.frames = seconds * spec.framesPerSecond;
    spec.audioChannels = 1;
    spec.audioRate = 22050;
    spec.videoQuality = 24;
    spec.audioQuality = -0.1f;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!videoenc::encodeVideo(spec, bytes, error))
    {
        std::fprintf(stderr, "videoenc: %s\n", error.c_str());
        return 1;
    }
    FILE* file = std::fopen(argv[1], "wb");
    // The encoding is finished before the file is opened, so refused settings leave an old file
    // alone. fclose is checked too, as buffered bytes may fail to be written only there.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
    {
        std::fprintf(stderr, "videoenc: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[1], bytes.size());
    return 0;
}
