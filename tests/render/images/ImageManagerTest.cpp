/*
 * Checks when an ImageManager takes the device copy away from registered image data, and how
 * entries join and leave its two lists, textures and render targets. Tests set the time on a
 * TaskManager, call update and read the counters that ImageDataNull keeps. The manager does not
 * keep the data alive: the tests own it, and dropping the last owner takes the entry off its list.
 * Later tests cover data dying inside a pass, a manager ending before its data, registration from
 * a second thread, and targets drawn through a renderer.
 */
#include "engine/render/images/ImageManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/renderer/null/ImageDataNull.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using drawingtest::SteppedClock;
using Tovan2::ImageDataNull;
using Tovan2::ImageManager;
using Tovan2::TaskManager;

class ImageManagerTest : public ::testing::Test
{
protected:
    std::shared_ptr<ImageDataNull> registered(bool isTexture, int64_t lastUse)
    {
        auto data = std::make_shared<ImageDataNull>("image", 4, 4, 4, 4);
        data->setLastUse(lastUse);
        manager.registerImageData(data, isTexture);
        return data;
    }

    // Each member takes the address of the one before it. This order builds the clock first and
    // destroys the manager first, while the task manager it points to still exists.
    SteppedClock clock;
    TaskManager tasks{&clock};
    ImageManager manager{&tasks};
};

using testsupport::operator<<;

struct AgeCase
{
    std::string name;
    bool isTexture;
    // Milliseconds since the last use; negative when that lies ahead of the clock.
    int64_t age;
    bool invalidated;
};

class Expiry : public ImageManagerTest, public ::testing::WithParamInterface<AgeCase>
{
};

TEST_P(Expiry, RenderTargetsUnusedForHalfASecondDropTheirDeviceCopy)
{
    const AgeCase& c = GetParam();
    tasks.setCurrentTime(600000);
    auto data = registered(c.isTexture, 600000 - c.age);
    // The 16 is not added to the age: a target last used 500 ms ago survives this call.
    manager.update(16);
    EXPECT_EQ(data->isLost(), c.invalidated);
    EXPECT_EQ(data->getInvalidateCount(), c.invalidated ? 1 : 0);
}

// The limit is exclusive: 500 stays and 501 goes. An age of -5000 puts the last use at 605000, so
// the difference has to be signed; an unsigned one would wrap to a huge age.
INSTANTIATE_TEST_SUITE_P(Ages, Expiry,
                         ::testing::Values(AgeCase{"TargetJustUsed", false, 0, false},
                                           AgeCase{"TargetUsed499msAgo", false, 499, false},
                                           AgeCase{"TargetUsed500msAgo", false, 500, false},
                                           AgeCase{"TargetUsed501msAgo", false, 501, true},
                                           AgeCase{"TargetUsedInTheFuture", false, -5000, false},
                                           AgeCase{"TextureUsed501msAgo", true, 501, false},
                                           AgeCase{"TextureUnusedForMinutes", true, 600000, false}),
                         [](const ::testing::TestParamInfo<AgeCase>& info) { return info.param.name; });

TEST_F(ImageManagerTest, ALostTargetIsNotInvalidatedAgain)
{
    auto data = registered(false, 0);
    tasks.setCurrentTime(1000);
    manager.update(16);
    manager.update(16);
    EXPECT_EQ(data->getInvalidateCount(), 1);
    // Made again on use, it expires again only once unused again.
    data->revalidate();
    data->setLastUse(1000);
    manager.update(16);
    EXPECT_FALSE(data->isLost());
    // 1501 - 1000 = 501, the first millisecond past the limit.
    tasks.setCurrentTime(1501);
    manager.update(16);
    EXPECT_EQ(data->getInvalidateCount(), 2);
}

TEST_F(ImageManagerTest, WithoutAClockNothingExpires)
{
    ImageManager clockless;
    auto data = std::make_shared<ImageDataNull>("image", 4, 4, 4, 4);
    // Against the reported time of 0 this is an age of 100000, far past the limit, so it is the
    // missing task manager that prevents expiry.
    data->setLastUse(-100000);
    clockless.registerImageData(data, false);
    clockless.update(16);
    EXPECT_FALSE(data->isLost());
    EXPECT_EQ(clockless.getCurrentTime(), 0);
}

TEST_F(ImageManagerTest, DestroyedImageDataLeavesItsList)
{
    auto texture = registered(true, 0);
    auto target = registered(false, 0);
    auto other = registered(false, 0);
    EXPECT_EQ(manager.getTextureCount(), 1);
    EXPECT_EQ(manager.getRenderTargetCount(), 2);
    target.reset();
    EXPECT_EQ(manager.getRenderTargetCount(), 1);
    texture.reset();
    EXPECT_EQ(manager.getTextureCount(), 0);
    // Never registered: nothing happens.
    ImageDataNull stranger("stranger", 1, 1, 1, 1);
    manager.unregisterImageData(&stranger);
    manager.unregisterImageData(nullptr);
    EXPECT_EQ(manager.getRenderTargetCount(), 1);
    manager.registerImageData(nullptr, true);
    EXPECT_EQ(manager.getTextureCount(), 0);
}

TEST_F(ImageManagerTest, ReleasingAllRenderTargetsIgnoresAgeAndSparesTextures)
{
    auto texture = registered(true, 0);
    // The clock would have to read 1000501 before update found this target old enough to drop.
    auto target = registered(false, 1000000);
    manager.releaseAllRenderTargets();
    EXPECT_TRUE(target->isLost());
    EXPECT_FALSE(texture->isLost());
}

TEST_F(ImageManagerTest, FreeingDeviceObjectsReachesBothLists)
{
    auto texture = registered(true, 0);
    auto target = registered(false, 0);
    manager.freeDeviceObjects();
    EXPECT_EQ(texture->getReleaseCount(), 1);
    EXPECT_EQ(target->getReleaseCount(), 1);
}

// Image data whose last other owner lets go while the manager works on it, as the loader thread
// may: the pass's own reference is then the last, and the entry goes from inside the pass.
class LetGoOnInvalidate : public ImageDataNull
{
public:
    using ImageDataNull::ImageDataNull;
    void invalidate() override
    {
        // The base goes first so that the data is already lost when the hook drops its outside
        // owner.
        ImageDataNull::invalidate();
        if (onInvalidate)
            onInvalidate();
    }
    std::function<void()> onInvalidate;
};

TEST_F(ImageManagerTest, ImageDataDyingDuringAPassLeavesAfterIt)
{
    auto dying = std::make_shared<LetGoOnInvalidate>("dying", 4, 4, 4, 4);
    auto survivor = registered(false, 0);
    manager.registerImageData(dying, false);
    auto after = registered(false, 0);
    // The hook keeps a plain pointer to the test's variable. A captured copy of the shared pointer
    // would make the object own itself, and it would not die.
    std::shared_ptr<LetGoOnInvalidate>* owner = &dying;
    dying->onInvalidate = [owner]() { owner->reset(); };
    tasks.setCurrentTime(1000);
    manager.update(16);
    EXPECT_FALSE(dying);
    EXPECT_TRUE(survivor->isLost());
    EXPECT_TRUE(after->isLost());
    EXPECT_EQ(manager.getRenderTargetCount(), 2);
}

TEST(ImageManagerLifetime, ImageDataOutlivingItsManagerNoLongerReportsToIt)
{
    auto data = std::make_shared<ImageDataNull>("image", 4, 4, 4, 4);
    {
        ImageManager manager;
        manager.registerImageData(data, false);
        EXPECT_EQ(data->getImageManager(), &manager);
    }
    EXPECT_EQ(data->getImageManager(), nullptr);
    EXPECT_TRUE(data->isLost()) << "the manager's end releases render targets";
    // Runs the data's destructor with the manager gone; a back pointer left in place would be
    // followed to a dead object.
    data.reset();
}

TEST(ImageManagerThreads, TheLoaderThreadRegistersWhileFramesRun)
{
    SteppedClock clock;
    TaskManager tasks(&clock);
    ImageManager manager(&tasks);
    std::atomic<bool> done{false};
    std::thread loader(
        [&manager, &done]()
        {
            for (int i = 0; i < 2000; ++i)
            {
                auto data = std::make_shared<ImageDataNull>("loaded", 2, 2, 2, 2);
                // The data dies at the end of each round, so the loader thread both adds and
                // removes entries, textures for even i and targets for odd i.
                manager.registerImageData(data, i % 2 == 0);
            }
            done = true;
        });
    int64_t now = 0;
    while (!done)
    {
        // Steps of 700 exceed the limit of 500, so a target last used before the step expires in
        // the next pass.
        tasks.setCurrentTime(uint64_t(now += 700));
        manager.update(16);
    }
    loader.join();
    EXPECT_EQ(manager.getTextureCount(), 0);
    EXPECT_EQ(manager.getRenderTargetCount(), 0);
}

TEST(ImageManagerWithRenderer, ARenderTargetDrawnEveryFrameNeverExpires)
{
    drawingtest::DrawingSetup setup;
    std::shared_ptr<Tovan2::ImageData> target =
        setup.renderer.createRenderTarget("label", 32, 32, true, false);
    auto frame = std::make_shared<Tovan2::ImageFrame>(Tovan2::Point_t<float>(),
                                                      Tovan2::Rectangle_t<int>(0, 0, 32, 32), target);
    drawingtest::TestSprite sprite(0.0f, 0.0f, 32.0f, 32.0f);
    sprite.setImageFrame(frame);
    // The cast is unchecked and relies on the setup's renderer making ImageDataNull targets.
    auto* null = static_cast<ImageDataNull*>(target.get());
    for (int i = 1; i <= 10; ++i)
    {
        // Frames run from 300 to 3000. Each draw has to renew the last use: left at 300, it would
        // be 600 old by the third frame and the target would expire.
        setup.tasks.setCurrentTime(uint64_t(i) * 300);
        ASSERT_TRUE(setup.main().beginFrame());
        sprite.drawInto(setup.main());
        ASSERT_TRUE(setup.main().endFrame());
        setup.images.update(300);
    }
    EXPECT_EQ(null->getInvalidateCount(), 0);

    // Unused, it expires; drawn again, it is made again first.
    setup.tasks.setCurrentTime(3000 + 501);
    setup.images.update(501);
    EXPECT_TRUE(target->isLost());
    ASSERT_TRUE(setup.main().beginFrame());
    sprite.drawInto(setup.main());
    ASSERT_TRUE(setup.main().endFrame());
    EXPECT_FALSE(target->isLost());
    EXPECT_EQ(null->getRevalidateCount(), 1);
}

} // namespace
