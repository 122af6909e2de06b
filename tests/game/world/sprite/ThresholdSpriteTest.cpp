// The threshold sprite: which pixels of its image show at a progress, by their mask levels and the
// flags, when the working image is rebuilt, and its Lua face.
#include "game/world/sprite/ThresholdSprite.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/masks/Mask.h"
#include "tests/support/game/GameTest.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// The mask levels of the test picture's pixels, left to right.
const std::vector<int> kLevels = {0, 1, 55, 127, 128, 129, 200, 254, 255};

// Gives each pixel its own opaque colour, so a pixel that lands in the wrong place is noticed as
// well as a hidden one. Index 0 gives 0xFF102030, index 8 gives 0xFF9121B0. The product stays
// below 0x01000000 up to index 14, so for the nine levels it never reaches the alpha byte.
uint32_t sourcePixel(size_t i)
{
    return 0xFF000000u | static_cast<uint32_t>(0x102030u * (i + 1));
}

class ThresholdSpriteTest : public GameTest
{
protected:
    // The base class registers its own classes first. ThresholdSprite is added so that the Lua
    // test can create one by its class name.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        GameTest::registerClasses(objectFactory);
        objectFactory.addFactory("ThresholdSprite", ThresholdSprite::createFactory());
    }

    // One row of pixels, one per level.
    std::shared_ptr<Tovan2::Image> source()
    {
        std::vector<uint32_t> pixels;
        for (size_t i = 0; i < kLevels.size(); ++i)
            pixels.push_back(sourcePixel(i));
        // The picture is written to disk first because ResourceImage is given a file name, not
        // pixels.
        filestest::writeBytes(folder / "source.png",
                              picturetest::pngFromArgb(static_cast<int>(pixels.size()), 1, pixels));
        auto resource = std::make_shared<Tovan2::ResourceImage>(&drawing.renderer, "source.png", "", 1, 0);
        Tovan2::ResourceSectionPtr section =
            resources.addSection(std::make_shared<Tovan2::ResourceSection>("t"));
        section->store("SOURCE", resource);
        auto loaded = resources.getContentAs<Tovan2::ResourceImage>("SOURCE", "t");
        // A failed load gives null, which the tests hand straight to setImage; shown() then
        // reports "no image" instead of a row of digits.
        return loaded ? loaded->getImage() : nullptr;
    }

    // A grey-level mask of the levels (the first count of them).
    static std::shared_ptr<Tovan2::Mask> mask(const std::vector<int>& levels)
    {
        std::vector<uint32_t> pixels;
        for (int level : levels)
        {
            const uint32_t v = static_cast<uint32_t>(level);
            // The level goes into all four channels, alpha included, so the mask reads the same
            // number whichever channel it takes. Level 55, for example, becomes 0x37373737.
            pixels.push_back(v << 24 | v << 16 | v << 8 | v);
        }
        const std::string png = picturetest::pngFromArgb(static_cast<int>(pixels.size()), 1, pixels);
        auto made = std::make_shared<Tovan2::Mask>();
        // A non-fatal check, since gtest's ASSERT macros can't be used in a function that returns
        // a value.
        EXPECT_EQ(made->readData(reinterpret_cast<const unsigned char*>(png.data()), png.size()),
                  Tovan2::ResourceObject::ERROR_NONE);
        return made;
    }

    // Sets up a sprite with minimum 0 and the standard mask. It does not draw, so a test must call
    // draw() before it reads the pixels for this progress.
    ThresholdSprite* revealing(float progress)
    {
        ThresholdSprite* sprite = keep(new ThresholdSprite(0.0f));
        sprite->setMask(mask(kLevels));
        sprite->setImage(source());
        sprite->setProgress(progress);
        return sprite;
    }

    // Draws the sprite within one frame. The function returns void so that ASSERT_TRUE may be
    // used; a failure there leaves only this helper, and the calling test runs on.
    void draw(ThresholdSprite& sprite)
    {
        Tovan2::Graphics& graphics = drawing.main();
        ASSERT_TRUE(graphics.beginFrame());
        sprite.draw(graphics);
        graphics.endFrame();
    }

    // Per pixel of the working image: '1' shown, '0' hidden (its colour kept, its alpha 0), '?'
    // anything else.
    static std::string shown(const ThresholdSprite& sprite)
    {
        std::shared_ptr<Tovan2::ImageFrame> frame =
            sprite.getImage() ? sprite.getImage()->getFirstFrame() : nullptr;
        if (!frame)
            return "no image";
        // The pixel addresses are read under this lock, which lasts until the function returns.
        Tovan2::ScopedLock lock(*frame->getImageData(), Tovan2::Lockable::LOCK_READ);
        std::string out;
        for (size_t i = 0; i < kLevels.size(); ++i)
        {
            const uint32_t pixel = *frame->getPixelAddress(static_cast<int>(i), 0);
            // The whole pixel is compared, colour and alpha. For index 0, 0xFF102030 counts as
            // shown and 0x00102030 as hidden; a changed colour or a partial alpha gives '?'.
            if (pixel == sourcePixel(i))
                out += '1';
            else if (pixel == (sourcePixel(i) & 0x00FFFFFFu))
                out += '0';
            else
                out += '?';
        }
        return out;
    }
};

// A level shows when it is above 0 and not above the progress times 255, rounded. Level 0 shows
// only with canShowBlack, and level 255 needs canShowWhite too. Inverse replaces a level by 255
// minus itself before these rules apply.
TEST_F(ThresholdSpriteTest, PixelsShowByTheirLevelAndTheFlags)
{
    struct Case
    {
        float progress;
        bool inverse, canShowWhite, canShowBlack;
        const char* expected; // levels 0, 1, 55, 127, 128, 129, 200, 254, 255
    } cases[] = {
        {0.0f, false, true, false, "000000000"},
        {0.0f, false, true, true, "100000000"},
        // 127.5 goes to the even neighbour, 128.
        {0.5f, false, true, false, "011110000"},
        {1.0f, false, true, false, "011111111"},
        {1.0f, false, false, false, "011111110"},
        {1.0f, false, true, true, "111111111"},
        // Inverted, 200 counts as 55 and 255 as 0.
        {0.5f, true, true, false, "000111110"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.progress << (c.inverse ? " inverse" : "") << (c.canShowWhite ? "" : " no white")
                     << (c.canShowBlack ? " black" : ""));
        // Each case gets a new sprite, because a used one rebuilds its image only when the
        // threshold level changes and could keep the pixels of the case before.
        ThresholdSprite* sprite = keep(new ThresholdSprite(0.0f));
        sprite->setInverse(c.inverse);
        sprite->setCanShowWhite(c.canShowWhite);
        sprite->setCanShowBlack(c.canShowBlack);
        sprite->setMask(mask(kLevels));
        sprite->setImage(source());
        sprite->setProgress(c.progress);
        draw(*sprite);
        EXPECT_EQ(shown(*sprite), c.expected);
    }
}

// The constructor's argument is the lower end of the visible range. Of the test levels only 127
// and 128 lie within 64 to 128; 55 shows at the same progress when the minimum is 0, but not here.
TEST_F(ThresholdSpriteTest, TheMinimumProgressHidesTheLowerLevels)
{
    // 0.25 × 255 = 63.75 gives 64: levels 64 … 128 show.
    ThresholdSprite* sprite = keep(new ThresholdSprite(0.25f));
    sprite->setMask(mask(kLevels));
    sprite->setImage(source());
    sprite->setProgress(0.5f);
    draw(*sprite);
    EXPECT_EQ(shown(*sprite), "000110000");
    // Below zero nothing shows at all.
    ThresholdSprite* negative = keep(new ThresholdSprite(-0.5f));
    negative->setMask(mask(kLevels));
    negative->setImage(source());
    // With a minimum of 0 this progress would give "011111111", so the empty result comes from the
    // negative minimum alone.
    negative->setProgress(1.0f);
    draw(*negative);
    EXPECT_EQ(shown(*negative), "000000000");
}

TEST_F(ThresholdSpriteTest, TheWorkingImageIsRebuiltOnlyWhenTheLevelChanges)
{
    ThresholdSprite* sprite = revealing(0.5f);
    draw(*sprite);
    EXPECT_EQ(sprite->getLastThreshold(), 128);
    ASSERT_EQ(shown(*sprite), "011110000");
    // A new mask shows nothing new while the progress stays on its level.
    sprite->setMask(mask({255, 255, 255, 255, 255, 255, 255, 255, 1}));
    // 127.5 + 0.4 = 127.9 still rounds to 128. The progress differs from the one before, but the
    // level does not, so the new mask is not used yet.
    sprite->setProgress(0.5f + 0.4f / 255.0f);
    draw(*sprite);
    EXPECT_EQ(shown(*sprite), "011110000");
    // Another level rebuilds with it.
    sprite->setProgress(130.0f / 255.0f);
    draw(*sprite);
    EXPECT_EQ(sprite->getLastThreshold(), 130);
    // In the new mask only the last pixel, with level 1, is within 130; the eight pixels at 255
    // disappear.
    EXPECT_EQ(shown(*sprite), "000000001");
}

// Out-of-range values go to the nearer end, and NaN is stored as 1. The expected values are exact
// in binary, so plain equality is enough.
TEST_F(ThresholdSpriteTest, ProgressIsKeptWithinZeroAndOne)
{
    struct Case
    {
        float given, stored;
    } cases[] = {
        {2.0f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        ThresholdSprite sprite;
        sprite.setProgress(c.given);
        EXPECT_EQ(sprite.getProgress(), c.stored);
    }
}

// Nothing is drawn here: setImage alone already makes the working image. It must be separate from
// the source, or hiding pixels would damage the shared picture.
TEST_F(ThresholdSpriteTest, TheWorkingImageHasTheSourcesSizeAndANewImageAlone)
{
    ThresholdSprite* sprite = revealing(1.0f);
    std::shared_ptr<Tovan2::Image> working = sprite->getImage();
    ASSERT_NE(working, nullptr);
    EXPECT_NE(working, sprite->getSource());
    EXPECT_EQ(working->getFirstFrame()->getPixelRect().width, static_cast<int>(kLevels.size()));
    EXPECT_EQ(working->getFirstFrame()->getImageData()->getName(), "ThresholdSprite image");
    EXPECT_FLOAT_EQ(sprite->getWidth(), static_cast<float>(kLevels.size()));
    // The same source again keeps the working image.
    sprite->setImage(sprite->getSource());
    // The local pointer keeps the first working image alive, so a new one could not reuse its
    // address and pass for it.
    EXPECT_EQ(sprite->getImage(), working);
}

TEST_F(ThresholdSpriteTest, WithoutAMaskOrWithASmallerOneNothingBreaks)
{
    ThresholdSprite* bare = keep(new ThresholdSprite(0.0f));
    bare->setImage(source());
    bare->setProgress(1.0f);
    draw(*bare);
    // Made transparent when it was made, and never rebuilt.
    EXPECT_EQ(shown(*bare).find('1'), std::string::npos);

    // Pixels beyond the mask stay hidden.
    ThresholdSprite* narrow = keep(new ThresholdSprite(0.0f));
    // Three mask pixels against nine image pixels. Level 200 is within 255, so the three covered
    // pixels show and the other six stay hidden.
    narrow->setMask(mask({200, 200, 200}));
    narrow->setImage(source());
    narrow->setProgress(1.0f);
    draw(*narrow);
    EXPECT_EQ(shown(*narrow), "111000000");

    ThresholdSprite* empty = keep(new ThresholdSprite(0.0f));
    empty->setMask(mask(kLevels));
    // A null source leaves the sprite without a working image, and drawing it must still work.
    empty->setImage(nullptr);
    empty->setProgress(1.0f);
    draw(*empty);
    EXPECT_EQ(empty->getImage(), nullptr);
}

TEST_F(ThresholdSpriteTest, ScriptsMakeOneAndSetItsProgressAndFlags)
{
    ThresholdSprite* sprite =
        create<ThresholdSprite>("{class = 'ThresholdSprite', progress = 0.5, inverse = true}");
    ASSERT_NE(sprite, nullptr);
    publish("reveal", sprite);
    EXPECT_FLOAT_EQ(sprite->getProgress(), 0.5f);
    EXPECT_TRUE(sprite->isInverse());
    EXPECT_TRUE(truth("getmetatable(reveal) == getClass('ThresholdSprite')"));
    EXPECT_TRUE(truth("getClass('ThresholdSprite').__base == getClass('Sprite')"));
    // Assignments from Lua go through the same limits as the native setter, so 7 is stored as 1.
    run("reveal.progress = 7; reveal.canShowBlack = true; reveal.canShowWhite = false; reveal.inverse = "
        "false");
    EXPECT_EQ(number("reveal.progress"), 1.0);
    EXPECT_FALSE(truth("reveal.inverse"));
    EXPECT_EQ(number("reveal.minProgress"), 0.0);
    // The lower end belongs to the maker.
    run("reveal.minProgress = 0.5");
    EXPECT_EQ(sprite->getMinProgress(), 0.0f);
    sprite->setMask(mask(kLevels));
    sprite->setImage(source());
    draw(*sprite);
    // Level 0 shows through canShowBlack and 255 is hidden without canShowWhite. Had the minimum
    // of 0.5 been taken over, the levels below 128 would be hidden as well.
    EXPECT_EQ(shown(*sprite), "111111110");
}

} // namespace
} // namespace gametest
