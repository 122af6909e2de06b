/*
 * Checks the renderer's shared logic through the null renderer, which records its draw calls
 * instead of needing a graphics device. The tests cover texture sizes and creation, blend rows,
 * error texts, start-up and release, render targets, window messages, and the step from a batch to
 * a recorded call. Each test gets its own drawing setup, already initialised, and changes its
 * clock, window or renderer before reading back the state or the record. The record grows across
 * draws until it is cleared or a new frame begins after a present, so tests that index into it
 * depend on what was drawn before.
 */
#include "engine/render/renderer/Renderer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/message/MessageIds.h"
#include "engine/render/graphics/BatchEntry.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/renderer/BlendTable.h"
#include "engine/render/renderer/null/ImageDataNull.h"
#include "engine/render/renderer/null/NullBuffers.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using drawingtest::DrawingSetup;
using Tovan2::BatchEntry;
using Tovan2::BlendTableRow;
using Tovan2::ImageData;
using Tovan2::RecordedCall;
using Tovan2::Renderer;

// GoogleTest constructs the fixture anew for each test, so reset counts, registered textures and
// recorded calls do not carry over from one test to the next.
class Renderers : public ::testing::Test
{
protected:
    DrawingSetup setup;
};

struct SizeCase
{
    int width, height;
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup and prints the case with it in failure
// messages, so it has to stay in the namespace of SizeCase.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.width << " x " << c.height;
}

class TextureLimit : public Renderers, public ::testing::WithParamInterface<SizeCase>
{
};

// The size check and both ways of creating a texture must agree. A side of 1024 is accepted and
// 1025 refused, whichever side it is; zero and negative sides are refused too, and the largest int
// must not slip through by overflowing.
TEST_P(TextureLimit, RefusesTexturesBeyondTheSizeLimit)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(setup.renderer.fitsTexture(c.width, c.height), c.accepted);
    EXPECT_EQ(setup.renderer.createImageData("t", c.width, c.height, true) != nullptr, c.accepted);
    EXPECT_EQ(setup.renderer.createRenderTarget("r", c.width, c.height, true, true) != nullptr, c.accepted);
}

// The generated names must be unique and hold just letters, digits and underscores, so the sizes
// go through sizeName instead of being printed as they are.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureLimit,
                         ::testing::Values(SizeCase{1024, 1024, true}, SizeCase{1, 1, true},
                                           SizeCase{1025, 10, false}, SizeCase{10, 1025, false},
                                           SizeCase{0, 10, false}, SizeCase{10, -5, false},
                                           SizeCase{2147483647, 1, false}),
                         [](const ::testing::TestParamInfo<SizeCase>& info)
                         { return testsupport::sizeName(info.param.width, info.param.height); });

// The first pair of sizes is what the caller asks for, the second the texture expected to hold it
// under the two rules.
struct FitCase
{
    bool powerOfTwo, square;
    int width, height;
    int textureWidth, textureHeight;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.width << " x " << c.height << (c.powerOfTwo ? ", powers of two" : "")
        << (c.square ? ", square" : "");
}

class TextureFit : public Renderers, public ::testing::WithParamInterface<FitCase>
{
};

// The image keeps the size asked for while its texture grows to suit the rules. For 100 x 30,
// powers of two give 128 x 32, square gives 100 x 100, and both together give 128 x 128. A side
// that is already a power of two stays, and 513 goes up to 1024.
TEST_P(TextureFit, FollowsTheDevicesRules)
{
    const FitCase& c = GetParam();
    setup.renderer.setTextureRules(c.powerOfTwo, c.square);
    // fitTextureSize changes its arguments in place, so it works on copies and the case keeps the
    // sizes asked for.
    int width = c.width, height = c.height;
    setup.renderer.fitTextureSize(width, height);
    EXPECT_EQ(width, c.textureWidth);
    EXPECT_EQ(height, c.textureHeight);
    std::shared_ptr<ImageData> data = setup.renderer.createImageData("t", c.width, c.height, false);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getWidth(), c.width);
    EXPECT_EQ(data->getHeight(), c.height);
    EXPECT_EQ(data->getTextureWidth(), c.textureWidth);
    EXPECT_EQ(data->getTextureHeight(), c.textureHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TextureFit,
    ::testing::Values(FitCase{false, false, 100, 30, 100, 30}, FitCase{true, false, 100, 30, 128, 32},
                      FitCase{true, true, 100, 30, 128, 128}, FitCase{false, true, 100, 30, 100, 100},
                      FitCase{true, false, 1024, 1, 1024, 1}, FitCase{true, false, 513, 64, 1024, 64}),
    [](const ::testing::TestParamInfo<FitCase>& info)
    {
        // The rules are part of the name because 100 x 30 appears under all four combinations, and
        // the size alone would give duplicate test names.
        const FitCase& c = info.param;
        const std::string rules =
            c.powerOfTwo ? (c.square ? "PowerOfTwoSquare" : "PowerOfTwo") : (c.square ? "Square" : "AnySize");
        return rules + "_" + testsupport::sizeName(c.width, c.height);
    });

TEST_F(Renderers, NewTexturesAreClearedStampedAndRegistered)
{
    setup.tasks.setCurrentTime(1234);
    setup.images.update(16);
    // Powers of two put the 100 x 30 image in a 128 x 32 texture, which leaves texels outside the
    // image for the checks on how far clearing reaches.
    setup.renderer.setTextureRules(true, false);
    std::shared_ptr<ImageData> data = setup.renderer.createImageData("t", 100, 30, true);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getName(), "t");
    EXPECT_EQ(data->getLastUse(), 1234);
    EXPECT_EQ(setup.images.getTextureCount(), 1);
    EXPECT_EQ(data->getImageManager(), &setup.images);
    // The image and one texel beyond its right and bottom edges.
    EXPECT_EQ(*Tovan2::getPixelAddress(*data, 100, 30), Tovan2::TRANSPARENT_WHITE);
    // Clearing stops after the one-texel border: column 101 still holds zero.
    EXPECT_EQ(*Tovan2::getPixelAddress(*data, 101, 30), 0u);

    // The last two arguments are the alpha and clear flags, both off here, which is why the first
    // pixel stays zero instead of becoming transparent white.
    std::shared_ptr<ImageData> target = setup.renderer.createRenderTarget("r", 10, 10, false, false);
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->hasAlpha());
    EXPECT_FALSE(target->isManagedTexture());
    EXPECT_EQ(setup.images.getRenderTargetCount(), 1);
    EXPECT_EQ(*Tovan2::getPixelAddress(*target, 0, 0), 0u) << "not cleared";
    auto* renderTarget = dynamic_cast<Tovan2::iRenderTarget*>(target.get());
    ASSERT_NE(renderTarget, nullptr);
    // The target can hand out a shared pointer to itself, which is how a caller holding it as an
    // image gets what setRenderTarget takes.
    EXPECT_EQ(renderTarget->getSelf().get(), renderTarget);
    // The power-of-two rule set above still applies, so 10 becomes 16.
    EXPECT_EQ(renderTarget->getTargetWidth(), 16);
}

// Rows 0 to 7 are found by index, and an index on either side gives null. Rows 0 and 6 share their
// colour factors and differ in the alpha operation.
TEST_F(Renderers, BlendTableRows)
{
    using namespace Tovan2;
    struct Row
    {
        int index;
        eBlendFactor source, destination;
    };
    const Row rows[] = {
        {0, BLEND_FACTOR_SOURCE_ALPHA, BLEND_FACTOR_INVERSE_SOURCE_ALPHA},
        {1, BLEND_FACTOR_SOURCE_ALPHA, BLEND_FACTOR_ONE},
        {2, BLEND_FACTOR_ONE, BLEND_FACTOR_ONE},
        {3, BLEND_FACTOR_DESTINATION_COLOR, BLEND_FACTOR_ZERO},
        {4, BLEND_FACTOR_ONE, BLEND_FACTOR_ZERO},
        {5, BLEND_FACTOR_ONE, BLEND_FACTOR_ZERO},
        {6, BLEND_FACTOR_SOURCE_ALPHA, BLEND_FACTOR_INVERSE_SOURCE_ALPHA},
        {7, BLEND_FACTOR_ZERO, BLEND_FACTOR_ONE},
    };
    for (const Row& expected : rows)
    {
        const BlendTableRow* row = findBlendRow(expected.index);
        ASSERT_NE(row, nullptr) << expected.index;
        EXPECT_EQ(row->index, expected.index);
        EXPECT_EQ(row->source, expected.source) << expected.index;
        EXPECT_EQ(row->destination, expected.destination) << expected.index;
        EXPECT_EQ(row->separateAlphaFactors, expected.index == 7) << expected.index;
        // Row 6 takes the maximum for alpha when the flag is true and falls back to adding when it
        // is false; the other rows add in both cases.
        EXPECT_EQ(alphaOperationOf(*row, true),
                  expected.index == 6 ? BLEND_OPERATION_MAXIMUM : BLEND_OPERATION_ADD)
            << expected.index;
        EXPECT_EQ(alphaOperationOf(*row, false), BLEND_OPERATION_ADD) << expected.index;
    }
    // Mode 7 keeps the destination's colour and writes the source's alpha.
    EXPECT_EQ(findBlendRow(7)->alphaSource, BLEND_FACTOR_ONE);
    EXPECT_EQ(findBlendRow(7)->alphaDestination, BLEND_FACTOR_ZERO);
    EXPECT_EQ(findBlendRow(8), nullptr);
    EXPECT_EQ(findBlendRow(-1), nullptr);
}

// Index 42 has no row, so the call is ignored and row 3 set before it stays current.
TEST_F(Renderers, AnIndexWithoutARowLeavesTheBlendStateAlone)
{
    setup.renderer.setBlendMode(3);
    setup.renderer.setBlendMode(42);
    ASSERT_NE(setup.renderer.getBlendRow(), nullptr);
    EXPECT_EQ(setup.renderer.getBlendRow()->index, 3);
}

// Codes outside the known range, such as 19 and -3, get the same text as the unknown error itself.
TEST_F(Renderers, ErrorTexts)
{
    const std::pair<int, std::string> texts[] = {
        {0, "None."},
        {1, "Unknown error."},
        {2, "DirectX DLL not found.\nPlease make sure DirectX 9 or higher is installed."},
        {3, "No window handle."},
        {5, "Re-initialization failed."},
        {10, "No adapter supports the minimum required texture size (1024x1024)."},
        {14, "The DirectX device was NULL."},
        // The OpenGL back end's failures, reached without knowing which back end failed.
        {15, "No fitting OpenGL pixel format."},
        {16, "Failed to create an OpenGL context."},
        {17, "Failed to load the OpenGL extensions."},
        {18, "OpenGL 1.2 with rectangle textures of 1024x1024 is required."},
        {19, "Unknown error."},
        {-3, "Unknown error."},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(Renderer::getErrorText(code), text) << code;
    // Every known code has a text of its own, so a failure box always tells which step failed.
    std::set<std::string> seen;
    // This walks the codes from first to last, including those the table above leaves out.
    // ERROR_UNKNOWN is skipped because its text is the fallback. A code added after the present
    // last one needs the loop's end moved.
    for (int code = Renderer::ERROR_NONE; code <= Renderer::ERROR_OPENGL_VERSION; ++code)
    {
        if (code == Renderer::ERROR_UNKNOWN)
            continue;
        EXPECT_TRUE(seen.insert(Renderer::getErrorText(code)).second) << code;
    }
    // A single code without its own text would still be unique in the set, so the duplicate check
    // alone would miss it; finding the fallback text here catches it.
    EXPECT_EQ(seen.count("Unknown error."), 0u);
}

TEST_F(Renderers, InitMakesTheBackBufferTheMainContextAndTheBuffers)
{
    EXPECT_TRUE(setup.renderer.isInitialised());
    ASSERT_TRUE(setup.renderer.getBackBuffer());
    EXPECT_EQ(setup.renderer.getBackBuffer()->getTargetWidth(), 800);
    ASSERT_TRUE(setup.renderer.getMainContext());
    EXPECT_EQ(setup.renderer.getMainContext()->getRenderTarget(), setup.renderer.getBackBuffer());
    EXPECT_EQ(setup.renderer.getMainContext()->getRenderer(), &setup.renderer);
    // The two capacities match for quads: 40000 vertices make 10000 quads of four, and at six
    // indices each these need 60000 indices.
    EXPECT_EQ(setup.renderer.getVertexBuffer()->getCapacity(), 40000);
    EXPECT_EQ(setup.renderer.getIndexBuffer()->getCapacity(), 60000);

    // The main context goes with the back buffer, while the vertex and index buffers last until
    // releaseResources.
    setup.renderer.setBackBuffer(nullptr);
    EXPECT_FALSE(setup.renderer.getMainContext());
    setup.renderer.releaseResources();
    EXPECT_EQ(setup.renderer.getVertexBuffer(), nullptr);
    EXPECT_EQ(setup.renderer.getIndexBuffer(), nullptr);
}

// The view follows the current target's size: 100 x 30 for the texture, then 800 x 600 again once
// the back buffer is set, with no separate call to restore it.
TEST_F(Renderers, SwitchingBackToTheBackBufferRestoresTheWindowsView)
{
    std::shared_ptr<ImageData> image = setup.renderer.createRenderTarget("r", 100, 30, true, false);
    auto target = dynamic_cast<Tovan2::iRenderTarget*>(image.get())->getSelf();
    setup.renderer.setRenderTarget(target);
    EXPECT_EQ(setup.renderer.getCurrentRenderTarget(), target);
    EXPECT_EQ(setup.renderer.getViewWidth(), 100);
    EXPECT_EQ(setup.renderer.getViewHeight(), 30);
    setup.renderer.setRenderTarget(setup.renderer.getBackBuffer());
    EXPECT_EQ(setup.renderer.getViewWidth(), 800);
    EXPECT_EQ(setup.renderer.getViewHeight(), 600);
}

// The reset count adds up over the test. A display change and a restore each reset the device, a
// minimize change does so in full screen alone, and the cursor and key messages leave the count at
// 3.
TEST_F(Renderers, WindowMessagesResetTheDeviceOrUpdateTheCursor)
{
    using Tovan2::Message;
    namespace Id = Tovan2::MessageId;
    setup.renderer.onMessage(Message(Id::DisplayChanged));
    setup.renderer.onMessage(Message(Id::Restored));
    EXPECT_EQ(setup.renderer.getResetCount(), 2);
    setup.renderer.onMessage(Message(Id::MinimizedChanged));
    EXPECT_EQ(setup.renderer.getResetCount(), 2) << "windowed: no reset";
    setup.window.setFullScreen(true);
    setup.renderer.onMessage(Message(Id::MinimizedChanged));
    EXPECT_EQ(setup.renderer.getResetCount(), 3);
    setup.renderer.onMessage(Message(Id::CursorChanged));
    EXPECT_EQ(setup.window.getCursorUpdateCount(), 1);
    setup.renderer.onMessage(Message(Id::KeyDown));
    EXPECT_EQ(setup.renderer.getResetCount(), 3);
}

class BatchDispatch : public Renderers
{
protected:
    // Makes a batch over the renderer's own buffers, starting at their beginning. The index buffer
    // is attached only when there are indices, so a batch drawn without them carries null.
    BatchEntry batch(int kind, int strip, int vertices, int indices)
    {
        BatchEntry b;
        b.kind = kind;
        b.strip = strip;
        b.vertexCount = vertices;
        b.indexCount = indices;
        b.vertexBuffer = setup.renderer.getVertexBuffer();
        b.indexBuffer = indices > 0 ? setup.renderer.getIndexBuffer() : nullptr;
        return b;
    }
};

// Strip 0 is a plain list, 1 a strip and 2 a fan. Lines have no fan, so that pair, strip 3 and the
// unknown kind 9 must record nothing at all.
TEST_F(BatchDispatch, KindAndStripChooseThePrimitive)
{
    struct Case
    {
        int kind, strip;
        Renderer::ePrimitive primitive;
    };
    const Case cases[] = {
        {BatchEntry::KIND_TRIANGLES, 0, Renderer::PRIMITIVE_INDEXED_TRIANGLES},
        {BatchEntry::KIND_TRIANGLES, 1, Renderer::PRIMITIVE_TRIANGLE_STRIP},
        {BatchEntry::KIND_TRIANGLES, 2, Renderer::PRIMITIVE_TRIANGLE_FAN},
        {BatchEntry::KIND_LINES, 0, Renderer::PRIMITIVE_LINES},
        {BatchEntry::KIND_LINES, 1, Renderer::PRIMITIVE_LINE_STRIP},
        {BatchEntry::KIND_LINES, 2, Renderer::PRIMITIVE_NONE},
        {BatchEntry::KIND_TRIANGLES, 3, Renderer::PRIMITIVE_NONE},
        {9, 0, Renderer::PRIMITIVE_NONE},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so that the one call expected below belongs to this case and not
        // to an earlier one.
        setup.renderer.clearRecord();
        setup.renderer.drawBatch(
            batch(c.kind, c.strip, 4, c.primitive == Renderer::PRIMITIVE_INDEXED_TRIANGLES ? 6 : 0));
        if (c.primitive == Renderer::PRIMITIVE_NONE)
        {
            EXPECT_TRUE(setup.renderer.getCalls().empty()) << c.kind << "/" << c.strip;
            continue;
        }
        ASSERT_EQ(setup.renderer.getCalls().size(), 1u) << c.kind << "/" << c.strip;
        EXPECT_EQ(setup.renderer.getCalls()[0].primitive, c.primitive) << c.kind << "/" << c.strip;
    }
}

// A plain texture is modulated and an alpha mask gets a stage of its own. Lines use the diffuse
// stage and drop the texture even when the batch carries one.
TEST_F(BatchDispatch, TheTextureChoosesTheStageAndIsStampedAtEverySelection)
{
    std::shared_ptr<ImageData> plain = setup.renderer.createImageData("plain", 4, 4, false);
    std::shared_ptr<ImageData> mask = setup.renderer.createImageData("mask", 4, 4, false);
    mask->setAlphaMask(true);
    BatchEntry b = batch(BatchEntry::KIND_TRIANGLES, 0, 4, 6);
    b.texture = plain;
    setup.tasks.setCurrentTime(100);
    setup.renderer.drawBatch(b);
    setup.tasks.setCurrentTime(200);
    setup.renderer.drawBatch(b);
    EXPECT_EQ(plain->getLastUse(), 200) << "the same texture again still counts as a use";
    b.texture = mask;
    setup.renderer.drawBatch(b);
    BatchEntry lines = batch(BatchEntry::KIND_LINES, 0, 2, 0);
    lines.texture = plain;
    setup.renderer.drawBatch(lines);
    // The record was not cleared between the four draws, so index 0 and 1 are the plain texture, 2
    // the mask and 3 the lines.
    const std::vector<RecordedCall>& calls = setup.renderer.getCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].stage, Renderer::TEXTURE_STAGE_MODULATE);
    EXPECT_EQ(calls[0].texture, plain.get());
    EXPECT_EQ(calls[2].stage, Renderer::TEXTURE_STAGE_ALPHA_MASK);
    EXPECT_EQ(calls[3].stage, Renderer::TEXTURE_STAGE_DIFFUSE);
    EXPECT_EQ(calls[3].texture, nullptr) << "lines draw untextured";
}

TEST_F(BatchDispatch, SkipsWhatTheDeviceMustNotDraw)
{
    std::shared_ptr<ImageData> texture = setup.renderer.createImageData("t", 4, 4, false);
    BatchEntry b = batch(BatchEntry::KIND_TRIANGLES, 0, 4, 6);
    b.texture = texture;

    ASSERT_TRUE(texture->lock(Tovan2::Lockable::LOCK_WRITE));
    setup.renderer.drawBatch(b);
    EXPECT_TRUE(setup.renderer.getCalls().empty()) << "a texture being written";
    // Unlocked again so that the batches below, which share this texture, are skipped for their
    // own ranges and not for the lock.
    texture->unlock();

    BatchEntry outside = b;
    // Four vertices from 39998 would end at 40002, past the capacity of 40000. The index case
    // below does the same, with six indices from 59997 ending at 60003.
    outside.firstVertex = setup.renderer.getVertexBuffer()->getCapacity() - 2;
    setup.renderer.drawBatch(outside);
    outside = b;
    outside.firstIndex = setup.renderer.getIndexBuffer()->getCapacity() - 3;
    setup.renderer.drawBatch(outside);
    outside = b;
    // Plain triangles need indices, so a batch of them without an index buffer counts as out of
    // range too.
    outside.indexBuffer = nullptr;
    setup.renderer.drawBatch(outside);
    EXPECT_TRUE(setup.renderer.getCalls().empty()) << "ranges beyond the buffers";

    setup.renderer.setDeviceLost();
    setup.renderer.drawBatch(b);
    // A clear needs neither vertices nor a texture, yet a lost device must skip it as well.
    setup.renderer.drawBatch(batch(BatchEntry::KIND_CLEAR, 0, 0, 0));
    EXPECT_TRUE(setup.renderer.getCalls().empty()) << "a lost device";

    EXPECT_EQ(setup.renderer.resetDevice(), Renderer::ERROR_NONE);
    EXPECT_FALSE(setup.renderer.isDeviceLost());
    // The unchanged batch draws after the reset, which shows that the skips above came from the
    // lock, the ranges and the lost device, not from the batch itself.
    setup.renderer.drawBatch(b);
    EXPECT_EQ(setup.renderer.getCalls().size(), 1u);
}

// A clear batch has no vertices or indices, and its colour comes from the batch itself. It is
// recorded as a clear of the colour alone.
TEST_F(BatchDispatch, AClearBatchClearsTheCurrentTargetToItsColour)
{
    BatchEntry clear = batch(BatchEntry::KIND_CLEAR, 0, 0, 0);
    clear.color = Tovan2::Color::GREEN;
    setup.renderer.setRenderTarget(setup.renderer.getBackBuffer());
    setup.renderer.drawBatch(clear);
    ASSERT_EQ(setup.renderer.getCalls().size(), 1u);
    const RecordedCall& call = setup.renderer.getCalls()[0];
    EXPECT_EQ(call.type, RecordedCall::TYPE_CLEAR);
    EXPECT_EQ(call.clearFlags, Renderer::CLEAR_COLOR);
    EXPECT_EQ(call.color, Tovan2::Color::GREEN);
}

TEST_F(Renderers, TheBackBufferImageIsARegisteredRenderTargetOfItsSize)
{
    std::shared_ptr<ImageData> image = setup.renderer.getBackBufferImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getName(), "BackBuffer");
    EXPECT_EQ(image->getWidth(), 800);
    EXPECT_EQ(image->getHeight(), 600);
    EXPECT_EQ(setup.images.getRenderTargetCount(), 1);
    // Dropping the last reference takes the image off the manager's count, so being registered
    // does not keep it alive.
    image.reset();
    EXPECT_EQ(setup.images.getRenderTargetCount(), 0);
}

// A 16-bit index reaches 0 to 65535, hence at most 65536 vertices. Values too small are raised to
// 4, enough for one quad.
TEST_F(Renderers, VertexCapacityStaysWithinSixteenBitIndices)
{
    setup.renderer.setVertexCapacity(1000000);
    EXPECT_EQ(setup.renderer.getVertexCapacity(), 65536);
    setup.renderer.setVertexCapacity(-4);
    EXPECT_EQ(setup.renderer.getVertexCapacity(), 4);
}

// The record holds one frame, as the render task draws it (a picture drawn into a target, then the
// main frame, presented): a headless game running for hours keeps its last frame's calls, not every
// call it made. A present ends the frame; its record stays for reading until the next one begins.
TEST_F(Renderers, TheRecordHoldsTheLastFrameAlone)
{
    std::shared_ptr<ImageData> label = setup.renderer.createRenderTarget("label", 64, 64, true, true);
    ASSERT_TRUE(label);
    const Tovan2::iRenderTarget* labelTarget = &dynamic_cast<Tovan2::iRenderTarget&>(*label);
    std::shared_ptr<Tovan2::Graphics> labelContext =
        dynamic_cast<Tovan2::iRenderTarget&>(*label).createGraphics();
    std::shared_ptr<Tovan2::ImageFrame> picture = setup.makeFrame(32, 32);
    // Draws one sprite into the label's own target as a complete scene but does not present, so
    // its call stays in the same record as the main frame that follows.
    const auto drawLabel = [&]
    {
        drawingtest::TestSprite sprite(0.0f, 0.0f, 32.0f, 32.0f);
        sprite.setImageFrame(picture);
        EXPECT_TRUE(labelContext->beginFrame());
        sprite.drawInto(*labelContext);
        EXPECT_TRUE(labelContext->endFrame());
    };
    const auto drawFrame = [&](int number)
    {
        drawLabel();
        drawingtest::TestSprite sprite(float(number), 0.0f, 32.0f, 32.0f);
        sprite.setImageFrame(picture);
        EXPECT_TRUE(setup.main().beginFrame());
        sprite.drawInto(setup.main());
        EXPECT_TRUE(setup.main().endFrame());
        setup.renderer.present();
    };
    // A reference to the renderer's own record, not a copy, so the later size checks see it shrink
    // and grow with each frame.
    const std::vector<RecordedCall>& calls = setup.renderer.getCalls();

    drawFrame(0);
    const size_t oneFrame = calls.size();
    ASSERT_EQ(oneFrame, 2u) << "the label and the main frame";
    for (int number = 1; number <= 500; ++number)
        drawFrame(number);
    ASSERT_EQ(calls.size(), oneFrame) << "after 501 frames";
    EXPECT_EQ(calls[0].target, labelTarget);
    EXPECT_EQ(calls[1].target, setup.renderer.getBackBuffer().get());
    // The last sprite stands at x = 500 and its first vertex is recorded half a pixel to the left,
    // at 499.5. An older frame's call would show a smaller number.
    EXPECT_FLOAT_EQ(calls[1].vertices[0].x, 499.5f) << "the last frame's";

    // The next frame's first scene starts its record.
    drawLabel();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, labelTarget);
}

} // namespace
