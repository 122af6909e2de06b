// Sprites drawn through the Direct3D back end over the software device, read back and held against
// reference pictures in tests/scene/sprite/golden/: frames and trimmed frames, anchors and pivots
// under rotation, scale and skew, flips, a child under a transformed parent, clip rectangles,
// colours, alpha and blend modes. LARKSPUR_UPDATE_GOLDEN=1 writes the references instead (look at
// every changed picture before committing it).
#include <gtest/gtest.h>

#include "engine/core/containers/SmartPtr.h"
#include "engine/render/clip/Fans.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/scene/sprite/Sprite.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"

#include <functional>
#include <vector>

namespace
{

using namespace Tovan2;

constexpr float kQuarterTurn = 1.5707964f;

// Four 16 × 16 frames side by side, each a quartered square in its own colours with a dark mark in
// its top-left corner, so that frame, flip and turn all show.
uint32_t framesPixel(int x, int y)
{
    static const uint32_t colours[4][2] = {{0xFFD04040u, 0xFFF0A0A0u},
                                           {0xFF40B040u, 0xFFA0E0A0u},
                                           {0xFF4060D0u, 0xFFA0B0F0u},
                                           {0xFFD0B030u, 0xFFF0E090u}};
    const int frame = x / 16;
    const int fx = x % 16;
    if (fx < 4 && y < 4)
        return 0xFF202020u;
    return colours[frame][((fx / 8) + (y / 8)) % 2];
}

// An image of `count` frames of the texture, each `width` wide, all with the offset.
std::shared_ptr<Image> imageOf(const std::shared_ptr<ImageFrame>& texture, int count, int width, int height,
                               Point_t<float> offset = {})
{
    std::vector<std::shared_ptr<ImageFrame>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(std::make_shared<ImageFrame>(offset, Rectangle_t<int>(i * width, 0, width, height),
                                                      texture->getImageData()));
    return std::make_shared<Image>(frames);
}

class SpriteGolden : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(setup.init(), Renderer::ERROR_NONE); }

    Sprite* add(Sprite* sprite)
    {
        sprites.push_back(SmartPtr<Sprite>(sprite));
        return sprite;
    }

    Sprite* colourRect(float x, float y, float width, float height, const Color& colour)
    {
        Sprite* sprite = add(new Sprite(x, y, width, height));
        sprite->setDrawMode(GraphicsSettings::DrawColor);
        sprite->setColorWithAlpha(colour);
        return sprite;
    }

    // Draws the sprites in order over a dark background and compares the frame.
    void expectFrame(const std::string& name)
    {
        Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Color(0.12f, 0.12f, 0.16f));
        for (const SmartPtr<Sprite>& sprite : sprites)
            renderscenes::drawNodeTree(*sprite, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(renderscenes::checkGoldenFile("tests/scene/sprite/golden", name, setup.readBackBuffer()),
                  "");
    }

    std::shared_ptr<ImageFrame> framesTexture()
    {
        return renderscenes::makeTexture(*setup.renderer, "sprite_frames", 64, 16, &framesPixel);
    }

    d3dtest::D3DSetup setup{160, 96};
    std::vector<SmartPtr<Sprite>> sprites;
};

TEST_F(SpriteGolden, FramesAnchorsAndFlips)
{
    std::shared_ptr<ImageFrame> texture = framesTexture();
    ASSERT_NE(texture, nullptr);
    std::shared_ptr<Image> image = imageOf(texture, 4, 16, 16);
    // Each frame in turn; a frame past the count shows nothing.
    for (int i = 0; i < 5; ++i)
    {
        Sprite* sprite = add(new Sprite(8.0f + 24.0f * i, 8.0f, image));
        sprite->setFrame(i);
    }
    // Flips mirror the picture, not the place.
    for (int flip = 1; flip <= 3; ++flip)
    {
        Sprite* sprite = add(new Sprite(8.0f + 24.0f * (flip - 1), 32.0f, image));
        sprite->setFlipHorizontal((flip & 1) != 0);
        sprite->setFlipVertical((flip & 2) != 0);
    }
    // A centre anchor with an offset: the picture's centre on the marker, moved by the offset.
    Sprite* centred = add(new Sprite(104, 40, image));
    centred->setAnchor(AnchorPoint::Center);
    centred->setFrame(1);
    centred->setLocation(centred->getX() + 6, centred->getY() + 3);
    // A trimmed frame is drawn at its offset inside the untrimmed picture, anchored at its centre.
    Sprite* trimmed = add(new Sprite(0, 0, imageOf(texture, 1, 16, 16, Point_t<float>(4, 2))));
    trimmed->setAnchor(AnchorPoint::Center);
    trimmed->setLocation(136, 40);
    // Sized larger than its frame with autoSize off, the frame stretches over the quad.
    Sprite* stretched = add(new Sprite(8, 56, image));
    stretched->setAutoSize(false);
    stretched->setSize(48, 32);
    stretched->setFrame(2);
    // The markers of the anchored positions, in front.
    colourRect(104, 40, 1, 1, Color(1, 1, 1));
    colourRect(136, 40, 1, 1, Color(1, 1, 1));
    expectFrame("sprite_frames");
}

TEST_F(SpriteGolden, RotationScaleSkewAboutPivots)
{
    std::shared_ptr<ImageFrame> texture = framesTexture();
    ASSERT_NE(texture, nullptr);
    std::shared_ptr<Image> image = imageOf(texture, 4, 16, 16);
    struct Case
    {
        float x, y;
        int anchor, pivot;
        float rotation, scaleX, scaleY, skewX;
    };
    const Case cases[] = {
        {20, 20, AnchorPoint::TopLeft, AnchorPoint::TopLeft, kQuarterTurn / 2, 1, 1, 0},
        {60, 20, AnchorPoint::Center, AnchorPoint::Center, kQuarterTurn / 2, 1, 1, 0},
        {100, 20, AnchorPoint::Center, AnchorPoint::BottomRight, kQuarterTurn / 3, 1, 1, 0},
        {136, 20, AnchorPoint::Center, AnchorPoint::Center, 0, 2, 0.5f, 0},
        {20, 64, AnchorPoint::TopLeft, AnchorPoint::TopLeft, 0, 1, 1, 0.5f},
        {60, 64, AnchorPoint::Center, AnchorPoint::Center, kQuarterTurn, -1, 1, 0},
    };
    int frame = 0;
    for (const Case& c : cases)
    {
        Sprite* sprite = add(new Sprite(c.x, c.y, image));
        sprite->setFrame(frame++ % 4);
        sprite->setAnchor(c.anchor);
        sprite->setPivot(c.pivot);
        sprite->setRotation(c.rotation);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setSkewX(c.skewX);
    }
    // A child under a turned and scaled parent turns and scales with it.
    Sprite* parent = colourRect(120, 64, 24, 16, Color(0.3f, 0.3f, 0.4f));
    parent->setAnchor(AnchorPoint::Center);
    parent->setRotation(kQuarterTurn / 3);
    parent->setScale(1.5f);
    auto* child = new Sprite(12, 0, image);
    child->setFrame(3);
    child->setAnchor(AnchorPoint::Left);
    parent->addChild(child);
    // The markers of the positions, in front.
    for (const Case& c : cases)
        colourRect(c.x, c.y, 1, 1, Color(1, 1, 1));
    colourRect(120, 64, 1, 1, Color(1, 1, 1));
    expectFrame("sprite_transforms");
}

TEST_F(SpriteGolden, ClipsColoursAndBlendModes)
{
    std::shared_ptr<ImageFrame> texture = framesTexture();
    ASSERT_NE(texture, nullptr);
    std::shared_ptr<Image> image = imageOf(texture, 4, 16, 16);
    // A turned sprite cut by its clip rectangle, which its child shares.
    Sprite* clipped = add(new Sprite(28, 28, image));
    clipped->setAnchor(AnchorPoint::Center);
    clipped->setScale(2.5f);
    clipped->setRotation(0.4f);
    clipped->setClipRect(12, 12, 28, 22);
    auto* inside = new Sprite(-6, -2, 12, 3);
    inside->setDrawMode(GraphicsSettings::DrawColor);
    clipped->addChild(inside);

    // Tints and alpha.
    const Color tints[] = {Color(1, 0.5f, 0.5f), Color(0.5f, 1, 0.5f, 0.5f), Color(1, 1, 1, 0.25f)};
    for (int i = 0; i < 3; ++i)
    {
        Sprite* tinted = add(new Sprite(64.0f + 20.0f * i, 8, image));
        tinted->setColorWithAlpha(tints[i]);
    }
    // Blend modes over a stripe of two colours.
    colourRect(0, 56, 160, 20, Color(0.8f, 0.3f, 0.2f));
    colourRect(0, 76, 160, 20, Color(0.2f, 0.5f, 0.9f));
    const int modes[] = {GraphicsSettings::BlendNormal, GraphicsSettings::BlendAdditive,
                         GraphicsSettings::BlendMultiply, GraphicsSettings::BlendCopy,
                         GraphicsSettings::BlendCopyColor};
    for (int i = 0; i < 5; ++i)
    {
        Sprite* blended = add(new Sprite(8.0f + 30.0f * i, 64, image));
        blended->setBlendMode(modes[i]);
        blended->setAlpha(0.75f);
        blended->setScale(1.5f);
    }
    expectFrame("sprite_clips_colours");
}

} // namespace
