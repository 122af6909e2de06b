// Batches reaching the device: merged draws, every primitive form, exact outlines, clears and
// presenting.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/render/graphics/BatchEntry.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/VertexBuffer.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using namespace d3dtest;
using renderscenes::SceneSprite;
using Tovan2::BatchEntry;
using Tovan2::Color;
using Tovan2::Graphics;
using Tovan2::Renderer;

// Gives the same value for each position, so a quad drawn with this texture shows as 0xFFFFFFFF
// against a black clear, wherever it lands.
uint32_t opaqueWhite(int, int)
{
    return 0xFFFFFFFFu;
}

class DrawingD3D : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use the device
    // and the main context without checking them again.
    void SetUp() override { ASSERT_EQ(setup.init(), Renderer::ERROR_NONE); }

    // Dereferences the main context, which exists only once init has succeeded, so it must not be
    // called before SetUp has passed.
    Graphics& g() { return *setup.renderer->getMainContext(); }

    // The back buffer is 64 by 64 here, so coordinates drawn or read by tests on this fixture have
    // to stay below 64.
    D3DSetup setup{64, 64};
};

TEST_F(DrawingD3D, EqualStatesMergeIntoOneDrawAndALineSplitsThem)
{
    std::shared_ptr<Tovan2::ImageFrame> frame =
        renderscenes::makeTexture(*setup.renderer, "w", 4, 4, &opaqueWhite);
    ASSERT_TRUE(frame);
    // The counters are compared as differences, so device work done by init or by making the
    // texture cannot change the result.
    const d3d::DeviceStats before = setup.stats();
    ASSERT_TRUE(g().beginFrame());
    // Sprites 0 to 4 share a texture and state and go out as one draw, the line after sprite 4 is
    // the second, and sprites 5 to 9 make the third. Ten quads of two triangles plus one line give
    // 21 primitives.
    for (int i = 0; i < 10; ++i)
    {
        SceneSprite sprite(float(i * 5), 0.0f, 4.0f, 4.0f);
        sprite.setImageFrame(frame);
        sprite.drawInto(g());
        if (i == 4)
            g().drawLine(0.0f, 10.0f, 20.0f, 10.0f);
    }
    ASSERT_TRUE(g().endFrame());
    // Read after endFrame, by which time the last open batch must have reached the device too.
    const d3d::DeviceStats after = setup.stats();
    EXPECT_EQ(after.drawCalls - before.drawCalls, 3u);
    EXPECT_EQ(after.primitives - before.primitives, 21u) << "20 triangles and one line";
}

TEST_F(DrawingD3D, ATenByTenOutlineCoversItsOwnBorderPixels)
{
    ASSERT_TRUE(g().beginFrame());
    // The black clear gives the inside of the square and the pixels around it a known value to be
    // compared with.
    renderscenes::clearTo(g(), Color(0.0f, 0.0f, 0.0f));
    SceneSprite square(0.0f, 0.0f, 10.0f, 10.0f);
    square.setDrawMode(Tovan2::GraphicsSettings::DrawLines);
    square.drawInto(g());
    ASSERT_TRUE(g().endFrame());
    const renderscenes::PixelImage frame = setup.readBackBuffer();
    // Goes two pixels past the square on the right and at the bottom, so an outline that ends at
    // 10 instead of 9 is caught.
    for (int y = 0; y < 12; ++y)
    {
        for (int x = 0; x < 12; ++x)
        {
            // The ring runs from 0 to 9 both ways: (0, 5) and (9, 9) are white, while (5, 5)
            // inside and (10, 0) outside stay black.
            const bool border = x <= 9 && y <= 9 && (x == 0 || y == 0 || x == 9 || y == 9);
            EXPECT_EQ(frame.at(x, y), border ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    }
}

// A frame of more quads than the vertex buffer holds (one, two and three times over) draws every one
// of them: each pixel of the first N is white.
TEST(DrawingD3DFullBuffers, EveryQuadOfAFrameBeyondTheBuffersIsDrawn)
{
    D3DSetup setup{256, 256};
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    std::shared_ptr<Tovan2::ImageFrame> frame =
        renderscenes::makeTexture(*setup.renderer, "w", 4, 4, &opaqueWhite);
    ASSERT_TRUE(frame);
    // A quad takes four vertices, so a buffer of 4000 vertices would hold 1000 quads, and the
    // rounds below would draw 1003, 2003 and 3003.
    const int capacityQuads = setup.renderer->getVertexBuffer()->getCapacity() / 4;
    // Each quad gets a pixel of its own. If the largest round needed more than the 65536 pixels of
    // the target, the count of white pixels could no longer match.
    ASSERT_LT(3 * capacityQuads + 3, 256 * 256);
    Graphics& g = *setup.renderer->getMainContext();
    for (int times = 1; times <= 3; ++times)
    {
        // The three extra quads leave a partly filled buffer at the end, which has to be drawn as
        // well as the full ones.
        const int quads = times * capacityQuads + 3;
        ASSERT_TRUE(g.beginFrame());
        // Without a clear in each round, white pixels of the round before would hide quads missing
        // from this one.
        renderscenes::clearTo(g, Color(0.0f, 0.0f, 0.0f));
        for (int i = 0; i < quads; ++i)
        {
            // Fills the target row by row: quad 300 lands on x 44, y 1.
            SceneSprite pixel(float(i % 256), float(i / 256), 1.0f, 1.0f);
            pixel.setImageFrame(frame);
            pixel.drawInto(g);
        }
        ASSERT_TRUE(g.endFrame());
        const renderscenes::PixelImage image = setup.readBackBuffer();
        int white = 0;
        // Counts over the whole target, so both a lost quad and a stray white pixel change the
        // total.
        for (int i = 0; i < 256 * 256; ++i)
            white += image.at(i % 256, i / 256) == 0xFFFFFFFFu ? 1 : 0;
        EXPECT_EQ(white, quads) << times << " times the buffer";
        EXPECT_EQ(image.at((quads - 1) % 256, (quads - 1) / 256), 0xFFFFFFFFu) << "the last quad";
    }
}

// No sprite follows the clear, so it must reach the target without a batch to carry it.
TEST_F(DrawingD3D, AFrameOfOnlyAClearClearsTheTarget)
{
    ASSERT_TRUE(g().beginFrame());
    renderscenes::clearTo(g(), Color(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(g().endFrame());
    EXPECT_EQ(setup.readBackBuffer().at(40, 40), 0xFF0000FFu);
}

using testsupport::operator<<;

// One way of reading the same four vertices, with the number of primitives the device should count
// for it.
struct PrimitiveCase
{
    const char* name;
    int kind;
    int strip;
    uint64_t primitives;
};

// DrawingD3D is already a GoogleTest fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Primitives : public DrawingD3D, public ::testing::WithParamInterface<PrimitiveCase>
{
};

// Goes past Graphics: the test writes the vertices itself and hands one batch straight to the
// renderer, so the target, the scene and the clear have to be set up by hand.
TEST_P(Primitives, EachBatchFormReachesTheDevice)
{
    const PrimitiveCase& c = GetParam();
    Tovan2::VertexBuffer& vertices = *setup.renderer->getVertexBuffer();
    // The old contents may be discarded because the four vertices that the batch uses are all
    // written before the unlock.
    ASSERT_TRUE(vertices.lock(Tovan2::Lockable::LOCK_WRITE | Tovan2::Lockable::LOCK_DISCARD));
    // Clockwise on the screen, as strips and fans of quads are.
    const float corners[4][2] = {{8, 8}, {40, 8}, {8, 40}, {40, 40}};
    const int order[4] = {0, 1, 2, 3};
    // A fan shares its first vertex, so the corners must go round the square: 0, 1, 3 and 0, 3, 2,
    // both clockwise. In strip order the second triangle would be 0, 2, 3, which turns the other
    // way.
    const int fanOrder[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
    {
        // The kind is tested along with the strip, so a line batch keeps the plain order whatever
        // number its strip value has.
        const int k = c.strip == BatchEntry::STRIP_TRIANGLE_FAN && c.kind == BatchEntry::KIND_TRIANGLES
                          ? fanOrder[i]
                          : order[i];
        vertices.vertices()[i] =
            Tovan2::BufferVertex{corners[k][0], corners[k][1], 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    }
    ASSERT_TRUE(vertices.unlock());
    BatchEntry batch;
    batch.kind = c.kind;
    batch.strip = c.strip;
    batch.vertexCount = 4;
    batch.vertexBuffer = &vertices;

    const d3d::DeviceStats before = setup.stats();
    // The clear and the draw go to the target set at this point, and it must be the back buffer
    // because that is what is read back.
    setup.renderer->setRenderTarget(setup.renderer->getBackBuffer());
    ASSERT_TRUE(setup.renderer->beginScene());
    setup.renderer->clear(Color(0.0f, 0.0f, 0.0f), Renderer::CLEAR_COLOR);
    setup.renderer->drawBatch(batch);
    ASSERT_TRUE(setup.renderer->endScene());
    EXPECT_EQ(setup.stats().drawCalls - before.drawCalls, 1u) << c.name;
    EXPECT_EQ(setup.stats().primitives - before.primitives, c.primitives) << c.name;
    // (24, 24) is the middle of the square from 8 to 40. Lines are judged by the counts alone, as
    // the separate ones run along y 8 and y 40 and leave the middle black.
    if (c.kind == BatchEntry::KIND_TRIANGLES)
    {
        EXPECT_EQ(setup.readBackBuffer().at(24, 24), 0xFFFFFFFFu) << c.name;
    }
}

// With four vertices a strip or fan makes 4 - 2 = 2 triangles, separate lines use two vertices
// each and make 2, and a line strip makes 4 - 1 = 3.
INSTANTIATE_TEST_SUITE_P(
    Forms, Primitives,
    ::testing::Values(
        PrimitiveCase{"a triangle strip", BatchEntry::KIND_TRIANGLES, BatchEntry::STRIP_TRIANGLE_STRIP, 2},
        PrimitiveCase{"a triangle fan", BatchEntry::KIND_TRIANGLES, BatchEntry::STRIP_TRIANGLE_FAN, 2},
        PrimitiveCase{"separate lines", BatchEntry::KIND_LINES, BatchEntry::STRIP_NONE, 2},
        PrimitiveCase{"a line strip", BatchEntry::KIND_LINES, BatchEntry::STRIP_LINE_STRIP, 3}),
    testsupport::NameField());

// Counts presents and, apart from them, those that carry data, so a test can tell that the message
// came and that it was empty.
class PresentListener : public Tovan2::iMessageListener
{
public:
    void onMessage(const Tovan2::Message& message) override
    {
        if (message.getId() == Tovan2::MessageId::FramePresented)
        {
            ++presented;
            withData += message.getData() ? 1 : 0;
        }
    }
    int presented = 0;
    int withData = 0;
};

TEST_F(DrawingD3D, EachPresentIsAnnouncedToTheMessageSender)
{
    Tovan2::MessageSender sender;
    PresentListener listener;
    sender.addListener(&listener);
    setup.renderer->present();
    // Presenting without a sender must work and simply tell nobody.
    EXPECT_EQ(listener.presented, 0) << "no sender yet";
    setup.renderer->setMessageSender(&sender);
    setup.renderer->present();
    setup.renderer->present();
    EXPECT_EQ(listener.presented, 2);
    EXPECT_EQ(listener.withData, 0);
    // The first present counts here although it was not announced, and the device has seen none
    // before it.
    EXPECT_EQ(setup.stats().presents, 3u);

    // A present that finds the device lost shows nothing and announces nothing.
    setup.device().simulateLoss();
    setup.renderer->present();
    EXPECT_EQ(listener.presented, 2);
    EXPECT_TRUE(setup.renderer->isDeviceLost());
    // The listener is destroyed before the sender, as it was declared later, so it is taken off
    // the list while both still exist.
    sender.removeListener(&listener);
}

TEST_F(DrawingD3D, TheCustomCursorBecomesTheDeviceCursor)
{
    class CursorWindow : public TestWindow
    {
    public:
        using TestWindow::TestWindow;
        // The return value tells the renderer whether there is a cursor to show; dropping the
        // picture is enough to switch the window back to the system cursor.
        bool getCustomCursor(std::shared_ptr<Tovan2::ImageFrame>& frame,
                             Tovan2::Point_t<int>& hotSpot) const override
        {
            frame = cursor;
            hotSpot = Tovan2::Point_t<int>(3, 4);
            return cursor != nullptr;
        }
        std::shared_ptr<Tovan2::ImageFrame> cursor;
    };
    d3d::setSimulatedSystem(desktopSystem());
    Tovan2::ImageManager images;
    CursorWindow window(32, 32);
    // Declared after the image manager and the window it points to, so it is destroyed before
    // them.
    Tovan2::RendererD3D renderer(&images, &window);
    ASSERT_EQ(renderer.init(), Renderer::ERROR_NONE);
    // The cursor picture is a texture of this renderer, so it can be made only after init.
    window.cursor = renderscenes::makeTexture(renderer, "cursor", 16, 16, &opaqueWhite);
    ASSERT_TRUE(window.cursor);
    // The window's hook is the sign of who shows the cursor: its count stays put while the device
    // does, and goes up by one when the window has to.
    const int hookCalls = window.getCursorUpdateCount();
    renderer.updateCursor();
    EXPECT_EQ(window.getCursorUpdateCount(), hookCalls) << "the device shows it";
    window.cursor.reset();
    renderer.updateCursor();
    EXPECT_EQ(window.getCursorUpdateCount(), hookCalls + 1) << "the system cursor is the window's";
    d3d::setSimulatedSystem(std::nullopt);
}

} // namespace
