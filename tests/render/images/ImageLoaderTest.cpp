/*
 * Checks ImageLoader from raw bytes to finished pixels: recognising PNG and JPEG, opening the
 * header, decoding to ARGB, and handing the result on as blocks or mask data. Pictures are built
 * in memory with the picturetest helpers, and a fixture near the end adds files on disk and in an
 * archive. Damaged and oversized inputs both fail to open or decode, and isTooLarge tells them
 * apart. Opening needs the header alone, so size limits are tested with pictures that merely claim
 * their dimensions.
 */
#include "engine/render/images/ImageLoader.h"
#include "engine/render/images/PictureDecoders.h"

#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileMode.h"
#include "engine/render/image/ImageDataMemory.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/masks/MaskData.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>

namespace
{

using picturetest::PngPicture;
using Tovan2::ImageLoader;

// The pointer is valid only while the string lives unchanged, so the tests keep the bytes in a
// variable for as long as they use the loader.
const unsigned char* bytesOf(const std::string& data)
{
    return reinterpret_cast<const unsigned char*>(data.data());
}

struct FormatCase
{
    const char* name;
    std::string bytes;
    ImageLoader::eFormat expected;
};

TEST(ImageLoader, RecognisesFormatsByTheirFirstBytes)
{
    // The length is given because the data contains zero bytes; without it the string would end
    // after four.
    const std::string jfif("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
    // The literal is split because E is a hex digit: joined, \x10E would be read as one escape.
    const std::string exif("\xFF\xD8\xFF\xE1\x00\x10"
                           "Exif\x00",
                           11);
    // A JPEG needs all 11 bytes, up to the zero that closes the application name, so the first ten
    // alone stay unknown. Four bytes are enough for a PNG.
    const FormatCase cases[] = {
        {"png signature", std::string("\x89PNG", 4), ImageLoader::FORMAT_PNG},
        {"jfif", jfif, ImageLoader::FORMAT_JPEG},
        {"exif", exif, ImageLoader::FORMAT_JPEG},
        {"jpeg marker, other app",
         std::string("\xFF\xD8\xFF\xE0\x00\x10"
                     "ABCD\x00",
                     11),
         ImageLoader::FORMAT_UNKNOWN},
        {"ten bytes", jfif.substr(0, 10), ImageLoader::FORMAT_UNKNOWN},
        {"gif", "GIF89a.........", ImageLoader::FORMAT_UNKNOWN},
        {"empty", "", ImageLoader::FORMAT_UNKNOWN},
    };
    for (const FormatCase& entry : cases)
        EXPECT_EQ(ImageLoader::detectFormat(bytesOf(entry.bytes), entry.bytes.size()), entry.expected)
            << entry.name;
}

struct PngCase
{
    const char* name;
    PngPicture picture;
    std::vector<uint32_t> expected;
    bool alphaChannel;
    // The alpha where the picture has one, otherwise the first colour channel: 40 for rgba 10, 20,
    // 30, 40, but 10 for rgb 10, 20, 30.
    std::vector<uint8_t> maskValues;
};

// The row holds packed file bytes, not pixels: at 1 bit per pixel a width of 2 takes the single
// byte 0x80, read as 1 and then 0.
PngPicture pngOf(int width, int colorType, int bitDepth, std::vector<uint8_t> row)
{
    PngPicture s;
    s.width = width;
    s.height = 1;
    s.colorType = colorType;
    s.bitDepth = bitDepth;
    s.rows = {std::move(row)};
    return s;
}

TEST(ImageLoader, ExpandsEveryPngLayoutToArgb)
{
    // The row holds palette indexes: index 1 joins the colour {1, 2, 3} with alpha 0x40 and gives
    // 0x40010203.
    PngPicture palette = pngOf(2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1});
    palette.palette = {{200, 100, 50}, {1, 2, 3}};
    palette.paletteAlpha = {255, 0x40};
    PngPicture opaquePalette = pngOf(1, PNG_COLOR_TYPE_PALETTE, 8, {0});
    opaquePalette.palette = {{9, 8, 7}};

    // Alpha is the top byte, so rgba 10, 20, 30, 40 becomes 0x280A141E; without alpha it is 0xFF.
    // Low depths are stretched to 0..255: the two-bit value 2 becomes 2 × 85 = 170 = 0xAA.
    // Sixteen-bit samples come out as their high byte, 0x1234 as 0x12.
    const PngCase cases[] = {
        {"rgba", pngOf(1, PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40}), {0x280A141Eu}, true, {40}},
        {"rgb", pngOf(1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}), {0xFF0A141Eu}, false, {10}},
        {"grey", pngOf(1, PNG_COLOR_TYPE_GRAY, 8, {77}), {0xFF4D4D4Du}, false, {77}},
        {"grey with alpha", pngOf(1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {77, 128}), {0x804D4D4Du}, true, {128}},
        {"palette with transparency", palette, {0xFFC86432u, 0x40010203u}, true, {255, 0x40}},
        {"palette", opaquePalette, {0xFF090807u}, false, {9}},
        {"16-bit rgba",
         pngOf(1, PNG_COLOR_TYPE_RGBA, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF}),
         {0xFF12569Au},
         true,
         {255}},
        {"1-bit grey", pngOf(2, PNG_COLOR_TYPE_GRAY, 1, {0x80}), {0xFFFFFFFFu, 0xFF000000u}, false, {255, 0}},
        {"2-bit grey", pngOf(1, PNG_COLOR_TYPE_GRAY, 2, {0x80}), {0xFFAAAAAAu}, false, {0xAA}},
    };
    for (const PngCase& entry : cases)
    {
        const std::string file = picturetest::encodePng(entry.picture);
        ImageLoader loader(entry.name, bytesOf(file), file.size());
        int width = 0, height = 0;
        ASSERT_TRUE(loader.size(width, height)) << entry.name;
        EXPECT_EQ(width, entry.picture.width);
        ASSERT_TRUE(loader.decode()) << entry.name;
        EXPECT_EQ(loader.hasAlphaChannel(), entry.alphaChannel) << entry.name;
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(loader.pixelAt(x, 0), entry.expected[x]) << entry.name << " pixel " << x;
        // The argument picks the form of the mask: 0 gives the values compared here, 2 gives 32
        // bits per value, and 3 is refused with null.
        auto mask = loader.createMaskData(0);
        ASSERT_NE(mask, nullptr);
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(mask->values()[x], entry.maskValues[x]) << entry.name << " mask " << x;
        auto lookup = loader.createMaskData(2);
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->getBitsPerValue(), 32);
        EXPECT_EQ(loader.createMaskData(3), nullptr);
    }
}

TEST(ImageLoader, DecodesJpegsAndStopsATruncatedOneAtItsEnd)
{
    const auto pixels = picturetest::patternPixels(16, 16, [](int, int) { return 255; });
    const std::string file = picturetest::encodeJpeg(16, 16, pixels, 100);
    ImageLoader loader("a.jpg", bytesOf(file), file.size());
    ASSERT_TRUE(loader.decode());
    EXPECT_EQ(loader.getFormat(), ImageLoader::FORMAT_JPEG);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // JPEG is lossy even at quality 100, so a colour channel may be off by 8. The format
            // stores no alpha here, so that must be exactly 0xFF.
            const uint32_t got = loader.pixelAt(x, y), want = pixels[y * 16 + x];
            EXPECT_EQ(got >> 24, 0xFFu);
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 8) << x << "," << y;
        }

    const std::string grey = picturetest::encodeJpeg(8, 8, pixels, 90, true);
    ImageLoader greyLoader("g.jpg", bytesOf(grey), grey.size());
    ASSERT_TRUE(greyLoader.decode());
    const uint32_t p = greyLoader.pixelAt(3, 3);
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);

    // Mostly scan data, so that the cut falls inside it: the missing rows are filled in.
    const auto noise = picturetest::patternPixels(96, 96, [](int, int) { return 255; });
    const std::string big = picturetest::encodeJpeg(96, 96, noise, 100);
    const std::string truncated = big.substr(0, big.size() * 3 / 4);
    ImageLoader cut("cut.jpg", bytesOf(truncated), truncated.size());
    // A cut JPEG still counts as decoded, unlike the cut PNG in the next test. The pixel checked
    // below lies in the second row, long before the cut.
    ASSERT_TRUE(cut.decode());
    EXPECT_NEAR(int((cut.pixelAt(2, 1) >> 16) & 0xFF), 2, 8);
}

using picturetest::jpegClaiming;
using picturetest::pngClaiming;

TEST(ImageLoader, BrokenAndHostileInputFailsCleanly)
{
    const std::string good = picturetest::pngFromArgb(4, 4, std::vector<uint32_t>(16, 0xFF102030u));
    const std::string jpeg = picturetest::encodeJpeg(8, 8, std::vector<uint32_t>(64, 0xFF808080u));
    std::string corrupt = good;
    corrupt[good.size() / 2] ^= 0x55;
    // Twenty bytes are more than the 11 that recognition reads, so this still counts as a JPEG and
    // fails later, on the filler.
    std::string badJpeg = jpeg.substr(0, 20) + std::string(200, '\x37');
    // 8000 × 8000 = 64000000 pixels exceed 2^24 = 16777216 although the sides are allowed; 20000 ×
    // 1 fails on its side alone. 4000 × 3000 = 12000000 passes both limits and is refused because
    // so few bytes cannot hold it.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated png", good.substr(0, good.size() / 2)},
        {"png signature only", good.substr(0, 8)},
        {"corrupt png data", corrupt},
        {"side beyond the limit", pngClaiming(20000, 1)},
        {"too many pixels", pngClaiming(8000, 8000)},
        {"zero width", pngClaiming(0, 1)},
        {"jpeg header then garbage", badJpeg},
        {"jpeg signature only", jpeg.substr(0, 11)},
        {"jpeg claiming far more pixels than its bytes hold", jpegClaiming(jpeg, 4000, 3000)},
    };
    for (const auto& entry : cases)
    {
        ImageLoader loader(entry.first, bytesOf(entry.second), entry.second.size());
        EXPECT_FALSE(loader.decode()) << entry.first;
        Tovan2::ImageDataMemory target("t", 4, 4);
        bool hasAlpha = false;
        // After a failed decode there are no pixels to give out, so copying reports false and the
        // mask is null.
        EXPECT_FALSE(loader.copyBlock(0, 0, 1, 1, target, 0, 0, false, false, 0, hasAlpha, false))
            << entry.first;
        EXPECT_EQ(loader.createMaskData(0), nullptr) << entry.first;
    }
}

// The peak memory of the process so far, in MiB.
long peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is a high-water mark that does not fall when memory is
    // freed, so a test can use only its growth.
    return usage.ru_maxrss / 1024;
}

TEST(ImageLoader, AChunkLongerThanTheDataNeverReachesLibpng)
{
    const std::string good = picturetest::pngFromArgb(2, 2, std::vector<uint32_t>(4, 0xFF102030u));
    // A text chunk that states almost 2 GiB but holds a few bytes: libpng would allocate and zero
    // what the length says before reading a byte of it.
    const std::string text("Comment\0hi", 10);
    // The stated length is independent of the data. 0x7FFFFF00 is 2147483392, still within PNG's
    // 31-bit range, so the number alone does not make the chunk invalid; only comparing it with
    // the bytes left does.
    const std::string lying = picturetest::pngChunk("tEXt", 0x7FFFFF00u, text);
    const std::string honest = picturetest::pngChunk("tEXt", 10, text);
    const std::string profile("p\0\0x", 4);
    struct Case
    {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    // The last argument of pngWithChunk puts the chunk after the image data when true. A chunk
    // that runs past the end costs the picture only if the pixels would come after it.
    const Case cases[] = {
        {"lying text chunk before the image data", picturetest::pngWithChunk(good, lying, false), false},
        {"lying unknown chunk before the image data",
         picturetest::pngWithChunk(good, picturetest::pngChunk("abCd", 0x40000000u, "x"), false), false},
        // The pixels are whole before it: a damaged tail does not spoil the picture.
        {"lying text chunk after the image data", picturetest::pngWithChunk(good, lying, true), true},
        {"honest text chunk", picturetest::pngWithChunk(good, honest, false), true},
        {"honest profile chunk",
         picturetest::pngWithChunk(good, picturetest::pngChunk("iCCP", 4, profile), false), true},
    };
    // Taken first so that earlier tests do not count. Honouring even the smaller false length,
    // 0x40000000, would add 1 GiB, far above the 256 MiB allowed below.
    const long before = peakMemoryMiB();
    for (const Case& c : cases)
    {
        ImageLoader loader(c.name, bytesOf(c.bytes), c.bytes.size());
        const bool decoded = loader.decode();
        EXPECT_EQ(decoded, c.decodes) << c.name;
        EXPECT_FALSE(loader.isTooLarge()) << c.name;
        if (decoded && c.decodes)
        {
            EXPECT_EQ(loader.pixelAt(1, 1), 0xFF102030u) << c.name;
        }
    }
    EXPECT_LT(peakMemoryMiB() - before, 256) << "libpng allocated what a chunk's length claimed";

    // libpng sees the signature and the whole chunks, never the one that runs past the end.
    const std::string beforeData = picturetest::pngWithChunk(good, lying, false);
    // The signature takes 8 bytes and the header chunk 25: 4 for the length, 4 for the type, 13 of
    // data and 4 of checksum. The overlong chunk follows directly and is not counted.
    EXPECT_EQ(pictureDecodePngWholeChunks(bytesOf(beforeData), beforeData.size()), 8u + 25u);
    EXPECT_EQ(pictureDecodePngWholeChunks(bytesOf(good), good.size()), good.size());
    const std::string trailing = good + "trailing bytes after the end chunk";
    EXPECT_EQ(pictureDecodePngWholeChunks(bytesOf(trailing), trailing.size()), good.size());
    // Seven bytes cannot hold the 8-byte signature, so nothing is whole.
    EXPECT_EQ(pictureDecodePngWholeChunks(bytesOf(good), 7), 0u);
}

// A valid header that asks for more than the limits is too large; one that breaks the format, or
// claims more than its bytes can hold, is not. 100000 × 100000 = 10000000000 also does not fit 32
// bits, so a wrapped product must not let it through.
TEST(ImageLoader, AHeaderBeyondTheLimitsIsTooLargeNotBroken)
{
    const std::string jpeg = picturetest::encodeJpeg(8, 8, std::vector<uint32_t>(64, 0xFF808080u));
    struct Case
    {
        const char* name;
        std::string bytes;
        bool tooLarge;
    };
    // 0x80000000 is one above the largest width PNG permits, which makes that header broken
    // however large it is.
    const Case cases[] = {
        {"png of 100000 x 100000", pngClaiming(100000, 100000), true},
        {"png of 20000 x 1", pngClaiming(20000, 1), true},
        {"png of 8000 x 8000", pngClaiming(8000, 8000), true},
        {"png wider than the format allows", pngClaiming(0x80000000u, 1), false},
        {"png of 0 x 1", pngClaiming(0, 1), false},
        {"baseline jpeg of 65500 x 65500", jpegClaiming(jpeg, 65500, 65500), true},
        {"jpeg of 4000 x 3000 in a few bytes", jpegClaiming(jpeg, 4000, 3000), false},
    };
    for (const Case& c : cases)
    {
        ImageLoader loader(c.name, bytesOf(c.bytes), c.bytes.size());
        EXPECT_FALSE(loader.open()) << c.name;
        EXPECT_EQ(loader.isTooLarge(), c.tooLarge) << c.name;
    }
}

// At most 2^24 pixels, whatever the shape; opening reads the header only, so the largest allowed
// pictures cost nothing here.
TEST(ImageLoader, PicturesUpToTwoToTheTwentyFourPixelsOpen)
{
    struct Case
    {
        uint32_t width;
        uint32_t height;
        bool opens;
    };
    // 4096 × 4096 and 16384 × 1024 are both exactly 16777216 and open. One more row gives 4096 ×
    // 4097 = 16781312 and is refused. A side of 16384 is itself allowed, as width and as height.
    const Case cases[] = {
        {4096, 4096, true},   {4096, 4097, false}, {16384, 1024, true},
        {16384, 1025, false}, {1024, 16384, true}, {1025, 16384, false},
    };
    for (const Case& c : cases)
    {
        const std::string bytes = pngClaiming(c.width, c.height);
        ImageLoader loader("claimed.png", bytesOf(bytes), bytes.size());
        EXPECT_EQ(loader.open(), c.opens) << c.width << " x " << c.height;
        EXPECT_EQ(loader.isTooLarge(), !c.opens) << c.width << " x " << c.height;
    }
}

TEST(ImageLoader, CopiesBlocksReportsAlphaAndRefusesBlocksOutside)
{
    auto pixels = picturetest::patternPixels(4, 2, [](int, int) { return 255; });
    std::string file = picturetest::pngFromArgb(4, 2, pixels);
    ImageLoader loader("p.png", bytesOf(file), file.size());
    ASSERT_TRUE(loader.decode());
    Tovan2::ImageDataMemory target("t", 6, 4);
    bool hasAlpha = false;
    // Starting at (1, 1) leaves room around the block for the border. Source pixel (x, y) is
    // pixels[y × 4 + x], so target (2, 2) receives source (3, 1), index 1 × 4 + 3 = 7.
    ASSERT_TRUE(loader.copyBlock(2, 0, 2, 2, target, 1, 1, true, false, 0, hasAlpha, false));
    EXPECT_FALSE(hasAlpha);
    auto at = [&](int x, int y) { return *Tovan2::getPixelAddress(target, x, y); };
    EXPECT_EQ(at(1, 1), pixels[2]);
    EXPECT_EQ(at(2, 2), pixels[7]);
    // The border repeats the block's edges; its corners stay.
    EXPECT_EQ(at(1, 0), pixels[2]);
    EXPECT_EQ(at(0, 1), pixels[2]);
    EXPECT_EQ(at(3, 2), pixels[7]);
    EXPECT_EQ(at(0, 0), Tovan2::TRANSPARENT_WHITE);

    // The first block needs 3 + 2 = 5 of 4 source columns, the second 5 + 2 = 7 of 6 target
    // columns.
    EXPECT_FALSE(loader.copyBlock(3, 0, 2, 1, target, 0, 0, false, false, 0, hasAlpha, false));
    EXPECT_FALSE(loader.copyBlock(0, 0, 2, 1, target, 5, 0, false, false, 0, hasAlpha, false));

    // A single pixel one step below opaque is enough for the copy to report alpha.
    pixels[0] = 0xFE000000u | (pixels[0] & 0xFFFFFF);
    file = picturetest::pngFromArgb(4, 2, pixels);
    ImageLoader translucent("q.png", bytesOf(file), file.size());
    ASSERT_TRUE(translucent.decode());
    hasAlpha = false;
    ASSERT_TRUE(translucent.copyBlock(0, 0, 4, 2, target, 0, 0, false, false, 0, hasAlpha, true));
    EXPECT_TRUE(hasAlpha);
}

TEST(ImageLoader, MaskOnlyCopiesGiveTheColourWithTheFirstChannelAsAlpha)
{
    PngPicture grey = pngOf(2, PNG_COLOR_TYPE_GRAY, 8, {0x30, 0xFF});
    const std::string file = picturetest::encodePng(grey);
    ImageLoader loader("g.png", bytesOf(file), file.size());
    ASSERT_TRUE(loader.decode());
    Tovan2::ImageDataMemory target("t", 2, 1);
    bool hasAlpha = false;
    // The grey value 0x30 moves into the alpha over the given colour 0xFFFFFF, making 0x30FFFFFF.
    // Alpha is therefore reported although the picture has no alpha channel.
    ASSERT_TRUE(loader.copyBlock(0, 0, 2, 1, target, 0, 0, false, true, 0xFFFFFF, hasAlpha, false));
    EXPECT_EQ(*Tovan2::getPixelAddress(target, 0, 0), 0x30FFFFFFu);
    EXPECT_EQ(*Tovan2::getPixelAddress(target, 1, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(hasAlpha);
}

class ImageLoaderFiles : public ::testing::Test
{
protected:
    // The archive is a local variable of the test, registered by its address, so the registration
    // must be cleared before another test looks up a file. Doing it here also covers a test that
    // an ASSERT ends early.
    ~ImageLoaderFiles() override { Tovan2::setRegisteredArchive(nullptr); }

    // Must stay declared before current, which is built from its path; destruction runs in
    // reverse, so current goes first.
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current{folder.path()};
};

TEST_F(ImageLoaderFiles, ReadsTheFolderTheArchiveAndScrambledFilesAlike)
{
    const auto pixels = picturetest::patternPixels(5, 3, [](int x, int) { return x * 50; });
    const std::string file = picturetest::pngFromArgb(5, 3, pixels);
    std::string scrambled = file;
    // Works in place, hence the copy above: the plain bytes are still needed for the other files.
    Tovan2::scrambleData(reinterpret_cast<unsigned char*>(scrambled.data()), int64_t(scrambled.size()));
    filestest::writeBytes(folder / "plain.png", file);
    filestest::writeBytes(folder / "hidden.png.!", scrambled);
    ASSERT_TRUE(filestest::writeZip(folder / "data.dat", {{"zipped.png", file}, {"both.png.!", scrambled}}));
    Tovan2::FileArchive archive("data.dat", 0);
    Tovan2::setRegisteredArchive(&archive);

    // Mode 4 asks for the scrambled form, stored under the name with .! added, and 2 asks for the
    // archive; 6 is both together, and 0 reads a plain file from the folder.
    const std::pair<const char*, uint32_t> cases[] = {
        {"plain.png", 0}, {"hidden.png", 4}, {"zipped.png", 2}, {"both.png", 6}};
    for (const auto& entry : cases)
    {
        ImageLoader loader(entry.first, entry.second);
        ASSERT_TRUE(loader.decode()) << entry.first;
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(loader.pixelAt(i % 5, i / 5), pixels[i]) << entry.first;
    }
    ImageLoader missing("none.png", 0);
    EXPECT_FALSE(missing.open());
    EXPECT_TRUE(missing.isFileMissing());
    // The folder holds hidden.png.! but no hidden.png, so mode 0 finds nothing to open.
    ImageLoader wrongMode("hidden.png", 0);
    EXPECT_FALSE(wrongMode.open());
}

TEST(ImageLoaderSharing, SameFileMeansSameNameAndMode)
{
    // None of these loaders is opened: c differs from a in the mode alone, d in the name alone.
    ImageLoader a("a.png", 0), b("a.png", 0), c("a.png", 2), d("b.png", 0);
    EXPECT_TRUE(a.isSameFile(b));
    EXPECT_FALSE(a.isSameFile(c));
    EXPECT_FALSE(a.isSameFile(d));
}

} // namespace
