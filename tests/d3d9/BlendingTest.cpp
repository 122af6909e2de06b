// Every blend factor and operation combination the renderer sets, and the others the device
// supports, against a plain formula.
#include "tests/d3d9/D3d9TestSupport.h"
#include "tests/support/CaseName.h"

#include <algorithm>

using namespace d3d9test;

namespace
{

using testsupport::operator<<;

struct BlendCase
{
    const char* name;
    bool enabled;
    uint32_t src, dst, op;
    // When false, alpha follows the colour settings and the three fields after this one are
    // ignored, hence their zeros in the table.
    bool separate;
    uint32_t srcAlpha, dstAlpha, opAlpha;
};

// The renderer's table: blend modes 0 to 6 and blending off, then other combinations.
const BlendCase Cases[] = {
    {"0 blend", true, blend::SrcAlpha, blend::InvSrcAlpha, blendop::Add, false, 0, 0, 0},
    {"1 additive", true, blend::SrcAlpha, blend::One, blendop::Add, false, 0, 0, 0},
    {"2 multiply (adds unweighted)", true, blend::One, blend::One, blendop::Add, false, 0, 0, 0},
    {"3 copy (multiplies by the destination)", true, blend::DestColor, blend::Zero, blendop::Add, false, 0, 0,
     0},
    {"4 copy_color and 5 buffer", true, blend::One, blend::Zero, blendop::Add, false, 0, 0, 0},
    {"6 blend with maximum alpha", true, blend::SrcAlpha, blend::InvSrcAlpha, blendop::Add, true, blend::One,
     blend::Zero, blendop::Max},
    {"blending off", false, blend::SrcAlpha, blend::InvSrcAlpha, blendop::Add, false, 0, 0, 0},
    {"subtract", true, blend::One, blend::One, blendop::Subtract, false, 0, 0, 0},
    {"reverse subtract", true, blend::SrcAlpha, blend::One, blendop::RevSubtract, false, 0, 0, 0},
    {"minimum", true, blend::One, blend::One, blendop::Min, false, 0, 0, 0},
    {"destination alpha", true, blend::DestAlpha, blend::InvDestAlpha, blendop::Add, false, 0, 0, 0},
    {"colours", true, blend::SrcColor, blend::InvDestColor, blendop::Add, false, 0, 0, 0},
    {"separate zero one", true, blend::Zero, blend::One, blendop::Add, true, blend::One, blend::Zero,
     blendop::Add},
};

// Picks a byte from the top down: for 0x80C86400, channel 1 shifts by 16 and gives 0xC8.
uint32_t channel(uint32_t c, int i)
{
    return (c >> (24 - 8 * i)) & 0xFF; // 0 alpha, 1 red, 2 green, 3 blue
}

// Factors run from 0 to 255 in place of 0 to 1, and the caller divides by 255 afterwards. Alpha
// factors give the same value for all four channels, while colour factors follow the channel, so
// on channel 0 they read alpha.
uint32_t factor(uint32_t f, int i, uint32_t s, uint32_t d)
{
    switch (f)
    {
    case blend::Zero:
        return 0;
    case blend::One:
        return 255;
    case blend::SrcColor:
        return channel(s, i);
    case blend::SrcAlpha:
        return channel(s, 0);
    case blend::InvSrcAlpha:
        return 255 - channel(s, 0);
    case blend::DestAlpha:
        return channel(d, 0);
    case blend::InvDestAlpha:
        return 255 - channel(d, 0);
    case blend::DestColor:
        return channel(d, i);
    case blend::InvDestColor:
        return 255 - channel(d, i);
    }
    // A factor missing from the switch fails the test instead of passing quietly as zero.
    ADD_FAILURE() << "factor " << f;
    return 0;
}

// result = op(s · fs, d · fd) / 255, rounded and clamped to a byte.
uint32_t expectedBlend(const BlendCase& c, uint32_t s, uint32_t d)
{
    if (!c.enabled)
    {
        return s;
    }
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i)
    {
        const bool alpha = i == 0 && c.separate;
        const uint32_t op = alpha ? c.opAlpha : c.op;
        // Doubles keep the sign when a subtraction goes below zero; unsigned products would wrap
        // to huge values.
        const double ws = double(channel(s, i)) * factor(alpha ? c.srcAlpha : c.src, i, s, d);
        const double wd = double(channel(d, i)) * factor(alpha ? c.dstAlpha : c.dst, i, s, d);
        double v;
        switch (op)
        {
        case blendop::Subtract:
            v = (ws - wd) / 255;
            break;
        case blendop::RevSubtract:
            v = (wd - ws) / 255;
            break;
        case blendop::Min:
            // Minimum and maximum compare the raw channels and leave the factors out.
            v = std::min(channel(s, i), channel(d, i));
            break;
        case blendop::Max:
            v = std::max(channel(s, i), channel(d, i));
            break;
        default:
            v = (ws + wd) / 255;
            break;
        }
        // Adding 0.5 before truncation rounds to nearest, and clamping comes first because
        // converting a negative double to unsigned is undefined. For red in mode 0, source
        // 0x80C86400 over 0x80306090 gives (200 · 128 + 48 · 127) / 255 = 124.3, stored as 124.
        const uint32_t byte = uint32_t(std::clamp(v + 0.5, 0.0, 255.0));
        out |= byte << (24 - 8 * i);
    }
    return out;
}

class BlendTable : public ::testing::TestWithParam<BlendCase>
{
};

} // namespace

TEST_P(BlendTable, MatchesTheFormula)
{
    const BlendCase& c = GetParam();
    // Both lists include zero, partial and full alpha, so the alpha factors are tried at their
    // limits as well as in between.
    const uint32_t sources[] = {0x80C86400, 0xFFFFFFFF, 0x00FFFFFF, 0x4010E0F0, 0xC0FF0080};
    const uint32_t destinations[] = {0x80306090, 0xFF000000, 0x00FFFFFF, 0xFFFFFFFF, 0x20F0F020};
    for (const uint32_t d : destinations)
    {
        Rig rig(2, 2);
        rig.untextured();
        rig.device->setRenderState(RenderState::AlphaBlendEnable, c.enabled ? 1 : 0);
        rig.device->setRenderState(RenderState::SrcBlend, c.src);
        rig.device->setRenderState(RenderState::DestBlend, c.dst);
        rig.device->setRenderState(RenderState::BlendOp, c.op);
        rig.device->setRenderState(RenderState::SeparateAlphaBlendEnable, c.separate ? 1 : 0);
        // Without separate alpha these states keep the device's initial values, which must then
        // have no effect on the result.
        if (c.separate)
        {
            rig.device->setRenderState(RenderState::SrcBlendAlpha, c.srcAlpha);
            rig.device->setRenderState(RenderState::DestBlendAlpha, c.dstAlpha);
            rig.device->setRenderState(RenderState::BlendOpAlpha, c.opAlpha);
        }
        for (const uint32_t s : sources)
        {
            // Each draw blends into the target, so the destination has to be restored before the
            // next source.
            rig.clear(d);
            // Direct3D 9 puts pixel centres at whole coordinates, so a quad from -0.5 to 1.5
            // covers the 2 by 2 target exactly.
            ASSERT_EQ(Result::Ok, rig.quad(-0.5f, -0.5f, 1.5f, 1.5f, s));
            EXPECT_EQ(expectedBlend(c, s, d), rig.at(1, 0))
                << c.name << std::hex << ": source " << s << " over " << d;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendTable, ::testing::ValuesIn(Cases), testsupport::NameField());

TEST(Blending, TargetsWithoutAlphaStayOpaque)
{
    Rig rig(2, 2, Format::X8R8G8B8);
    rig.untextured();
    rig.device->setRenderState(RenderState::SrcBlend, blend::One);
    rig.device->setRenderState(RenderState::DestBlend, blend::Zero);
    rig.clear(0x00102030);
    // The clear colour has alpha 0, yet the pixel reads back as 0xFF because the format stores no
    // alpha.
    EXPECT_EQ(0xFF102030u, rig.at(0, 0));
    rig.quad(-0.5f, -0.5f, 1.5f, 1.5f, 0x10FFFFFF);
    // The quad's alpha of 0x10 is lost in the same way, while its white colour arrives unchanged.
    EXPECT_EQ(0xFFFFFFFFu, rig.at(0, 0));
}
