// A frame that fails its golden check is kept in the build folder, and the failure names it and the
// reference, so that the two can be compared after the run.
#include "tests/render/scenes/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using renderscenes::PixelImage;

const char* const kFolder = "tests/render/golden";
const char* const kReference = "blend_modes";

PixelImage solidFrame(int width, int height, uint32_t colour)
{
    PixelImage frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(size_t(width) * size_t(height), colour);
    return frame;
}

class GoldenCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Updating writes references in the source tree: these frames are no reference.
        if (renderscenes::isUpdatingGolden())
            GTEST_SKIP() << "the golden references are being written";
    }
    void TearDown() override
    {
        for (const std::string& path : kept)
            std::remove(path.c_str());
    }

    // The failure of the frame's check against the reference of that name, which must be kept.
    std::string failure(const std::string& name, const PixelImage& frame)
    {
        const std::string path = renderscenes::goldenFailurePath(kFolder, name);
        kept.push_back(path);
        std::remove(path.c_str());
        return renderscenes::checkGoldenFile(kFolder, name, frame);
    }

    std::vector<std::string> kept;
};

TEST_F(GoldenCheck, AFailedFrameIsKeptInTheBuildFolderAndBothPathsNamed)
{
    PixelImage reference;
    std::string error;
    ASSERT_TRUE(renderscenes::readPng(renderscenes::goldenPath(kFolder, kReference), reference, error))
        << error;
    PixelImage changed = reference;
    changed.pixels[size_t(reference.width) + 1] ^= 0x00FFFFFFu;
    struct Case
    {
        const char* what;
        std::string name;
        PixelImage frame;
        const char* reason;
    };
    const Case cases[] = {
        {"one pixel differs", kReference, changed, "1 pixels differ"},
        {"another size", kReference, solidFrame(3, 2, 0xFF102030u), "size 3x2"},
        {"no reference", "no_such_reference", solidFrame(3, 2, 0xFF102030u), "cannot read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string text = failure(c.name, c.frame);
        const std::string keptPath = renderscenes::goldenFailurePath(kFolder, c.name);
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find(renderscenes::goldenPath(kFolder, c.name)), std::string::npos) << text;
        EXPECT_NE(text.find(keptPath), std::string::npos) << text;
        // Out of the source tree: under the build folder.
        EXPECT_NE(keptPath.find("/golden-failures/"), std::string::npos);
        EXPECT_NE(keptPath, renderscenes::goldenPath(kFolder, c.name));
        PixelImage got;
        ASSERT_TRUE(renderscenes::readPng(keptPath, got, error)) << error;
        EXPECT_EQ(got.width, c.frame.width);
        EXPECT_EQ(got.height, c.frame.height);
        EXPECT_EQ(renderscenes::compareImages(got, c.frame, 0, false).pixelsBeyond, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(renderscenes::goldenPath(kFolder, "no_such_reference")));
}

TEST_F(GoldenCheck, AMatchingFrameKeepsNothing)
{
    PixelImage reference;
    std::string error;
    ASSERT_TRUE(renderscenes::readPng(renderscenes::goldenPath(kFolder, kReference), reference, error))
        << error;
    EXPECT_EQ(failure(kReference, reference), "");
    EXPECT_FALSE(std::filesystem::exists(renderscenes::goldenFailurePath(kFolder, kReference)));
}

} // namespace
