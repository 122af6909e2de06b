/*
 * Feeds WAVE files built in memory to the reader and checks the 16-bit samples, channel count and
 * rate, or the exact error text, that come back. Whole files cover the sample layouts and their
 * conversion. The other tests start from a small good file and insert a chunk, change a byte or
 * cut the end off. They rely on the builder's fixed layout: a 12-byte RIFF header, a 24-byte
 * format chunk, then the data chunk at offset 36.
 */
#include "platform/sound/WavReader.h"
#include "tests/support/WavFiles.h"

#include <gtest/gtest.h>

namespace
{

using platform::sound::PcmBuffer;
using platform::sound::readWav;
using testsupport::makeWavBytes;

struct FormatCase
{
    const char* name;
    int channels;
    int bits;
    // The format code in the file: 1 for integer PCM, 3 for floating point. It is what tells the
    // two 32-bit cases apart.
    int tag;
    // Raw little-endian bytes of the data chunk, without any header.
    std::vector<uint8_t> data;
    std::vector<int16_t> expected;
};

TEST(WavReader, ConvertsEverySupportedLayoutTo16Bits)
{
    // 8-bit sound is unsigned around 128, so 0xFF gives (255 - 128) * 256 = 32512. Wider integers
    // keep their top two bytes: 11 34 12 becomes 0x1234. Floats are scaled by 32767 and cut
    // towards zero, so 0.5 gives 16383.
    const FormatCase cases[] = {
        {"8-bit", 1, 8, 1, {0x00, 0x80, 0xFF}, {-32768, 0, 32512}},
        {"16-bit stereo", 2, 16, 1, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}, {1, -1, -32768, 32767}},
        {"24-bit", 1, 24, 1, {0x11, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
        {"32-bit", 1, 32, 1, {0x00, 0x00, 0x34, 0x12}, {0x1234}},
        // 1.0, -1.0, 0.5 and a value beyond 1 that is clamped.
        {"float",
         1,
         32,
         3,
         {0, 0, 0x80, 0x3F, 0, 0, 0x80, 0xBF, 0, 0, 0, 0x3F, 0, 0, 0, 0x40},
         {32767, -32767, 16383, 32767}},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = makeWavBytes(c.channels, 22050, c.bits, c.data, c.tag);
        PcmBuffer pcm;
        std::string error;
        ASSERT_TRUE(readWav(file.data(), file.size(), pcm, error)) << error;
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.rate, 22050);
        EXPECT_EQ(pcm.samples, c.expected);
    }
}

TEST(WavReader, SkipsUnknownChunksAndReadsATruncatedDataChunkAsFarAsItGoes)
{
    std::vector<uint8_t> file = testsupport::makeWav16(1, 44100, {5, 6, 7});
    // An odd-sized "LIST" chunk (padded) before "data", and a data size claiming more than there is.
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk began. The new chunk states 3 bytes but takes 4, so a
    // reader that ignores the padding would look for the next chunk one byte early.
    file.insert(file.begin() + 36, list.begin(), list.end());
    // The data chunk now starts at 36 + 12 = 48 and its size field at 52. The size goes from 6 to
    // 240 while only 6 bytes follow.
    file[36 + 12 + 4] = 0xF0; // data size low byte
    PcmBuffer pcm;
    std::string error;
    ASSERT_TRUE(readWav(file.data(), file.size(), pcm, error)) << error;
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{5, 6, 7}));
}

TEST(WavReader, RefusesBrokenFilesWithAReason)
{
    // Changes one byte of a good file, so that each such case has a single fault. Byte 19 is the
    // top byte of the format chunk's size, 20 the format code, 22 the channel count and 34 the
    // bits per sample.
    auto withByte = [](size_t at, uint8_t value)
    {
        std::vector<uint8_t> file = testsupport::makeWav16(1, 44100, {1, 2});
        file[at] = value;
        return file;
    };
    const std::vector<uint8_t> good = testsupport::makeWav16(1, 44100, {1, 2});
    const struct
    {
        const char* name;
        std::vector<uint8_t> file;
        const char* error;
    } cases[] = {
        {"empty", {}, "Not a WAVE file."},
        {"not RIFF", withByte(0, 'X'), "Not a WAVE file."},
        {"three channels", withByte(22, 3), "Only mono and stereo sound is supported."},
        {"compressed", withByte(20, 2), "Not PCM or float sound."},
        {"rate 0", makeWavBytes(1, 0, 16, {0, 0}), "Sample rate out of range."},
        {"12 bits", withByte(34, 12), "Unsupported sample size."},
        {"no data", std::vector<uint8_t>(good.begin(), good.begin() + 36), "No sound data."},
        {"format cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30),
         "Format chunk runs past the end of the file."},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), "No format chunk."},
        {"huge chunk size", withByte(19, 0xFF), "Format chunk runs past the end of the file."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PcmBuffer pcm;
        std::string error;
        EXPECT_FALSE(readWav(c.file.data(), c.file.size(), pcm, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
