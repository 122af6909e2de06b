// The particle device over the Direct3D back end: packing kit bitmaps into shared atlases, the
// kit's states on the drawing context, and quads turned into the context's batches.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/IndexBuffer.h"
#include "engine/render/image/VertexBuffer.h"
#include "engine/render/particles/ParticleDevice.h"
#include "engine/render/particles/ParticleDeviceObjects.h"
#include "tests/render/d3d9/D3DTestSetup.h"

namespace
{

using namespace Tovan2;
namespace pk = platform::particles;
using d3dtest::D3DSetup;

// Sets up a renderer and a particle device on it, and makes kit textures, which the device packs
// into atlases.
class Device : public ::testing::Test
{
protected:
    // The device was constructed with the renderer before this runs; the renderer has to be
    // initialised before the first atlas is made.
    void SetUp() override { ASSERT_EQ(setup.init(), Renderer::ERROR_NONE); }

    // A texture of a bitmap of one colour (kit layout).
    std::unique_ptr<pk::iKitTexture> texture(int width, int height, uint32_t pixel = 0xFFFFFFFFu)
    {
        std::vector<uint32_t> pixels(size_t(width) * size_t(height), pixel);
        std::unique_ptr<pk::KitBitmap> bitmap;
        // Bitmaps are expected to succeed at sizes that no texture accepts, such as 0 × 4, so the
        // refusal the tests look for comes from createTexture.
        EXPECT_EQ(device->createBitmap(bitmap, pixels.data(), width, height, pk::kit::FORMAT_ABGR), 1);
        std::unique_ptr<pk::iKitTexture> out;
        // The result code is not looked at: a refused texture leaves the pointer null, and that is
        // what the callers check.
        device->createTexture(out, *bitmap, 0);
        return out;
    }

    // Gives the texture's place in its atlas in pixels, without the border around it. The texture
    // must not be null.
    static Rectangle_t<int> rectOf(const std::unique_ptr<pk::iKitTexture>& texture)
    {
        return static_cast<ParticleImageData&>(*texture).getFrame()->getPixelRect();
    }

    // Has to stand before the device: members are constructed in this order, and the device takes
    // its renderer from here. Destruction runs the other way, so the device goes while the
    // renderer still exists.
    D3DSetup setup{64, 64};
    std::shared_ptr<ParticleDevice> device = std::make_shared<ParticleDevice>(nullptr, setup.renderer.get());
};

TEST_F(Device, TwoBitmapsLandSideBySideInTheFirstAtlas)
{
    auto a = texture(100, 100);
    auto b = texture(100, 100);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(rectOf(a).x, 1);
    EXPECT_EQ(rectOf(a).y, 1);
    // Each frame has a border of one pixel all round. The first fills columns 1 to 100 with its
    // right border at 101; the second has its left border at 102 and so starts at 103.
    EXPECT_EQ(rectOf(b).x, 103);
    EXPECT_EQ(rectOf(b).y, 1);
    ASSERT_EQ(device->getAtlasCount(), 1);
    EXPECT_EQ(device->getAtlas(0)->getName(), "Pyro texture");
    EXPECT_EQ(device->getAtlas(0)->getTextureWidth(), 1024);
}

TEST_F(Device, AFullShelfStartsAtOneBelowTheTallestFrameOverItsSpan)
{
    auto tall = texture(100, 50);
    auto flat = texture(900, 10);
    // The second frame ends at column 1002, so 200 more columns do not fit into 1024 and a new
    // shelf begins at x = 1. The frame spans columns 1 to 200, over which the tallest frame is 50
    // high: 1 + 50 + two borders gives y = 53.
    auto next = texture(200, 5);
    ASSERT_TRUE(tall && flat && next);
    EXPECT_EQ(rectOf(flat).x, 103);
    EXPECT_EQ(rectOf(next).x, 1);
    EXPECT_EQ(rectOf(next).y, 53);
    EXPECT_EQ(device->getAtlasCount(), 1);
}

TEST_F(Device, SidesUpTo1022AreAcceptedAndAFullAtlasGetsASuccessor)
{
    // With a border on both sides, 1022 + 2 = 1024 just fills the atlas. 1023 on either side is
    // one too many, and an empty side is refused as well.
    EXPECT_FALSE(texture(1023, 1));
    EXPECT_FALSE(texture(1, 1023));
    EXPECT_FALSE(texture(0, 4));
    auto wide = texture(1022, 1022);
    ASSERT_TRUE(wide);
    // This frame leaves no room in the first atlas, so the next texture opens a second one and
    // starts at (1, 1) again.
    EXPECT_EQ(rectOf(wide).x, 1);
    auto more = texture(10, 10);
    ASSERT_TRUE(more);
    EXPECT_EQ(device->getAtlasCount(), 2);
    EXPECT_EQ(rectOf(more).x, 1);
    EXPECT_EQ(rectOf(more).y, 1);

    // The textures keep their atlas alive between them: dropping the sole user of the first atlas
    // removes it and leaves the second one in place.
    wide.reset();
    EXPECT_EQ(device->getAtlasCount(), 1) << "an atlas goes with its last texture";
    more.reset();
    EXPECT_EQ(device->getAtlasCount(), 0);
}

TEST_F(Device, PixelsTakeTheEngineLayoutAndTheirEdgesFillTheBorder)
{
    // Half-transparent pure red in the kit's layout: red in the low byte.
    const uint32_t kitRed = 0x800000FFu;
    auto t = texture(2, 3, kitRed);
    ASSERT_TRUE(t);
    ImageData& atlas = *device->getAtlas(0);
    ASSERT_TRUE(atlas.lock(Lockable::LOCK_READ));
    // Rows are a pitch apart, counted in bytes, and a pixel takes four. The copy avoids reading a
    // 32-bit value through a byte pointer.
    auto pixel = [&](int x, int y)
    {
        uint32_t value;
        std::memcpy(&value, atlas.pixels() + y * atlas.getPitch() + 4 * x, 4);
        return value;
    };
    // The frame fills columns 1 to 2 and rows 1 to 3, so these two are its first and last pixels.
    // The borders lie in columns 0 and 3 and in rows 0 and 4, and repeat the nearest edge pixel.
    EXPECT_EQ(pixel(1, 1), 0x80FF0000u);
    EXPECT_EQ(pixel(2, 3), 0x80FF0000u);
    EXPECT_EQ(pixel(0, 2), 0x80FF0000u) << "left border";
    EXPECT_EQ(pixel(1, 4), 0x80FF0000u) << "bottom border";
    EXPECT_EQ(pixel(3, 2), 0x80FF0000u) << "right border";
    EXPECT_EQ(pixel(0, 0) >> 24, 0u) << "corners stay clear";
    // Pairs with the lock above; the pixels are not read after this.
    atlas.unlock();
}

TEST(ParticleDeviceBlend, KitStatesMapToEngineBlendModes)
{
    struct Case
    {
        int type, value, mode;
    };
    // Each entry is type, value and expected mode. A pair without a mode of its own gives 0: type
    // 4 maps value 1 but not 0 or 7, type 1 maps 0 and 1 but not 5, type 2 maps 0 but not 1, and
    // types 0 and 9 map nothing here.
    const Case cases[] = {{4, 1, 1}, {4, 0, 0}, {4, 7, 0}, {1, 1, 2}, {1, 0, 4},
                          {1, 5, 0}, {2, 0, 3}, {2, 1, 0}, {0, 0, 0}, {9, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParticleDevice::mapBlendState(c.type, c.value), c.mode) << c.type << "/" << c.value;
}

TEST_F(Device, BuffersAreRefusedForNoEntries)
{
    std::unique_ptr<pk::iKitVertexBuffer> vertices;
    std::unique_ptr<pk::iKitIndexBuffer> indices;
    // The return values run in opposite directions: creating a buffer gives 1 for success and 0
    // for a refusal, while write gives 0 for success.
    EXPECT_EQ(device->createVertexBuffer(vertices, 0, 28, 1, 0), 0);
    EXPECT_EQ(device->createIndexBuffer(indices, 0, 0), 0);
    ASSERT_EQ(device->createVertexBuffer(vertices, 8, 28, 1, 0), 1);
    ASSERT_EQ(device->createIndexBuffer(indices, 6, 0), 1);
    EXPECT_EQ(static_cast<ParticleIndexBuffer&>(*indices).getCount(), 6);
    const uint8_t bytes[28] = {};
    // Eight vertices of 28 bytes make 224. A write at 196 ends exactly there and passes; one byte
    // further it would end at 225.
    EXPECT_EQ(vertices->write(bytes, 7 * 28, 28), 0);
    EXPECT_NE(vertices->write(bytes, 7 * 28 + 1, 28), 0) << "a write past the block is refused";
}

// Adds a vertex buffer for two quads and an open frame on the main context, so that a test can
// call drawQuads at once and look at the batches it leaves.
class Drawing : public Device
{
protected:
    void SetUp() override
    {
        // Comes first because the buffer and the main context need the initialised renderer.
        Device::SetUp();
        ASSERT_EQ(device->createVertexBuffer(buffer, 8, 28, 1, 0), 1);
        g = setup.renderer->getMainContext();
        ASSERT_TRUE(g->beginFrame());
        device->setGraphics(g);
    }
    void TearDown() override
    {
        // The device lets go of the context before the frame is ended.
        device->setGraphics(nullptr);
        // GoogleTest runs TearDown even after a failed SetUp, so the context may still be null or
        // have no open frame.
        if (g && g->isInFrame())
            g->endFrame();
    }

    // One quad at (x, y) of side 10, its colour in the kit's layout.
    void writeQuad(int index, float x, float y, uint32_t color)
    {
        // Each corner is x, y, u, v, going round from the top left, in the order the index pattern
        // of drawQuads expects.
        const float corners[4][4] = {{0, 0, 0, 0}, {10, 0, 1, 0}, {10, 10, 1, 1}, {0, 10, 0, 1}};
        for (int k = 0; k < 4; ++k)
        {
            pk::KitVertex v{x + corners[k][0], y + corners[k][1], 0.0f, 0, color,
                            corners[k][2],     corners[k][3]};
            // The offset is in bytes: corner 2 of quad 1 is vertex 6, at 6 × 28 = 168.
            ASSERT_EQ(buffer->write(&v, uint32_t((index * 4 + k) * 28), 28), 0);
        }
    }

    // Batches share the renderer's one vertex buffer, so a vertex is found by counting from the
    // batch's first.
    const BufferVertex& vertex(const BatchEntry& batch, int i)
    {
        return setup.renderer->getVertexBuffer()->vertices()[batch.firstVertex + i];
    }

    std::unique_ptr<pk::iKitVertexBuffer> buffer;
    std::shared_ptr<Graphics> g;
};

TEST_F(Drawing, QuadsBecomeOneIndexedBatchInTheContextsSpace)
{
    auto t = texture(4, 4);
    device->setTexture(0, t.get());
    writeQuad(0, 5.0f, 6.0f, 0xFF0000FFu);
    writeQuad(1, 20.0f, 20.0f, 0x80FF0000u);
    g->pushTranslation(100.0f, 200.0f);
    // Batches are counted from here, so the test does not depend on what the frame already holds.
    const int before = g->getBatchCount();
    // The translation is applied while the quads are converted: (5, 6) is stored as (105, 206),
    // and popping the transform afterwards does not change the batch.
    ASSERT_EQ(device->drawQuads(buffer.get(), 0, 2, 0), 1);
    g->popTransform();
    ASSERT_EQ(g->getBatchCount(), before + 1);
    const BatchEntry& batch = g->getBatch(before);
    EXPECT_EQ(batch.vertexCount, 8);
    EXPECT_EQ(batch.indexCount, 12);
    EXPECT_EQ(batch.texture, device->getAtlas(0));
    EXPECT_EQ(vertex(batch, 0).x, 105.0f);
    EXPECT_EQ(vertex(batch, 0).y, 206.0f);
    EXPECT_EQ(vertex(batch, 0).color, 0xFFFF0000u) << "red and blue exchanged";
    EXPECT_EQ(vertex(batch, 4).color, 0x800000FFu);
    // u and v over the frame's part of the atlas: the 4 × 4 frame at (1, 1).
    EXPECT_FLOAT_EQ(vertex(batch, 0).u, 1.0f / 1024.0f);
    // The kit's 0 to 1 is mapped to the frame's part of the atlas: u = 1 becomes (1 + 4) / 1024.
    EXPECT_FLOAT_EQ(vertex(batch, 2).u, 5.0f / 1024.0f);
    EXPECT_FLOAT_EQ(vertex(batch, 2).v, 5.0f / 1024.0f);
    const uint16_t* indices = setup.renderer->getIndexBuffer()->indices() + batch.firstIndex;
    const uint16_t v = uint16_t(batch.firstVertex);
    // Two triangles for each quad: corners 0, 1, 2 and 0, 2, 3. The second quad adds 4, and the
    // indices count from the start of the shared buffer, not of the batch.
    const uint16_t expected[12] = {v,
                                   uint16_t(v + 1),
                                   uint16_t(v + 2),
                                   v,
                                   uint16_t(v + 2),
                                   uint16_t(v + 3),
                                   uint16_t(v + 4),
                                   uint16_t(v + 5),
                                   uint16_t(v + 6),
                                   uint16_t(v + 4),
                                   uint16_t(v + 6),
                                   uint16_t(v + 7)};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(indices[i], expected[i]) << i;
}

TEST_F(Drawing, TheDrawColourTintsAndAZeroAlphaDrawsNothing)
{
    // Passing null chooses to draw without a texture, which is not the same as having chosen
    // nothing: these quads are drawn.
    device->setTexture(0, nullptr);
    writeQuad(0, 0.0f, 0.0f, 0xFFFFFFFFu);
    g->pushColor(Color(0.5f, 1.0f, 0.25f, 1.0f));
    const int before = g->getBatchCount();
    ASSERT_EQ(device->drawQuads(buffer.get(), 0, 1, 0), 1);
    ASSERT_EQ(g->getBatchCount(), before + 1);
    const uint32_t packed = g->getDrawColor().packed;
    // Each channel is multiplied by the draw colour's byte and divided by 256, not 255. Full white
    // therefore comes out as 255 × 255 / 256 = 254, which is the 0xFE of the alpha below.
    const uint32_t r = (packed >> 16 & 0xFF) * 255 / 256, gr = (packed >> 8 & 0xFF) * 255 / 256,
                   b = (packed & 0xFF) * 255 / 256;
    EXPECT_EQ(vertex(g->getBatch(before), 0).color, 0xFE000000u | r << 16 | gr << 8 | b);
    EXPECT_FALSE(g->getBatch(before).texture);

    g->pushAlpha(0.0f);
    // An invisible quad still counts as success, so the batch count is what shows that nothing was
    // added.
    ASSERT_EQ(device->drawQuads(buffer.get(), 0, 1, 0), 1);
    EXPECT_EQ(g->getBatchCount(), before + 1) << "no vertices for an invisible colour";
}

TEST_F(Drawing, NothingIsDrawnBeforeATextureIsChosenOrBeyondTheBuffer)
{
    writeQuad(0, 0.0f, 0.0f, 0xFFFFFFFFu);
    const int before = g->getBatchCount();
    // drawQuads returns 1 here as well, although no texture was set; the unchanged batch count is
    // the real check.
    EXPECT_EQ(device->drawQuads(buffer.get(), 0, 1, 0), 1);
    EXPECT_EQ(g->getBatchCount(), before);
    // From here on a choice has been made, so the range and the count of zero are what keep the
    // next two calls from drawing.
    device->setTexture(0, nullptr);
    EXPECT_EQ(device->drawQuads(buffer.get(), 1, 2, 0), 1) << "quads 1 and 2 of a buffer of two";
    EXPECT_EQ(device->drawQuads(buffer.get(), 0, 0, 0), 1);
    EXPECT_EQ(g->getBatchCount(), before);
}

TEST_F(Drawing, BlendingFollowsColourModeTextureAndTheAlphaFlag)
{
    // Filled with opaque white by default, so none of the cases below owes its blending to a
    // translucent pixel.
    auto withAlpha = texture(2, 2);
    struct Case
    {
        int blendMode;
        bool texture;
        bool alphaFlag;
        float alpha;
        bool blends;
    };
    // In these cases modes 0 and 4 blend with a texture although the flag is off, and mode 0
    // without a texture does not blend even with it on. Modes 1 and 2 follow the flag. Mode 5
    // disregards it and blends once the draw alpha falls below 1.
    const Case cases[] = {
        {0, true, false, 1.0f, true}, {0, false, true, 1.0f, false}, {4, true, false, 1.0f, true},
        {5, true, true, 1.0f, false}, {1, true, true, 1.0f, true},   {1, true, false, 1.0f, false},
        {2, false, true, 1.0f, true}, {5, true, false, 0.5f, true},  {3, false, false, 1.0f, false},
    };
    writeQuad(0, 0.0f, 0.0f, 0xFFFFFFFFu);
    for (const Case& c : cases)
    {
        device->setTexture(0, c.texture ? withAlpha.get() : nullptr);
        g->setBlendMode(c.blendMode);
        // Set through the device but kept as a flag on the context, where drawQuads finds it.
        device->setRenderState(pk::kit::RENDER_ALPHA_BLEND, c.alphaFlag ? 1 : 0);
        EXPECT_EQ(g->hasFlag(ParticleDevice::ALPHA_BLEND_FLAG), c.alphaFlag);
        g->pushAlpha(c.alpha);
        ASSERT_EQ(device->drawQuads(buffer.get(), 0, 1, 0), 1);
        // Undoes pushAlpha; otherwise the 0.5 of one case would carry over into the next.
        g->popColor();
        const BatchEntry& batch = g->getBatch(g->getBatchCount() - 1);
        EXPECT_EQ(batch.blendEnabled, c.blends) << "mode " << c.blendMode << " texture " << c.texture;
        EXPECT_EQ(batch.blendMode, c.blendMode);
    }
}

TEST_F(Drawing, TheKitsBlendStateBecomesTheContextsBlendMode)
{
    // The device writes straight to the context given to setGraphics, so the new mode can be read
    // there before anything is drawn.
    device->setBlendState(pk::kit::BLEND_ADDITIVE, 1);
    EXPECT_EQ(g->getBlendMode(), GraphicsSettings::BlendAdditive);
    device->setBlendState(pk::kit::BLEND_MULTIPLY, 1);
    EXPECT_EQ(g->getBlendMode(), GraphicsSettings::BlendMultiply);
    auto t = texture(2, 2);
    device->setTexture(0, t.get());
    // The context gets the very frame the texture holds, with its place in the atlas, and setting
    // a null texture takes it away again.
    EXPECT_EQ(g->getImageFrame(), static_cast<ParticleImageData&>(*t).getFrame());
    device->setTexture(0, nullptr);
    EXPECT_FALSE(g->getImageFrame());
}

} // namespace
