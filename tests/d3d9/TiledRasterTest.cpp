// The deferred, tiled, threaded and SIMD paths against the plain reference: random scenes drawn
// through both must give the same bytes.
#include "D3d9TestSupport.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <random>
#include <thread>

namespace
{

using namespace d3d9test;

// Random but repeatable draw calls go to two simulated devices at once, one set to the plain
// reference rasteriser and one to the settings under test, and the resulting pixels are compared
// word for word. A test builds two scenes, hands pointers to both to a player, and the player
// repeats each call with identical arguments on both devices. Afterwards the presented frame and
// the current render target are copied into system memory and compared. A separate test checks
// that writing to the back buffer right after presenting leaves the presented frame unchanged.
constexpr uint32_t Width = 157;
// Neither size divides evenly by the tile heights used below: 121 rows leave 25 over at height 32,
// 9 at 16, 2 at 7 and 1 at 8. A width of 157 likewise leaves 5 pixels over after groups of eight,
// so leftover rows and pixels get drawn too.
constexpr uint32_t Height = 121;

using testsupport::operator<<;

// One set of raster settings to hold against the reference. The name becomes part of the test's
// name, so it must be unique among the modes and use only letters, digits and underscores.
struct Mode
{
    const char* name;
    unsigned threads;
    int tileHeight;
    bool avx2;
};

// A device on its own simulated adapter, rasterising the way `settings` ask.
struct Scene
{
    // The raster settings must be in the system description before the Direct3D object is created
    // from it. The depth format matters only when depth is true.
    Scene(const RasterSettings& settings, Format format, bool depth, uint32_t flags = 0)
    {
        SystemDesc system = oneAdapter();
        system.adapters[0].raster = settings;
        d3d = createSimulatedDirect3D(system);
        PresentParameters pp;
        pp.backBufferWidth = Width;
        pp.backBufferHeight = Height;
        pp.backBufferFormat = format;
        pp.enableAutoDepthStencil = depth;
        pp.autoDepthStencilFormat = Format::D16;
        pp.flags = flags;
        EXPECT_EQ(Result::Ok, d3d->createDevice(0, DeviceType::Hal, nullptr, create::HardwareVertexProcessing,
                                                pp, device));
        device->createVertexDeclaration(rendererDeclaration(), declaration);
        device->setVertexDeclaration(declaration);
        // With lighting on, the fixed pipeline would work out colours from lights and materials
        // rather than take the vertex colour that the random draws vary.
        device->setRenderState(RenderState::Lighting, 0);
        device->setTransform(TransformState::Projection, projection(float(Width), float(Height)));
    }

    // Copies the render target into a system memory surface, then packs its rows without gaps. The
    // copy takes its size and format from the target, as getRenderTargetData needs them to match.
    std::vector<uint32_t> pixels()
    {
        std::shared_ptr<Surface> target;
        device->getRenderTarget(0, target);
        SurfaceDesc desc;
        target->getDesc(desc);
        std::shared_ptr<Surface> copy;
        device->createOffscreenPlainSurface(desc.width, desc.height, desc.format, Pool::SystemMem, copy);
        EXPECT_EQ(Result::Ok, device->getRenderTargetData(*target, *copy));
        LockedRect locked;
        copy->lockRect(locked, nullptr, 0);
        std::vector<uint32_t> out(size_t(desc.width) * desc.height);
        for (uint32_t y = 0; y < desc.height; ++y)
        {
            // The pitch may be larger than the 628 bytes that 157 pixels take, so rows are copied
            // one by one. Four bytes per pixel fits both target formats used here.
            std::memcpy(out.data() + y * desc.width, static_cast<uint8_t*>(locked.bits) + y * locked.pitch,
                        desc.width * 4);
        }
        copy->unlockRect();
        return out;
    }

    // What the last present showed.
    std::vector<uint32_t> front()
    {
        std::shared_ptr<Surface> copy;
        // Front buffer data is delivered as A8R8G8B8 whatever the back buffer's format, so this
        // surface doesn't follow the format the scene was made with.
        device->createOffscreenPlainSurface(Width, Height, Format::A8R8G8B8, Pool::SystemMem, copy);
        EXPECT_EQ(Result::Ok, device->getFrontBufferData(0, *copy));
        LockedRect locked;
        copy->lockRect(locked, nullptr, 0);
        std::vector<uint32_t> out(size_t(Width) * Height);
        for (uint32_t y = 0; y < Height; ++y)
        {
            std::memcpy(out.data() + y * Width, static_cast<uint8_t*>(locked.bits) + y * locked.pitch,
                        Width * 4);
        }
        copy->unlockRect();
        return out;
    }

    // Members are destroyed in reverse order, so the scene lets go of the declaration and the
    // device before the Direct3D object that made them. Keep this order.
    std::unique_ptr<iDirect3D> d3d;
    std::shared_ptr<iDevice> device;
    std::shared_ptr<VertexDeclaration> declaration;
};

// Plays one random scene into every device given, call for call.
class ScenePlayer
{
public:
    // The scenes are borrowed and must outlive the player. The depth flag has to agree with how
    // they were made, since it decides whether depth clears and depth states are sent.
    ScenePlayer(uint32_t seed, std::vector<Scene*> scenes, bool depth)
        : m_random(seed), m_scenes(std::move(scenes)), m_depth(depth)
    {
    }

    // Textures come first because randomState() and the rewrite below choose among them. Over 300
    // draws, expect about nine texture rewrites, six extra clears and six presents.
    void play(int draws)
    {
        makeTextures();
        const uint32_t background = pick({0xFF203040u, 0x80102030u});
        // Asking to clear a depth buffer that doesn't exist makes the call fail, hence the flag
        // only with depth.
        each([&](iDevice& d)
             { d.clear(0, nullptr, clear::Target | (m_depth ? clear::ZBuffer : 0u), background, 1.0f, 0); });
        for (int i = 0; i < draws; ++i)
        {
            randomState();
            randomDraw();
            if (chance(0.03))
            {
                // A texture changed between draws: recorded draws must see the old pixels.
                rewriteTexture(m_textures[size_t(below(int(m_textures.size())))]);
            }
            if (chance(0.02))
            {
                randomClear();
            }
            if (chance(0.02))
            {
                // Presented while the next draws come in.
                each([](iDevice& d) { EXPECT_EQ(Result::Ok, d.present()); });
            }
        }
    }

private:
    // The function runs once per scene, so random values must be drawn before it is called and
    // captured. Drawing one inside would give each device a different value, and the comparison
    // would fail for no fault of the rasteriser.
    template <typename F> void each(F f)
    {
        for (Scene* s : m_scenes)
        {
            f(*s->device);
        }
    }

    uint32_t next() { return uint32_t(m_random()); }
    // Gives 0 to n - 1; n must be above zero.
    int below(int n) { return int(next() % uint32_t(n)); }
    // The generator's sequence is fixed by the C++ standard but the distributions' results are
    // not, so a seed names the same scene only with the same standard library.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
    float between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_random); }
    // Every entry is evaluated before one is chosen, so an entry that calls next() uses up a
    // random number even when not picked. Repeating an entry raises its odds.
    template <typename T> T pick(std::initializer_list<T> list)
    {
        return list.begin()[below(int(list.size()))];
    }

    // Mixes the alpha cases that blending may treat specially: fully opaque, fully transparent,
    // about half, and arbitrary.
    uint32_t colour()
    {
        const uint32_t c = next();
        return pick<uint32_t>({0xFFFFFFFFu, c, c | 0xFF000000u, c & 0x00FFFFFFu, 0x80FFFFFFu});
    }

    void makeTextures()
    {
        // Includes sizes that are not powers of two and a single texel, where wrapping and
        // filtering have the least room.
        const std::pair<uint32_t, uint32_t> sizes[] = {{32, 32}, {13, 7}, {1, 1}, {8, 16}, {64, 3}};
        for (auto [w, h] : sizes)
        {
            const Format format = chance(0.3) ? Format::X8R8G8B8 : Format::A8R8G8B8;
            std::vector<std::shared_ptr<Texture>> copies;
            // Copies are stored in the order of m_scenes; randomState() relies on copy i belonging
            // to scene i.
            for (Scene* s : m_scenes)
            {
                std::shared_ptr<Texture> t;
                EXPECT_EQ(Result::Ok, s->device->createTexture(w, h, 1, 0, format, Pool::Managed, t));
                copies.push_back(t);
            }
            m_textures.push_back(copies);
            rewriteTexture(copies);
        }
    }

    // The pixels are made once and then copied into each device's texture, so all copies stay
    // equal. The list must not be empty, as the size is read from its first entry.
    void rewriteTexture(const std::vector<std::shared_ptr<Texture>>& copies)
    {
        SurfaceDesc desc;
        copies[0]->getLevelDesc(0, desc);
        std::vector<uint32_t> pixels(size_t(desc.width) * desc.height);
        const bool smooth = chance(0.5);
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            // The stepped pattern gives alpha 0, 37, 74 and so on, wrapping at 256: texel 7 gets
            // 259 - 256 = 3. The other choice favours the extremes 0 and 255.
            const uint32_t alpha =
                smooth ? uint32_t(i * 37 % 256) : pick<uint32_t>({0u, 255u, next() & 0xFF});
            pixels[i] = (alpha << 24) | (next() & 0xFFFFFF);
        }
        for (const auto& t : copies)
        {
            LockedRect locked;
            // A failed lock leaves only this function; play() carries on with the next step.
            ASSERT_EQ(Result::Ok, t->lockRect(0, locked, nullptr, 0));
            for (uint32_t y = 0; y < desc.height; ++y)
            {
                std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch,
                            pixels.data() + y * desc.width, desc.width * 4);
            }
            t->unlockRect(0);
        }
    }

    void state(RenderState s, uint32_t v)
    {
        each([&](iDevice& d) { d.setRenderState(s, v); });
    }
    void stage(TextureStageState s, uint32_t v)
    {
        each([&](iDevice& d) { d.setTextureStageState(0, s, v); });
    }
    void sampler(SamplerState s, uint32_t v)
    {
        each([&](iDevice& d) { d.setSamplerState(0, s, v); });
    }

    // Direct3D 9 numbers blend factors and operations from 1, so the offset keeps 0 out: 1 to 15
    // here, 1 to 5 below.
    uint32_t factor() { return uint32_t(1 + below(15)); }
    uint32_t op() { return uint32_t(1 + below(5)); }

    void randomState()
    {
        // Blending: the common modes most of the time, then anything.
        const int mode = below(8);
        // Mode 0 turns blending off, 1 to 5 use the table below, 6 and 7 take random factors, and
        // half of 7 blends alpha separately. Mode 0 still gets random factors, which must then
        // have no effect.
        state(RenderState::AlphaBlendEnable, mode == 0 ? 0 : 1);
        state(RenderState::SeparateAlphaBlendEnable, mode == 7 && chance(0.5) ? 1 : 0);
        const std::pair<uint32_t, uint32_t> common[] = {{blend::SrcAlpha, blend::InvSrcAlpha},
                                                        {blend::SrcAlpha, blend::One},
                                                        {blend::One, blend::One},
                                                        {blend::DestColor, blend::Zero},
                                                        {blend::One, blend::Zero}};
        if (mode >= 1 && mode <= 5)
        {
            // Mode 3, for example, takes common[2], One and One. The separate alpha factors keep
            // older values here, which is harmless because only mode 7 turns them on, and it sets
            // them anew.
            state(RenderState::SrcBlend, common[mode - 1].first);
            state(RenderState::DestBlend, common[mode - 1].second);
            state(RenderState::BlendOp, blendop::Add);
        }
        else
        {
            state(RenderState::SrcBlend, factor());
            state(RenderState::DestBlend, factor());
            state(RenderState::BlendOp, op());
            state(RenderState::SrcBlendAlpha, factor());
            state(RenderState::DestBlendAlpha, factor());
            state(RenderState::BlendOpAlpha, op());
            state(RenderState::BlendFactor, next());
        }
        // The texture stage: the renderer's three, or a random combination.
        const int kind = below(5);
        const uint32_t ops[] = {textureop::Modulate, textureop::SelectArg1, textureop::SelectArg2,
                                textureop::Add,      textureop::Modulate2x, textureop::AddSigned,
                                textureop::Subtract};
        if (kind == 0)
        {
            stage(TextureStageState::ColorOp, textureop::SelectArg2);
            stage(TextureStageState::AlphaOp, textureop::SelectArg2);
        }
        else if (kind <= 2)
        {
            stage(TextureStageState::ColorOp, textureop::Modulate);
            stage(TextureStageState::AlphaOp, textureop::Modulate);
        }
        else if (kind == 3)
        {
            stage(TextureStageState::ColorOp, textureop::SelectArg2);
            stage(TextureStageState::AlphaOp, textureop::Modulate);
        }
        else
        {
            // The bound 7 is the length of the ops table; change both together.
            stage(TextureStageState::ColorOp, ops[below(7)]);
            stage(TextureStageState::AlphaOp, ops[below(7)]);
            stage(TextureStageState::ColorArg1,
                  uint32_t(below(4)) | pick<uint32_t>({0u, textureArg::Complement}));
            stage(TextureStageState::AlphaArg1, uint32_t(below(4)));
            state(RenderState::TextureFactor, next());
        }
        // States persist between draws, so the first arguments that a random combination left
        // behind must be put back for the fixed kinds.
        if (kind != 4)
        {
            stage(TextureStageState::ColorArg1, textureArg::Texture);
            stage(TextureStageState::AlphaArg1, textureArg::Texture);
        }
        stage(TextureStageState::ColorArg2, textureArg::Diffuse);
        stage(TextureStageState::AlphaArg2, textureArg::Diffuse);
        const uint32_t filterKind = pick<uint32_t>({filter::Point, filter::Linear, filter::Linear});
        sampler(SamplerState::MagFilter, filterKind);
        // Minifying and magnifying filters differ in a third of the rounds, so both paths must
        // agree on which of the two applies.
        sampler(SamplerState::MinFilter, chance(0.5) ? filterKind : filter::Point);
        sampler(SamplerState::AddressU, pick<uint32_t>({address::Wrap, address::Mirror, address::Clamp}));
        sampler(SamplerState::AddressV, pick<uint32_t>({address::Wrap, address::Mirror, address::Clamp}));
        state(RenderState::CullMode,
              pick<uint32_t>({cull::None, cull::None, cull::Clockwise, cull::CounterClockwise}));
        state(RenderState::ShadeMode, chance(0.1) ? shade::Flat : shade::Gouraud);
        if (m_depth)
        {
            state(RenderState::ZEnable, chance(0.7) ? 1 : 0);
            state(RenderState::ZWriteEnable, chance(0.7) ? 1 : 0);
            state(RenderState::ZFunc, uint32_t(1 + below(8)));
        }
        // One value past the last index stands for no texture: with five textures the range is 0
        // to 5, and 5 unbinds.
        const size_t texture = size_t(below(int(m_textures.size()) + 1));
        for (size_t i = 0; i < m_scenes.size(); ++i)
        {
            // Each device needs its own copy of the texture, so this loop goes by index instead of
            // using each().
            m_scenes[i]->device->setTexture(0,
                                            texture < m_textures.size() ? m_textures[texture][i] : nullptr);
        }
        // randomDraw() reads this to size unscaled sprites after the bound texture.
        m_texture = texture < m_textures.size() ? texture : SIZE_MAX;
        // Now and then a viewport smaller than the target clips.
        Viewport viewport{0, 0, Width, Height, 0.0f, 1.0f};
        if (chance(0.15))
        {
            // Sizes start at 20, so the viewport is never empty. Braces evaluate their entries
            // left to right, which keeps the order of the random numbers fixed.
            viewport = Viewport{uint32_t(below(40)),
                                uint32_t(below(40)),
                                uint32_t(20 + below(100)),
                                uint32_t(20 + below(80)),
                                0.0f,
                                1.0f};
        }
        each([&](iDevice& d) { d.setViewport(viewport); });
        each(
            [&](iDevice& d) {
                // The projection follows the viewport so that one unit stays one pixel. Kept at
                // the full target size, it would shrink sprites meant to be one texel per pixel.
                d.setTransform(TransformState::Projection,
                               projection(float(viewport.width), float(viewport.height)));
            });
    }

    // Clears with zero, one or two rectangles; zero means the whole viewport.
    void randomClear()
    {
        std::vector<Rect> rects;
        const int count = below(3);
        for (int i = 0; i < count; ++i)
        {
            const int32_t left = below(int(Width)), top = below(int(Height));
            // A rectangle may be empty or run past the target: left 156 plus 89 ends at 245, so
            // clipping is covered too.
            rects.push_back(Rect{left, top, left + below(90), top + below(90)});
        }
        const uint32_t flags = clear::Target | (m_depth && chance(0.5) ? clear::ZBuffer : 0u);
        const uint32_t value = next();
        const float z = between(0.0f, 1.0f);
        each([&](iDevice& d)
             { EXPECT_EQ(Result::Ok, d.clear(uint32_t(rects.size()), rects.data(), flags, value, z, 0)); });
    }

    // The count is in primitives, not vertices. The vertices live only until the caller returns,
    // so a device that defers the draw can't go on reading them from here.
    void send(PrimitiveType type, uint32_t count, const std::vector<Vertex>& v)
    {
        each(
            [&](iDevice& d)
            {
                d.beginScene();
                EXPECT_EQ(Result::Ok, d.drawPrimitiveUP(type, count, v.data(), sizeof(Vertex)));
                d.endScene();
            });
    }

    void randomDraw()
    {
        // Of ten kinds, 0 to 3 are sprites, 4 to 7 loose triangles, 8 a line strip and 9 points.
        const int kind = below(10);
        // Positions reach 40 pixels beyond each edge of the full target, so many shapes are cut or
        // miss it altogether.
        const float reach = 40.0f;
        auto position = [&]
        { return std::make_pair(between(-reach, Width + reach), between(-reach, Height + reach)); };
        if (kind < 4)
        {
            // Sprites: axis-aligned quads one texel per pixel at fractional places, and scaled ones.
            SurfaceDesc desc{};
            if (m_texture != SIZE_MAX)
            {
                m_textures[m_texture][0]->getLevelDesc(0, desc);
            }
            // Without a texture the description stays zero, which would make an empty quad, so the
            // size is random then.
            const bool unscaled = kind < 3 && m_texture != SIZE_MAX;
            const float w = unscaled ? float(desc.width) : between(1.0f, 70.0f);
            const float h = unscaled ? float(desc.height) : between(1.0f, 70.0f);
            auto [x, y] = position();
            if (chance(0.3))
            {
                x = std::round(x);
                y = std::round(y);
            }
            const uint32_t c = colour();
            // Coordinates outside 0 to 1 bring the address modes into play, and u1 may fall below
            // u0, which mirrors the image.
            const float u0 = unscaled ? 0.0f : between(-1.5f, 1.0f),
                        v0 = unscaled ? 0.0f : between(-1.5f, 1.0f);
            const float u1 = unscaled ? 1.0f : between(0.0f, 2.5f),
                        v1 = unscaled ? 1.0f : between(0.0f, 2.5f);
            // Both triangles share the diagonal. With blending on, a pixel there that is drawn
            // twice or left out changes the result.
            std::vector<Vertex> quad = {{x, y, 0, c, u0, v0},         {x + w, y, 0, c, u1, v0},
                                        {x + w, y + h, 0, c, u1, v1}, {x, y, 0, c, u0, v0},
                                        {x + w, y + h, 0, c, u1, v1}, {x, y + h, 0, c, u0, v1}};
            send(PrimitiveType::TriangleList, 2, quad);
        }
        else if (kind < 8)
        {
            std::vector<Vertex> list;
            const int triangles = 1 + below(4);
            for (int i = 0; i < 3 * triangles; ++i)
            {
                auto [x, y] = position();
                list.push_back(
                    {x, y, between(0.0f, 1.0f), colour(), between(-2.0f, 3.0f), between(-2.0f, 3.0f)});
            }
            send(PrimitiveType::TriangleList, uint32_t(triangles), list);
        }
        else
        {
            std::vector<Vertex> list;
            // Two to seven points, since a line strip needs at least two; two give one segment,
            // seven give six.
            const int count = 2 + below(6);
            for (int i = 0; i < count; ++i)
            {
                auto [x, y] = position();
                list.push_back({x, y, 0, colour(), between(0.0f, 1.0f), between(0.0f, 1.0f)});
            }
            if (kind == 8)
            {
                send(PrimitiveType::LineStrip, uint32_t(count - 1), list);
            }
            else
            {
                send(PrimitiveType::PointList, uint32_t(count), list);
            }
        }
    }

    std::mt19937 m_random;
    std::vector<Scene*> m_scenes;
    std::vector<std::vector<std::shared_ptr<Texture>>> m_textures; // [texture][scene]
    size_t m_texture = SIZE_MAX;
    bool m_depth = false;
};

class TiledRaster : public ::testing::TestWithParam<Mode>
{
};

// Seeds 3, 6, 9 and 12 use a target without alpha, and 1, 5 and 9 have a depth buffer, so seed 9
// covers both together.
TEST_P(TiledRaster, RandomScenesMatchTheReference)
{
    const Mode mode = GetParam();
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Format format = seed % 3 == 0 ? Format::X8R8G8B8 : Format::A8R8G8B8;
        RasterSettings reference;
        reference.reference = true;
        RasterSettings fast;
        fast.threads = mode.threads;
        fast.tileHeight = mode.tileHeight;
        fast.allowAvx2 = mode.avx2;
        const bool depth = seed % 4 == 1;
        Scene plain(reference, format, depth);
        Scene tiled(fast, format, depth);
        // The player is a temporary, so its texture references are gone before any result is read.
        // Draws still pending by then can't count on it to keep textures alive.
        ScenePlayer(seed, {&plain, &tiled}, depth).play(300);
        EXPECT_EQ(plain.front(), tiled.front()) << "the last frame presented differs";
        const std::vector<uint32_t> expected = plain.pixels();
        const std::vector<uint32_t> actual = tiled.pixels();
        // Stops here on unequal sizes, because the loop indexes both vectors by the first one's
        // length.
        ASSERT_EQ(expected.size(), actual.size());
        size_t differing = 0, first = SIZE_MAX;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            if (expected[i] != actual[i])
            {
                first = std::min(first, i);
                ++differing;
            }
        }
        // Turns the index back into a position: 1000 gives x 58, y 6. Counting first keeps a bad
        // frame to one message instead of thousands.
        EXPECT_EQ(0u, differing) << "first at x " << (first % Width) << ", y " << (first / Width);
    }
}

// Presenting into memory goes on on the workers; writing the back buffer waits for it.
TEST(DeferredDrawing, LockingTheBackBufferAfterPresentKeepsThePresentedFrame)
{
    RasterSettings settings;
    settings.threads = 3;
    settings.tileHeight = 8;
    // A back buffer can be locked only if it was created with this flag.
    Scene scene(settings, Format::X8R8G8B8, false, presentFlag::LockableBackBuffer);
    ASSERT_EQ(Result::Ok, scene.device->clear(0, nullptr, clear::Target, 0xFF00FF00u, 1.0f, 0));
    std::shared_ptr<Surface> back;
    ASSERT_EQ(Result::Ok, scene.device->getBackBuffer(0, 0, back));
    // Read once, so that no recorded draw is left to mark the back buffer.
    LockedRect locked;
    ASSERT_EQ(Result::Ok, back->lockRect(locked, nullptr, 0));
    back->unlockRect();
    ASSERT_EQ(Result::Ok, scene.device->present());
    ASSERT_EQ(Result::Ok, back->lockRect(locked, nullptr, 0));
    for (uint32_t y = 0; y < Height; ++y)
    {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        // Fills only the visible pixels of each row and leaves any padding up to the pitch alone.
        std::fill(row, row + Width, 0xFFFF0000u);
    }
    back->unlockRect();
    const std::vector<uint32_t> shown = scene.front();
    // All 18997 pixels must still be green, so a single red one that reached the presented frame
    // fails the test.
    EXPECT_EQ(size_t(Width) * Height, size_t(std::count(shown.begin(), shown.end(), 0xFF00FF00u)));
    // Shows that the red did land in the back buffer; otherwise the check above would prove
    // nothing.
    EXPECT_EQ(0xFFFF0000u, scene.pixels()[0]);
}

unsigned manyThreads()
{
    // hardware_concurrency() may return 0 when the count is unknown. The floor of 3 keeps these
    // modes distinct from the two-thread one on small machines.
    return std::max(3u, std::thread::hardware_concurrency());
}

INSTANTIATE_TEST_SUITE_P(Modes, TiledRaster,
                         ::testing::Values(Mode{"OneThread", 1, 32, true}, Mode{"TwoThreads", 2, 32, true},
                                           Mode{"ManyThreads", manyThreads(), 32, true},
                                           Mode{"ThinTiles", manyThreads(), 7, true},
                                           Mode{"OneRowTiles", 2, 1, true}, Mode{"Sse2Only", 2, 16, false}),
                         [](const ::testing::TestParamInfo<Mode>& info)
                         { return std::string(info.param.name); });

} // namespace
