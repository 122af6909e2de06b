// The particle file reader against good and broken files: every field read back, each kind of
// damage refused with its reason, and every truncation of a valid file refused without reading
// past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/particles/CodestreamPlan.h"
#include "platform/particles/EffectFile.h"
#include "platform/particles/ParticleKit.h"
#include "platform/particles/TextureDecoder.h"
#include "tests/support/CaseName.h"
#include "tests/support/Jpeg2000Files.h"
#include "tests/support/ParticleFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

namespace
{

using namespace platform::particles;
using particletest::burstEmitter;
using particletest::particleFile;
using particletest::TextureEntry;

// The default colour is ARGB: alpha 0x80, red 0xFF, no green or blue. Because red and blue differ,
// a decoder that mixed up their order would be caught, as the pixel check in
// GivesKitPixelsWithRedInTheLowByte relies on.
std::string smallPng(int width = 2, int height = 2)
{
    return picturetest::pngFromArgb(width, height,
                                    std::vector<uint32_t>(size_t(width * height), 0x80FF0000u));
}

// The damage table counts bytes into this file, so its shape matters: one texture, then an emitter
// whose name has five letters, then a second emitter. Changing the number of textures, the order
// or the length of "spark" moves the offsets that firstEmitter() and BODY give. The fields set
// here are read back by ReadsEveryField; the others keep what burstEmitter() gives them.
std::string validFile()
{
    EmitterDesc a = burstEmitter("spark");
    a.texture = 0;
    a.blend = BlendKind::Additive;
    a.flags = EmitterDesc::FLAG_ALPHA_BLEND | EmitterDesc::FLAG_LOOP;
    a.direction = -90.0f;
    a.gravityY = 98.0f;
    a.colorEnd = 0x12345678u;
    return particleFile({a, burstEmitter("puff")}, {TextureEntry{1, smallPng()}});
}

bool parse(const std::string& bytes, EffectFileData& out, std::string& error)
{
    return parseEffectFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

// The counts are asserted before anything is indexed, since a wrong count would make the element
// accesses below run outside the vectors. Values that validFile() doesn't set, such as the seed 7
// and the speed 60, come from burstEmitter() and must be changed together with it.
TEST(EffectFile, ReadsEveryField)
{
    EffectFileData data;
    std::string error;
    ASSERT_TRUE(parse(validFile(), data, error)) << error;
    ASSERT_EQ(data.textures.size(), 1u);
    EXPECT_EQ(data.textures[0].kind, TextureKind::Png);
    ASSERT_EQ(data.emitters.size(), 2u);
    const EmitterDesc& e = data.emitters[0];
    EXPECT_EQ(e.name, "spark");
    EXPECT_EQ(e.texture, 0);
    EXPECT_EQ(e.blend, BlendKind::Additive);
    EXPECT_EQ(e.flags, EmitterDesc::FLAG_ALPHA_BLEND | EmitterDesc::FLAG_LOOP);
    EXPECT_EQ(e.seed, 7u);
    EXPECT_EQ(e.maxParticles, 8);
    EXPECT_EQ(e.burst, 8);
    EXPECT_FLOAT_EQ(e.direction, -90.0f);
    EXPECT_FLOAT_EQ(e.gravityY, 98.0f);
    EXPECT_FLOAT_EQ(e.speedMax, 60.0f);
    EXPECT_EQ(e.colorStart, 0xFFFF8000u);
    EXPECT_EQ(e.colorEnd, 0x12345678u);
    EXPECT_EQ(data.emitters[1].name, "puff");
    // An emitter without a texture reads back as -1, while 0 is the first texture, so the index
    // has to stay signed.
    EXPECT_EQ(data.emitters[1].texture, -1);
}

using testsupport::operator<<;

// One way to spoil validFile(), with the reason the reader must give for it.
struct Damage
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything; whatever they
    // need they work out from the bytes.
    void (*apply)(std::string& bytes);
    const char* error;
};

// Offsets into validFile(): header 16, texture header 8 + the PNG, then "spark".
size_t firstEmitter(const std::string& bytes)
{
    // Gives the position of the first emitter's name length byte. The low two bytes of the PNG's
    // length stand at 20 and 21, low byte first: a PNG of 300 bytes has 0x2C and 0x01 there, which
    // gives 16 + 8 + 300 = 324. The casts keep bytes above 0x7F from turning negative. It must run
    // before those length bytes are changed, and it holds for a PNG below 65536 bytes.
    return 16 + 8 + (uint8_t(bytes[20]) | uint8_t(bytes[21]) << 8);
}

// Copies the four bytes instead of writing through a float pointer, because a field after a PNG
// and a name of any length need not be aligned.
void setFloat(std::string& bytes, size_t at, float value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// Field offsets inside an emitter record after a name of five bytes.
constexpr size_t BODY = 1 + 5;

// Each entry spoils one thing and leaves the rest valid, so that one reason fits. Numbers are
// stored low byte first: a 2 in byte 9 makes the emitter count 2 + 2 × 256 = 514, past the limit,
// while a 3 in byte 8 is an allowed count with only two emitters behind it. In the same way 0x10
// in byte 23 adds 0x10000000 to the texture's length. Texture 1 is missing because the file's
// single texture is number 0, and a burst of 9 is one more than the 8 particles allowed.
const Damage damages[] = {
    {"magic", [](std::string& b) { b[0] = 'X'; }, "Not a particle file."},
    {"version", [](std::string& b) { b[4] = 2; }, "Unsupported version."},
    {"reserved", [](std::string& b) { b[12] = 1; }, "Reserved header fields are not zero."},
    {"textureCount", [](std::string& b) { b[6] = 65; }, "Too many textures or emitters."},
    {"emitterCount", [](std::string& b) { b[9] = 2; }, "Too many textures or emitters."},
    {"moreEmittersThanThere", [](std::string& b) { b[8] = 3; }, "Truncated emitter."},
    {"textureKind", [](std::string& b) { b[16] = 9; }, "Unknown texture kind."},
    {"texturePadding", [](std::string& b) { b[17] = 1; }, "Reserved texture fields are not zero."},
    {"textureLengthPastEnd", [](std::string& b) { b[23] = 0x10; }, "Bad texture length."},
    {"textureLengthZero", [](std::string& b) { b[20] = b[21] = b[22] = b[23] = 0; }, "Bad texture length."},
    {"nameLengthZero", [](std::string& b) { b[firstEmitter(b)] = 0; }, "Bad emitter name length."},
    {"nameLengthLong", [](std::string& b) { b[firstEmitter(b)] = 64; }, "Bad emitter name length."},
    {"nameWithNul", [](std::string& b) { b[firstEmitter(b) + 2] = 0; }, "Bad emitter name."},
    {"missingTexture", [](std::string& b) { b[firstEmitter(b) + BODY] = 1; },
     "Emitter names a missing texture."},
    {"blend", [](std::string& b) { b[firstEmitter(b) + BODY + 2] = 3; }, "Unknown blend kind."},
    {"flags", [](std::string& b) { b[firstEmitter(b) + BODY + 3] = 4; }, "Unknown emitter flags."},
    {"noParticles", [](std::string& b) { b[firstEmitter(b) + BODY + 8] = 0; }, "Bad particle count."},
    {"burstOverMax", [](std::string& b) { b[firstEmitter(b) + BODY + 10] = 9; }, "Bad particle count."},
    {"rateNaN", [](std::string& b) { setFloat(b, firstEmitter(b) + BODY + 12, std::nanf("")); },
     "Emitter value out of range."},
    {"lifeZero", [](std::string& b) { setFloat(b, firstEmitter(b) + BODY + 20, 0.0f); },
     "Emitter value out of range."},
    {"lifeMaxBelowMin", [](std::string& b) { setFloat(b, firstEmitter(b) + BODY + 24, 0.1f); },
     "Emitter value out of range."},
    {"sizeInfinite", [](std::string& b) { setFloat(b, firstEmitter(b) + BODY + 64, INFINITY); },
     "Emitter value out of range."},
    {"trailingByte", [](std::string& b) { b.push_back('\0'); }, "Data after the last emitter."},
};

class EffectFileDamage : public ::testing::TestWithParam<Damage>
{
};

// The reason is compared as well as the refusal, so a file turned down by some other check,
// earlier or later, fails the test.
TEST_P(EffectFileDamage, IsRefusedWithItsReason)
{
    std::string bytes = validFile();
    GetParam().apply(bytes);
    EffectFileData data;
    std::string error;
    EXPECT_FALSE(parse(bytes, data, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectFileDamage, ::testing::ValuesIn(damages),
                         [](const ::testing::TestParamInfo<Damage>& info)
                         { return std::string(info.param.name); });

// Each emitter is valid by itself and neither needs a texture, which leaves the repeated name as
// the only reason to refuse.
TEST(EffectFile, TwoEmittersOfOneNameAreRefused)
{
    const std::string bytes = particleFile({burstEmitter("same"), burstEmitter("same")});
    EffectFileData data;
    std::string error;
    EXPECT_FALSE(parse(bytes, data, error));
    EXPECT_EQ(error, "Two emitters share a name.");
}

// The full length is left out, as that is the valid file. Only the presence of a reason is
// checked, since which one applies depends on where the cut falls. At length 0 the vector is empty
// and its data() may be null, so the reader has to look at the size before the bytes.
TEST(EffectFile, EveryTruncationIsRefused)
{
    const std::string bytes = validFile();
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        // A copy of exactly that length, so that the sanitizer sees any read past it.
        std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        EffectFileData data;
        std::string error;
        EXPECT_FALSE(parseEffectFile(prefix.data(), prefix.size(), data, error)) << "length " << length;
        EXPECT_FALSE(error.empty());
    }
}

// Counts of zero are no error: nothing has to follow the header.
TEST(EffectFile, AFileWithoutEmittersOrTexturesIsValid)
{
    EffectFileData data;
    std::string error;
    EXPECT_TRUE(parse(particleFile({}), data, error)) << error;
    EXPECT_TRUE(data.emitters.empty());
}

// ARGB 0x80FF0000 comes out as 0x800000FF: alpha stays on top while red and blue change places.
// Unequal sides show up a swap of width and height.
TEST(TextureDecoder, GivesKitPixelsWithRedInTheLowByte)
{
    EncodedTexture texture;
    const std::string png = smallPng(3, 2);
    texture.bytes.assign(png.begin(), png.end());
    DecodedTexture out;
    std::string error;
    ASSERT_TRUE(decodeTexture(texture, out, error)) << error;
    EXPECT_EQ(out.width, 3);
    EXPECT_EQ(out.height, 2);
    ASSERT_EQ(out.pixels.size(), 6u);
    EXPECT_EQ(out.pixels[0], 0x800000FFu);
}

// The kind decides which decoder runs, not the bytes: a good PNG marked as JPEG 2000 is refused as
// a bad JPEG 2000. The size cases go one pixel over the limit on one side at a time, so each side
// must be checked separately, not just the area.
TEST(TextureDecoder, RefusesDamagedTooLargeAndUnsupportedPictures)
{
    struct Case
    {
        TextureKind kind;
        std::string bytes;
        const char* error;
    };
    // Half of a real PNG still starts like a picture, so it gets further into the decoder than
    // plain text does.
    std::string cut = smallPng(8, 8);
    cut.resize(cut.size() / 2);
    const Case cases[] = {
        {TextureKind::Png, "not a picture", "Bad PNG texture."},
        {TextureKind::Png, cut, "Bad PNG texture."},
        // The device's atlases hold 1022 pixels a side inside their border.
        {TextureKind::Png, smallPng(1023, 1), "Texture too large."},
        {TextureKind::Png, smallPng(1, 1023), "Texture too large."},
        {TextureKind::Jpeg2000, smallPng(), "Bad JPEG 2000 texture."},
        {TextureKind::Jpeg2000, jpeg2000test::encode(1023, 1, std::vector<uint32_t>(1023, 0xFFu), 3),
         "Texture too large."},
    };
    for (const Case& c : cases)
    {
        EncodedTexture texture;
        texture.kind = c.kind;
        texture.bytes.assign(c.bytes.begin(), c.bytes.end());
        DecodedTexture out;
        std::string error;
        EXPECT_FALSE(decodeTexture(texture, out, error));
        EXPECT_EQ(error, c.error);
    }
}

// Colours must come out as stored, not multiplied by alpha: 0x80102030 gives 0x80302010, and fully
// transparent white stays white.
TEST(TextureDecoder, ReadsJpeg2000InEachComponentLayout)
{
    // Kit pixels of 0xFF204080 (alpha, then blue, green, red) from ARGB 0xFF804020, and so on.
    const std::vector<uint32_t> argb = {0xFF804020u, 0x80102030u, 0x00FFFFFFu, 0xC0000000u};
    struct Case
    {
        int components;
        std::vector<uint32_t> expected;
    };
    // One component is grey, two are grey with alpha, three are colour and four are colour with
    // alpha; without an alpha component each pixel comes out opaque. The expected greys equal the
    // red of the source, as 0xFF804020 gives 0xFF808080.
    const Case cases[] = {
        {1, {0xFF808080u, 0xFF101010u, 0xFFFFFFFFu, 0xFF000000u}},
        {2, {0xFF808080u, 0x80101010u, 0x00FFFFFFu, 0xC0000000u}},
        {3, {0xFF204080u, 0xFF302010u, 0xFFFFFFFFu, 0xFF000000u}},
        {4, {0xFF204080u, 0x80302010u, 0x00FFFFFFu, 0xC0000000u}},
    };
    for (const Case& c : cases)
    {
        EncodedTexture texture;
        texture.kind = TextureKind::Jpeg2000;
        const std::string bytes = jpeg2000test::encode(2, 2, argb, c.components);
        ASSERT_FALSE(bytes.empty());
        texture.bytes.assign(bytes.begin(), bytes.end());
        DecodedTexture out;
        std::string error;
        ASSERT_TRUE(decodeTexture(texture, out, error)) << c.components << ": " << error;
        EXPECT_EQ(out.width, 2);
        EXPECT_EQ(out.height, 2);
        EXPECT_EQ(out.pixels, c.expected) << c.components << " components";

        // Every cut of the codestream is refused or decodes, and never reads past its end.
        for (size_t length = 0; length < texture.bytes.size(); length += 7)
        {
            // Holds exactly the cut's bytes, so that a read past them leaves the vector's
            // contents. The result is ignored on purpose, since either outcome is allowed.
            EncodedTexture cut;
            cut.kind = TextureKind::Jpeg2000;
            cut.bytes.assign(texture.bytes.begin(), texture.bytes.begin() + std::ptrdiff_t(length));
            decodeTexture(cut, out, error);
        }
    }
}

// A codestream of a small picture with its header made to claim another size, tile size or code-block
// size (the data stays that of the small picture).
std::string claimingCodestream(uint32_t width, uint32_t height, uint32_t tileSide, int blockExponent = -1)
{
    std::string bytes = jpeg2000test::encode(4, 4, std::vector<uint32_t>(16, 0xFF808080u), 4);
    // Writes high byte first, as JPEG 2000 headers do, unlike the particle file: 64772 is 0xFD04
    // and becomes 00 00 FD 04.
    auto put = [&bytes](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char(value >> (24 - 8 * i));
    };
    // SOC, then SIZ: marker, length, capabilities, then the sizes.
    put(8, width);
    put(12, height);
    // Bytes 16 to 23, skipped here, hold the image's offset; the tile's width and height follow
    // them.
    put(24, tileSide);
    put(28, tileSide);
    // Finds the COD marker, which carries the coding style. Ten and eleven bytes on are the
    // code-block's width and height, stored as exponents less two: 0 means 2² = 4 pixels a side. A
    // negative blockExponent leaves the encoder's own choice.
    const size_t cod = bytes.find("\xFF\x52");
    if (blockExponent >= 0 && cod != std::string::npos)
        bytes[cod + 10] = bytes[cod + 11] = char(blockExponent);
    return bytes;
}

// A side of 1020 is under the limit of 1022, so those cases pass the size check and reach the
// later bounds. Tiles or blocks of 4 pixels then make 255 × 255 = 65025 of them, claimed by a
// codestream that holds a 4 x 4 picture.
TEST(TextureDecoder, AHeaderThatClaimsMoreThanItsBytesHoldIsRefusedBeforeDecoding)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        // The shape of a 306-byte particle file that took seconds and hundreds of megabytes: OpenJPEG
        // set up every one of its 16193 tiles before finding the picture too tall.
        {"4 x 64772 in 4 x 4 tiles", claimingCodestream(4, 64772, 4), "Texture too large."},
        {"1020 x 1020 in 4 x 4 tiles", claimingCodestream(1020, 1020, 4),
         "JPEG 2000 texture with more tiles than its bytes can hold."},
        {"1020 x 1020 in one tile of 4 x 4 code-blocks", claimingCodestream(1020, 1020, 1020, 0),
         "JPEG 2000 texture with more code-blocks than its bytes justify."},
        // Within the bounds the header is taken at its word: the blocks it lacks decode as empty.
        {"1020 x 1020 in one tile", claimingCodestream(1020, 1020, 1020), ""},
    };
    // Read after the cases are built, so that the memory for encoding them isn't counted.
    // ru_maxrss is the highest use so far, in KiB on Linux, hence the division by 1024 below.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (const Case& c : cases)
    {
        EncodedTexture texture;
        texture.kind = TextureKind::Jpeg2000;
        texture.bytes.assign(c.bytes.begin(), c.bytes.end());
        DecodedTexture out;
        std::string error;
        // An empty reason in the table asks for success, any other for a refusal. The next check
        // also makes sure that a success leaves no reason behind.
        EXPECT_EQ(decodeTexture(texture, out, error), *c.error == '\0') << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) / 1024, 64) << "MiB set up for a header";
}

TEST(TextureDecoder, TheCodestreamPlanCountsTilesAndCodeBlocks)
{
    CodestreamPlan plan;
    const std::string real = jpeg2000test::encode(70, 40, std::vector<uint32_t>(70 * 40, 0xFFu), 3);
    ASSERT_TRUE(readCodestreamPlan(reinterpret_cast<const uint8_t*>(real.data()), real.size(), plan));
    EXPECT_EQ(plan.width, 70u);
    EXPECT_EQ(plan.height, 40u);
    EXPECT_EQ(plan.components, 3u);
    EXPECT_EQ(plan.tiles, 1u);
    // One resolution of 64 x 64 blocks: 2 x 1 blocks a component, and one more for the tile.
    EXPECT_EQ(plan.codeBlocks, 3u * (2u + 1u));
    // 1020 / 4 = 255 tiles each way. The plan object is used again, so its earlier count of 1 must
    // be overwritten.
    const std::string tiled = claimingCodestream(1020, 1020, 4, 0);
    ASSERT_TRUE(readCodestreamPlan(reinterpret_cast<const uint8_t*>(tiled.data()), tiled.size(), plan));
    EXPECT_EQ(plan.tiles, 255u * 255u);
    for (size_t cut = 0; cut < real.size(); cut += 5)
        readCodestreamPlan(reinterpret_cast<const uint8_t*>(real.data()), cut, plan);
}

// The file itself is well formed and only its texture is garbage, so the refusal shows that
// loadFile() decodes textures at once, before any prepare(). The same error string serves both
// loads, and the second must replace the first reason.
TEST(ParticleKit, LoadingRefusesAFileWhoseTextureDoesNotDecode)
{
    ParticleKit kit;
    const testsupport::TempFolder folder("particle-test");
    const std::string path = folder / "bad_texture.lkpx";
    const std::string bytes = particleFile({burstEmitter("a")}, {TextureEntry{1, "garbage"}});
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing writes out what is still buffered; loading before this could find a file cut short.
    std::fclose(file);
    std::string error;
    EXPECT_EQ(kit.loadFile(path, &error), nullptr);
    EXPECT_EQ(error, "Bad PNG texture.");
    EXPECT_EQ(kit.loadFile(path + ".missing", &error), nullptr);
    EXPECT_EQ(error, "File not found.");
}

// Each path would go wrong in its own way if read: /dev/zero has no end, opening a FIFO can block
// until a writer comes, and a folder has no bytes to read.
TEST(ParticleKit, APathThatIsNoRegularFileIsRefusedWithoutReadingIt)
{
    ParticleKit kit;
    const std::string fifo = ::testing::TempDir() + "particles.fifo";
    ::unlink(fifo.c_str());
    // mkfifo fails if the name already exists, so a FIFO left by an interrupted run has to be
    // removed first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo, ::testing::TempDir()})
    {
        std::string error;
        EXPECT_EQ(kit.loadFile(path, &error), nullptr) << path;
        EXPECT_EQ(error, "Not a regular file.") << path;
    }
    ::unlink(fifo.c_str());
}

} // namespace
