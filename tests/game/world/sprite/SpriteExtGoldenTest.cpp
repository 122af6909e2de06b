// World sprites drawn through the Direct3D back end over the software device, read back and held
// against reference pictures in tests/game/world/sprite/golden/: a shadow under a sprite, an
// overhead balloon, and a left-facing animation drawn from the right-facing image mirrored.
// LARKSPUR_UPDATE_GOLDEN=1 writes the references instead (look at each before committing it).
#include "engine/render/graphics/Graphics.h"
#include "engine/render/images/Image.h"
#include "tests/game/world/sprite/WorldSpriteTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/game/WorldGoldenFrame.h"

#include <functional>

namespace gametest
{
namespace
{

// A figure facing right: a blue body with a yellow nose on its right side and dark feet.
uint32_t figurePixel(int x, int y)
{
    if (y >= 26)
        return 0xFF303030u;
    if (y >= 6 && y < 10 && x >= 12)
        return 0xFFF0D020u;
    return x < 3 || x >= 13 ? 0x00000000u : 0xFF3060D0u;
}

// A soft dark oval, half transparent.
uint32_t shadowPixel(int x, int y)
{
    const float dx = (x - 11.5f) / 12.0f;
    const float dy = (y - 3.5f) / 4.0f;
    return dx * dx + dy * dy <= 1.0f ? 0x80000000u : 0x00000000u;
}

// A white balloon with a red cross, in two frames (the second one's cross is green).
uint32_t balloonPixel(int x, int y)
{
    const int frameY = y % 14;
    const bool second = y >= 14;
    if (frameY >= 12)
        return x >= 6 && x < 10 ? 0xFFFFFFFFu : 0x00000000u;
    if ((x >= 7 && x < 9 && frameY >= 2 && frameY < 10) || (frameY >= 5 && frameY < 7 && x >= 4 && x < 12))
        return second ? 0xFF20C040u : 0xFFE02020u;
    return 0xFFFFFFFFu;
}

class SpriteExtGolden : public WorldSpriteTest
{
protected:
    void SetUp() override
    {
        WorldSpriteTest::SetUp();
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        layer = sprite(std::string(), "Game layer");
        level.sortedLayers.push_back(layer);
        level.gameLayer = layer;
    }

    // An image drawn by the pixel function (frames stacked downwards), listed by the level.
    void picture(const std::string& section, const std::string& name, int width, int height, int frames,
                 const PixelFunction& pixel)
    {
        addGoldenPicture(setup.renderer.get(), resources, level, folder, section, name, width, height, frames,
                         pixel);
    }

    // A world sprite of the layer, anchored at its feet.
    SpriteExt* standing(const std::string& base, float x, float y)
    {
        SpriteExt* made = keep(new SpriteExt(base));
        layer->addChild(made);
        made->setBaseAnimation(base);
        made->setAnchor(Tovan2::AnchorPoint::Bottom);
        made->setLocation(x, y);
        return made;
    }

    void expectFrame(const std::string& name)
    {
        expectWorldFrame(setup, *layer, "tests/game/world/sprite/golden", name);
    }

    d3dtest::D3DSetup setup{96, 64};
    SpriteExt* layer = nullptr;
};

TEST_F(SpriteExtGolden, AShadowLiesUnderItsSprite)
{
    picture("objects", "NURSE", 16, 30, 1, &figurePixel);
    picture("objects", "NURSE_SHADOW", 24, 8, 1, &shadowPixel);
    SpriteExt* nurse = standing("NURSE", 30.0f, 50.0f);
    ASSERT_NE(nurse->getShadow(), nullptr);
    // A second one in the air: its shadow stays on the ground below it.
    SpriteExt* jumper = standing("NURSE", 66.0f, 50.0f);
    jumper->setWorldZ(10.0f);
    ASSERT_NE(jumper->getShadow(), nullptr);
    expectFrame("world_sprite_shadow");
}

TEST_F(SpriteExtGolden, AnOverheadBalloonFloatsAboveTheSprite)
{
    picture("objects", "PATIENT", 16, 30, 1, &figurePixel);
    picture("icons", "BALLOON_CROSS", 16, 14, 2, &balloonPixel);
    SpriteExt* patient = standing("PATIENT", 24.0f, 62.0f);
    patient->createOverhead("BALLOON_CROSS", nullptr, false, false);
    ASSERT_NE(patient->getOverhead(), nullptr);
    SpriteExt* other = standing("PATIENT", 64.0f, 62.0f);
    other->setOverheadFrameTime(40);
    other->setOverheadPositionX(6.0f);
    other->createOverhead("BALLOON_CROSS", nullptr, false, false);
    // One frame time on: the second balloon shows its second (green) frame, moved right by 6.
    step(40);
    ASSERT_EQ(other->getOverhead()->getFrame(), 1);
    expectFrame("world_sprite_overhead");
}

TEST_F(SpriteExtGolden, ALeftFacingFrameIsTheRightOneMirrored)
{
    picture("objects", "HERO_RIGHT", 16, 30, 1, &figurePixel);
    SpriteExt* right = standing("HERO", 28.0f, 50.0f);
    right->playAnimationByName("RIGHT", 0, -1, -1);
    SpriteExt* left = standing("HERO", 64.0f, 50.0f);
    left->setMirrorLeft(true);
    left->playAnimationByName("LEFT", 0, -1, -1);
    ASSERT_EQ(left->getCurrentImageName(), "HERO_RIGHT");
    ASSERT_TRUE(left->getFlipHorizontal());
    expectFrame("world_sprite_mirrored");
}

} // namespace
} // namespace gametest
