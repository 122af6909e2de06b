// Device life: creation checks, loss and reset, render targets, presenting, buffers.
#include "tests/d3d9/D3d9TestSupport.h"

#include <functional>

using namespace d3d9test;

namespace
{

// Both are opaque; comparisons cover alpha as well as colour.
constexpr uint32_t Black = 0xFF000000;
constexpr uint32_t White = 0xFFFFFFFF;

// The default pool is required for a render target; a managed one is refused. While the returned
// texture is held, the device cannot be reset.
std::shared_ptr<Texture> renderTargetTexture(iDevice& device, uint32_t w, uint32_t h)
{
    std::shared_ptr<Texture> texture;
    EXPECT_EQ(Result::Ok,
              device.createTexture(w, h, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default, texture));
    return texture;
}

} // namespace

// The trip runs down and up: draw into the texture, copy it to system memory, change one pixel
// there, send it back and sample it into the back buffer.
TEST(Device, RenderTargetTextureIsDrawnIntoReadBackAndSampled)
{
    Rig rig(8, 8);
    std::shared_ptr<Surface> backBuffer;
    ASSERT_EQ(Result::Ok, rig.device->getRenderTarget(0, backBuffer));

    const std::shared_ptr<Texture> target = renderTargetTexture(*rig.device, 4, 4);
    std::shared_ptr<Surface> surface;
    ASSERT_EQ(Result::Ok, target->getSurfaceLevel(0, surface));
    std::shared_ptr<Surface> again;
    target->getSurfaceLevel(0, again);
    // Asking twice for the same level gives the same surface object.
    EXPECT_EQ(surface, again);

    // Render targets are the device's own: no locking, only copies.
    LockedRect locked;
    EXPECT_EQ(Result::InvalidCall, target->lockRect(0, locked, nullptr, 0));

    // Setting a target also resizes the viewport to it, from 8 to 4. The projection does not
    // follow and is set by hand below.
    ASSERT_EQ(Result::Ok, rig.device->setRenderTarget(0, surface));
    Viewport viewport;
    rig.device->getViewport(viewport);
    EXPECT_EQ(4u, viewport.width);
    rig.device->setTransform(TransformState::Projection, projection(4, 4));
    rig.untextured();
    // Alpha 0 here matters at the end: texels left at zero must blend away.
    ASSERT_EQ(Result::Ok, rig.device->clear(0, nullptr, clear::Target, 0x00000000, 1, 0));
    // Covers columns 0 and 1, so row[0] is red and row[3] keeps the cleared value.
    rig.quad(0, 0, 2, 4, 0xFFFF0000);

    std::shared_ptr<Surface> copy;
    ASSERT_EQ(Result::Ok,
              rig.device->createOffscreenPlainSurface(4, 4, Format::A8R8G8B8, Pool::SystemMem, copy));
    ASSERT_EQ(Result::Ok, rig.device->getRenderTargetData(*surface, *copy));
    ASSERT_EQ(Result::Ok, copy->lockRect(locked, nullptr, lock::ReadOnly));
    const uint32_t* row = static_cast<const uint32_t*>(locked.bits);
    EXPECT_EQ(0xFFFF0000u, row[0]);
    EXPECT_EQ(0x00000000u, row[3]);
    copy->unlockRect();

    // Write into the system copy and send it up again, as a render target does after a CPU write.
    ASSERT_EQ(Result::Ok, copy->lockRect(locked, nullptr, 0));
    // Index 3 is the pixel at x = 3 in the top row; the other pixels stay as they were read.
    static_cast<uint32_t*>(locked.bits)[3] = 0xFF00FF00;
    copy->unlockRect();
    ASSERT_EQ(Result::Ok, rig.device->updateSurface(*copy, nullptr, *surface, nullptr));

    // Draw the target's texture 1:1 into the back buffer.
    ASSERT_EQ(Result::Ok, rig.device->setRenderTarget(0, backBuffer));
    rig.device->setTransform(TransformState::Projection, projection(8, 8));
    rig.clear(Black);
    rig.textured(target);
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines pixels up
    // with texels. At x = 3, u = 3.5 / 4 = 0.875, the centre of the last texel, and linear
    // filtering returns it unmixed.
    rig.quad(-0.5f, -0.5f, 3.5f, 3.5f, White);
    EXPECT_EQ(0xFFFF0000u, rig.at(0, 0));
    EXPECT_EQ(0xFF00FF00u, rig.at(3, 0));
    // The texel is transparent here, so blending leaves the black below; (5, 5) lies outside the
    // quad.
    EXPECT_EQ(Black, rig.at(3, 1));
    EXPECT_EQ(Black, rig.at(5, 5));
}

TEST(Device, CopiesCheckPoolsSizesAndFormats)
{
    Rig rig(8, 8);
    std::shared_ptr<Surface> backBuffer;
    rig.device->getBackBuffer(0, 0, backBuffer);
    // Against the 8x8 A8R8G8B8 back buffer each of these is wrong in one respect, size, pool or
    // format, so each refused read-back has a single cause.
    std::shared_ptr<Surface> small, managedLike, wrongFormat;
    rig.device->createOffscreenPlainSurface(4, 4, Format::A8R8G8B8, Pool::SystemMem, small);
    rig.device->createOffscreenPlainSurface(8, 8, Format::A8R8G8B8, Pool::Default, managedLike);
    rig.device->createOffscreenPlainSurface(8, 8, Format::X8R8G8B8, Pool::SystemMem, wrongFormat);
    EXPECT_EQ(Result::InvalidCall, rig.device->getRenderTargetData(*backBuffer, *small));
    EXPECT_EQ(Result::InvalidCall, rig.device->getRenderTargetData(*backBuffer, *managedLike));
    EXPECT_EQ(Result::InvalidCall, rig.device->getRenderTargetData(*backBuffer, *wrongFormat));
    // A system-memory surface is no render target, so it cannot be the source.
    EXPECT_EQ(Result::InvalidCall, rig.device->getRenderTargetData(*small, *small));
    // The right edge of 9 lies one past the 8-pixel width.
    const Rect outside{2, 2, 9, 4};
    EXPECT_EQ(Result::InvalidCall, rig.device->colorFill(*backBuffer, &outside, Black));
    // Filling is done by the device, so a system-memory surface is refused.
    EXPECT_EQ(Result::InvalidCall, rig.device->colorFill(*small, nullptr, Black));
    // updateSurface goes the other way: its source must be in system memory.
    EXPECT_EQ(Result::InvalidCall, rig.device->updateSurface(*managedLike, nullptr, *backBuffer, nullptr));
    // 6 + 4 = 10 runs past the 8 pixels; the same copy to the origin, below, fits.
    const Point beyond{6, 6};
    EXPECT_EQ(Result::InvalidCall, rig.device->updateSurface(*small, nullptr, *backBuffer, &beyond));
    EXPECT_EQ(Result::Ok, rig.device->updateSurface(*small, nullptr, *backBuffer, nullptr));
}

TEST(Device, ColorFillPaintsLetterboxBarsOnTheBackBuffer)
{
    Rig rig(8, 4);
    rig.clear(White);
    std::shared_ptr<Surface> backBuffer;
    ASSERT_EQ(Result::Ok, rig.device->getBackBuffer(0, 0, backBuffer));
    // Right and bottom are exclusive: the first covers columns 0 and 1, the second 6 and 7.
    const Rect left{0, 0, 2, 4}, right{6, 0, 8, 4};
    ASSERT_EQ(Result::Ok, rig.device->colorFill(*backBuffer, &left, Black));
    ASSERT_EQ(Result::Ok, rig.device->colorFill(*backBuffer, &right, Black));
    // mask() marks what differs from white, so the bars show as '#' and the untouched middle as
    // '.'.
    EXPECT_EQ((std::vector<std::string>{"##....##", "##....##", "##....##", "##....##"}), rig.mask(White));
}

TEST(Device, PresentKeepsTheFrameInMemory)
{
    Rig rig(4, 4);
    rig.untextured();
    rig.clear(0xFF102030);
    // Covers the top-left 2x2 pixels, so of the 16 pixels index 0 is red and index 15 keeps the
    // clear colour.
    rig.quad(0, 0, 2, 2, 0xFFFF0000);
    ASSERT_EQ(Result::Ok, rig.device->present());
    // Drawing after the present does not change the presented frame.
    rig.clear(White);
    std::shared_ptr<Surface> front;
    ASSERT_EQ(Result::Ok,
              rig.device->createOffscreenPlainSurface(4, 4, Format::A8R8G8B8, Pool::SystemMem, front));
    // getFrontBufferData returns what was presented, not the back buffer that has since turned
    // white.
    ASSERT_EQ(Result::Ok, rig.device->getFrontBufferData(0, *front));
    LockedRect locked;
    front->lockRect(locked, nullptr, lock::ReadOnly);
    const uint32_t* pixels = static_cast<const uint32_t*>(locked.bits);
    EXPECT_EQ(0xFFFF0000u, pixels[0]);
    EXPECT_EQ(0xFF102030u, pixels[15]);
    front->unlockRect();
    EXPECT_EQ(1u, rig.device->stats().presents);
}

TEST(Device, DrawingNeedsAScene)
{
    Rig rig(4, 4);
    EXPECT_EQ(Result::InvalidCall, rig.device->endScene());
    ASSERT_EQ(Result::Ok, rig.device->beginScene());
    // Scenes do not nest, and presenting inside one is refused too.
    EXPECT_EQ(Result::InvalidCall, rig.device->beginScene());
    EXPECT_EQ(Result::InvalidCall, rig.device->present());
    ASSERT_EQ(Result::Ok, rig.device->endScene());
    // The bindings from the Rig are in place; the draw is refused because the scene has ended.
    EXPECT_EQ(Result::InvalidCall, rig.device->drawPrimitive(PrimitiveType::TriangleList, 0, 1));
}

// The device passes through three stages: lost, then restored but not reset, then working after a
// reset that no default-pool resource blocks.
TEST(Device, LostDeviceDrawsNothingAndResetsOnceReleased)
{
    Rig rig(4, 4);
    rig.untextured();
    rig.clear(Black);
    // Set to a non-default value, so that the check after the reset can tell.
    rig.device->setRenderState(RenderState::CullMode, cull::None);
    std::shared_ptr<Texture> target = renderTargetTexture(*rig.device, 4, 4);
    std::shared_ptr<Texture> managed;
    ASSERT_EQ(Result::Ok, rig.device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, managed));

    // Losing the device inside a scene still lets the scene end.
    ASSERT_EQ(Result::Ok, rig.device->beginScene());
    rig.device->simulateLoss();
    EXPECT_EQ(Result::Ok, rig.device->endScene());
    EXPECT_EQ(Result::DeviceLost, rig.device->testCooperativeLevel());
    // The helper also expects its buffer locks to succeed, so those go on working on a lost
    // device.
    EXPECT_EQ(Result::Ok, rig.quad(0, 0, 4, 4, White)); // accepted, not drawn
    EXPECT_EQ(Result::Ok, rig.device->clear(0, nullptr, clear::Target, White, 1, 0));
    // Presenting is where a render loop learns of the loss.
    EXPECT_EQ(Result::DeviceLost, rig.device->present());
    PresentParameters pp;
    pp.backBufferWidth = 6;
    pp.backBufferHeight = 2;
    pp.backBufferFormat = Format::A8R8G8B8;
    // Resetting is refused until the device has been restored.
    EXPECT_EQ(Result::DeviceLost, rig.device->reset(pp));

    // Restoring does not bring the device back by itself; it only lets a reset go ahead.
    rig.device->simulateRestore();
    EXPECT_EQ(Result::DeviceNotReset, rig.device->testCooperativeLevel());
    // Default-pool resources still held elsewhere block the reset: the buffers and the target.
    EXPECT_EQ(Result::InvalidCall, rig.device->reset(pp));
    rig.vertices.reset();
    rig.indices.reset();
    // The buffers are gone, but `target` still holds a default-pool texture.
    EXPECT_EQ(Result::InvalidCall, rig.device->reset(pp));
    target.reset();
    ASSERT_EQ(Result::Ok, rig.device->reset(pp));
    EXPECT_EQ(Result::Ok, rig.device->testCooperativeLevel());

    // Everything is back at its default, on a new back buffer of the new size.
    uint32_t value = 0;
    // The Rig had turned lighting off, so 1 shows the default is back.
    rig.device->getRenderState(RenderState::Lighting, value);
    EXPECT_EQ(1u, value);
    rig.device->getRenderState(RenderState::CullMode, value);
    EXPECT_EQ(cull::CounterClockwise, value);
    std::shared_ptr<Surface> backBuffer;
    rig.device->getRenderTarget(0, backBuffer);
    SurfaceDesc desc;
    backBuffer->getDesc(desc);
    EXPECT_EQ(6u, desc.width);
    EXPECT_EQ(2u, desc.height);
    backBuffer.reset();

    // The managed texture survived; new buffers make the device draw again.
    LockedRect locked;
    EXPECT_EQ(Result::Ok, managed->lockRect(0, locked, nullptr, 0));
    managed->unlockRect(0);
    // mask() must index the new 6x2 target; with the old width of 4 it would read the wrong
    // pixels.
    rig.m_width = 6;
    rig.m_height = 2;
    ASSERT_EQ(Result::Ok, rig.device->createVertexBuffer(4096 * 24, usage::Dynamic | usage::WriteOnly, 0,
                                                         Pool::Default, rig.vertices));
    ASSERT_EQ(Result::Ok, rig.device->createIndexBuffer(4096 * 2, usage::Dynamic | usage::WriteOnly,
                                                        Format::Index16, Pool::Default, rig.indices));
    // The reset dropped the bindings and states, so they are all set again.
    rig.bindRendererState(6, 2);
    rig.untextured();
    rig.clear(Black);
    ASSERT_EQ(Result::Ok, rig.quad(0, 0, 3, 2, White));
    EXPECT_EQ((std::vector<std::string>{"###...", "###..."}), rig.mask(Black));
    // reset() ran four times, but the three refused calls do not count.
    EXPECT_EQ(1u, rig.device->stats().resets);
}

TEST(Device, AResetToTheSameSizeStartsFromBlankColourAndDepth)
{
    struct Case
    {
        Format format;
        // An alpha format starts at zero; X8R8G8B8 has no alpha and reads back as opaque black.
        uint32_t blank;
    };
    for (const Case& c : {Case{Format::A8R8G8B8, 0x00000000u}, Case{Format::X8R8G8B8, Black}})
    {
        SCOPED_TRACE(int(c.format));
        Rig rig(4, 4, c.format, true);
        // Covers the whole 4x4 target at one chosen depth, which quad() cannot do because it fixes
        // z at 0.
        const auto square = [&](float z, uint32_t colour)
        {
            rig.untextured();
            // bindRendererState() turns blending on, so it is turned off on each call.
            rig.device->setRenderState(RenderState::AlphaBlendEnable, 0);
            return rig.draw(PrimitiveType::TriangleList, {{0, 0, z, colour, 0, 0},
                                                          {4, 0, z, colour, 0, 0},
                                                          {4, 4, z, colour, 0, 0},
                                                          {0, 0, z, colour, 0, 0},
                                                          {4, 4, z, colour, 0, 0},
                                                          {0, 4, z, colour, 0, 0}});
        };
        // The Rig's clear() leaves depth alone, so both are cleared here, depth to 1, the
        // farthest.
        ASSERT_EQ(Result::Ok, rig.device->clear(0, nullptr, clear::Target | clear::ZBuffer, Black, 1, 0));
        // Nearest depth everywhere: only a cleared depth buffer lets a farther square through.
        square(0.0f, White);
        // Both default-pool buffers must go, or the reset would be refused.
        rig.vertices.reset();
        rig.indices.reset();
        PresentParameters pp;
        // Size, format and depth match the ones before, so a reset that reused the old memory
        // would show here.
        pp.backBufferWidth = 4;
        pp.backBufferHeight = 4;
        pp.backBufferFormat = c.format;
        pp.enableAutoDepthStencil = true;
        pp.autoDepthStencilFormat = Format::D16;
        ASSERT_EQ(Result::Ok, rig.device->reset(pp));

        // Read before anything is cleared or drawn, so this is what the reset itself left.
        EXPECT_EQ(std::vector<uint32_t>(16, c.blank), rig.pixels());
        ASSERT_EQ(Result::Ok, rig.device->createVertexBuffer(4096 * 24, usage::Dynamic | usage::WriteOnly, 0,
                                                             Pool::Default, rig.vertices));
        ASSERT_EQ(Result::Ok, rig.device->createIndexBuffer(4096 * 2, usage::Dynamic | usage::WriteOnly,
                                                            Format::Index16, Pool::Default, rig.indices));
        rig.bindRendererState(4, 4);
        // Depth 0.7 passes against a cleared 1 but would fail against the 0 that the first square
        // wrote.
        square(0.7f, 0xFF00FF00);
        EXPECT_EQ(0xFF00FF00u, rig.at(2, 2));
    }
}

TEST(Device, HoldingTheBackBufferBlocksAReset)
{
    Rig rig(4, 4);
    rig.vertices.reset();
    rig.indices.reset();
    std::shared_ptr<Surface> backBuffer;
    // This reference alone keeps the reset from going ahead, as the two buffers are already
    // released.
    rig.device->getBackBuffer(0, 0, backBuffer);
    PresentParameters pp;
    pp.backBufferWidth = 4;
    pp.backBufferHeight = 4;
    EXPECT_EQ(Result::InvalidCall, rig.device->reset(pp));
    backBuffer.reset();
    // The very same parameters are accepted once the reference is gone.
    EXPECT_EQ(Result::Ok, rig.device->reset(pp));
}

TEST(Device, TextureCreationFollowsTheCapabilities)
{
    struct Case
    {
        const char* name;
        uint32_t textureCaps;
        uint32_t maxSide;
        uint32_t width, height;
        uint32_t use;
        Pool pool;
        Result expected;
    };
    // Sides are compared with the limit itself: 1025 is over 1024. 100 is no power of two but 128
    // and 32 are, and 128 by 32 still fails where a square is required.
    const Case cases[] = {
        {"plain", 0, 1024, 100, 30, 0, Pool::Managed, Result::Ok},
        {"too wide", 0, 1024, 1025, 10, 0, Pool::Managed, Result::InvalidCall},
        {"limit 512", 0, 512, 1024, 1024, 0, Pool::Managed, Result::InvalidCall},
        {"powers of two required", textureCaps::Pow2, 1024, 100, 32, 0, Pool::Managed, Result::InvalidCall},
        {"powers of two given", textureCaps::Pow2, 1024, 128, 32, 0, Pool::Managed, Result::Ok},
        {"square required", textureCaps::SquareOnly, 1024, 128, 32, 0, Pool::Managed, Result::InvalidCall},
        {"managed render target", 0, 1024, 64, 64, usage::RenderTarget, Pool::Managed, Result::InvalidCall},
        {"render target", 0, 1024, 64, 64, usage::RenderTarget, Pool::Default, Result::Ok},
        {"dynamic managed", 0, 1024, 64, 64, usage::Dynamic, Pool::Managed, Result::InvalidCall},
    };
    for (const Case& c : cases)
    {
        // Capabilities are part of the system description, so each case gets a system and a device
        // of its own.
        SystemDesc system = oneAdapter(c.maxSide);
        system.adapters[0].caps.textureCaps = c.textureCaps;
        auto d3d = createSimulatedDirect3D(system);
        PresentParameters pp;
        pp.backBufferWidth = pp.backBufferHeight = 4;
        std::shared_ptr<iDevice> device;
        ASSERT_EQ(Result::Ok, d3d->createDevice(0, DeviceType::Hal, nullptr, create::SoftwareVertexProcessing,
                                                pp, device));
        std::shared_ptr<Texture> texture;
        EXPECT_EQ(c.expected,
                  device->createTexture(c.width, c.height, 1, c.use, Format::A8R8G8B8, c.pool, texture))
            << c.name;
        // The pointer is filled exactly when the call succeeds.
        EXPECT_EQ(c.expected == Result::Ok, texture != nullptr) << c.name;
    }
}

TEST(Device, VideoMemoryRunsOut)
{
    SystemDesc system = oneAdapter();
    // Exactly three 64x64 textures of 16384 bytes, 49152 in all. Nothing is left for the back
    // buffer, so the test also relies on that not being counted.
    system.adapters[0].videoMemory = 3 * 64 * 64 * 4;
    auto d3d = createSimulatedDirect3D(system);
    PresentParameters pp;
    pp.backBufferWidth = pp.backBufferHeight = 4;
    std::shared_ptr<iDevice> device;
    ASSERT_EQ(Result::Ok,
              d3d->createDevice(0, DeviceType::Hal, nullptr, create::SoftwareVertexProcessing, pp, device));
    std::vector<std::shared_ptr<Texture>> held(3);
    for (auto& t : held)
    {
        ASSERT_EQ(Result::Ok,
                  device->createTexture(64, 64, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default, t));
    }
    std::shared_ptr<Texture> one_more;
    EXPECT_EQ(Result::OutOfVideoMemory, device->createTexture(64, 64, 1, usage::RenderTarget,
                                                              Format::A8R8G8B8, Pool::Default, one_more));
    // Dropping the last reference gives the memory back at once.
    held.pop_back();
    EXPECT_EQ(Result::Ok, device->createTexture(64, 64, 1, usage::RenderTarget, Format::A8R8G8B8,
                                                Pool::Default, one_more));
}

// Every kind of resource in the default pool draws on one video-memory budget; other pools do not.
TEST(Device, DefaultPoolResourcesShareTheVideoMemory)
{
    constexpr uint32_t Side = 64;
    // 16384 bytes, the size each kind of resource below takes up, so the same budget fits them
    // all.
    constexpr uint32_t Bytes = Side * Side * 4;
    using Create = std::function<Result(iDevice&, Pool, std::shared_ptr<void>&)>;
    struct Case
    {
        const char* name;
        // shared_ptr<void> lets one table hold every kind, while still destroying the real type on
        // release.
        Create create;
    };
    const Case cases[] = {
        {"texture",
         [](iDevice& d, Pool pool, std::shared_ptr<void>& out)
         {
             std::shared_ptr<Texture> made;
             const Result r = d.createTexture(Side, Side, 1, 0, Format::A8R8G8B8, pool, made);
             // On a refusal `made` is null, and so `out` is too.
             out = made;
             return r;
         }},
        {"vertex buffer",
         [](iDevice& d, Pool pool, std::shared_ptr<void>& out)
         {
             std::shared_ptr<VertexBuffer> made;
             const Result r = d.createVertexBuffer(Bytes, 0, 0, pool, made);
             out = made;
             return r;
         }},
        {"index buffer",
         [](iDevice& d, Pool pool, std::shared_ptr<void>& out)
         {
             std::shared_ptr<IndexBuffer> made;
             const Result r = d.createIndexBuffer(Bytes, 0, Format::Index16, pool, made);
             out = made;
             return r;
         }},
        {"plain surface",
         [](iDevice& d, Pool pool, std::shared_ptr<void>& out)
         {
             std::shared_ptr<Surface> made;
             const Result r = d.createOffscreenPlainSurface(Side, Side, Format::A8R8G8B8, pool, made);
             out = made;
             return r;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SystemDesc system = oneAdapter();
        // Room for two resources, so the third is the first to be refused.
        system.adapters[0].videoMemory = 2 * Bytes;
        auto d3d = createSimulatedDirect3D(system);
        PresentParameters pp;
        pp.backBufferWidth = pp.backBufferHeight = 4;
        std::shared_ptr<iDevice> device;
        ASSERT_EQ(Result::Ok, d3d->createDevice(0, DeviceType::Hal, nullptr, create::SoftwareVertexProcessing,
                                                pp, device));

        std::shared_ptr<void> first, second, refused, inSystemMemory;
        ASSERT_EQ(Result::Ok, c.create(*device, Pool::Default, first));
        ASSERT_EQ(Result::Ok, c.create(*device, Pool::Default, second));
        EXPECT_EQ(Result::OutOfVideoMemory, c.create(*device, Pool::Default, refused));
        EXPECT_EQ(nullptr, refused);
        // The budget is shared with the other kinds.
        std::shared_ptr<Texture> texture;
        EXPECT_EQ(Result::OutOfVideoMemory,
                  device->createTexture(Side, Side, 1, 0, Format::A8R8G8B8, Pool::Default, texture));
        // Succeeds while the budget is full, because system memory is not charged to it.
        EXPECT_EQ(Result::Ok, c.create(*device, Pool::SystemMem, inSystemMemory));

        // Frees 16384 bytes, so the creation refused before now fits.
        second.reset();
        EXPECT_EQ(Result::Ok, c.create(*device, Pool::Default, refused));
        EXPECT_NE(nullptr, refused);
    }
}

TEST(Device, CreationChecksTheAdapterAndParameters)
{
    SystemDesc system = oneAdapter();
    // Copied before adapter 0 is changed, so adapter 1 lacks only the hardware device and adapter
    // 0 only the hardware transform.
    system.adapters.push_back(system.adapters[0]);
    system.adapters[1].hardwareDevice = false;
    system.adapters[0].caps.devCaps = 0; // no hardware transform
    auto d3d = createSimulatedDirect3D(system);
    ASSERT_EQ(2u, d3d->getAdapterCount());
    Caps caps;
    // A known adapter without a hardware device is NotAvailable; an index past the last one is
    // InvalidCall.
    EXPECT_EQ(Result::NotAvailable, d3d->getDeviceCaps(1, DeviceType::Hal, caps));
    EXPECT_EQ(Result::InvalidCall, d3d->getDeviceCaps(2, DeviceType::Hal, caps));
    // Modes are counted by format: both listed ones are X8R8G8B8 and none is R5G6B5.
    EXPECT_EQ(2u, d3d->getAdapterModeCount(0, Format::X8R8G8B8));
    EXPECT_EQ(0u, d3d->getAdapterModeCount(0, Format::R5G6B5));
    DisplayMode mode;
    ASSERT_EQ(Result::Ok, d3d->enumAdapterModes(0, Format::X8R8G8B8, 0, mode));
    EXPECT_EQ(800u, mode.width);
    // There are two modes, so the valid indices are 0 and 1.
    EXPECT_EQ(Result::InvalidCall, d3d->enumAdapterModes(0, Format::X8R8G8B8, 2, mode));
    EXPECT_EQ(2, d3d->getAdapterMonitor(1));

    PresentParameters pp;
    pp.backBufferWidth = pp.backBufferHeight = 4;
    std::shared_ptr<iDevice> device;
    // Adapter 0 has no hardware transform, so hardware vertex processing is refused and the later
    // calls ask for software.
    EXPECT_EQ(Result::InvalidCall,
              d3d->createDevice(0, DeviceType::Hal, nullptr, create::HardwareVertexProcessing, pp, device));
    EXPECT_EQ(Result::NotAvailable,
              d3d->createDevice(1, DeviceType::Hal, nullptr, create::SoftwareVertexProcessing, pp, device));
    EXPECT_EQ(Result::NotAvailable,
              d3d->createDevice(0, DeviceType::Ref, nullptr, create::SoftwareVertexProcessing, pp, device));
    // A window-less device stands on the desktop; full screen needs a window and a listed mode.
    PresentParameters sizeless;
    // createDevice writes the size it chose back into the parameters: here the current mode,
    // 1024x768.
    EXPECT_EQ(Result::Ok, d3d->createDevice(0, DeviceType::Hal, nullptr, create::SoftwareVertexProcessing,
                                            sizeless, device));
    EXPECT_EQ(1024u, sizeless.backBufferWidth);
    EXPECT_EQ(768u, sizeless.backBufferHeight);
    // 800x600 is a listed mode, so the missing window is what refuses this one.
    PresentParameters fullScreen = pp;
    fullScreen.windowed = false;
    fullScreen.backBufferWidth = 800;
    fullScreen.backBufferHeight = 600;
    fullScreen.backBufferFormat = Format::X8R8G8B8;
    EXPECT_EQ(Result::InvalidCall, d3d->createDevice(0, DeviceType::Hal, nullptr,
                                                     create::SoftwareVertexProcessing, fullScreen, device));
    ASSERT_EQ(Result::Ok,
              d3d->createDevice(0, DeviceType::Hal, nullptr,
                                create::SoftwareVertexProcessing | create::Multithreaded, pp, device));
    EXPECT_EQ(Format::X8R8G8B8, pp.backBufferFormat); // filled in from the display
}

TEST(Device, BufferLocksDiscardAndRefuseMisuse)
{
    Rig rig(4, 4);
    void* data = nullptr;
    ASSERT_EQ(Result::Ok, rig.vertices->lock(0, 0, &data, lock::Discard));
    // 48 bytes are two vertices; the second one is read back further down.
    std::memset(data, 0x11, 48);
    EXPECT_EQ(Result::InvalidCall, rig.vertices->lock(0, 0, &data, 0)); // already locked
    ASSERT_EQ(Result::Ok, rig.vertices->unlock());
    EXPECT_EQ(Result::InvalidCall, rig.vertices->unlock());

    // No-overwrite keeps what was written; discard starts over with fresh memory.
    ASSERT_EQ(Result::Ok, rig.vertices->lock(24, 24, &data, lock::NoOverwrite));
    EXPECT_EQ(0x11, static_cast<uint8_t*>(data)[0]);
    rig.vertices->unlock();
    ASSERT_EQ(Result::Ok, rig.vertices->lock(0, 0, &data, lock::Discard));
    // Discarding hands out other content than the 0x11 written before, so code that counts on old
    // data after a discard shows up.
    EXPECT_EQ(0xCD, static_cast<uint8_t*>(data)[0]);
    rig.vertices->unlock();

    // A range past the end, and discarding a static buffer, are refused.
    EXPECT_EQ(Result::InvalidCall, rig.vertices->lock(4096 * 24 - 8, 16, &data, 0));
    std::shared_ptr<VertexBuffer> fixed;
    // Made without the dynamic flag, which discarding needs; a plain lock works.
    ASSERT_EQ(Result::Ok, rig.device->createVertexBuffer(96, 0, 0, Pool::Managed, fixed));
    EXPECT_EQ(Result::InvalidCall, fixed->lock(0, 0, &data, lock::Discard));
    EXPECT_EQ(Result::Ok, fixed->lock(0, 0, &data, 0));
    fixed->unlock();

    // Drawing from a locked buffer is refused.
    rig.vertices->lock(0, 0, &data, lock::NoOverwrite);
    // A scene is opened first, so that the lock and not a missing scene is what refuses the draw.
    rig.device->beginScene();
    EXPECT_EQ(Result::InvalidCall, rig.device->drawPrimitive(PrimitiveType::TriangleList, 0, 1));
    rig.device->endScene();
    rig.vertices->unlock();
}

TEST(Device, IndexedDrawsCheckEveryIndex)
{
    Rig rig(4, 4);
    rig.untextured();
    rig.clear(Black);
    const std::vector<Vertex> quad = {
        {0, 0, 0, White, 0, 0}, {4, 0, 0, White, 0, 0}, {4, 4, 0, White, 0, 0}, {0, 4, 0, White, 0, 0}};
    // Index 7 is outside the four vertices the call names: nothing is drawn.
    EXPECT_EQ(Result::InvalidCall, rig.draw(PrimitiveType::TriangleList, quad, {0, 1, 2, 0, 2, 7}));
    // The call is refused as a whole, so even the valid triangle 0, 1, 2 leaves no pixel.
    EXPECT_EQ(Black, rig.at(1, 1));
    // More indices than the buffer holds.
    rig.device->beginScene();
    EXPECT_EQ(Result::InvalidCall,
              rig.device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 4090, 2));
    EXPECT_EQ(Result::InvalidCall,
              rig.device->drawIndexedPrimitive(PrimitiveType::TriangleList, -1, 0, 4, 0, 2));
    rig.device->endScene();
    // The earlier refusals leave nothing behind; with index 3 in place of 7 the same vertices
    // draw.
    EXPECT_EQ(Result::Ok, rig.draw(PrimitiveType::TriangleList, quad, {0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(White, rig.at(1, 1));
}

TEST(Device, StateCallsAreCountedAndValidated)
{
    Rig rig(4, 4);
    // A copy of the counters, because building the Rig has already made state calls; only the
    // difference is compared.
    const DeviceStats before = rig.device->stats();
    rig.device->setRenderState(RenderState::SrcBlend, blend::One);
    rig.device->setTextureStageState(0, TextureStageState::ColorOp, textureop::Modulate);
    EXPECT_EQ(before.renderStateCalls + 1, rig.device->stats().renderStateCalls);
    EXPECT_EQ(before.textureStageStateCalls + 1, rig.device->stats().textureStageStateCalls);
    EXPECT_EQ(Result::InvalidCall, rig.device->setRenderState(static_cast<RenderState>(300), 1));
    // Stages run from 0 to 7.
    EXPECT_EQ(Result::InvalidCall, rig.device->setTextureStageState(8, TextureStageState::ColorOp, 1));
    // The device accepts only null here: the Rig's address merely serves as some non-null pointer.
    // Null selects the fixed pipeline.
    EXPECT_EQ(Result::InvalidCall, rig.device->setVertexShader(&rig));
    EXPECT_EQ(Result::Ok, rig.device->setVertexShader(nullptr));
    std::shared_ptr<Texture> system;
    rig.device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::SystemMem, system);
    // A system-memory texture is for copying from and cannot be bound for drawing.
    EXPECT_EQ(Result::InvalidCall, rig.device->setTexture(0, system));

    // Starts at 1 so that reading 0 shows the call wrote the value.
    uint32_t separate = 1;
    rig.device->getRenderState(RenderState::SeparateAlphaBlendEnable, separate);
    EXPECT_EQ(0u, separate);
    uint32_t op = 0;
    rig.device->getRenderState(RenderState::BlendOpAlpha, op);
    EXPECT_EQ(blendop::Add, op);
}

TEST(Device, DeclarationsAreParsedAndMalformedOnesRefused)
{
    Rig rig(4, 4);
    std::vector<VertexElement> elements;
    ASSERT_EQ(Result::Ok, rig.declaration->getDeclaration(elements));
    // Three elements and the end marker.
    EXPECT_EQ(4u, elements.size());
    // The last element starts at 16 and is 8 bytes long, which makes 24.
    EXPECT_EQ(24u, rig.declaration->layout().size);
    // A declaration must name a position; this one has only a colour.
    const VertexElement noPosition[] = {{0, 0, declType::Color, 0, declUsage::Color, 0}, declarationEnd()};
    std::shared_ptr<VertexDeclaration> declaration;
    EXPECT_EQ(Result::InvalidCall, rig.device->createVertexDeclaration(noPosition, declaration));
    EXPECT_EQ(Result::InvalidCall, rig.device->createVertexDeclaration(nullptr, declaration));
    // A stride smaller than the declared vertex is refused at draw time.
    rig.device->setStreamSource(0, rig.vertices, 0, 20);
    rig.device->beginScene();
    EXPECT_EQ(Result::InvalidCall, rig.device->drawPrimitive(PrimitiveType::TriangleList, 0, 1));
    rig.device->endScene();
}

TEST(Device, ANewLockableTextureReadsBlankUnlessLockedWholeToBeOverwritten)
{
    constexpr uint32_t Written = 0x80402010;
    // How the texture is first locked: the part written, and whether the lock discards.
    struct Case
    {
        const char* name;
        bool partial;
        uint32_t flags;
    };
    // Discarding may skip the blanking only when the whole level is locked; with a part locked,
    // the pixels around it must still read 0.
    const Case cases[] = {
        {"whole, discarding", false, lock::Discard},
        {"whole, keeping", false, 0},
        {"part, discarding", true, lock::Discard},
    };
    for (const Case& c : cases)
    {
        // A new texture per case, since it is the first lock that counts.
        Rig rig(4, 4);
        std::shared_ptr<Texture> texture;
        ASSERT_EQ(Result::Ok,
                  rig.device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture));
        const Rect part{1, 1, 3, 3};
        LockedRect locked;
        ASSERT_EQ(Result::Ok, texture->lockRect(0, locked, c.partial ? &part : nullptr, c.flags)) << c.name;
        // `bits` points at the first pixel of the locked part, so both loops start from 0 and run
        // 2 or 4 long.
        const int side = c.partial ? 2 : 4;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] =
                    Written;
        ASSERT_EQ(Result::Ok, texture->unlockRect(0));

        ASSERT_EQ(Result::Ok, texture->lockRect(0, locked, nullptr, lock::ReadOnly));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // For the part, x and y of 1 and 2 were written; (3, 1) for example must read 0.
                const bool inside = !c.partial || (x >= 1 && x < 3 && y >= 1 && y < 3);
                EXPECT_EQ(reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                            y * locked.pitch)[x],
                          inside ? Written : 0u)
                    << c.name << " at " << x << "," << y;
            }
        texture->unlockRect(0);
    }

    // First read by a copy, never locked: blank as well.
    Rig rig(4, 4);
    std::shared_ptr<Texture> source;
    ASSERT_EQ(Result::Ok, rig.device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::SystemMem, source));
    const std::shared_ptr<Texture> target = renderTargetTexture(*rig.device, 4, 4);
    std::shared_ptr<Surface> targetSurface;
    ASSERT_EQ(Result::Ok, target->getSurfaceLevel(0, targetSurface));
    // White beforehand, so zeros afterwards can only have come from the copy.
    ASSERT_EQ(Result::Ok, rig.device->colorFill(*targetSurface, nullptr, White));
    ASSERT_EQ(Result::Ok, rig.device->updateTexture(*source, *target));
    std::shared_ptr<Surface> readBack;
    ASSERT_EQ(Result::Ok,
              rig.device->createOffscreenPlainSurface(4, 4, Format::A8R8G8B8, Pool::SystemMem, readBack));
    ASSERT_EQ(Result::Ok, rig.device->getRenderTargetData(*targetSurface, *readBack));
    LockedRect locked;
    ASSERT_EQ(Result::Ok, readBack->lockRect(locked, nullptr, lock::ReadOnly));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(
                reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x],
                0u)
                << x << "," << y;
    readBack->unlockRect();
}

// A texture made from pixels keeps those very pixels (a picture becomes a texture without a copy);
// a request the device refuses leaves the caller's pixels as they were.
TEST(Device, ATextureMadeFromPixelsTakesThemOverOrLeavesThemAlone)
{
    Rig rig(4, 4);
    PixelVector pixels(12);
    // Every pixel gets its own value, from 0xFF000000 to 0xFF00000B, so a misplaced one is
    // noticed.
    for (size_t n = 0; n < pixels.size(); ++n)
        pixels[n] = 0xFF000000u | uint32_t(n);
    // Remembered to tell a takeover from a copy: equal content at another address would be a copy.
    const uint32_t* memory = pixels.data();

    struct Refused
    {
        const char* name;
        uint32_t width, height;
        Pool pool;
    };
    // 12 pixels match 4x3, not 4x4. All three rows use the same vector, so a refusal that emptied
    // it would break the next.
    const Refused refused[] = {
        {"a count that does not match", 4, 4, Pool::Managed},
        {"the default pool, which cannot be locked", 4, 3, Pool::Default},
        {"no width", 0, 3, Pool::Managed},
    };
    for (const Refused& r : refused)
    {
        std::shared_ptr<Texture> texture;
        EXPECT_EQ(Result::InvalidCall, rig.device->createTextureFromPixels(
                                           r.width, r.height, Format::A8R8G8B8, r.pool, pixels, texture))
            << r.name;
        EXPECT_EQ(texture, nullptr) << r.name;
        ASSERT_EQ(pixels.size(), 12u) << r.name;
        EXPECT_EQ(pixels.data(), memory) << r.name;
    }

    std::shared_ptr<Texture> texture;
    ASSERT_EQ(Result::Ok,
              rig.device->createTextureFromPixels(4, 3, Format::A8R8G8B8, Pool::Managed, pixels, texture));
    ASSERT_NE(texture, nullptr);
    // The device took the vector's memory and left it empty.
    EXPECT_TRUE(pixels.empty());
    LockedRect locked;
    ASSERT_EQ(Result::Ok, texture->lockRect(0, locked, nullptr, lock::ReadOnly));
    // The lock returns the very address the caller had filled.
    EXPECT_EQ(locked.bits, static_cast<const void*>(memory));
    // Pixels were numbered row by row, so at x = 1, y = 2 the value ends in 2 * 4 + 1 = 9.
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(
                reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x],
                0xFF000000u | (y * 4 + x))
                << x << "," << y;
    texture->unlockRect(0);
}
