// Images loaded on the resource loader thread. These tests also run in the ThreadSanitizer build.
#include "engine/core/resources/ResourceManagerBase.h"

#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ImageLoader.h"
#include "engine/render/images/ResourceImage.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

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

using ResourceImageThreadedGate = testsupport::TestGate;

// The picture's decoder, held at the gate inside its decode.
class GatedImageLoader : public Tovan2::ImageLoader
{
public:
    GatedImageLoader(const std::string& file, uint32_t mode, ResourceImageThreadedGate& gate)
        : ImageLoader(file, mode), m_gate(gate)
    {
    }
    bool decode() override
    {
        m_gate.pass();
        return ImageLoader::decode();
    }

private:
    ResourceImageThreadedGate& m_gate;
};

// A picture asked for on demand while the loader is inside the decode of another picture of its
// file: the two share the decoder, the caller waits for that decoder's lock, and both pictures get
// the file's pixels.
TEST(ThreadedImageLoading, APictureSharingTheDecoderInUseLoadsOnDemandAfterTheDecode)
{
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current(folder.path());
    drawingtest::DrawingSetup setup;
    const int side = 64;
    const auto pixels = picturetest::patternPixels(side, side, [](int x, int) { return 100 + x; });
    filestest::writeBytes(folder / "sheet.png", picturetest::pngFromArgb(side, side, pixels));
    auto section = std::make_shared<Tovan2::ResourceSection>("art");
    auto halves = std::make_shared<ResourceImage>(&setup.renderer, "sheet.png", "", 2, 0);
    section->store("halves", halves);
    auto twins = std::make_shared<Tovan2::ResourceSection>("twins");
    twins->setOnDemand(true);
    auto whole = std::make_shared<ResourceImage>(&setup.renderer, "sheet.png", "", 1, 0);
    twins->store("whole", whole);

    ResourceImageThreadedGate gate;
    ResourceManagerBase manager(nullptr, nullptr);
    // Listed first, so that both pictures of the file share it.
    auto decoder = std::make_shared<GatedImageLoader>(halves->getLoadName(), halves->getFileMode(), gate);
    ASSERT_EQ(manager.shareLoader(decoder), decoder);
    manager.addSection(section);
    manager.addSection(twins);
    ASSERT_TRUE(manager.loadSection("art", true));
    gate.waitUntilEntered();
    // Opened once the caller below holds the manager's member mutex, inside its lookup.
    std::thread opener(
        [&manager, &gate]
        {
            while (manager.getMemberMutex()->tryLock())
            {
                manager.getMemberMutex()->unlock();
                std::this_thread::yield();
            }
            gate.open();
        });
    auto found = std::dynamic_pointer_cast<ResourceImage>(manager.findResource("whole"));
    opener.join();
    manager.finishLoading();

    EXPECT_FALSE(gate.timedOut());
    ASSERT_EQ(found, whole);
    auto loaded = std::dynamic_pointer_cast<ResourceImage>(manager.findResource("halves"));
    ASSERT_EQ(loaded, halves);
    ASSERT_EQ(halves->getImage()->getFrameCount(), 2);
    const auto wholeFrame = whole->getImage()->getFirstFrame();
    const auto lowerHalf = halves->getImage()->getFrame(1);
    ASSERT_EQ(wholeFrame->getPixelRect().height, side);
    ASSERT_EQ(lowerHalf->getPixelRect().height, side / 2);
    for (const int x : {0, 5, side - 1})
    {
        EXPECT_EQ(*wholeFrame->getPixelAddress(x, 2) >> 24, uint32_t(100 + x)) << x;
        EXPECT_EQ(*wholeFrame->getPixelAddress(x, side / 2 + 2), *lowerHalf->getPixelAddress(x, 2)) << x;
    }
}

} // namespace
