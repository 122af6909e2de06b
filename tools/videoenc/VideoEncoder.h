#pragma once
// Makes small Ogg videos of our own: a Theora picture of moving shapes and, optionally, a Vorbis
// tone. Used by the videoenc tool for the game's sample video and by tests for their fixtures.
#include <cstdint>
#include <string>
#include <vector>

namespace videoenc
{

struct VideoSpec
{
    // Picture size; need not be a multiple of 16 (the picture sits at an offset in the frame).
    int width = 64;
    int height = 48;
    int pictureX = 0;
    int pictureY = 0;
    int framesPerSecond = 10;
    int frames = 10;
    // 0: no sound stream.
    int audioChannels = 1;
    int audioRate = 22050;
    float toneHz = 440.0f;
    // Theora quality 0..63, Vorbis quality -0.1..1.
    int videoQuality = 32;
    float audioQuality = 0.0f;
};

// The whole file in out; false with a reason when an encoder refuses the settings.
bool encodeVideo(const VideoSpec& spec, std::vector<uint8_t>& out, std::string& error);

// The generated picture of a frame: the luma value of (x, y); chroma is derived from it.
uint8_t lumaAt(const VideoSpec& spec, int frame, int x, int y);

} // namespace videoenc
