/*
 * Runs whole frames through Graphics on the null renderer and compares what reached the device
 * with numbers worked out by hand. A test opens a frame with beginFrame, draws sprites or shapes
 * that gather as batches in a shared vertex and index buffer, and closes it with endFrame, which
 * sends the batches out as recorded calls. The checks then read those calls, the buffer storage
 * and the renderer's counters. Later tests bring in failures (a full buffer, a lost device, a
 * failed lock or scene) and frames of a second context opened inside the main one, where both
 * contexts share the same buffers.
 */
#include "engine/render/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/renderer/null/BufferNull.h"
#include "engine/render/renderer/null/ImageDataNull.h"
#include "engine/render/renderer/null/NullBuffers.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using drawingtest::DrawingSetup;
using drawingtest::RectF;
using drawingtest::TestSprite;
using Tovan2::Color;
using Tovan2::Graphics;
using Tovan2::GraphicsSettings;
using Tovan2::RecordedCall;
using Tovan2::Renderer;

// GoogleTest builds a new fixture for each test, so the renderer's counters and recorded calls
// start afresh and a test may change the shared frame without affecting the next one.
class GraphicsFrames : public ::testing::Test
{
protected:
    Graphics& g() { return setup.main(); }

    TestSprite spriteAt(float x, float y, float width = 32.0f, float height = 32.0f)
    {
        TestSprite sprite(x, y, width, height);
        sprite.setImageFrame(frame);
        return sprite;
    }

    // Draws one frame of the sprites on the main context; the result of endFrame.
    bool drawFrame(std::vector<TestSprite>& sprites)
    {
        // Leaves only this frame's calls in the record, so tests can index getCalls() from 0. The
        // discard counts are not reset by it: they go on rising from frame to frame.
        setup.renderer.clearRecord();
        // An ASSERT macro cannot stand here, since it returns without a value and this function
        // returns bool. A failed beginFrame is noted and the drawing still runs.
        EXPECT_TRUE(g().beginFrame());
        for (TestSprite& sprite : sprites)
            sprite.drawInto(g());
        return g().endFrame();
    }

    DrawingSetup setup;
    // Must stay declared after setup: members are initialised in order of declaration, and this
    // initialiser already calls into setup.
    std::shared_ptr<Tovan2::ImageFrame> frame = setup.makeFrame(32, 32);
};

TEST_F(GraphicsFrames, EveryFrameFillsOneVertexAndOneIndexBufferFromTheStart)
{
    std::vector<TestSprite> sprites;
    for (int i = 0; i < 5; ++i)
        sprites.push_back(spriteAt(40.0f * float(i), 0.0f));
    // The change of blend mode splits the row into three batches: sprites 0 and 1, sprite 2,
    // sprites 3 and 4. At 4 vertices and 6 indices a quad that makes 8 + 4 + 8 = 20 vertices and
    // 12 + 6 + 12 = 30 indices.
    sprites[2].setBlendMode(GraphicsSettings::BlendAdditive);
    for (int frameNumber = 1; frameNumber <= 3; ++frameNumber)
    {
        ASSERT_TRUE(drawFrame(sprites));
        // One discarding lock per frame: the count equals the frame number, so no frame restarts
        // its buffers halfway.
        EXPECT_EQ(setup.renderer.getVertexBufferNull()->getDiscardCount(), frameNumber);
        EXPECT_EQ(setup.renderer.getIndexBufferNull()->getDiscardCount(), frameNumber);
        const std::vector<RecordedCall>& calls = setup.renderer.getCalls();
        ASSERT_EQ(calls.size(), 3u);
        int nextVertex = 0, nextIndex = 0;
        for (const RecordedCall& call : calls)
        {
            // Each call has to begin where the one before it ended, and the first at 0, which
            // shows that the batches lie in the buffers without gaps or overlap.
            EXPECT_EQ(call.firstVertex, nextVertex);
            EXPECT_EQ(call.firstIndex, nextIndex);
            nextVertex += call.vertexCount;
            nextIndex += call.indexCount;
        }
        EXPECT_EQ(nextVertex, 20);
        EXPECT_EQ(nextIndex, 30);
    }
    EXPECT_EQ(setup.renderer.getPresentCount(), 0) << "presenting is the render task's";
    EXPECT_FALSE(setup.renderer.getVertexBuffer()->isLocked());
}

using testsupport::operator<<;

// One reason for a sprite to be left out. The other values of a case stay drawable, so a failure
// points at that one reason.
struct SkipCase
{
    std::string name;
    float x, y, width, height, alpha;
    bool withFrame;
};

// Adds WithParamInterface and not TestWithParam, because GraphicsFrames already derives from
// ::testing::Test and a second Test base would be ambiguous.
class SkippedSprites : public GraphicsFrames, public ::testing::WithParamInterface<SkipCase>
{
};

TEST_P(SkippedSprites, MakeNoBatch)
{
    const SkipCase& c = GetParam();
    TestSprite sprite = spriteAt(c.x, c.y, c.width, c.height);
    sprite.setAlpha(c.alpha);
    // spriteAt has already given the sprite a frame, so the case without one has to take it away
    // again.
    if (!c.withFrame)
        sprite.setImageFrame(nullptr);
    ASSERT_TRUE(g().beginFrame());
    sprite.drawInto(g());
    // Checked before endFrame, so the sprite must be rejected while it is being drawn and not when
    // the batches are sent.
    EXPECT_EQ(g().getBatchCount(), 0);
    // A frame with nothing in it returns false from endFrame and does not even begin a scene on
    // the device.
    EXPECT_FALSE(g().endFrame());
    EXPECT_EQ(setup.renderer.getBeginSceneCount(), 0);
}

// The quad left of the frame spans x = -40 to -8 and the one below starts at y = 600, the frame's
// height. Both are near enough to the edge to escape clipping to the margin, yet they are skipped
// because no part of them is visible.
INSTANTIATE_TEST_SUITE_P(Sprites, SkippedSprites,
                         ::testing::Values(SkipCase{"Transparent", 10, 10, 32, 32, 0.0f, true},
                                           SkipCase{"WithoutFrame", 10, 10, 32, 32, 1.0f, false},
                                           SkipCase{"EmptyQuad", 10, 10, 0, 32, 1.0f, true},
                                           SkipCase{"LeftOfTheFrame", -40, 10, 32, 32, 1.0f, true},
                                           SkipCase{"BelowTheFrame", 10, 600, 32, 32, 1.0f, true},
                                           SkipCase{"FarOutside", 5000, 5000, 32, 32, 1.0f, true}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

TEST_F(GraphicsFrames, QuadsReachingLessThanTheMarginOutsideAreDrawnWhole)
{
    // Spans x = -500 to 100. The left edge stays uncut, so vertex 0 lies at -500 less the half
    // pixel that quads are shifted by, -500.5, and u still starts at 0.
    std::vector<TestSprite> sprites = {spriteAt(-500.0f, 0.0f, 600.0f, 10.0f)};
    ASSERT_TRUE(drawFrame(sprites));
    ASSERT_EQ(setup.renderer.getCalls().size(), 1u);
    EXPECT_FLOAT_EQ(setup.renderer.getCalls()[0].vertices[0].x, -500.5f);
    EXPECT_FLOAT_EQ(setup.renderer.getCalls()[0].vertices[0].u, 0.0f);

    // Spans x = -2000 to 100 and reaches beyond the margin, so the left edge is cut to -1024 and,
    // with the half pixel, becomes -1024.5.
    std::vector<TestSprite> wide = {spriteAt(-2000.0f, 0.0f, 2100.0f, 10.0f)};
    ASSERT_TRUE(drawFrame(wide));
    ASSERT_EQ(setup.renderer.getCalls().size(), 1u);
    EXPECT_FLOAT_EQ(setup.renderer.getCalls()[0].vertices[0].x, -1024.5f);
}

TEST_F(GraphicsFrames, ATileRectangleRepeatsAWholeTexture)
{
    std::vector<TestSprite> sprites = {spriteAt(0.0f, 0.0f, 64.0f, 32.0f)};
    // Two tiles across and one down. On a whole texture u may run past 1, so a single quad with u
    // from 0 to 2 shows the image twice.
    sprites[0].setTileRect(0.0f, 0.0f, 2.0f, 1.0f);
    ASSERT_TRUE(drawFrame(sprites));
    const std::vector<Tovan2::BufferVertex>& v = setup.renderer.getCalls()[0].vertices;
    // Corners run around the quad: top left, top right, bottom right, bottom left. Corners 0 and 2
    // are therefore opposite each other, which other tests here rely on.
    const float us[4] = {0.0f, 2.0f, 2.0f, 0.0f};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].u, us[i]);
        EXPECT_FLOAT_EQ(v[i].v, vs[i]);
    }
}

// A frame's pixel rectangle, a tile range along x in fractions of that frame, and the flips, with
// the texture coordinates that should come out. Bit 1 of flip mirrors horizontally and bit 2
// vertically, so 3 does both.
struct TextureCase
{
    std::string name;
    Tovan2::Rectangle_t<int> pixels; // of the frame, in a 64 × 64 texture
    float tileX, tileWidth;
    int flip;
    float u0, u1, v0, v1; // of corners 0 and 2
};

class TextureCoordinates : public GraphicsFrames, public ::testing::WithParamInterface<TextureCase>
{
};

TEST_P(TextureCoordinates, FollowFrameTileAndFlip)
{
    const TextureCase& c = GetParam();
    std::shared_ptr<Tovan2::ImageData> data = setup.renderer.createImageData("atlas", 64, 64, false);
    auto atlasFrame = std::make_shared<Tovan2::ImageFrame>(Tovan2::Point_t<float>(), c.pixels, data);
    TestSprite sprite(0.0f, 0.0f, 32.0f, 32.0f);
    sprite.setImageFrame(atlasFrame);
    sprite.setTileRect(c.tileX, 0.0f, c.tileWidth, 1.0f);
    sprite.setFlipHorizontal(c.flip & 1);
    sprite.setFlipVertical(c.flip & 2);
    ASSERT_TRUE(g().beginFrame());
    sprite.drawInto(g());
    ASSERT_TRUE(g().endFrame());
    const std::vector<Tovan2::BufferVertex>& v = setup.renderer.getCalls()[0].vertices;
    // Corners 0 and 2 hold both ends of u and of v, so two vertices are enough to check the whole
    // quad.
    EXPECT_FLOAT_EQ(v[0].u, c.u0);
    EXPECT_FLOAT_EQ(v[2].u, c.u1);
    EXPECT_FLOAT_EQ(v[0].v, c.v0);
    EXPECT_FLOAT_EQ(v[2].v, c.v1);
}

// RightHalf starts at 32 / 64 = 0.5 and ends at 64 / 64 = 1. TileOfAPart takes the second half of
// that frame: 0.5 + 0.5 × 0.5 = 0.75, with a width of 0.5 × 0.5 = 0.25, so it ends at 1. A flip
// exchanges the two ends and leaves the range as it is.
INSTANTIATE_TEST_SUITE_P(
    Frames, TextureCoordinates,
    ::testing::Values(TextureCase{"WholeTexture", {0, 0, 64, 64}, 0.0f, 1.0f, 0, 0.0f, 1.0f, 0.0f, 1.0f},
                      TextureCase{
                          "WholeTextureFlipped", {0, 0, 64, 64}, 0.0f, 1.0f, 3, 1.0f, 0.0f, 1.0f, 0.0f},
                      TextureCase{"RightHalf", {32, 0, 32, 64}, 0.0f, 1.0f, 0, 0.5f, 1.0f, 0.0f, 1.0f},
                      TextureCase{"RightHalfFlipped", {32, 0, 32, 64}, 0.0f, 1.0f, 1, 1.0f, 0.5f, 0.0f, 1.0f},
                      TextureCase{"TileOfAPart", {32, 0, 32, 64}, 0.5f, 0.5f, 0, 0.75f, 1.0f, 0.0f, 1.0f}),
    [](const ::testing::TestParamInfo<TextureCase>& info) { return info.param.name; });

TEST_F(GraphicsFrames, TheOutlineOfARectangleLiesOnItsInnerPixels)
{
    // A box 10 pixels wide covers pixels 0 to 9, so the far edge of the outline is at 9 and not at
    // 10. Unlike filled quads, lines get no half-pixel shift.
    TestSprite box(0.0f, 0.0f, 10.0f, 10.0f);
    box.setDrawMode(GraphicsSettings::DrawLines);
    box.setColor(Color::RED);
    ASSERT_TRUE(g().beginFrame());
    box.drawInto(g());
    ASSERT_TRUE(g().endFrame());
    ASSERT_EQ(setup.renderer.getCalls().size(), 1u);
    const RecordedCall& call = setup.renderer.getCalls()[0];
    EXPECT_EQ(call.primitive, Renderer::PRIMITIVE_LINE_STRIP);
    // Four corners and the first one again: a line strip does not close itself.
    ASSERT_EQ(call.vertices.size(), 5u);
    const float xs[5] = {0, 9, 9, 0, 0};
    const float ys[5] = {0, 0, 9, 9, 0};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(call.vertices[i].x, xs[i]) << i;
        EXPECT_FLOAT_EQ(call.vertices[i].y, ys[i]) << i;
        EXPECT_EQ(call.vertices[i].color, Color::RED.packed);
    }
}

TEST_F(GraphicsFrames, ALineFollowsTheTransform)
{
    ASSERT_TRUE(g().beginFrame());
    // The translation is added to both ends of the line: x becomes 0 + 5 = 5 and 10 + 5 = 15, y
    // becomes 0 + 7 = 7, again without a half-pixel shift.
    g().pushTranslation(5.0f, 7.0f);
    g().drawLine(0.0f, 0.0f, 10.0f, 0.0f);
    g().popTransform();
    ASSERT_TRUE(g().endFrame());
    const RecordedCall& call = setup.renderer.getCalls()[0];
    EXPECT_EQ(call.primitive, Renderer::PRIMITIVE_LINES);
    ASSERT_EQ(call.vertices.size(), 2u);
    EXPECT_FLOAT_EQ(call.vertices[0].x, 5.0f);
    EXPECT_FLOAT_EQ(call.vertices[1].x, 15.0f);
    EXPECT_FLOAT_EQ(call.vertices[1].y, 7.0f);
}

TEST_F(GraphicsFrames, FillRectUsesTheDrawColourInTheNodesCoordinates)
{
    ASSERT_TRUE(g().beginFrame());
    g().pushTranslation(100.0f, 50.0f);
    g().pushAlpha(0.5f);
    // reset comes after the two pushes on purpose: the expected vertices still carry the
    // translation and the alpha of 0.5, so it must leave both stacks alone.
    g().reset();
    g().setColor(Color::BLUE);
    g().fillRect(RectF(0.0f, 0.0f, 20.0f, 10.0f));
    // Undoes pushAlpha: alpha and colour share one stack, while popTransform undoes the
    // translation.
    g().popColor();
    g().popTransform();
    ASSERT_TRUE(g().endFrame());
    const RecordedCall& call = setup.renderer.getCalls()[0];
    ASSERT_EQ(call.vertices.size(), 4u);
    // 100 + 0 - 0.5 = 99.5 for the left edge and 50 + 10 - 0.5 = 59.5 for the bottom one.
    EXPECT_FLOAT_EQ(call.vertices[0].x, 99.5f);
    EXPECT_FLOAT_EQ(call.vertices[2].y, 59.5f);
    // pack takes alpha first. The pushed 0.5 survives setColor, which replaces only red, green and
    // blue, and an alpha below 1 is also what switches blending on.
    EXPECT_EQ(call.vertices[0].color, Color::pack(0.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(call.texture, nullptr);
    EXPECT_TRUE(call.blendEnabled);
}

TEST_F(GraphicsFrames, DrawOffsetMovesOneDrawOnly)
{
    TestSprite sprite = spriteAt(10.0f, 10.0f);
    ASSERT_TRUE(g().beginFrame());
    // Loads the sprite's settings and quad into the context, so the two draws below run without
    // going through drawInto.
    g().setSprite(sprite, sprite.quad);
    g().drawOffset(100.0f, 0.0f);
    g().draw();
    EXPECT_FLOAT_EQ(g().getX(), 10.0f);
    ASSERT_TRUE(g().endFrame());
    const RecordedCall& call = setup.renderer.getCalls()[0];
    // The offset draw lands at 10 + 100 - 0.5 = 109.5 and the plain one at 10 - 0.5 = 9.5. Both
    // quads share one call, so the second begins at vertex 4.
    EXPECT_FLOAT_EQ(call.vertices[0].x, 109.5f);
    EXPECT_FLOAT_EQ(call.vertices[4].x, 9.5f);
}

// The three inputs that decide whether a mode blends, and the decision expected. The mode itself
// must reach the device unchanged even when blending is off.
struct BlendCase
{
    std::string name;
    int blendMode;
    float alpha;
    bool textureAlpha;
    bool useAlpha;
    bool blended;
};

class BlendDecision : public GraphicsFrames, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(BlendDecision, FollowsAlphaModeAndTexture)
{
    const BlendCase& c = GetParam();
    std::vector<TestSprite> sprites = {spriteAt(0.0f, 0.0f)};
    // The sprite already holds this frame, but it shares the image data with the fixture, so the
    // change still reaches the draw.
    frame->getImageData()->setAlpha(c.textureAlpha);
    sprites[0].setBlendMode(c.blendMode);
    sprites[0].setAlpha(c.alpha);
    sprites[0].setFlag(GraphicsSettings::UseAlpha, c.useAlpha);
    ASSERT_TRUE(drawFrame(sprites));
    EXPECT_EQ(setup.renderer.getCalls()[0].blendEnabled, c.blended);
    EXPECT_EQ(setup.renderer.getCalls()[0].blendMode, c.blendMode);
}

// An alpha below 1 blends whatever the other settings say. At full alpha, modes 0 and 4 go by the
// texture's alpha, modes 1 and 2 by UseAlpha, and mode 5 stays opaque. Except in the two cases of
// mode 5, the texture's alpha and UseAlpha are set against each other, so a case fails if the
// wrong one is consulted.
INSTANTIATE_TEST_SUITE_P(Modes, BlendDecision,
                         ::testing::Values(BlendCase{"BlendWithTextureAlpha", 0, 1.0f, true, false, true},
                                           BlendCase{"BlendOpaqueTexture", 0, 1.0f, false, true, false},
                                           BlendCase{"TranslucentAlwaysBlends", 5, 0.5f, false, false, true},
                                           BlendCase{"CopyColourFollowsTexture", 4, 1.0f, false, true, false},
                                           BlendCase{"BufferNeverBlendsWhenOpaque", 5, 1.0f, true, true,
                                                     false},
                                           BlendCase{"AdditiveFollowsUseAlpha", 1, 1.0f, false, true, true},
                                           BlendCase{"MultiplyWithoutUseAlpha", 2, 1.0f, true, false, false}),
                         [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

TEST_F(GraphicsFrames, AFrameOfNothingButAClearStillClears)
{
    ASSERT_TRUE(g().beginFrame());
    g().setColorWithAlpha(Color(0.0f, 0.0f, 1.0f, 1.0f));
    g().clear();
    // A clear counts as content: endFrame succeeds here, whereas a frame without a draw or a clear
    // returns false.
    ASSERT_TRUE(g().endFrame());
    ASSERT_EQ(setup.renderer.getCalls().size(), 1u);
    const RecordedCall& call = setup.renderer.getCalls()[0];
    EXPECT_EQ(call.type, RecordedCall::TYPE_CLEAR);
    EXPECT_EQ(call.color, Color::BLUE);
    EXPECT_EQ(call.target, setup.renderer.getBackBuffer().get());
}

TEST_F(GraphicsFrames, ATargetThatIsNotReadyDrawsNothing)
{
    // beginFrame still succeeds, as drawFrame expects. The target is found not ready only in
    // endFrame, which must nevertheless close the context and unlock the buffers.
    setup.renderer.getBackBufferNull()->setReady(false);
    std::vector<TestSprite> sprites = {spriteAt(0.0f, 0.0f)};
    EXPECT_FALSE(drawFrame(sprites));
    EXPECT_TRUE(setup.renderer.getCalls().empty());
    EXPECT_EQ(setup.renderer.getActiveContextCount(), 0);
    EXPECT_FALSE(setup.renderer.getVertexBuffer()->isLocked());
}

TEST_F(GraphicsFrames, FullBuffersAreDrawnAndStartAgainKeepingOneIndexFree)
{
    // 8 vertices give 12 indices: a second quad would fill the index buffer to the last index, so
    // each quad finds the buffers full and the one before it goes to the device first.
    DrawingSetup small(8);
    auto smallFrame = small.makeFrame(8, 8);
    ASSERT_TRUE(small.main().beginFrame());
    for (int i = 0; i < 3; ++i)
    {
        TestSprite sprite(10.0f * float(i), 0.0f, 8.0f, 8.0f);
        sprite.setImageFrame(smallFrame);
        sprite.drawInto(small.main());
    }
    // Sprites 1 and 2 each pushed the quad before them out to the device, so two calls are
    // recorded and the last quad is still waiting.
    EXPECT_EQ(small.main().getBatchCount(), 1);
    EXPECT_EQ(small.renderer.getCalls().size(), 2u);
    // Lines need no indices: they still fit.
    small.main().drawLine(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(small.main().getBatchCount(), 2);
    EXPECT_TRUE(small.main().endFrame());
    ASSERT_EQ(small.renderer.getCalls().size(), 4u);
    // The left edges -0.5, 9.5 and 19.5 show that restarting the buffers neither lost a quad nor
    // overwrote one before it was drawn.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(small.renderer.getCalls()[size_t(i)].vertices[0].x, 10.0f * float(i) - 0.5f) << i;
}

TEST_F(GraphicsFrames, AFailedBufferLockReportsTheDeviceLost)
{
    // Only the index buffer fails, so beginFrame already holds the vertex lock at that point and
    // has to release it before it returns.
    setup.renderer.getIndexBufferNull()->setFailLocks(true);
    EXPECT_FALSE(g().beginFrame());
    EXPECT_TRUE(setup.renderer.isDeviceLost());
    EXPECT_FALSE(setup.renderer.getVertexBuffer()->isLocked()) << "the vertex lock is given back";
    EXPECT_EQ(setup.renderer.getActiveContextCount(), 0);
    TestSprite sprite = spriteAt(0.0f, 0.0f);
    // Drawing without an open frame is ignored, so callers may carry on after a failed beginFrame
    // without writing into unlocked buffers.
    sprite.drawInto(g());
    EXPECT_EQ(g().getBatchCount(), 0);
    EXPECT_FALSE(g().endFrame());
    EXPECT_TRUE(setup.renderer.getCalls().empty());
}

TEST_F(GraphicsFrames, ALostDeviceKeepsVerticesButWritesNoIndicesAndDrawsNothing)
{
    TestSprite sprite = spriteAt(20.0f, 30.0f);
    ASSERT_TRUE(g().beginFrame());
    // The loss comes after beginFrame, when the buffers are already locked, so the sprite is still
    // batched and its vertices written: 20 - 0.5 = 19.5.
    setup.renderer.setDeviceLost();
    sprite.drawInto(g());
    EXPECT_EQ(g().getBatchCount(), 1);
    EXPECT_FALSE(g().endFrame()) << "the frame is not to be presented";
    EXPECT_TRUE(setup.renderer.getCalls().empty());
    EXPECT_FLOAT_EQ(setup.renderer.getVertexBufferNull()->storage()[0].x, 19.5f);
    // The indices of a real quad cannot all be 0, so six zeros show that none were written.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(setup.renderer.getIndexBufferNull()->storage()[i], 0);
}

// Adds an image that can be drawn into and a context for it, so that a frame can be opened on the
// image while the main one is running.
class NestedFrames : public GraphicsFrames
{
protected:
    // GoogleTest skips the test body after a fatal failure in here, so the tests use image,
    // imageTarget and imageContext without checking them.
    void SetUp() override
    {
        image = setup.renderer.createRenderTarget("label", 100, 50, true, false);
        ASSERT_TRUE(image);
        imageTarget = dynamic_cast<Tovan2::ImageDataBufferNull*>(image.get());
        ASSERT_NE(imageTarget, nullptr);
        imageContext = imageTarget->createGraphics();
        ASSERT_TRUE(imageContext);
    }

    std::shared_ptr<Tovan2::ImageData> image;
    // Does not own its object: it points into image and is valid only as long as image is.
    Tovan2::ImageDataBufferNull* imageTarget = nullptr;
    std::shared_ptr<Graphics> imageContext;
};

TEST_F(NestedFrames, AnImageFrameInsideTheMainFrameDrawsIntoTheImageFirst)
{
    TestSprite outer = spriteAt(300.0f, 300.0f);
    TestSprite inner = spriteAt(0.0f, 0.0f);
    ASSERT_TRUE(g().beginFrame());
    outer.drawInto(g());
    ASSERT_TRUE(imageContext->beginFrame());
    EXPECT_EQ(setup.renderer.getActiveContextCount(), 2);
    // The nested context keeps the 800 × 600 coordinate space although the image is only 100 × 50.
    // The image's own size shows up in the view instead.
    EXPECT_EQ(imageContext->getFrameRect(), RectF(0.0f, 0.0f, 800.0f, 600.0f));
    inner.drawInto(*imageContext);
    EXPECT_TRUE(imageContext->endFrame());
    EXPECT_EQ(setup.renderer.getActiveContextCount(), 1);
    // The image's frame drew with the image's view, and the buffers are the main frame's again.
    EXPECT_TRUE(setup.renderer.hasFixedViewSize());
    EXPECT_EQ(setup.renderer.getViewWidth(), 100);
    // The buffer is locked again, but the discard count is still 1: the lock was taken without
    // discarding, so the outer quad written before the nested frame is kept.
    EXPECT_TRUE(setup.renderer.getVertexBuffer()->isLocked());
    EXPECT_EQ(setup.renderer.getVertexBufferNull()->getDiscardCount(), 1);
    outer.moveTo(400.0f, 300.0f);
    outer.drawInto(g());
    EXPECT_TRUE(g().endFrame());
    EXPECT_EQ(setup.renderer.getActiveContextCount(), 0);

    // The outer endFrame has to put back the back buffer and drop the image's view before it
    // draws, or its sprites would end up in the image.
    EXPECT_EQ(setup.renderer.getCurrentRenderTarget(), setup.renderer.getBackBuffer());
    EXPECT_FALSE(setup.renderer.hasFixedViewSize());
    EXPECT_EQ(imageTarget->getBeginDrawCount(), 1);
    EXPECT_EQ(imageTarget->getEndDrawCount(), 1);
    const std::vector<RecordedCall>& calls = setup.renderer.getCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The image's quad comes first although the outer one was drawn earlier: the nested endFrame
    // sends its batch at once, while the outer batches wait for their own endFrame.
    EXPECT_EQ(calls[0].target, imageTarget);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].x, -0.5f);
    EXPECT_FLOAT_EQ(calls[1].vertices[0].x, 299.5f);
    EXPECT_FLOAT_EQ(calls[2].vertices[0].x, 399.5f);
    EXPECT_EQ(setup.renderer.getBeginSceneCount(), 2);
}

TEST_F(NestedFrames, AFailedNestedSceneDropsTheOuterFramesBatchesWithTheirVertices)
{
    TestSprite outer = spriteAt(300.0f, 300.0f);
    TestSprite inner = spriteAt(0.0f, 0.0f);
    ASSERT_TRUE(g().beginFrame());
    outer.drawInto(g());
    ASSERT_TRUE(imageContext->beginFrame());
    inner.drawInto(*imageContext);
    // The nested quad reaches the device before the scene fails to end, which is why it still
    // appears as the first of the two calls below.
    setup.renderer.setFailEndScene(true);
    EXPECT_FALSE(imageContext->endFrame());
    // Switched off again so that the outer frame can end its own scene.
    setup.renderer.setFailEndScene(false);
    EXPECT_EQ(imageTarget->getEndDrawCount(), 0);
    // The failure makes the buffers start again with a second discard. The outer quad's vertices
    // are gone with it, so its batch has to go too, or it would draw whatever is written there
    // next.
    EXPECT_EQ(setup.renderer.getVertexBufferNull()->getDiscardCount(), 2);
    EXPECT_EQ(g().getBatchCount(), 0);
    outer.moveTo(400.0f, 300.0f);
    outer.drawInto(g());
    EXPECT_TRUE(g().endFrame());
    const std::vector<RecordedCall>& calls = setup.renderer.getCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].target, setup.renderer.getBackBuffer().get());
    // The sprite drawn after the failure sits at the start of the restarted buffer.
    EXPECT_EQ(calls[1].firstVertex, 0);
    EXPECT_FLOAT_EQ(calls[1].vertices[0].x, 399.5f);
}

TEST_F(NestedFrames, AnEmptyNestedFrameLeavesTheOuterVerticesAlone)
{
    TestSprite outer = spriteAt(300.0f, 300.0f);
    ASSERT_TRUE(g().beginFrame());
    outer.drawInto(g());
    ASSERT_TRUE(imageContext->beginFrame());
    // False here means only that there was nothing to show. Unlike a failed scene it costs the
    // outer frame nothing: no second discard, and the outer quad is still drawn.
    EXPECT_FALSE(imageContext->endFrame()) << "nothing drawn";
    EXPECT_EQ(setup.renderer.getVertexBufferNull()->getDiscardCount(), 1);
    EXPECT_TRUE(g().endFrame());
    ASSERT_EQ(setup.renderer.getCalls().size(), 1u);
    EXPECT_FLOAT_EQ(setup.renderer.getCalls()[0].vertices[0].x, 299.5f);
}

TEST_F(NestedFrames, AContextDestroyedInItsFrameLeavesTheActiveContexts)
{
    ASSERT_TRUE(imageContext->beginFrame());
    EXPECT_FALSE(imageContext->beginFrame()) << "a context does not nest in itself";
    EXPECT_EQ(setup.renderer.getActiveContextCount(), 1);
    // Destroys the context in the middle of its frame. Its destructor has to take it off the
    // active contexts and unlock the buffers, so that the main context can begin a frame
    // afterwards.
    imageContext.reset();
    EXPECT_EQ(setup.renderer.getActiveContextCount(), 0);
    EXPECT_FALSE(setup.renderer.getVertexBuffer()->isLocked());
    EXPECT_TRUE(g().beginFrame());
    EXPECT_TRUE(setup.renderer.getVertexBuffer()->isLocked());
    // Closes the frame before the fixture is torn down. The result is ignored because an empty
    // frame returns false.
    g().endFrame();
}

TEST_F(NestedFrames, BatchesReleaseTheirTexturesWhenTheFrameEnds)
{
    std::shared_ptr<Tovan2::ImageData> temporary = setup.renderer.createImageData("temp", 8, 8, false);
    // Observes the texture without keeping it alive, so it expires as soon as the last owner lets
    // go.
    std::weak_ptr<Tovan2::ImageData> watch = temporary;
    TestSprite sprite(0.0f, 0.0f, 8.0f, 8.0f);
    sprite.setImageFrame(std::make_shared<Tovan2::ImageFrame>(
        Tovan2::Point_t<float>(), Tovan2::Rectangle_t<int>(0, 0, 8, 8), temporary));
    temporary.reset();
    ASSERT_TRUE(g().beginFrame());
    sprite.drawInto(g());
    // The sprite gives up the texture before the frame ends, so the waiting batch must hold its
    // own reference for endFrame to draw with.
    sprite.setImageFrame(nullptr);
    ASSERT_TRUE(g().endFrame());
    // The context's current frame and the device's current texture may still refer to the image.
    // With both cleared, a texture that is still alive would mean a batch had kept it.
    g().setImageFrame(nullptr);
    setup.renderer.setTexture(nullptr);
    EXPECT_TRUE(watch.expired());
}

} // namespace
