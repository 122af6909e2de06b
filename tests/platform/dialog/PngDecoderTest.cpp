// Pictures of the installer's window read from memory: good ones in any colour type, broken ones
// refused with a reason.
#include "platform/dialog/PngDecoder.h"

#include "tests/support/PictureFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using platform::dialog::decodePng;
using platform::dialog::RgbaImage;

bool decode(const std::string& bytes, RgbaImage& image, std::string& error)
{
    return decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), image, error);
}

TEST(PngDecoder, ReadsRgbaPixels)
{
    const std::string png = picturetest::pngFromArgb(2, 1, {0x80FF0000u, 0xFF00FF00u});
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(decode(png, image, error)) << error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{255, 0, 0, 128, 0, 255, 0, 255}));
}

TEST(PngDecoder, GreyBecomesEqualChannelsOpaque)
{
    picturetest::PngPicture grey;
    grey.width = 2;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {{0, 200}};
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(decode(picturetest::encodePng(grey), image, error)) << error;
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 0, 0, 255, 200, 200, 200, 255}));
}

// A 1 × 1 picture whose header claims the width given, with the header's CRC made right, so that
// only the size can be the reason to refuse it.
std::string pngClaimingWidth(uint32_t width)
{
    std::string png = picturetest::pngFromArgb(1, 1, {0xFFFFFFFFu});
    for (int i = 0; i < 4; ++i)
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

TEST(PngDecoder, RefusesBrokenPictures)
{
    const std::string good = picturetest::pngFromArgb(4, 4, std::vector<uint32_t>(16, 0xFF123456u));
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a picture", "GIF89a not a png at all"},
        {"cut in its header", good.substr(0, 20)},
        {"cut in its pixels", good.substr(0, good.size() - 20)},
        {"wider than allowed", pngClaimingWidth(platform::dialog::MaxPngSide + 1)},
    };
    // The forged header itself is sound: with a width of 1 the same bytes load.
    RgbaImage sound;
    std::string soundError;
    ASSERT_TRUE(decode(pngClaimingWidth(1), sound, soundError)) << soundError;
    for (const auto& c : cases)
    {
        RgbaImage image;
        image.width = 7;
        std::string error;
        EXPECT_FALSE(decode(c.bytes, image, error)) << c.name;
        EXPECT_TRUE(image.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

} // namespace
