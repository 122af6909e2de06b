// Texture sampling and the texture stage.
#include "tests/d3d9/D3d9TestSupport.h"

using namespace d3d9test;

namespace
{

constexpr uint32_t TexturingBlack = 0xFF000000;
constexpr uint32_t TexturingWhite = 0xFFFFFFFF;

// Returns texels row by row, each with its own colour, so a shifted or swapped texel shows up. Red
// follows x, green follows y: texel (2,1) is 0xFF5A3233. Keep x and y at 6 or below, since 7 × 40
// + 10 = 290 no longer fits into a channel.
std::vector<uint32_t> distinctTexels(uint32_t w, uint32_t h)
{
    std::vector<uint32_t> texels;
    for (uint32_t y = 0; y < h; ++y)
    {
        for (uint32_t x = 0; x < w; ++x)
        {
            texels.push_back(0xFF000000u | (x * 40 + 10) << 16 | (y * 40 + 10) << 8 | ((x + y) * 17));
        }
    }
    return texels;
}

} // namespace

TEST(Texturing, QuadShiftedByHalfAPixelMapsTexelsOneToOne)
{
    // The drawing context shifts every corner by -0.5; with bilinear filtering each pixel centre
    // then lands on a texel centre.
    for (const uint32_t filterMode : {filter::Point, filter::Linear})
    {
        Rig rig(8, 8);
        const std::vector<uint32_t> texels = distinctTexels(4, 3);
        rig.textured(rig.texture(4, 3, texels));
        // Both filters are set, so the result doesn't depend on whether the device treats a 1:1
        // quad as enlarged or reduced.
        rig.device->setSamplerState(0, SamplerState::MagFilter, filterMode);
        rig.device->setSamplerState(0, SamplerState::MinFilter, filterMode);
        rig.clear(TexturingBlack);
        // The left edge is at 1.5, so pixel 2 is half a pixel inside the quad: u = 0.5 / 4, the
        // middle of texel 0. White leaves the texel unchanged.
        ASSERT_EQ(Result::Ok, rig.quad(2 - 0.5f, 1 - 0.5f, 6 - 0.5f, 4 - 0.5f, TexturingWhite));
        const std::vector<uint32_t> pixels = rig.pixels();
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 8; ++x)
            {
                const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
                // The quad's first pixel is (2,1), which is subtracted to get the texel; 4 is the
                // texture's width.
                const uint32_t expected = inside ? texels[size_t(y - 1) * 4 + size_t(x - 2)] : TexturingBlack;
                EXPECT_EQ(expected, pixels[size_t(y) * 8 + x]) << x << "," << y << " filter " << filterMode;
            }
        }
    }
}

TEST(Texturing, WrapAddressingRepeatsTheTexture)
{
    Rig rig(8, 4);
    const std::vector<uint32_t> texels = distinctTexels(4, 2);
    rig.textured(rig.texture(4, 2, texels));
    // Point sampling returns whole texels, so the pixels can be compared exactly.
    rig.device->setSamplerState(0, SamplerState::MagFilter, filter::Point);
    rig.clear(TexturingBlack);
    // u from -1 to 1 and v from 0 to 2 over 8 × 4 pixels: two copies each way.
    ASSERT_EQ(Result::Ok, rig.quad(-0.5f, -0.5f, 7.5f, 3.5f, TexturingWhite, -1, 0, 1, 2));
    const std::vector<uint32_t> pixels = rig.pixels();
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            // Pixel 0 gets u = -1 + 0.5 / 4 = -0.875, which wraps to 0.125 and so to texel 0. A
            // negative coordinate must wrap upwards, not be mirrored around zero.
            EXPECT_EQ(texels[size_t(y % 2) * 4 + size_t(x % 4)], pixels[size_t(y) * 8 + x]) << x << "," << y;
        }
    }
}

TEST(Texturing, BilinearFilteringBlendsAcrossTheWrappedEdge)
{
    struct Case
    {
        // Set for both U and V, though only U crosses an edge here: v stays at 0.5 in a texture
        // one row high.
        uint32_t mode;
        uint32_t expected;
    };
    // Texels red and blue; the pixel centre samples the seam between the last and first texel.
    const Case cases[] = {
        {address::Wrap, 0xFF800080},  // half blue (the wrapped last texel), half red
        {address::Clamp, 0xFFFF0000}, // clamped to red
    };
    for (const Case& c : cases)
    {
        Rig rig(1, 1);
        rig.textured(rig.texture(2, 1, {0xFFFF0000, 0xFF0000FF}));
        rig.device->setSamplerState(0, SamplerState::AddressU, c.mode);
        rig.device->setSamplerState(0, SamplerState::AddressV, c.mode);
        rig.device->setRenderState(RenderState::AlphaBlendEnable, 0);
        // One pixel whose centre gets u = 0: texel coordinate 0 lies between texels -1 and 0.
        ASSERT_EQ(Result::Ok, rig.quad(-0.5f, -0.5f, 0.5f, 0.5f, TexturingWhite, -0.25f, 0.5f, 0.25f, 0.5f));
        const uint32_t got = rig.at(0, 0);
        // Half of 255 is 127.5, so 0x7F and 0x80 are both accepted.
        EXPECT_NEAR(int(c.expected >> 16 & 0xFF), int(got >> 16 & 0xFF), 1) << c.mode;
        EXPECT_NEAR(int(c.expected & 0xFF), int(got & 0xFF), 1) << c.mode;
    }
}

TEST(Texturing, StageModesTheRendererUses)
{
    struct Case
    {
        const char* name;
        // The six settings of stage 0. Each case sets them all, so none leans on the device's
        // defaults, not even the one named after them.
        uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        uint32_t expected;
    };
    // Modulate multiplies and divides by 255. For alpha, 0x80 × 0xC0 / 255 = 96 (0x60); for red,
    // 0xFF × 0x80 / 255 = 0x80. Add stops at 0xFF: red and green reach the limit, while blue is
    // 0x40 + 0x80 = 0xC0.
    const uint32_t texel = 0x80FF8040;
    const uint32_t vertex = 0xC0808080;
    const Case cases[] = {
        {"modulate", textureop::Modulate, textureArg::Texture, textureArg::Diffuse, textureop::Modulate,
         textureArg::Texture, textureArg::Diffuse, 0x60804020},
        {"alpha mask", textureop::SelectArg2, textureArg::Texture, textureArg::Diffuse, textureop::Modulate,
         textureArg::Texture, textureArg::Diffuse, 0x60808080},
        {"vertex colour only", textureop::SelectArg2, textureArg::Texture, textureArg::Diffuse,
         textureop::SelectArg2, textureArg::Texture, textureArg::Diffuse, 0xC0808080},
        {"device default: texture alpha alone", textureop::Modulate, textureArg::Texture, textureArg::Current,
         textureop::SelectArg1, textureArg::Texture, textureArg::Current, 0x80804020},
        {"general: texture plus diffuse", textureop::Add, textureArg::Texture, textureArg::Diffuse,
         textureop::SelectArg1, textureArg::Diffuse, textureArg::Texture, 0xC0FFFFC0},
    };
    for (const Case& c : cases)
    {
        Rig rig(2, 2);
        rig.device->setTexture(0, rig.texture(1, 1, {texel}));
        // Blending is off so that the target receives the stage's colour and alpha unchanged.
        rig.device->setRenderState(RenderState::AlphaBlendEnable, 0);
        rig.device->setTextureStageState(0, TextureStageState::ColorOp, c.colorOp);
        rig.device->setTextureStageState(0, TextureStageState::ColorArg1, c.colorArg1);
        rig.device->setTextureStageState(0, TextureStageState::ColorArg2, c.colorArg2);
        rig.device->setTextureStageState(0, TextureStageState::AlphaOp, c.alphaOp);
        rig.device->setTextureStageState(0, TextureStageState::AlphaArg1, c.alphaArg1);
        rig.device->setTextureStageState(0, TextureStageState::AlphaArg2, c.alphaArg2);
        ASSERT_EQ(Result::Ok, rig.quad(-0.5f, -0.5f, 1.5f, 1.5f, vertex));
        EXPECT_EQ(c.expected, rig.at(1, 1)) << c.name;
    }
}

TEST(Texturing, TexturesWithoutAlphaSampleOpaque)
{
    Rig rig(2, 2);
    // The unused top byte is 0. Nothing here turns blending off, so if that byte were taken for
    // alpha the quad would vanish into the black.
    rig.textured(rig.texture(1, 1, {0x00336699}, Format::X8R8G8B8));
    rig.clear(TexturingBlack);
    ASSERT_EQ(Result::Ok, rig.quad(-0.5f, -0.5f, 1.5f, 1.5f, TexturingWhite));
    EXPECT_EQ(0xFF336699u, rig.at(0, 0));
}

TEST(Texturing, MinificationUsesTheMinFilter)
{
    // A 4 × 1 texture squeezed onto 2 pixels: point sampling picks texels, linear averages pairs.
    const std::vector<uint32_t> texels = {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
    Rig rig(2, 1);
    rig.textured(rig.texture(4, 1, texels));
    rig.device->setRenderState(RenderState::AlphaBlendEnable, 0);
    // The two filters differ on purpose: a grey pixel can only come from the linear one, so it
    // proves that MinFilter was used.
    rig.device->setSamplerState(0, SamplerState::MagFilter, filter::Point);
    rig.device->setSamplerState(0, SamplerState::MinFilter, filter::Linear);
    ASSERT_EQ(Result::Ok, rig.quad(-0.5f, -0.5f, 1.5f, 0.5f, TexturingWhite));
    const uint32_t grey = rig.at(0, 0) & 0xFF;
    // The first pixel has u = 0.25, the border between texels 0 and 1, so black and white mix
    // evenly: 127.5, give or take 1.
    EXPECT_NEAR(127, int(grey), 1);
    rig.device->setSamplerState(0, SamplerState::MinFilter, filter::Point);
    // No clear is needed in between, as blending is off and the quad overwrites both pixels.
    rig.quad(-0.5f, -0.5f, 1.5f, 0.5f, TexturingWhite);
    // With point sampling, 0.25 × 4 = 1 picks texel 1, which is white.
    EXPECT_EQ(0xFFFFFFFFu, rig.at(0, 0));
}
