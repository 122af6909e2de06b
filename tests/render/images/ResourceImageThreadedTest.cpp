// Images loaded on the resource loader thread. These tests also run in the ThreadSanitizer build.
#include "engine/core/resources/ResourceManagerBase.h"

#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

using Tovan2::ResourceImage;
using Tovan2::ResourceManagerBase;

TEST(ThreadedImageLoading, ASectionOfImagesLoadsInTheBackgroundAndTexturesComeAtLookup)
{
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current(folder.path());
    drawingtest::DrawingSetup setup;
    const int count = 24;
    auto section = std::make_shared<Tovan2::ResourceSection>("art");
    for (int i = 0; i < count; ++i)
    {
        const auto pixels = picturetest::patternPixels(32, 16, [i](int, int) { return 100 + i; });
        const std::string name = "img" + std::to_string(i) + ".png";
        filestest::writeBytes(folder / name, picturetest::pngFromArgb(32, 16, pixels));
        // Two resources of every other file share one decoder.
        section->store("r" + std::to_string(i),
                       std::make_shared<ResourceImage>(&setup.renderer, name, "", 2, 1));
        if (i % 2 == 0)
            section->store("twin" + std::to_string(i),
                           std::make_shared<ResourceImage>(&setup.renderer, name, "", 1, 0));
    }
    ResourceManagerBase manager(nullptr, nullptr);
    manager.addSection(section);
    ASSERT_TRUE(manager.loadSection("art", true));

    // The main thread keeps ticking, and looks one image up before the loader gets to it.
    auto early = std::dynamic_pointer_cast<ResourceImage>(manager.findResource("r23", "art"));
    ASSERT_NE(early, nullptr);
    ASSERT_NE(early->getImage(), nullptr);
    int ticks = 0;
    while (!manager.isLoadingDone() && ticks < 20000)
    {
        ++ticks;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(manager.isLoadingDone());
    for (int i = 0; i < count; ++i)
    {
        auto image = std::dynamic_pointer_cast<ResourceImage>(manager.findResource("r" + std::to_string(i)));
        ASSERT_NE(image, nullptr) << i;
        ASSERT_EQ(image->getImage()->getFrameCount(), 2) << i;
        const auto& frame = image->getImage()->getFrame(1);
        EXPECT_EQ(*frame->getPixelAddress(0, 0) >> 24, uint32_t(100 + i)) << i;
        if (i % 2 == 0)
        {
            auto twin =
                std::dynamic_pointer_cast<ResourceImage>(manager.findResource("twin" + std::to_string(i)));
            ASSERT_NE(twin, nullptr);
            EXPECT_EQ(twin->getImage()->getFirstFrame()->getPixelRect().width, 32);
        }
    }
}

// Pictures of one file asked for on demand while the loader loads the section's pictures of it:
// the caller does not wait for the loader's picture, the two share one decoder (each under its
// lock), and both get the file's pixels.
TEST(ThreadedImageLoading, PicturesOfOneFileLoadOnDemandBesideTheLoadersPicture)
{
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current(folder.path());
    drawingtest::DrawingSetup setup;
    const int count = 16, side = 128;
    auto section = std::make_shared<Tovan2::ResourceSection>("art");
    auto twins = std::make_shared<Tovan2::ResourceSection>("twins");
    twins->setOnDemand(true);
    for (int i = 0; i < count; ++i)
    {
        const auto pixels = picturetest::patternPixels(side, side, [i](int, int) { return 100 + i; });
        const std::string name = "sheet" + std::to_string(i) + ".png";
        filestest::writeBytes(folder / name, picturetest::pngFromArgb(side, side, pixels));
        section->store("a" + std::to_string(i),
                       std::make_shared<ResourceImage>(&setup.renderer, name, "", 2, 0));
        twins->store("b" + std::to_string(i),
                     std::make_shared<ResourceImage>(&setup.renderer, name, "", 1, 0));
    }
    ResourceManagerBase manager(nullptr, nullptr);
    manager.addSection(section);
    manager.addSection(twins);
    ASSERT_TRUE(manager.loadSection("art", true));

    // In the loader's order, so that a twin is often asked for while its file is in the loader's hands.
    std::vector<std::shared_ptr<ResourceImage>> onDemand;
    for (int i = 0; i < count; ++i)
        onDemand.push_back(
            std::dynamic_pointer_cast<ResourceImage>(manager.findResource("b" + std::to_string(i))));
    manager.finishLoading();

    for (int i = 0; i < count; ++i)
    {
        ASSERT_NE(onDemand[size_t(i)], nullptr) << i;
        auto loaded = std::dynamic_pointer_cast<ResourceImage>(manager.findResource("a" + std::to_string(i)));
        ASSERT_NE(loaded, nullptr) << i;
        ASSERT_EQ(loaded->getImage()->getFrameCount(), 2) << i;
        const auto& whole = onDemand[size_t(i)]->getImage()->getFirstFrame();
        const auto& lower = loaded->getImage()->getFrame(1);
        ASSERT_EQ(whole->getPixelRect().height, side) << i;
        ASSERT_EQ(lower->getPixelRect().height, side / 2) << i;
        EXPECT_EQ(*whole->getPixelAddress(3, 2) >> 24, uint32_t(100 + i)) << i;
        EXPECT_EQ(*whole->getPixelAddress(3, side / 2 + 2), *lower->getPixelAddress(3, 2)) << i;
        EXPECT_NE(*whole->getPixelAddress(3, 2), *lower->getPixelAddress(3, 2)) << i;
    }
}

} // namespace
