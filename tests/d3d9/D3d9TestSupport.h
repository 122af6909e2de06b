/*
 * A Rig is built with a device, shared vertex and index buffers and the renderer's states; a test
 * then chooses untextured() or textured(), clears, and draws through quad() or draw(). These write
 * into the shared buffers and open a scene of their own around the draw call, so they are meant to
 * be called outside a scene. Results come back through pixels(), which copies the current render
 * target into system memory; at() and mask() index that copy with m_width and m_height. A test
 * that resets the device must create the two buffers anew and call bindRendererState() before it
 * draws again.
 */
#pragma once
// A small headless rig around the software device: one simulated adapter, a device that
// presents into memory, the renderer's 24-byte vertex and its projection.
#include "platform/d3d9/Direct3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace d3d9test
{

using namespace platform::d3d9;

// The renderer's vertex: position, packed ARGB colour, texture coordinates.
struct Vertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// The stride and the buffer sizes below use a literal 24, so a changed struct must fail here and
// not as garbled vertices.
static_assert(sizeof(Vertex) == 24, "the renderer's vertex is 24 bytes");

inline SystemDesc oneAdapter(uint32_t maxTexture = 4096)
{
    AdapterDesc adapter;
    adapter.current = DisplayMode{1024, 768, 60, Format::X8R8G8B8};
    // The current mode comes second, so mode 0 is 800x600, which the enumeration test relies on.
    adapter.modes = {DisplayMode{800, 600, 60, Format::X8R8G8B8}, adapter.current};
    adapter.caps.maxTextureWidth = adapter.caps.maxTextureHeight = maxTexture;
    SystemDesc system;
    system.adapters.push_back(adapter);
    return system;
}

// The array is static, so the pointer stays valid after the call. Offsets 0, 12 and 16 follow the
// layout of Vertex.
inline const VertexElement* rendererDeclaration()
{
    static const VertexElement elements[] = {
        {0, 0, declType::Float3, 0, declUsage::Position, 0},
        {0, 12, declType::Color, 0, declUsage::Color, 0},
        {0, 16, declType::Float2, 0, declUsage::TexCoord, 0},
        declarationEnd(),
    };
    return elements;
}

// The renderer's orthographic projection: game pixels map 1:1 to the target, y downwards.
inline Matrix projection(float width, float height)
{
    // Positions are row vectors, so row 3 is the translation. For a width of 16, x = 0 gives -1, 8
    // gives 0 and 16 gives 1; for y the sign flips, so 0 is the top edge at 1. z passes through
    // unchanged.
    Matrix m;
    m.m[0][0] = 2.0f / width;
    m.m[1][1] = -2.0f / height;
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

class Rig
{
public:
    explicit Rig(uint32_t width = 16, uint32_t height = 16, Format format = Format::A8R8G8B8,
                 bool depth = false)
        : m_width(width), m_height(height)
    {
        m_d3d = createSimulatedDirect3D(oneAdapter());
        PresentParameters pp;
        pp.backBufferWidth = width;
        pp.backBufferHeight = height;
        pp.backBufferFormat = format;
        pp.enableAutoDepthStencil = depth;
        pp.autoDepthStencilFormat = Format::D16;
        EXPECT_EQ(Result::Ok, m_d3d->createDevice(0, DeviceType::Hal, nullptr,
                                                  create::HardwareVertexProcessing, pp, device));
        // Room for 4096 vertices and, below, 4096 indices: a single draw() must stay within both.
        EXPECT_EQ(Result::Ok, device->createVertexBuffer(4096 * 24, usage::Dynamic | usage::WriteOnly, 0,
                                                         Pool::Default, vertices));
        EXPECT_EQ(Result::Ok, device->createIndexBuffer(4096 * 2, usage::Dynamic | usage::WriteOnly,
                                                        Format::Index16, Pool::Default, indices));
        EXPECT_EQ(Result::Ok, device->createVertexDeclaration(rendererDeclaration(), declaration));
        bindRendererState(width, height);
    }

    // What the renderer sets after creation and after every reset.
    void bindRendererState(uint32_t width, uint32_t height)
    {
        device->setVertexDeclaration(declaration);
        device->setStreamSource(0, vertices, 0, 24);
        device->setIndices(indices);
        // Lighting is on by default and would replace the vertex colours.
        device->setRenderState(RenderState::Lighting, 0);
        device->setRenderState(RenderState::AlphaBlendEnable, 1);
        // A source alpha of 0xFF replaces the target colour, and 0 leaves it as it was.
        device->setRenderState(RenderState::SrcBlend, blend::SrcAlpha);
        device->setRenderState(RenderState::DestBlend, blend::InvSrcAlpha);
        device->setSamplerState(0, SamplerState::MagFilter, filter::Linear);
        device->setSamplerState(0, SamplerState::MinFilter, filter::Linear);
        // The first arguments stay at their default, the texture, so Modulate multiplies texture
        // by vertex colour.
        device->setTextureStageState(0, TextureStageState::ColorArg2, textureArg::Diffuse);
        device->setTextureStageState(0, TextureStageState::AlphaArg2, textureArg::Diffuse);
        device->setTextureStageState(0, TextureStageState::AlphaOp, textureop::Modulate);
        device->setTransform(TransformState::Projection, projection(float(width), float(height)));
    }

    // Stage modes: colour and alpha from the vertices alone.
    void untextured()
    {
        device->setTexture(0, nullptr);
        device->setTextureStageState(0, TextureStageState::ColorOp, textureop::SelectArg2);
        device->setTextureStageState(0, TextureStageState::AlphaOp, textureop::SelectArg2);
    }

    void textured(const std::shared_ptr<Texture>& texture)
    {
        device->setTexture(0, texture);
        device->setTextureStageState(0, TextureStageState::ColorOp, textureop::Modulate);
        device->setTextureStageState(0, TextureStageState::AlphaOp, textureop::Modulate);
    }

    void clear(uint32_t colour)
    {
        // A null rectangle list means the whole viewport. Only colour is cleared, so a test with
        // depth clears that itself.
        EXPECT_EQ(Result::Ok, device->clear(0, nullptr, clear::Target, colour, 1, 0));
    }

    // Draws vertices through the dynamic buffer as the renderer does (discard, then indices).
    Result draw(PrimitiveType type, const std::vector<Vertex>& list, const std::vector<uint16_t>& index = {})
    {
        void* data = nullptr;
        EXPECT_EQ(Result::Ok, vertices->lock(0, 0, &data, lock::Discard));
        std::memcpy(data, list.data(), list.size() * sizeof(Vertex));
        vertices->unlock();
        // With indices the primitives are counted from them: a quad has 4 vertices but 6 indices,
        // so 6 / 3 = 2 triangles.
        uint32_t count = uint32_t(index.empty() ? list.size() : index.size());
        uint32_t primitives = 0;
        switch (type)
        {
        case PrimitiveType::TriangleList:
            primitives = count / 3;
            break;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            // The first two entries only start the shape, so 4 make 2 triangles; the list must
            // hold at least 2, as count is unsigned.
            primitives = count - 2;
            break;
        case PrimitiveType::LineList:
            primitives = count / 2;
            break;
        case PrimitiveType::LineStrip:
            primitives = count - 1;
            break;
        case PrimitiveType::PointList:
            primitives = count;
            break;
        }
        device->beginScene();
        Result result;
        if (index.empty())
        {
            result = device->drawPrimitive(type, 0, primitives);
        }
        else
        {
            void* ib = nullptr;
            EXPECT_EQ(Result::Ok, indices->lock(0, 0, &ib, lock::Discard));
            std::memcpy(ib, index.data(), index.size() * 2);
            indices->unlock();
            result = device->drawIndexedPrimitive(type, 0, 0, uint32_t(list.size()), 0, primitives);
        }
        device->endScene();
        return result;
    }

    // A quad with corners clockwise on the screen, as the drawing context writes them.
    Result quad(float x0, float y0, float x1, float y1, uint32_t colour, float u0 = 0, float v0 = 0,
                float u1 = 1, float v1 = 1)
    {
        // Both triangles are wound clockwise, so the default culling of counter-clockwise faces
        // keeps them.
        return draw(PrimitiveType::TriangleList,
                    {{x0, y0, 0, colour, u0, v0},
                     {x1, y0, 0, colour, u1, v0},
                     {x1, y1, 0, colour, u1, v1},
                     {x0, y1, 0, colour, u0, v1}},
                    {0, 1, 2, 0, 2, 3});
    }

    std::shared_ptr<Texture> texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels,
                                     Format format = Format::A8R8G8B8)
    {
        std::shared_ptr<Texture> t;
        EXPECT_EQ(Result::Ok, device->createTexture(w, h, 1, 0, format, Pool::Managed, t));
        LockedRect locked;
        EXPECT_EQ(Result::Ok, t->lockRect(0, locked, nullptr, 0));
        for (uint32_t y = 0; y < h; ++y)
        {
            // Rows are copied singly because the pitch may be wider than w * 4. This needs a
            // format of four bytes a pixel and w * h entries in `pixels`.
            std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, pixels.data() + y * w, w * 4);
        }
        t->unlockRect(0);
        return t;
    }

    // The current render target's pixels, read back through a system-memory surface.
    std::vector<uint32_t> pixels()
    {
        std::shared_ptr<Surface> target;
        device->getRenderTarget(0, target);
        SurfaceDesc desc;
        target->getDesc(desc);
        std::shared_ptr<Surface> copy;
        // The copy must match the target in size and format, or getRenderTargetData refuses it.
        EXPECT_EQ(Result::Ok, device->createOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                                  Pool::SystemMem, copy));
        EXPECT_EQ(Result::Ok, device->getRenderTargetData(*target, *copy));
        LockedRect locked;
        EXPECT_EQ(Result::Ok, copy->lockRect(locked, nullptr, lock::ReadOnly));
        std::vector<uint32_t> out(size_t(desc.width) * desc.height);
        for (uint32_t y = 0; y < desc.height; ++y)
        {
            std::memcpy(out.data() + y * desc.width, static_cast<uint8_t*>(locked.bits) + y * locked.pitch,
                        desc.width * 4);
        }
        copy->unlockRect();
        return out;
    }

    // Reads the whole target back for one pixel, and needs a target that is m_width wide.
    uint32_t at(int x, int y) { return pixels()[size_t(y) * m_width + size_t(x)]; }

    // The pixels as rows of characters: '.' for `background`, '#' for anything else.
    std::vector<std::string> mask(uint32_t background)
    {
        const std::vector<uint32_t> all = pixels();
        std::vector<std::string> rows;
        for (uint32_t y = 0; y < m_height; ++y)
        {
            std::string row;
            for (uint32_t x = 0; x < m_width; ++x)
            {
                row += all[y * m_width + x] == background ? '.' : '#';
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Members are destroyed in reverse order: buffers and declaration first, then the device, then
    // the object that created it.
    std::unique_ptr<iDirect3D> m_d3d;
    std::shared_ptr<iDevice> device;
    // Both buffers are in the default pool, so a test lets go of them before a reset can succeed.
    std::shared_ptr<VertexBuffer> vertices;
    std::shared_ptr<IndexBuffer> indices;
    std::shared_ptr<VertexDeclaration> declaration;
    // Set again by a test that resets to another size, since at() and mask() work from them.
    uint32_t m_width;
    uint32_t m_height;
};

} // namespace d3d9test
