// bench-links: platform_d3d9
// The software device drawing N textured, alpha-blended 32 × 32 sprites into a 1280 × 720 back
// buffer in one indexed draw, as the renderer batches them. Sprites sit on whole pixels (the
// filter reduces to point sampling) or move by fractions of a pixel (full bilinear filtering).
#include "platform/d3d9/Direct3D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace platform::d3d9;

namespace
{

// The field order is a contract with the vertex declaration in Scene: position at byte 0, colour
// at 12, texture coordinates at 16, 24 bytes in all. A change here must also reach the
// declaration, the stream stride and the buffer size.
struct Vertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

constexpr uint32_t Width = 1280;
constexpr uint32_t Height = 720;
constexpr int Side = 32;

// Holds the device and what it draws with. The constructor sets all the state once; after that
// only fill() changes anything, rewriting the two buffers before each draw.
struct Scene
{
    std::unique_ptr<iDirect3D> d3d;
    std::shared_ptr<iDevice> device;
    std::shared_ptr<VertexBuffer> vertices;
    std::shared_ptr<IndexBuffer> indices;
    std::shared_ptr<VertexDeclaration> declaration;
    std::shared_ptr<Texture> texture;

    Scene()
    {
        AdapterDesc adapter;
        adapter.current = DisplayMode{Width, Height, 60, Format::X8R8G8B8};
        adapter.modes = {adapter.current};
        SystemDesc system;
        system.adapters.push_back(adapter);
        d3d = createSimulatedDirect3D(system);
        PresentParameters pp;
        pp.backBufferWidth = Width;
        pp.backBufferHeight = Height;
        d3d->createDevice(0, DeviceType::Hal, nullptr, create::HardwareVertexProcessing, pp, device);
        // 65536 vertices are as many as a 16-bit index can address. At four vertices and six
        // indices a sprite, both buffers hold exactly 16384 sprites, which is the upper limit for
        // fill()'s count.
        device->createVertexBuffer(65536 * 24, usage::Dynamic | usage::WriteOnly, 0, Pool::Default, vertices);
        device->createIndexBuffer(98304 * 2, usage::Dynamic | usage::WriteOnly, Format::Index16,
                                  Pool::Default, indices);
        const VertexElement elements[] = {{0, 0, declType::Float3, 0, declUsage::Position, 0},
                                          {0, 12, declType::Color, 0, declUsage::Color, 0},
                                          {0, 16, declType::Float2, 0, declUsage::TexCoord, 0},
                                          declarationEnd()};
        device->createVertexDeclaration(elements, declaration);
        device->setVertexDeclaration(declaration);
        device->setStreamSource(0, vertices, 0, 24);
        device->setIndices(indices);
        // The vertices carry no normals, so lighting is off and their own colour is used.
        device->setRenderState(RenderState::Lighting, 0);
        device->setRenderState(RenderState::AlphaBlendEnable, 1);
        device->setRenderState(RenderState::SrcBlend, blend::SrcAlpha);
        device->setRenderState(RenderState::DestBlend, blend::InvSrcAlpha);
        device->setSamplerState(0, SamplerState::MagFilter, filter::Linear);
        device->setSamplerState(0, SamplerState::MinFilter, filter::Linear);
        device->setTextureStageState(0, TextureStageState::ColorArg2, textureArg::Diffuse);
        device->setTextureStageState(0, TextureStageState::AlphaArg2, textureArg::Diffuse);
        // In Direct3D 9 the first stage multiplies colour by default but takes alpha from its
        // first argument alone, so the alpha product has to be asked for.
        device->setTextureStageState(0, TextureStageState::AlphaOp, textureop::Modulate);
        Matrix projection;
        // Maps pixels to clip space with y pointing down: x = 640 gives 640 * 2 / 1280 - 1 = 0,
        // and y = 0 gives 1, the top edge.
        projection.m[0][0] = 2.0f / Width;
        projection.m[1][1] = -2.0f / Height;
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        device->setTransform(TransformState::Projection, projection);

        // A round sprite: opaque middle, soft transparent rim, clear corners.
        device->createTexture(Side, Side, 1, 0, Format::A8R8G8B8, Pool::Managed, texture);
        LockedRect locked;
        texture->lockRect(0, locked, nullptr, 0);
        for (int y = 0; y < Side; ++y)
        {
            // The pitch counts bytes and may exceed the width of a row, so rows are stepped in
            // bytes before the cast to texels.
            uint32_t* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
            for (int x = 0; x < Side; ++x)
            {
                // 15.5 is the middle of texels 0 to 31. Alpha falls from 255 at distance 12 to 0
                // at 16; at 14 it is 255 * 2 / 4, cut to 127.
                const double d = std::hypot(x - 15.5, y - 15.5);
                const uint32_t alpha = d < 12 ? 255 : d < 16 ? uint32_t(255 * (16 - d) / 4) : 0;
                row[x] = alpha << 24 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x80;
            }
        }
        texture->unlockRect(0);
        device->setTexture(0, texture);
    }

    void fill(int count, int frame, bool fractional)
    {
        void* data = nullptr;
        // Discard gives up the old contents, so every vertex about to be drawn is written again.
        vertices->lock(0, 0, &data, lock::Discard);
        Vertex* v = static_cast<Vertex*>(data);
        for (int i = 0; i < count; ++i)
        {
            // The remainders keep each sprite wholly on the back buffer, even with the fraction
            // added: x is at most 1247.37, and its right edge 1279.37. The frame number shifts the
            // sprites by 3 and 2 pixels a frame.
            float x = float((i * 97 + frame * 3) % (Width - Side));
            float y = float((i * 61 + frame * 2) % (Height - Side));
            if (fractional)
            {
                x += 0.37f;
                y += 0.61f;
            }
            // Direct3D 9 puts pixel centres on whole coordinates. Moved back by half a pixel, a
            // sprite at 0 samples its first pixel at 0.5 / 32, the centre of the first texel;
            // without this even the whole-pixel case would blend neighbouring texels.
            x -= 0.5f;
            y -= 0.5f;
            const uint32_t colour = 0xFFFFFFFF;
            v[4 * i + 0] = {x, y, 0, colour, 0, 0};
            v[4 * i + 1] = {x + Side, y, 0, colour, 1, 0};
            v[4 * i + 2] = {x + Side, y + Side, 0, colour, 1, 1};
            v[4 * i + 3] = {x, y + Side, 0, colour, 0, 1};
        }
        vertices->unlock();
        indices->lock(0, 0, &data, lock::Discard);
        uint16_t* index = static_cast<uint16_t*>(data);
        for (int i = 0; i < count; ++i)
        {
            const uint16_t b = uint16_t(4 * i);
            // Two triangles share the diagonal from corner 0 to corner 2: sprite 1 gets 4, 5, 6
            // and 4, 6, 7.
            const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2),
                                      b, uint16_t(b + 2), uint16_t(b + 3)};
            std::memcpy(index + 6 * i, quad, sizeof quad);
        }
        indices->unlock();
    }
};

void sprites(benchmark::State& state, bool fractional)
{
    // Built outside the timed loop, so device and texture creation are not measured; filling the
    // buffers, clearing and presenting are.
    Scene scene;
    const int count = int(state.range(0));
    int frame = 0;
    for (auto _ : state)
    {
        scene.fill(count, frame++, fractional);
        scene.device->clear(0, nullptr, clear::Target, 0xFF203040, 1, 0);
        scene.device->beginScene();
        scene.device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, uint32_t(4 * count), 0,
                                           uint32_t(2 * count));
        scene.device->endScene();
        scene.device->present();
    }
    // Counts the full square of each sprite, clear corners included, but not the cleared
    // background: 1000 sprites make 1.024 Mpixel a frame, which kIsRate divides by the measured
    // time.
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(count) * Side * Side * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_SpritesOnWholePixels(benchmark::State& state)
{
    sprites(state, false);
}

void BM_SpritesMoving(benchmark::State& state)
{
    sprites(state, true);
}

} // namespace

// The single sprite shows roughly what a frame costs before sprites matter, mainly clear and
// present; 16000 stays just under the buffers' limit.
BENCHMARK(BM_SpritesOnWholePixels)->Arg(1)->Arg(1000)->Arg(3000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesMoving)->Arg(1000)->Arg(3000)->Arg(16000)->Unit(benchmark::kMillisecond);
