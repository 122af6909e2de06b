// The particle device used by two particle files loading at once (the loader thread's and one on
// demand). This test also runs in the ThreadSanitizer build.
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/particles/ParticleDevice.h"
#include "engine/render/particles/ParticleDeviceObjects.h"
#include "tests/render/renderer/DrawingSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using namespace Tovan2;
namespace pk = platform::particles;

// Textures made on two threads together each keep their own pixels, and the atlas they share is
// left unlocked.
TEST(ParticleDeviceThreaded, TexturesMadeOnTwoThreadsAtOnceKeepTheirPixels)
{
    drawingtest::DrawingSetup setup;
    auto device = std::make_shared<ParticleDevice>(nullptr, &setup.renderer);
    const int perThread = 40, side = 30;
    std::vector<std::unique_ptr<pk::iKitTexture>> made[2];
    auto make = [&](int which)
    {
        for (int i = 0; i < perThread; ++i)
        {
            // Kit layout: red in the low byte.
            std::vector<uint32_t> pixels(size_t(side) * side, 0xFF000000u | uint32_t(which * 100 + i));
            std::unique_ptr<pk::KitBitmap> bitmap;
            device->createBitmap(bitmap, pixels.data(), side, side, pk::kit::FORMAT_ABGR);
            std::unique_ptr<pk::iKitTexture> out;
            device->createTexture(out, *bitmap, 0);
            made[which].push_back(std::move(out));
        }
    };
    std::thread other(make, 1);
    make(0);
    other.join();

    for (int which = 0; which < 2; ++which)
        for (int i = 0; i < perThread; ++i)
        {
            const auto& texture = made[which][size_t(i)];
            ASSERT_TRUE(texture) << which << " " << i;
            const auto frame = static_cast<ParticleImageData&>(*texture).getFrame();
            ImageData& atlas = *frame->getImageData();
            EXPECT_FALSE(atlas.isLocked());
            ASSERT_TRUE(atlas.lock(Lockable::LOCK_READ));
            const Rectangle_t<int>& r = frame->getPixelRect();
            for (const auto& at : {std::make_pair(0, 0), std::make_pair(side - 1, side - 1)})
            {
                uint32_t value;
                std::memcpy(&value,
                            atlas.pixels() + (r.y + at.second) * atlas.getPitch() + 4 * (r.x + at.first), 4);
                EXPECT_EQ(value, 0xFF000000u | uint32_t(which * 100 + i) << 16) << which << " " << i;
            }
            atlas.unlock();
        }
}

} // namespace
