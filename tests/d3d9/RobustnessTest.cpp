// Geometry the device must survive: off-screen, enormous, not-a-number, degenerate.
#include "tests/d3d9/D3d9TestSupport.h"

#include <cmath>
#include <limits>

using namespace d3d9test;

namespace
{

constexpr uint32_t RobustnessBlack = 0xFF000000;
constexpr uint32_t RobustnessWhite = 0xFFFFFFFF;

} // namespace

TEST(Robustness, QuadsPartlyOffTheTargetAreCut)
{
    Rig rig(6, 4);
    rig.untextured();
    rig.clear(RobustnessBlack);
    // The arguments are left, top, right, bottom. The edges at 2 are exclusive, so only the 2 × 2
    // corner remains; the second quad starts on the last pixel, (5,3).
    ASSERT_EQ(Result::Ok, rig.quad(-10, -10, 2, 2, RobustnessWhite));
    ASSERT_EQ(Result::Ok, rig.quad(5, 3, 50, 40, RobustnessWhite));
    EXPECT_EQ((std::vector<std::string>{"##....", "##....", "......", ".....#"}), rig.mask(RobustnessBlack));
}

TEST(Robustness, WildCoordinatesDrawNothingOrStayInside)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        Vertex a, b, c;
    };
    const Case cases[] = {
        {"not a number",
         {nan, 0, 0, RobustnessWhite, 0, 0},
         {4, 0, 0, RobustnessWhite, 0, 0},
         {4, 4, 0, RobustnessWhite, 0, 0}},
        {"infinite",
         {0, 0, 0, RobustnessWhite, 0, 0},
         {inf, 0, 0, RobustnessWhite, 0, 0},
         {4, 4, 0, RobustnessWhite, 0, 0}},
        {"far beyond the target",
         {-1e30f, -1e30f, 0, RobustnessWhite, 0, 0},
         {1e30f, -1e30f, 0, RobustnessWhite, 0, 0},
         {1e30f, 1e30f, 0, RobustnessWhite, 0, 0}},
        {"huge but drawable",
         {-1e6f, -1e6f, 0, RobustnessWhite, 0, 0},
         {1e6f, -1e6f, 0, RobustnessWhite, 0, 0},
         {1e6f, 1e6f, 0, RobustnessWhite, 0, 0}},
        {"enormous texture coordinates",
         {0, 0, 0, RobustnessWhite, 1e30f, -1e30f},
         {4, 0, 0, RobustnessWhite, -1e30f, 1e30f},
         {4, 4, 0, RobustnessWhite, nan, 3e38f}},
        {"sliver with steep colours",
         {0, 0, 0, 0xFFFF0000, 0, 0},
         {4, 0.001f, 0, 0xFF00FF00, 1, 0},
         {0, 0.002f, 0, 0xFF0000FF, 0, 1}},
    };
    for (const Case& c : cases)
    {
        Rig rig(4, 4);
        // A real texture is bound so that the wild texture coordinates also pass through the
        // sampler, not just through the vertex code.
        rig.device->setTexture(
            0, rig.texture(2, 2, {RobustnessWhite, RobustnessBlack, RobustnessBlack, RobustnessWhite}));
        // Culling is off so that no case is dropped for its winding before it reaches the
        // rasteriser.
        rig.device->setRenderState(RenderState::CullMode, cull::None);
        rig.clear(RobustnessBlack);
        // Only the result is checked, not the picture. The promise is that such geometry is
        // accepted and does no harm, not which pixels it colours.
        EXPECT_EQ(Result::Ok, rig.draw(PrimitiveType::TriangleList, {c.a, c.b, c.c})) << c.name;
        // The line reuses the first two corners, where the bad positions of the first two cases
        // sit, so they go through the line code as well.
        EXPECT_EQ(Result::Ok, rig.draw(PrimitiveType::LineList, {c.a, c.b})) << c.name;
        EXPECT_EQ(Result::Ok, rig.draw(PrimitiveType::PointList, {c.c})) << c.name;
        // Reading the target back shows that the device still works after the three draws.
        EXPECT_EQ(16u, rig.pixels().size());
    }
}

TEST(Robustness, DegenerateTrianglesDrawNothing)
{
    Rig rig(4, 4);
    rig.untextured();
    // Without culling, the zero area alone has to reject these triangles.
    rig.device->setRenderState(RenderState::CullMode, cull::None);
    rig.clear(RobustnessBlack);
    // Three different corners on one line; the next draw has all three in one point.
    rig.draw(PrimitiveType::TriangleList, {{0, 0, 0, RobustnessWhite, 0, 0},
                                           {4, 4, 0, RobustnessWhite, 0, 0},
                                           {2, 2, 0, RobustnessWhite, 0, 0}});
    rig.draw(PrimitiveType::TriangleList, {{1, 1, 0, RobustnessWhite, 0, 0},
                                           {1, 1, 0, RobustnessWhite, 0, 0},
                                           {1, 1, 0, RobustnessWhite, 0, 0}});
    EXPECT_EQ(std::vector<uint32_t>(16, RobustnessBlack), rig.pixels());
}

TEST(Robustness, PrimitiveCountsBeyondTheBufferAreRefused)
{
    Rig rig(4, 4);
    // The scene is opened first, so the refusals below come from the arguments and not from a
    // missing beginScene.
    rig.device->beginScene();
    // 100 triangles from vertex 4000 would read up to vertex 4299.
    EXPECT_EQ(Result::InvalidCall, rig.device->drawPrimitive(PrimitiveType::TriangleList, 4000, 100));
    // A strip needs count + 2 vertices. In 32 bits 0xFFFFFFFF + 2 wraps to 1, which would look
    // like a harmless draw, so the range check must not wrap.
    EXPECT_EQ(Result::InvalidCall, rig.device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 0xFFFFFFFF));
    EXPECT_EQ(Result::InvalidCall, rig.device->drawPrimitive(static_cast<PrimitiveType>(9), 0, 1));
    // The stride of 24 fits a vertex of three floats, a colour and two texture coordinates; the
    // null pointer is what must be refused.
    EXPECT_EQ(Result::InvalidCall, rig.device->drawPrimitiveUP(PrimitiveType::TriangleList, 1, nullptr, 24));
    rig.device->endScene();
    LockedRect locked;
    std::shared_ptr<Texture> texture = rig.texture(2, 2, {0, 0, 0, 0});
    // The right edge, 3, lies beyond the texture's width of 2.
    const Rect outside{1, 1, 3, 2};
    EXPECT_EQ(Result::InvalidCall, texture->lockRect(0, locked, &outside, 0));
    // A refused lock must not hand out a pointer the caller could write through.
    EXPECT_EQ(nullptr, locked.bits);
}
