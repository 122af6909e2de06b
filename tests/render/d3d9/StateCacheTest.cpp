// Cached device states: a frame sends only the states that change, and the device ends up with
// what each blend row and texture stage asks for.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/renderer/BlendTable.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using namespace d3dtest;
using renderscenes::SceneSprite;
using Tovan2::Renderer;

// Pixel function for makeTexture(); the coordinates do not matter because the tests count states,
// not colours.
uint32_t stateCacheOpaqueWhite(int, int)
{
    return 0xFFFFFFFFu;
}

enum eSpriteKind
{
    TEXTURED,
    COLOURED,
    MASK,
    OTHER_TEXTURE,
};

struct CacheStep
{
    int blendMode;
    eSpriteKind kind;
};

using testsupport::operator<<;

struct CacheCase
{
    const char* name;
    std::vector<CacheStep> steps;
    // These three fields are how many device calls the frame must add, counted from the state that
    // SetUp() leaves behind.
    uint64_t renderStates;
    uint64_t stageStates;
    uint64_t textures;
};

class StateCache : public ::testing::TestWithParam<CacheCase>
{
protected:
    // A failed ASSERT here keeps the test body from running, so drawFrame() may rely on the
    // renderer and the textures.
    void SetUp() override
    {
        ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
        texture = renderscenes::makeTexture(*setup.renderer, "white", 8, 8, &stateCacheOpaqueWhite);
        other = renderscenes::makeTexture(*setup.renderer, "other", 8, 8, &stateCacheOpaqueWhite);
        mask = renderscenes::makeTexture(*setup.renderer, "mask", 8, 8, &stateCacheOpaqueWhite);
        ASSERT_TRUE(texture && other && mask);
        // The flag has to be set before drawing, since it decides which texture stage states the
        // sprite's draw needs.
        mask->getImageData()->setAlphaMask(true);
    }

    // One frame with a sprite per step, each on its own spot.
    void drawFrame(const std::vector<CacheStep>& steps)
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        float x = 0.0f;
        for (const CacheStep& step : steps)
        {
            SceneSprite sprite(x, 0.0f, 8.0f, 8.0f);
            // A step is 8 pixels wide, so the longest case, four steps, takes 32 of the target's
            // 64 pixels.
            x += 8.0f;
            switch (step.kind)
            {
            case TEXTURED:
                sprite.setImageFrame(texture);
                break;
            case OTHER_TEXTURE:
                sprite.setImageFrame(other);
                break;
            case MASK:
                sprite.setImageFrame(mask);
                break;
            case COLOURED:
                sprite.setDrawMode(Tovan2::GraphicsSettings::DrawColor);
                break;
            }
            sprite.setBlendMode(step.blendMode);
            sprite.drawInto(g);
        }
        ASSERT_TRUE(g.endFrame());
    }

    D3DSetup setup{64, 16};
    std::shared_ptr<Tovan2::ImageFrame> texture, other, mask;
};

TEST_P(StateCache, SendsOnlyChanges)
{
    const CacheCase& c = GetParam();
    // The counters are read after SetUp(), so the calls of init() and of creating the textures are
    // not counted.
    const d3d::DeviceStats before = setup.stats();
    drawFrame(c.steps);
    const d3d::DeviceStats after = setup.stats();
    EXPECT_EQ(after.renderStateCalls - before.renderStateCalls, c.renderStates) << c.name;
    EXPECT_EQ(after.textureStageStateCalls - before.textureStageStateCalls, c.stageStates) << c.name;
    EXPECT_EQ(after.setTextureCalls - before.setTextureCalls, c.textures) << c.name;
}

// After SetUp() row 0 and a modulated texture are in force, so that pair costs nothing but the
// texture. Rows 0, 1, 0, 1 change the destination factor three times. Row 6 shares row 0's factors
// and adds two calls, separate alpha on and its operation; going 6, 0, 6 costs 2 + 1 + 1 = 4,
// because the operation stays cached while separate alpha is off. Row 2 then row 3 changes both
// factors twice, also 4. In the texture stage, COLOURED needs two calls and going back two more,
// while a mask differs from a texture in one.
INSTANTIATE_TEST_SUITE_P(
    Frames, StateCache,
    ::testing::Values(
        CacheCase{"equal states send nothing but the texture", {{0, TEXTURED}, {0, TEXTURED}}, 0, 0, 1},
        CacheCase{"blend and additive differ in one factor",
                  {{0, TEXTURED}, {1, TEXTURED}, {0, TEXTURED}, {1, TEXTURED}},
                  3,
                  0,
                  1},
        CacheCase{
            "the maximum-alpha row turns separate alpha on once", {{6, TEXTURED}, {6, TEXTURED}}, 2, 0, 1},
        CacheCase{"separate alpha off and on again keeps its operation",
                  {{6, TEXTURED}, {0, TEXTURED}, {6, TEXTURED}},
                  4,
                  0,
                  1},
        CacheCase{"both factors change", {{2, TEXTURED}, {3, TEXTURED}}, 4, 0, 1},
        CacheCase{"the mask row keeps colour and writes alpha", {{7, TEXTURED}}, 3, 0, 1},
        CacheCase{"buffer blending is off", {{5, TEXTURED}}, 3, 0, 1},
        CacheCase{"an unknown row keeps the factors", {{9, TEXTURED}}, 0, 0, 1},
        CacheCase{"a coloured rectangle selects the vertex colour", {{0, COLOURED}}, 0, 2, 0},
        CacheCase{"and a texture afterwards modulates again", {{0, COLOURED}, {0, TEXTURED}}, 0, 4, 1},
        CacheCase{"an alpha mask takes its colour from the vertices", {{0, TEXTURED}, {0, MASK}}, 0, 1, 2},
        CacheCase{"textures taking turns are each set",
                  {{0, TEXTURED}, {0, OTHER_TEXTURE}, {0, TEXTURED}},
                  0,
                  0,
                  3}),
    testsupport::NameField());

struct RowStates
{
    uint32_t source, destination, separate, alphaOperation;
};

TEST(StateCacheRows, TheDeviceHoldsEachRowsFactors)
{
    D3DSetup setup(16, 16);
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    using namespace d3d::blend;
    // Indexed by blend mode, so the order must follow the blend table and there must be an entry
    // for each index below BLEND_TABLE_SIZE.
    const RowStates rows[] = {
        {SrcAlpha, InvSrcAlpha, 0, 0},
        {SrcAlpha, One, 0, 0},
        {One, One, 0, 0},
        {DestColor, Zero, 0, 0},
        {One, Zero, 0, 0},
        {One, Zero, 0, 0},
        {SrcAlpha, InvSrcAlpha, 1, d3d::blendop::Max},
        {Zero, One, 1, d3d::blendop::Add},
    };
    // Every row after every other, so that each change starts from each state.
    for (int from = 0; from < Tovan2::BLEND_TABLE_SIZE; ++from)
    {
        for (int to = 0; to < Tovan2::BLEND_TABLE_SIZE; ++to)
        {
            setup.renderer->setBlendMode(from);
            setup.renderer->setBlendMode(to);
            uint32_t source = 0, destination = 0, separate = 0, operation = 0;
            setup.device().getRenderState(d3d::RenderState::SrcBlend, source);
            setup.device().getRenderState(d3d::RenderState::DestBlend, destination);
            setup.device().getRenderState(d3d::RenderState::SeparateAlphaBlendEnable, separate);
            setup.device().getRenderState(d3d::RenderState::BlendOpAlpha, operation);
            EXPECT_EQ(source, rows[to].source) << from << " -> " << to;
            EXPECT_EQ(destination, rows[to].destination) << from << " -> " << to;
            EXPECT_EQ(separate, rows[to].separate) << from << " -> " << to;
            // With separate alpha off the operation has no effect and the device may still hold an
            // older one, so it is compared just when it counts.
            if (rows[to].separate)
            {
                EXPECT_EQ(operation, rows[to].alphaOperation) << from << " -> " << to;
            }
        }
    }
    // Indices without a row keep the factors and switch separate alpha off.
    setup.renderer->setBlendMode(6);
    // Row 6 is set first so that separate alpha is on and the factors are known; 12 has no row and
    // must switch it off and leave SrcAlpha standing.
    setup.renderer->setBlendMode(12);
    uint32_t value = 0;
    setup.device().getRenderState(d3d::RenderState::SeparateAlphaBlendEnable, value);
    EXPECT_EQ(value, 0u);
    setup.device().getRenderState(d3d::RenderState::SrcBlend, value);
    EXPECT_EQ(value, uint32_t(SrcAlpha));
}

TEST(StateCacheRows, WithoutSeparateBlendingTheMaximumRowBlendsPlainly)
{
    d3d::AdapterDesc adapter = adapterWith(mode(1024, 768));
    // The adapter can do blend operations but not separate alpha blending.
    adapter.caps.primitiveMiscCaps = d3d::miscCaps::BlendOp;
    D3DSetup setup(16, 16, systemOf({adapter}));
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_FALSE(setup.renderer->hasSeparateBlend());
    const uint64_t before = setup.stats().renderStateCalls;
    setup.renderer->setBlendMode(6);
    // Row 6 has the same factors as row 0, which is in force after init(), so without separate
    // alpha nothing is left to send.
    EXPECT_EQ(setup.stats().renderStateCalls, before);
    // Starts at 1 so that a read that wrote nothing would fail the check.
    uint32_t separate = 1;
    setup.device().getRenderState(d3d::RenderState::SeparateAlphaBlendEnable, separate);
    EXPECT_EQ(separate, 0u);
}

TEST(StateCacheRows, BlendingIsSwitchedOnlyOnChange)
{
    D3DSetup setup(16, 16);
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    const uint64_t before = setup.stats().renderStateCalls;
    // Blending is on after init(), so the first call sends nothing, the second switches it off,
    // the third is a repeat and the fourth switches it on: two calls.
    setup.renderer->setBlendEnabled(true);
    setup.renderer->setBlendEnabled(false);
    setup.renderer->setBlendEnabled(false);
    setup.renderer->setBlendEnabled(true);
    EXPECT_EQ(setup.stats().renderStateCalls - before, 2u);
}

} // namespace
