/*
 * Draws sprites, outlines, lines and clears through a Graphics context whose renderer records the
 * device calls, and checks which neighbouring draws end up in one call. drawStep() turns a
 * BatchStep into one draw on the main context; the record is read once endFrame() has sent the
 * batches. An image context nested inside the main frame shares the renderer's buffers and sends
 * its calls at its own endFrame(), ahead of the main frame's. The last tests fill those buffers: a
 * main frame sends what it has and goes on, a nested frame drops and counts the rest.
 */
#include "engine/render/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using drawingtest::DrawingSetup;
using drawingtest::RectF;
using drawingtest::TestSprite;
using Tovan2::GraphicsSettings;
using Tovan2::RecordedCall;
using Tovan2::Renderer;

// One thing drawn in a frame.
enum BatchStep
{
    SPRITE_A,           // texture A, with alpha: blended
    SPRITE_A_ADDITIVE,  // texture A, blend mode "additive"
    SPRITE_A_HALF,      // texture A at alpha 0.5
    SPRITE_B,           // texture B
    SPRITE_OPAQUE,      // a texture without alpha: not blended
    SPRITE_OPAQUE_HALF, // the same at alpha 0.5: blended
    OUTLINE,            // the outline of a quad: a line strip
    LINE,               // one separate line
    COLOR_RECT,         // a filled rectangle, untextured
    CLEAR_BLACK,
    CLEAR_RED,
};

using testsupport::operator<<;

struct MergeCase
{
    // Becomes the test's name unchanged, so it must be unique and hold no spaces or punctuation.
    std::string name;
    std::vector<BatchStep> steps;
    // The device calls of the frame, clears included.
    int calls;
};

class BatchFixture : public ::testing::Test
{
protected:
    void drawStep(BatchStep step, float x)
    {
        Tovan2::Graphics& g = setup.main();
        TestSprite sprite(x, 10.0f, 32.0f, 32.0f);
        switch (step)
        {
        case SPRITE_A:
        case SPRITE_A_ADDITIVE:
        case SPRITE_A_HALF:
            sprite.setImageFrame(frameA);
            if (step == SPRITE_A_ADDITIVE)
                sprite.setBlendMode(GraphicsSettings::BlendAdditive);
            if (step == SPRITE_A_HALF)
                sprite.setAlpha(0.5f);
            break;
        case SPRITE_B:
            sprite.setImageFrame(frameB);
            break;
        case SPRITE_OPAQUE:
        case SPRITE_OPAQUE_HALF:
            sprite.setImageFrame(frameOpaque);
            if (step == SPRITE_OPAQUE_HALF)
                sprite.setAlpha(0.5f);
            break;
        case OUTLINE:
            sprite.setDrawMode(GraphicsSettings::DrawLines);
            break;
        case COLOR_RECT:
            sprite.setDrawMode(GraphicsSettings::DrawColor);
            break;
        case LINE:
            // Lines and clears go to the context directly, so state left behind by an earlier step
            // is reset first, and the return skips the sprite's own draw.
            g.reset();
            g.drawLine(x, 0.0f, x + 10.0f, 10.0f);
            return;
        case CLEAR_BLACK:
        case CLEAR_RED:
            g.reset();
            g.setColorWithAlpha(step == CLEAR_BLACK ? Tovan2::Color::BLACK : Tovan2::Color::RED);
            g.clear();
            return;
        }
        sprite.drawInto(g);
    }

    // Must stay ahead of the frames below: their initialisers call makeFrame() on it, and members
    // are initialised in the order of declaration.
    DrawingSetup setup;
    std::shared_ptr<Tovan2::ImageFrame> frameA = setup.makeFrame(32, 32, true, "a");
    std::shared_ptr<Tovan2::ImageFrame> frameB = setup.makeFrame(32, 32, true, "b");
    std::shared_ptr<Tovan2::ImageFrame> frameOpaque = setup.makeFrame(32, 32, false, "opaque");
};

class BatchMerging : public BatchFixture, public ::testing::WithParamInterface<MergeCase>
{
};

TEST_P(BatchMerging, DrawsEqualNeighboursAsOneCall)
{
    const MergeCase& c = GetParam();
    Tovan2::Graphics& g = setup.main();
    ASSERT_TRUE(g.beginFrame());
    float x = 0.0f;
    // The 40 pixel stride leaves 8 pixels between sprites 32 wide, so they merge by state, not
    // because they touch.
    for (BatchStep step : c.steps)
        drawStep(step, x += 40.0f);
    EXPECT_TRUE(g.endFrame());
    EXPECT_EQ(int(setup.renderer.getCalls().size()), c.calls);
}

// A draw joins the call before it when primitive, texture, blend mode and blend switch agree: A,
// B, A stays at three because the second A is no neighbour of the first. Alpha 0.5 splits nothing
// by itself, but it turns blending on for the opaque texture: two opaque sprites make one call and
// the translucent one a second. Line strips stay apart, since joining them would draw a line from
// one outline to the next, whereas separate lines are vertex pairs. Clears join when their colours
// match.
INSTANTIATE_TEST_SUITE_P(
    Frames, BatchMerging,
    ::testing::Values(MergeCase{"TwoSpritesOfOneTexture", {SPRITE_A, SPRITE_A}, 1},
                      MergeCase{"ManySpritesOfOneTexture", std::vector<BatchStep>(100, SPRITE_A), 1},
                      MergeCase{"AnOutlineSplitsTheRun", {SPRITE_A, OUTLINE, SPRITE_A}, 3},
                      MergeCase{"ALineSplitsTheRun", {SPRITE_A, LINE, SPRITE_A}, 3},
                      MergeCase{"TexturesSplit", {SPRITE_A, SPRITE_B, SPRITE_A}, 3},
                      MergeCase{"BlendModesSplit", {SPRITE_A, SPRITE_A_ADDITIVE}, 2},
                      MergeCase{"TranslucencyAloneDoesNotSplit", {SPRITE_A, SPRITE_A_HALF}, 1},
                      MergeCase{
                          "BlendingOnAndOffSplit", {SPRITE_OPAQUE, SPRITE_OPAQUE, SPRITE_OPAQUE_HALF}, 2},
                      MergeCase{"SeparateLinesMerge", {LINE, LINE, LINE}, 1},
                      MergeCase{"LineStripsNeverMerge", {OUTLINE, OUTLINE}, 2},
                      MergeCase{"ColourRectanglesMerge", {COLOR_RECT, COLOR_RECT}, 1},
                      MergeCase{"EqualClearsMerge", {CLEAR_BLACK, CLEAR_BLACK}, 1},
                      MergeCase{"ClearsOfOtherColoursSplit", {CLEAR_BLACK, CLEAR_RED}, 2},
                      MergeCase{"AClearSplitsTheRun", {SPRITE_A, CLEAR_BLACK, SPRITE_A}, 3}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

TEST_F(BatchFixture, AMergedCallCoversEveryQuadOfTheRun)
{
    Tovan2::Graphics& g = setup.main();
    ASSERT_TRUE(g.beginFrame());
    for (int i = 0; i < 3; ++i)
        drawStep(SPRITE_A, 40.0f * float(i));
    ASSERT_TRUE(g.endFrame());
    ASSERT_EQ(setup.renderer.getCalls().size(), 1u);
    const RecordedCall& call = setup.renderer.getCalls()[0];
    EXPECT_EQ(call.primitive, Renderer::PRIMITIVE_INDEXED_TRIANGLES);
    EXPECT_EQ(call.firstVertex, 0);
    EXPECT_EQ(call.vertexCount, 12);
    EXPECT_EQ(call.indexCount, 18);
    EXPECT_EQ(call.texture, frameA->getImageData().get());
    // Three quads of 4 vertices and 6 indices make 12 and 18. A quad is the triangles 0 1 2 and 0
    // 2 3, moved on by 4 for the next quad.
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(call.indices, expected);
}

TEST_F(BatchFixture, CallsCarryTheirBlendStateAndTextureStage)
{
    Tovan2::Graphics& g = setup.main();
    ASSERT_TRUE(g.beginFrame());
    drawStep(SPRITE_A_ADDITIVE, 0.0f);
    drawStep(SPRITE_OPAQUE, 40.0f);
    drawStep(COLOR_RECT, 80.0f);
    ASSERT_TRUE(g.endFrame());
    const std::vector<RecordedCall>& calls = setup.renderer.getCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].blendMode, GraphicsSettings::BlendAdditive);
    EXPECT_TRUE(calls[0].blendEnabled);
    EXPECT_EQ(calls[0].stage, Renderer::TEXTURE_STAGE_MODULATE);
    EXPECT_EQ(calls[1].blendMode, GraphicsSettings::BlendNormal);
    EXPECT_FALSE(calls[1].blendEnabled);
    EXPECT_EQ(calls[2].texture, nullptr);
    // The rectangle has no texture, yet it is blended like a sprite with alpha; its colour comes
    // from the vertices, hence the DIFFUSE stage.
    EXPECT_TRUE(calls[2].blendEnabled);
    EXPECT_EQ(calls[2].stage, Renderer::TEXTURE_STAGE_DIFFUSE);
}

// An image frame run in the middle of the main frame puts its vertices between two of the main
// frame's quads: those two are not one range and must stay two calls.
TEST_F(BatchFixture, ANestedFrameBetweenEqualQuadsKeepsThemApart)
{
    std::shared_ptr<Tovan2::ImageData> image = setup.renderer.createRenderTarget("label", 64, 64, true, true);
    ASSERT_TRUE(image);
    std::shared_ptr<Tovan2::Graphics> imageContext =
        dynamic_cast<Tovan2::iRenderTarget&>(*image).createGraphics();

    Tovan2::Graphics& g = setup.main();
    ASSERT_TRUE(g.beginFrame());
    drawStep(SPRITE_A, 100.0f);
    ASSERT_TRUE(imageContext->beginFrame());
    TestSprite inner(0.0f, 0.0f, 32.0f, 32.0f);
    inner.setImageFrame(frameA);
    inner.drawInto(*imageContext);
    EXPECT_TRUE(imageContext->endFrame());
    drawStep(SPRITE_A, 200.0f);
    EXPECT_TRUE(g.endFrame());

    const std::vector<RecordedCall>& calls = setup.renderer.getCalls();
    // Without the nested frame the two main quads would be one call. The image's call comes first,
    // as its frame ended first, and the main quads follow in drawing order.
    ASSERT_EQ(calls.size(), 3u);
    const Tovan2::iRenderTarget* imageTarget = &dynamic_cast<Tovan2::iRenderTarget&>(*image);
    EXPECT_EQ(calls[0].target, imageTarget);
    EXPECT_EQ(calls[1].target, setup.renderer.getBackBuffer().get());
    EXPECT_EQ(calls[2].target, setup.renderer.getBackBuffer().get());
    // The main frame's quads kept their vertices across the nested frame.
    EXPECT_FLOAT_EQ(calls[1].vertices[0].x, 99.5f);
    // Quad corners are shifted by half a pixel, so x = 200 arrives as 199.5.
    EXPECT_FLOAT_EQ(calls[2].vertices[0].x, 199.5f);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].x, -0.5f);
    // Indices count from the start of the shared vertex buffer, so this call's first index is its
    // firstVertex, not 0.
    EXPECT_EQ(calls[2].indices[0], calls[2].firstVertex);
}

TEST_F(BatchFixture, ANestedFrameBetweenLinesKeepsThemApart)
{
    std::shared_ptr<Tovan2::ImageData> image = setup.renderer.createRenderTarget("label", 64, 64, true, true);
    ASSERT_TRUE(image);
    std::shared_ptr<Tovan2::Graphics> imageContext =
        dynamic_cast<Tovan2::iRenderTarget&>(*image).createGraphics();

    Tovan2::Graphics& g = setup.main();
    ASSERT_TRUE(g.beginFrame());
    drawStep(LINE, 100.0f);
    ASSERT_TRUE(imageContext->beginFrame());
    imageContext->drawLine(0.0f, 0.0f, 5.0f, 5.0f);
    EXPECT_TRUE(imageContext->endFrame());
    drawStep(LINE, 200.0f);
    EXPECT_TRUE(g.endFrame());

    const std::vector<RecordedCall>& calls = setup.renderer.getCalls();
    ASSERT_EQ(calls.size(), 3u);
    // One line per call, where two neighbouring lines would otherwise merge into four vertices.
    // Lines keep their x unshifted, unlike the quads.
    EXPECT_EQ(calls[1].vertexCount, 2);
    EXPECT_FLOAT_EQ(calls[1].vertices[0].x, 100.0f);
    EXPECT_FLOAT_EQ(calls[2].vertices[0].x, 200.0f);
}

} // namespace

// A frame that draws more than the buffers hold draws everything: each time they are full, what it
// drew so far goes to the target and the buffers start again; nothing is dropped or logged.
TEST_F(BatchFixture, AFrameBeyondFullBuffersDrawsEveryQuadInOrder)
{
    const int capacityQuads = setup.renderer.getVertexBuffer()->getCapacity() / 4;
    for (int times = 1; times <= 3; ++times)
    {
        SCOPED_TRACE(times);
        setup.renderer.clearRecord();
        Tovan2::Graphics& g = setup.main();
        // Three quads past a whole number of full buffers, so the last load is a partial one; with
        // times = 3 the buffers have to be emptied at least three times.
        const int drawnQuads = capacityQuads * times + 3;
        ASSERT_TRUE(g.beginFrame());
        for (int i = 0; i < drawnQuads; ++i)
            drawStep(SPRITE_A, float(i % 600));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(g.endFrame());
        const std::string log = testing::internal::GetCapturedStderr();

        int kept = 0;
        float lastX = -1.0f;
        bool inOrder = true;
        for (const RecordedCall& call : setup.renderer.getCalls())
        {
            kept += call.indexCount / 6;
            for (int q = 0; q + 3 < call.vertexCount; q += 4)
            {
                // Each quad's left edge is its step's x - 0.5: the steps go 0, 1, 2 … 599, 0 …
                const float x = call.vertices[q].x + 0.5f;
                // Accepts a step of 1, the wrap from 599 to 0, and the first quad, where lastX is
                // still -1. lastX lives outside the loop over the calls, so the order is checked
                // across call boundaries too.
                inOrder = inOrder && (x == lastX + 1.0f || (x == 0.0f && lastX == 599.0f) || lastX < 0.0f);
                lastX = x;
            }
        }
        EXPECT_EQ(kept, drawnQuads);
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(log.find("dropped"), std::string::npos) << log;
    }
}

// Inside another frame the buffers hold the outer frame's batches too and cannot be emptied: what
// does not fit is dropped, and the frame says once, at its end, how many draws it dropped.
TEST_F(BatchFixture, DrawsBeyondFullBuffersInANestedFrameAreCountedInOneLogLine)
{
    std::shared_ptr<Tovan2::ImageData> image = setup.renderer.createRenderTarget("label", 64, 64, true, true);
    ASSERT_TRUE(image);
    std::shared_ptr<Tovan2::Graphics> inner = dynamic_cast<Tovan2::iRenderTarget&>(*image).createGraphics();
    Tovan2::Graphics& g = setup.main();
    const int capacityQuads = setup.renderer.getVertexBuffer()->getCapacity() / 4;
    // The main frame's one quad already takes room: capacity + 4 quads in total for capacity
    // places, so at least four do not fit.
    const int drawnQuads = capacityQuads + 3;
    ASSERT_TRUE(g.beginFrame());
    drawStep(SPRITE_A, 0.0f);
    ASSERT_TRUE(inner->beginFrame());
    for (int i = 0; i < drawnQuads; ++i)
    {
        TestSprite sprite(float(i % 60), 0.0f, 4.0f, 4.0f);
        sprite.setImageFrame(frameA);
        sprite.drawInto(*inner);
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(inner->endFrame());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g.endFrame());

    int kept = 0;
    for (const RecordedCall& call : setup.renderer.getCalls())
        kept += call.indexCount / 6;
    ASSERT_LT(kept, drawnQuads + 1);
    // The total is the nested quads plus the main one. The number dropped is worked out from what
    // arrived, so the check holds whichever buffer fills first; the ASSERT above makes sure it is
    // not 0.
    const std::string expected = std::to_string(drawnQuads + 1 - kept) + " draws dropped this frame";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    // Searches from just behind the first hit; a second one would mean more than one line. If
    // there was no first hit, npos + 1 wraps to 0 and this check passes, leaving the failure to
    // the one before.
    EXPECT_EQ(log.find("dropped", log.find("dropped") + 1), std::string::npos)
        << "one line per frame: " << log;

    Tovan2::Graphics& next = g;
    // The next frame that fits says nothing.
    ASSERT_TRUE(next.beginFrame());
    // The buffers start again with the new frame, so this quad fits and nothing may be reported.
    drawStep(SPRITE_A, 0.0f);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(next.endFrame());
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("dropped"), std::string::npos);
}
