// Sparkles over a picture: how many, where (only on its solid pixels), when (spread over 4.5 s),
// and each sparkle playing its frames once and going.
#include "game/world/effects/Sparkles.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"
#include "engine/scene/sprite/Sprite.h"
#include "tests/support/game/GameTest.h"

#include <functional>
#include <vector>

namespace gametest
{
namespace
{

// Checks addSparkles, which scatters sparkles over a sprite's picture, and addSparkle, which
// places a single one. picture() writes a small PNG, loads it through the resources and returns a
// sprite showing it; the density comes from the Lua global sparkles_per_pixel, which a test sets
// with run() before it calls addSparkles. The sparkles become child sprites that sparklesOf()
// collects, and each gets a group in the current scene that delays it, plays it and removes it.
class SparklesTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The image that each sparkle must carry. Its 4 frames decide how long a sparkle lives.
        sparkle = addImage("default", "SPARKLE_MEDIUM", 8, 8, 4, 0xFFFFFFFFu);
        ASSERT_NE(sparkle, nullptr);
    }

    // A 20 × 10 picture below the root, solid where the function says, anchored at its centre.
    Tovan2::Sprite* picture(const std::function<bool(int, int)>& solid)
    {
        // One ARGB value per pixel, row by row. Pixels that are not solid keep an alpha of 0x7F,
        // or 127, so they are half transparent and not empty, and must still get no sparkle.
        std::vector<uint32_t> pixels(200);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                pixels[static_cast<size_t>(y * 20 + x)] = solid(x, y) ? 0xFF40A040u : 0x7F40A040u;
        // The counter gives each picture its own file and resource name, as one test may make
        // several.
        const std::string file = "picture" + std::to_string(++pictures) + ".png";
        filestest::writeBytes(folder / file, picturetest::pngFromArgb(20, 10, pixels));
        const std::string name = "PICTURE" + std::to_string(pictures);
        auto resource = std::make_shared<Tovan2::ResourceImage>(&drawing.renderer, file, "", 1, 0);
        // The section is added for the first picture of a test and found again for the later ones.
        Tovan2::ResourceSectionPtr section = resources.getSection("pictures");
        if (!section)
            section = resources.addSection(std::make_shared<Tovan2::ResourceSection>("pictures"));
        section->store(name, resource);
        auto loaded = resources.getContentAs<Tovan2::ResourceImage>(name, "pictures");
        // An ASSERT returns without a value, which a function with a result cannot do, so this
        // check lets the code go on and the sprite below copes with a failed load.
        EXPECT_TRUE(loaded && loaded->getImage());
        Tovan2::Sprite* made =
            keep(new Tovan2::Sprite(100.0f, 100.0f, loaded ? loaded->getImage() : nullptr));
        made->setAnchor(Tovan2::AnchorPoint::Center);
        root->addChild(made);
        return made;
    }

    std::vector<Tovan2::Sprite*> sparklesOf(Tovan2::Sprite* sprite)
    {
        // Plain pointers in child order. They are good only until a sparkle goes, so the tests
        // collect again after stepping.
        std::vector<Tovan2::Sprite*> out;
        for (Tovan2::GameNode* child = sprite->firstChild(); child; child = child->getSibling())
            if (auto* made = dynamic_cast<Tovan2::Sprite*>(child))
                out.push_back(made);
        return out;
    }

    std::shared_ptr<Tovan2::Image> sparkle;
    int pictures = 0;
};

TEST_F(SparklesTest, HowManyFollowsTheDensityAndTheSolidPixels)
{
    // The count is the density times the pixels, cut to a whole number: 200 × 0.0549 = 10.98 gives
    // 10. Zero, a negative density, nil and a string all give none.
    struct Case
    {
        const char* density;
        bool solid;
        size_t sparkles;
    } cases[] = {
        {"0.05", true, 10},   // 200 pixels
        {"0.0549", true, 10}, // truncated
        {"0.05", false, 0},   // nothing solid enough
        {"0", true, 0},       {"-1", true, 0}, {"nil", true, 0}, {"'many'", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.density);
        run(std::string("sparkles_per_pixel = ") + c.density);
        const bool solid = c.solid;
        Tovan2::Sprite* sprite = picture([solid](int, int) { return solid; });
        addSparkles(sprite);
        EXPECT_EQ(sparklesOf(sprite).size(), c.sparkles);
    }
}

TEST_F(SparklesTest, SparklesSitOnlyOnTheSolidPartInTheSpritesSpace)
{
    run("sparkles_per_pixel = 2");
    // Only the left quarter is solid; the anchor is at (10, 5).
    Tovan2::Sprite* sprite = picture([](int x, int) { return x < 5; });
    addSparkles(sprite);
    const std::vector<Tovan2::Sprite*> made = sparklesOf(sprite);
    // At 2 per pixel 200 pixels come to 400, and the solid quarter of that is 100. The bounds lie
    // wide around this, so no exact count is asked for.
    ASSERT_GT(made.size(), 20u);
    EXPECT_LT(made.size(), 200u);
    for (Tovan2::Sprite* one : made)
    {
        // Sparkles are placed relative to the anchor: columns 0 to 4 less 10 lie from -10 up to
        // but not at -5, and rows 0 to 9 less 5 from -5 up to but not at 5.
        EXPECT_GE(one->getX(), -10.0f);
        EXPECT_LT(one->getX(), -5.0f);
        EXPECT_GE(one->getY(), -5.0f);
        EXPECT_LT(one->getY(), 5.0f);
        EXPECT_EQ(one->getImage(), sparkle);
        EXPECT_EQ(one->getAnchor().type, Tovan2::AnchorPoint::Center);
    }
}

TEST_F(SparklesTest, TheyAreSpreadOverFourAndAHalfSeconds)
{
    run("sparkles_per_pixel = 0.05");
    Tovan2::Sprite* sprite = picture([](int, int) { return true; });
    // Where the new groups begin in the scene's list: one is added per sparkle, in the order of
    // their delays.
    const size_t groupsBefore = sceneGroups.groups.size();
    addSparkles(sprite);
    ASSERT_EQ(sceneGroups.groups.size(), groupsBefore + 10);
    for (size_t i = 0; i < 10; ++i)
    {
        auto* delay =
            dynamic_cast<Tovan2::ModifierDelay*>(sceneGroups.groups[groupsBefore + i]->getContent(0).get());
        ASSERT_NE(delay, nullptr) << i;
        // 4500 / 10 = 450 ms apart, so the delays run 0, 450, 900 and so on to 4050. No frame has
        // run yet, so what remains is the whole delay.
        EXPECT_EQ(delay->getRemaining(), static_cast<int>(i) * 450) << i;
    }
}

TEST_F(SparklesTest, ASparklePlaysItsFramesOnceAfterItsDelayAndGoes)
{
    Tovan2::Sprite* sprite = picture([](int, int) { return true; });
    addSparkle(sprite, 3.0f, 4.0f, 200);
    std::vector<Tovan2::Sprite*> made = sparklesOf(sprite);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FLOAT_EQ(made[0]->getX(), 3.0f);
    EXPECT_FLOAT_EQ(made[0]->getY(), 4.0f);
    EXPECT_EQ(made[0]->getColor().packed, 0xFFFFFFFFu);
    // The delay of 200 ms and 4 frames of 100 ms make 600. This stops at 590, with the sparkle
    // still there; the 30 ms after it pass the end.
    for (int passed = 0; passed < 200 + 4 * 100 - 10; passed += 10)
        step(10);
    EXPECT_EQ(sparklesOf(sprite).size(), 1u);
    for (int passed = 0; passed < 30; passed += 10)
        step(10);
    EXPECT_TRUE(sparklesOf(sprite).empty());
}

TEST_F(SparklesTest, WithoutACurrentSceneNoSparkleIsMade)
{
    run("sparkles_per_pixel = 0.05");
    Tovan2::Sprite* sprite = picture([](int, int) { return true; });
    // The picture is made first, so the missing scene is the only reason for getting no sparkles.
    context->currentScene = nullptr;
    addSparkle(sprite, 3.0f, 4.0f, 0);
    addSparkles(sprite);
    context->currentScene = &sceneGroups;
    EXPECT_TRUE(sparklesOf(sprite).empty()) << "a sparkle no scene runs would never go";
}

TEST_F(SparklesTest, APictureSomeoneReadsStillSparklesAndStaysLockedOnlyByThem)
{
    run("sparkles_per_pixel = 0.05");
    Tovan2::Sprite* sprite = picture([](int, int) { return true; });
    const std::shared_ptr<Tovan2::ImageData> data = sprite->getImage()->getFirstFrame()->getImageData();
    ASSERT_NE(data, nullptr);
    // Stands for another reader of the pixels. addSparkles has to read them while this lock is
    // held.
    ASSERT_TRUE(data->lock(Tovan2::Lockable::LOCK_READ));
    addSparkles(sprite);
    EXPECT_EQ(sparklesOf(sprite).size(), 10u);
    // Only the test's own lock is left, so addSparkles has released any it took.
    EXPECT_EQ(data->getLockCount(), 1);
    // Balances the lock taken above.
    data->unlock();
}

TEST_F(SparklesTest, APictureWithoutAnImageGetsNone)
{
    // A density of 1 would ask for many sparkles on a picture of this size, so finding none comes
    // from the missing image.
    run("sparkles_per_pixel = 1");
    Tovan2::Sprite* empty = keep(new Tovan2::Sprite(0.0f, 0.0f, 20.0f, 10.0f));
    addSparkles(empty);
    // A null sprite must be accepted and do nothing.
    addSparkles(nullptr);
    EXPECT_EQ(empty->firstChild(), nullptr);
}

} // namespace
} // namespace gametest
