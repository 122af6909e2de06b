/*
 * Drives one Graphics object through its colour, transform and clip stacks and checks what a draw
 * at that point would use. GraphicsStacks holds a DrawingSetup of its own for each test, so pushes
 * left over in one test do not reach the next. Some tests push, pop and then ask Graphics directly
 * for the resulting colour, matrix, quad or clip. Others draw a TestSprite between beginFrame and
 * endFrame and read the vertices back from the renderer's recorded calls. Table-driven cases go
 * through the parameterised subclasses ColorStack and RoundPos.
 */
#include "engine/render/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using drawingtest::DrawingSetup;
using drawingtest::RectF;
using drawingtest::TestSprite;
using Tovan2::Color;
using Tovan2::GraphicsSettings;
using Tovan2::Matrix3x3;
using Tovan2::RecordedCall;

class GraphicsStacks : public ::testing::Test
{
protected:
    Tovan2::Graphics& g() { return setup.main(); }

    // The bounds of everything the frame drew, in buffer coordinates (half a pixel up and left).
    static RectF boundsOf(const std::vector<RecordedCall>& calls)
    {
        // The limits start inverted, so the first vertex replaces all four. Coordinates have to
        // stay within ±1e9. With no vertices the result has a width and height of -2e9, which is
        // why callers first assert that exactly one call was recorded.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const RecordedCall& call : calls)
        {
            for (const Tovan2::BufferVertex& v : call.vertices)
            {
                left = std::min(left, v.x);
                top = std::min(top, v.y);
                right = std::max(right, v.x);
                bottom = std::max(bottom, v.y);
            }
        }
        return RectF(left, top, right - left, bottom - top);
    }

    DrawingSetup setup;
};

// Colour pushes, one letter each: C colour, R red/green/blue, A alpha.
using testsupport::operator<<;

// One row of the colour table: the pushes are applied in order, then the sprite's own colour and
// flags, and the product is compared with the expected colour.
struct ColorCase
{
    std::string name;
    // The letter decides which channels of the colour are used: 'R' ignores its alpha, 'A' ignores
    // its red, green and blue.
    std::vector<std::pair<char, Color>> pushes;
    Color own;
    // Added to DEFAULT_FLAGS, so 0 means the defaults alone.
    uint32_t flags;
    Color expected;
};

class ColorStack : public GraphicsStacks, public ::testing::WithParamInterface<ColorCase>
{
};

TEST_P(ColorStack, MultipliesChannelByChannel)
{
    const ColorCase& c = GetParam();
    for (const auto& [kind, color] : c.pushes)
    {
        // A letter other than C or R ends up as an alpha push, so a mistyped case would not be
        // reported.
        if (kind == 'C')
            g().pushColor(color);
        else if (kind == 'R')
            g().pushColorRGB(color.red, color.green, color.blue);
        else
            g().pushAlpha(color.alpha);
    }
    // Own colour and flags are set after the pushes and before getDrawColor, which has to combine
    // them with what is already on the stack.
    g().setColorWithAlpha(c.own);
    g().setFlags(GraphicsSettings::DEFAULT_FLAGS | c.flags);
    const Color drawn = g().getDrawColor();
    EXPECT_FLOAT_EQ(drawn.alpha, c.expected.alpha);
    EXPECT_FLOAT_EQ(drawn.red, c.expected.red);
    EXPECT_FLOAT_EQ(drawn.green, c.expected.green);
    EXPECT_FLOAT_EQ(drawn.blue, c.expected.blue);
    // The packed value has to agree with the float channels. Note the order: pack takes alpha
    // first, while the Color constructor takes it last.
    EXPECT_EQ(drawn.packed, Color::pack(drawn.alpha, drawn.red, drawn.green, drawn.blue));
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, ColorStack,
    ::testing::Values(ColorCase{"EmptyStackGivesTheOwnColour",
                                {},
                                Color(0.2f, 0.4f, 0.6f, 0.8f),
                                0,
                                Color(0.2f, 0.4f, 0.6f, 0.8f)},
                      ColorCase{"ColourTimesOwn",
                                {{'C', Color(0.5f, 1.0f, 0.25f, 0.5f)}},
                                Color(0.5f, 0.5f, 1.0f, 0.5f),
                                0,
                                Color(0.25f, 0.5f, 0.25f, 0.25f)},
                      ColorCase{"AlphaPushesMultiply",
                                {{'A', Color(1, 1, 1, 0.5f)}, {'A', Color(1, 1, 1, 0.5f)}},
                                Color::WHITE,
                                0,
                                Color(1.0f, 1.0f, 1.0f, 0.25f)},
                      ColorCase{"RgbPushKeepsAlpha",
                                {{'A', Color(1, 1, 1, 0.5f)}, {'R', Color(0.5f, 0.25f, 1.0f)}},
                                Color::WHITE,
                                0,
                                Color(0.5f, 0.25f, 1.0f, 0.5f)},
                      ColorCase{"RgbOnEmptyStackIsOpaque",
                                {{'R', Color(0.5f, 0.5f, 0.5f)}},
                                Color::WHITE,
                                0,
                                Color(0.5f, 0.5f, 0.5f, 1.0f)},
                      ColorCase{"IgnoringParentsAlpha",
                                {{'C', Color(0.5f, 0.5f, 0.5f, 0.5f)}},
                                Color(1.0f, 1.0f, 1.0f, 0.8f),
                                GraphicsSettings::IgnoreParentsAlpha,
                                Color(0.5f, 0.5f, 0.5f, 0.8f)},
                      ColorCase{"IgnoringParentsColour",
                                {{'C', Color(0.5f, 0.5f, 0.5f, 0.5f)}},
                                Color(1.0f, 0.2f, 1.0f, 1.0f),
                                GraphicsSettings::IgnoreParentsColor,
                                Color(1.0f, 0.2f, 1.0f, 0.5f)}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return info.param.name; });

TEST_F(GraphicsStacks, PoppedColoursNoLongerApplyAndEmptyPopsAreHarmless)
{
    // A pop on the empty stack must not be remembered. If it drove the depth below zero, the
    // pushes that follow would be counted wrongly.
    g().popColor();
    g().pushAlpha(0.5f);
    g().pushAlpha(0.5f);
    // Two pushes gave 0.5 × 0.5 = 0.25; taking one off has to bring back 0.5 exactly.
    g().popColor();
    EXPECT_FLOAT_EQ(g().getDrawColor().alpha, 0.5f);
    // One entry is left, so the second of these pops meets an empty stack and the depth has to
    // stop at 0.
    g().popColor();
    g().popColor();
    EXPECT_EQ(g().getColorDepth(), 0);
    EXPECT_FLOAT_EQ(g().getDrawColor().alpha, 1.0f);
}

TEST_F(GraphicsStacks, InheritedAlphaReachesTheVertices)
{
    auto frame = setup.makeFrame(16, 16);
    TestSprite sprite(10.0f, 10.0f, 16.0f, 16.0f);
    sprite.setImageFrame(frame);
    sprite.setColor(Color(1.0f, 0.5f, 1.0f));
    ASSERT_TRUE(g().beginFrame());
    // The push encloses the draw, as a parent node would do for its children.
    g().pushAlpha(0.5f);
    sprite.drawInto(g());
    g().popColor();
    ASSERT_TRUE(g().endFrame());
    ASSERT_EQ(setup.renderer.getCalls().size(), 1u);
    // Pushed alpha 0.5 times the sprite's own 1.0 gives 0.5, while the sprite's green of 0.5
    // passes through unchanged. The colour is thus already multiplied out in the vertices.
    for (const Tovan2::BufferVertex& v : setup.renderer.getCalls()[0].vertices)
        EXPECT_EQ(v.color, Color::pack(0.5f, 1.0f, 0.5f, 1.0f));
}

TEST_F(GraphicsStacks, TransformsComposeParentFirst)
{
    g().pushTranslation(10.0f, 20.0f);
    g().pushTransform(Matrix3x3(2, 0, 0, 0, 3, 0, 0, 0, 1));
    g().pushTranslation(1.0f, 1.0f);
    Matrix3x3 m;
    ASSERT_TRUE(g().getTransform(m));
    // The innermost push acts on the point first: (0, 0) moves to (1, 1), is scaled to (2, 3),
    // then moves by (10, 20) to (12, 23). Composing the other way round would give (21, 61).
    const Tovan2::Point_t<float> p = m.transformPoint(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 23.0f);
    // Removes the inner translation and the scale, so that the first translation alone remains; m2
    // is its x part.
    g().popTransform();
    g().popTransform();
    ASSERT_TRUE(g().getTransform(m));
    EXPECT_FLOAT_EQ(m.m2, 10.0f);
    // The second of these pops finds the stack already empty and must leave the depth at 0.
    g().popTransform();
    g().popTransform();
    EXPECT_EQ(g().getTransformDepth(), 0);
    m = Matrix3x3();
    // With nothing pushed and no sprite set there is no transform to hand out, and the return
    // value says so.
    EXPECT_FALSE(g().getTransform(m));
}

TEST_F(GraphicsStacks, IgnoringTheParentsTransformKeepsOnlyTheOwn)
{
    TestSprite sprite(5.0f, 6.0f, 10.0f, 10.0f);
    sprite.setFlag(GraphicsSettings::IgnoreParentsTransform, true);
    g().pushTranslation(100.0f, 100.0f);
    // The sprite is set after the push, so its flag has to override a parent transform that is
    // already in place.
    g().setSprite(sprite, sprite.quad);
    Matrix3x3 m;
    ASSERT_TRUE(g().getTransform(m));
    // If the parent still counted, this would be 5 + 100 = 105.
    EXPECT_FLOAT_EQ(m.m2, 5.0f);
    EXPECT_FLOAT_EQ(m.m5, 6.0f);
}

struct RoundCase
{
    // Used for both x and y, so each row checks both axes.
    float x;
    float expected;
};

// GoogleTest finds this function by argument-dependent lookup and prints the position in failure
// messages instead of the struct's raw bytes.
void PrintTo(const RoundCase& c, std::ostream* os)
{
    *os << c.x;
}

class RoundPos : public GraphicsStacks, public ::testing::WithParamInterface<RoundCase>
{
};

TEST_P(RoundPos, PutsTheTranslationOnWholePixels)
{
    TestSprite sprite(GetParam().x, GetParam().x, 10.0f, 10.0f);
    sprite.setFlag(GraphicsSettings::RoundPos, true);
    g().setSprite(sprite, sprite.quad);
    Matrix3x3 m;
    g().getTransform(m);
    EXPECT_FLOAT_EQ(m.m2, GetParam().expected);
    EXPECT_FLOAT_EQ(m.m5, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, RoundPos,
                         ::testing::Values(RoundCase{10.4f, 10.0f}, RoundCase{10.5f, 10.0f},
                                           RoundCase{10.6f, 11.0f}, RoundCase{-2.4f, -2.0f},
                                           RoundCase{-2.6f, -3.0f}),
                         [](const ::testing::TestParamInfo<RoundCase>& info)
                         { return testsupport::numberName(info.param.x); });

TEST_F(GraphicsStacks, ScreenQuadMovesByATranslationAndTurnsByARotation)
{
    TestSprite sprite(10.0f, 20.0f, 4.0f, 2.0f);
    g().setSprite(sprite, sprite.quad);
    Tovan2::Quad out;
    ASSERT_TRUE(g().getScreenQuad(out));
    EXPECT_FLOAT_EQ(out.getVertex(0).x, 10.0f);
    // Vertex 2 lies on the lower edge: y 20 plus height 2.
    EXPECT_FLOAT_EQ(out.getVertex(2).y, 22.0f);

    sprite.setRotation(float(M_PI / 2));
    g().setSprite(sprite, sprite.quad);
    ASSERT_TRUE(g().getScreenQuad(out));
    // A quarter turn about the origin corner: (4, 0) goes to (0, 4).
    EXPECT_NEAR(out.getVertex(1).x, 10.0f, 1e-4);
    // The corner turned to (0, 4) is then moved by the sprite's position: 20 + 4 = 24. A tolerance
    // is needed because the float nearest to π/2 does not give a cosine of exactly zero.
    EXPECT_NEAR(out.getVertex(1).y, 24.0f, 1e-4);

    // Without a quad there is nothing to place on the screen, so the call has to report failure
    // although a sprite was set before.
    g().setQuad(nullptr);
    EXPECT_FALSE(g().getScreenQuad(out));
}

TEST_F(GraphicsStacks, ClipRectanglesIntersectButTheRootIsNotCut)
{
    ASSERT_TRUE(g().beginFrame());
    // beginFrame puts one clip on the stack itself, the root that the pops below must not remove.
    ASSERT_EQ(g().getClipDepth(), 1);
    ASSERT_NE(g().getClipTop().getRect(), nullptr);
    // An area of 800 × 600 widened by 1024 on every side, hence 800 + 2 × 1024 = 2848 wide and
    // 2648 high.
    EXPECT_EQ(*g().getClipTop().getRect(), RectF(-1024.0f, -1024.0f, 800.0f + 2048.0f, 600.0f + 2048.0f));

    // Larger than the root: taken as it is.
    g().pushClipRect(RectF(-5000.0f, -5000.0f, 10000.0f, 10000.0f));
    EXPECT_EQ(*g().getClipTop().getRect(), RectF(-5000.0f, -5000.0f, 10000.0f, 10000.0f));
    g().pushClipRect(RectF(10.0f, 10.0f, 100.0f, 100.0f));
    g().pushClipRect(RectF(50.0f, 0.0f, 100.0f, 60.0f));
    // The overlap runs in x from 50 to min(110, 150) = 110 and in y from 10 to min(110, 60) = 60,
    // which leaves 60 × 50.
    EXPECT_EQ(*g().getClipTop().getRect(), RectF(50.0f, 10.0f, 60.0f, 50.0f));
    g().popClip();
    EXPECT_EQ(*g().getClipTop().getRect(), RectF(10.0f, 10.0f, 100.0f, 100.0f));
    // Two pushed clips are left above the root, so three of these five pops have nothing to take
    // and must leave the root in place.
    for (int i = 0; i < 5; ++i)
        g().popClip();
    EXPECT_EQ(g().getClipDepth(), 1);
    g().endFrame();
}

TEST_F(GraphicsStacks, ClipRectanglesFollowTheTransform)
{
    // The translation has to be on the stack before the clip is pushed, because the rectangle is
    // moved by the transform in force at that moment.
    g().pushTranslation(10.0f, 20.0f);
    g().pushClipRect(RectF(0.0f, 0.0f, 50.0f, 50.0f));
    EXPECT_EQ(*g().getClipTop().getRect(), RectF(10.0f, 20.0f, 50.0f, 50.0f));
    Tovan2::FansF region(RectF(5.0f, 5.0f, 10.0f, 10.0f));
    g().pushClip(region);
    // 5 + 10 = 15 and 5 + 20 = 25. The moved region lies wholly inside the clip below it, so the
    // intersection takes nothing away.
    EXPECT_EQ(*g().getClipTop().getRect(), RectF(15.0f, 25.0f, 10.0f, 10.0f));
    // The node's own region is copied, not changed.
    EXPECT_EQ(*region.getRect(), RectF(5.0f, 5.0f, 10.0f, 10.0f));
}

TEST_F(GraphicsStacks, AQuadHalfOutsideTheClipIsCutWithItsTexture)
{
    auto frame = setup.makeFrame(100, 100);
    TestSprite sprite(0.0f, 0.0f, 100.0f, 100.0f);
    sprite.setImageFrame(frame);
    ASSERT_TRUE(g().beginFrame());
    g().pushClipRect(RectF(0.0f, 0.0f, 50.0f, 100.0f));
    sprite.drawInto(g());
    g().popClip();
    ASSERT_TRUE(g().endFrame());
    const std::vector<RecordedCall>& calls = setup.renderer.getCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The clip's 0 to 50 appears as -0.5 to 49.5 after the half-pixel shift.
    EXPECT_EQ(boundsOf(calls), RectF(-0.5f, -0.5f, 50.0f, 100.0f));
    float maxU = 0.0f;
    for (const Tovan2::BufferVertex& v : calls[0].vertices)
        maxU = std::max(maxU, v.u);
    // The cut falls at 50 of 100 pixels, so u has to end at 0.5 as well. Were u left at the
    // corner's old value, the whole image would be squeezed into the visible half.
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST_F(GraphicsStacks, ATurnedQuadIsCutIntoFansInsideTheClip)
{
    auto frame = setup.makeFrame(64, 64);
    TestSprite sprite(100.0f, 100.0f, 64.0f, 64.0f);
    sprite.setImageFrame(frame);
    sprite.setPivot(Tovan2::AnchorPoint::Center);
    // Half a radian leaves no edge parallel to the clip, so moving the quad's corners, which is
    // enough for an upright quad, cannot produce the right shape.
    sprite.setRotation(0.5f);
    ASSERT_TRUE(g().beginFrame());
    g().pushClipRect(RectF(100.0f, 100.0f, 40.0f, 40.0f));
    sprite.drawInto(g());
    g().popClip();
    ASSERT_TRUE(g().endFrame());
    const std::vector<RecordedCall>& calls = setup.renderer.getCalls();
    ASSERT_EQ(calls.size(), 1u);
    const RecordedCall& call = calls[0];
    EXPECT_EQ(call.primitive, Tovan2::Renderer::PRIMITIVE_INDEXED_TRIANGLES);
    EXPECT_EQ(call.indexCount % 3, 0);
    // Rules out an empty draw, which would pass the checks on the indices below without testing
    // them.
    EXPECT_GT(call.indexCount, 0);
    // An index outside the call's own range of vertices would draw with those of another batch.
    for (uint16_t index : call.indices)
    {
        EXPECT_GE(index, call.firstVertex);
        EXPECT_LT(index, call.firstVertex + call.vertexCount);
    }
    const RectF bounds = boundsOf(calls);
    // The clip covers 100 to 140, which becomes 99.5 to 139.5 in buffer coordinates. The slack of
    // 1e-3 allows for rounding in the cut points.
    EXPECT_GE(bounds.x, 99.5f - 1e-3f);
    EXPECT_GE(bounds.y, 99.5f - 1e-3f);
    EXPECT_LE(bounds.x + bounds.width, 139.5f + 1e-3f);
    EXPECT_LE(bounds.y + bounds.height, 139.5f + 1e-3f);
}

TEST_F(GraphicsStacks, NothingIsDrawnOutsideTheClip)
{
    auto frame = setup.makeFrame(16, 16);
    TestSprite sprite(200.0f, 200.0f, 16.0f, 16.0f);
    sprite.setImageFrame(frame);
    ASSERT_TRUE(g().beginFrame());
    g().pushClipRect(RectF(0.0f, 0.0f, 50.0f, 50.0f));
    sprite.drawInto(g());
    g().popClip();
    // Read while the frame is still open, so it shows that the sprite was dropped when drawn and
    // not later in endFrame.
    EXPECT_EQ(g().getBatchCount(), 0);
    g().endFrame();
}

} // namespace
