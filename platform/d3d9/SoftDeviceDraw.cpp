// Scenes, clears and draws of the software device.
#include "platform/d3d9/SoftDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace platform::d3d9
{

namespace
{

// Looks the value up by the enumerator's number without a range test, so callers must pass named
// states and not values cast from outside.
uint32_t renderState(const std::array<uint32_t, RenderStateCount>& states, RenderState state)
{
    return states[static_cast<uint32_t>(state)];
}

// Vertices a call reads for its primitive count.
uint64_t verticesFor(PrimitiveType type, uint32_t count)
{
    // Counts in 64 bits because products and sums can pass 32 bits: 2,000,000,000 listed triangles
    // need 6,000,000,000 vertices. In strips and fans the first triangle takes three vertices and
    // later ones add one each, so 4 triangles read 6.
    switch (type)
    {
    case PrimitiveType::PointList:
        return count;
    case PrimitiveType::LineList:
        return 2ull * count;
    case PrimitiveType::LineStrip:
        return uint64_t(count) + 1;
    case PrimitiveType::TriangleList:
        return 3ull * count;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return uint64_t(count) + 2;
    }
    return 0;
}

// Tests a range, which relies on the enumerators having consecutive values from PointList to
// TriangleFan. A value cast from outside the enum is stopped here, before verticesFor would answer
// 0 for it.
bool knownType(PrimitiveType type)
{
    return type >= PrimitiveType::PointList && type <= PrimitiveType::TriangleFan;
}

// Copies the bytes instead of casting the pointer, since offsets and strides can leave a float at
// an address that is not aligned for it.
float readFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// i counts from base, which the caller has already moved to the first index of the draw. A size of
// 2 reads 16-bit indices and other sizes read 32-bit ones.
uint32_t readIndex(const uint8_t* base, uint32_t size, uint64_t i)
{
    if (size == 2)
    {
        uint16_t v;
        std::memcpy(&v, base + i * 2, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, base + i * 4, 4);
    return v;
}

} // namespace

// Scenes do not nest: a second call before endScene is refused and the open scene stays open.
// checkDraw refuses draws outside a scene, while clear makes no such test.
Result SoftDevice::beginScene()
{
    if (m_inScene)
    {
        return Result::InvalidCall;
    }
    m_inScene = true;
    return Result::Ok;
}

// Fails without an open scene. It does not flush the queue, so recorded draws may still be waiting
// when it returns.
Result SoftDevice::endScene()
{
    if (!m_inScene)
    {
        return Result::InvalidCall;
    }
    m_inScene = false;
    return Result::Ok;
}

// Fills the viewport, or its overlap with the given rectangles. Arguments are checked before the
// cooperation state, so a bad call fails in either state, and a good one made while the state is
// not Ok reports success without touching pixels or statistics.
Result SoftDevice::clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour, float z,
                         uint32_t /*stencil*/)
{
    // A null rects pointer is accepted only with a count of 0. Depth and stencil flags need a
    // depth surface, and stencil needs it to be D24S8, so the code below may use m_depthStencil
    // without testing it again.
    if ((count > 0 && !rects) || (flags & ~(clear::Target | clear::ZBuffer | clear::Stencil)) != 0 ||
        ((flags & (clear::ZBuffer | clear::Stencil)) && !m_depthStencil) ||
        ((flags & clear::Stencil) && m_depthStencil && m_depthStencil->desc().format != Format::D24S8) ||
        !m_renderTarget || m_adapter.clearFails)
    {
        return Result::InvalidCall;
    }
    if (m_cooperation != Cooperation::Ok)
    {
        return Result::Ok;
    }
    ++m_stats.clears;
    // Converted to signed corners so that rectangles with negative edges intersect properly: a
    // left edge of -10 against a viewport starting at 0 gives 0.
    const Rect viewport{int32_t(m_viewport.x), int32_t(m_viewport.y),
                        int32_t(m_viewport.x + m_viewport.width), int32_t(m_viewport.y + m_viewport.height)};
    const uint32_t areas = count == 0 ? 1 : count;
    PixelStore& target = m_renderTarget->store();
    PixelStore* depthStore = (flags & clear::ZBuffer) ? &m_depthStencil->store() : nullptr;
    for (uint32_t i = 0; i < areas; ++i)
    {
        Rect area = viewport;
        if (count > 0)
        {
            area.left = std::max(area.left, rects[i].left);
            area.top = std::max(area.top, rects[i].top);
            area.right = std::min(area.right, rects[i].right);
            area.bottom = std::min(area.bottom, rects[i].bottom);
        }
        // Empty, inverted and outlying rectangles are skipped and do not fail the call. A
        // rectangle from 700 to 800 in a 640-wide viewport becomes left 700, right 640 and ends
        // here.
        if (area.left >= area.right || area.top >= area.bottom)
        {
            continue;
        }
        DrawQueue::ClearArea clearing;
        clearing.left = area.left;
        clearing.top = area.top;
        clearing.right = area.right;
        clearing.bottom = area.bottom;
        if (flags & clear::Target)
        {
            clearing.pixels = target.pixels.data();
            clearing.pitch = int(target.width);
            // Opaque formats keep their alpha byte at 0xFF, so clearing one to 0x00102030 stores
            // 0xFF102030.
            clearing.value = colour | (target.opaque() ? 0xFF000000u : 0u);
        }
        if (depthStore)
        {
            clearing.depth = depthStore->depth.data();
            clearing.depthPitch = int(depthStore->width);
            // The depth store may be smaller than the target, so its columns are limited to its
            // own width. With a 512-wide depth store, an area from 100 to 640 clears depth from
            // 100 to 512, and colour over the full area.
            clearing.depthLeft = int(std::min<uint32_t>(uint32_t(area.left), depthStore->width));
            clearing.depthRight = int(std::min<uint32_t>(uint32_t(area.right), depthStore->width));
            clearing.depthBottom = int(depthStore->height);
            clearing.depthValue = std::clamp(z, 0.0f, 1.0f);
        }
        if (m_queue)
        {
            // Cleared in order with the draws around it, tile by tile.
            std::shared_ptr<PixelStore> targetStore = m_renderTarget->sharedStore();
            targetStore->markPending(m_queue);
            m_queue->clear(clearing, std::move(targetStore),
                           depthStore ? m_depthStencil->sharedStore() : nullptr);
        }
        else
        {
            DrawQueue::clearRows(clearing, INT32_MIN, INT32_MAX);
        }
    }
    return Result::Ok;
}

// A declaration takes precedence over an FVF. The pointer refers to storage owned by the
// declaration or the device, so use it before either changes. Null means that neither is set, and
// checkDraw then refuses the draw.
const VertexLayout* SoftDevice::currentLayout() const
{
    if (m_declaration)
    {
        return &m_declaration->layout();
    }
    return m_fvf != 0 ? &m_fvfLayout : nullptr;
}

// Fills m_transformed with one screen-space vertex per input vertex, in input order, for assemble
// to read; the previous draw's vertices are overwritten. Callers have already checked that the
// vertices are readable and that the stride covers the layout. False means that the buffer could
// not grow.
bool SoftDevice::transform(const uint8_t* vertices, uint64_t count, uint32_t stride,
                           const VertexLayout& layout)
{
    try
    {
        m_transformed.resize(size_t(count));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Positions are row vectors on the left of the matrix, so world applies first and projection
    // last. The order of the factors matters.
    const Matrix m = m_world * m_view * m_projection;
    const bool lit = renderState(m_renderStates, RenderState::Lighting) != 0 && !layout.pretransformed;
    const float halfWidth = float(m_viewport.width) * 0.5f;
    const float halfHeight = float(m_viewport.height) * 0.5f;
    const float depthRange = m_viewport.maxZ - m_viewport.minZ;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint8_t* v = vertices + i * stride;
        raster::RasterVertex& out = m_transformed[size_t(i)];
        const float x = readFloat(v + layout.position);
        const float y = readFloat(v + layout.position + 4);
        // Components missing from the layout default to z = 0 and, further down, w = 1.
        // Pretransformed positions are already in target pixels and skip both the matrix and the
        // viewport mapping.
        const float z = layout.positionComponents > 2 ? readFloat(v + layout.position + 8) : 0.0f;
        if (layout.pretransformed)
        {
            out.x = x;
            out.y = y;
            out.z = z;
        }
        else
        {
            const float w = layout.positionComponents > 3 ? readFloat(v + layout.position + 12) : 1.0f;
            const float cx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + w * m.m[3][0];
            const float cy = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + w * m.m[3][1];
            const float cz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + w * m.m[3][2];
            const float cw = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + w * m.m[3][3];
            // The negated comparison also catches a NaN w, and it keeps the divisions below away
            // from zero. The remaining fields of a dropped vertex are left as they were, so the
            // NaN position is its only mark.
            if (!(cw > 1e-12f))
            {
                // Behind the eye: the primitives using it are dropped.
                out.x = out.y = NAN;
                continue;
            }
            // Maps -1..1 onto the viewport and turns y over, because rows count downwards. In a
            // 640 by 480 viewport at the origin, x/w = 0.5 and y/w = 0.5 land at 480, 120.
            out.x = float(m_viewport.x) + (cx / cw + 1.0f) * halfWidth;
            out.y = float(m_viewport.y) + (1.0f - cy / cw) * halfHeight;
            out.z = m_viewport.minZ + (cz / cw) * depthRange;
        }
        // Vertices without a colour count as opaque white, which lighting then turns into opaque
        // black.
        uint32_t colour = 0xFFFFFFFF;
        if (layout.colour >= 0)
        {
            std::memcpy(&colour, v + layout.colour, 4);
        }
        // Lighting without lights leaves nothing of the vertex colour but its alpha.
        out.colour = lit ? (colour & 0xFF000000u) : colour;
        out.u = layout.texCoord >= 0 ? readFloat(v + layout.texCoord) : 0.0f;
        out.v = layout.texCoord >= 0 ? readFloat(v + layout.texCoord + 4) : 0.0f;
    }
    return true;
}

// Gathers target, texture, stage and blend settings by value, so later state changes do not alter
// a draw already set up. It holds raw pixel pointers, and rasterise therefore hands the owning
// stores to the queue along with it. A render target must be set, which checkDraw ensures.
DrawState SoftDevice::drawState() const
{
    const PixelStore& target = m_renderTarget->store();
    DrawState state;
    raster::TargetSetup& setup = state.target;
    setup.pixels = const_cast<uint32_t*>(target.pixels.data());
    setup.pitch = int(target.width);
    setup.clipLeft = int(m_viewport.x);
    setup.clipTop = int(m_viewport.y);
    setup.clipRight = int(std::min(m_viewport.x + m_viewport.width, target.width));
    setup.clipBottom = int(std::min(m_viewport.y + m_viewport.height, target.height));
    const auto& rs = m_renderStates;
    if (m_depthStencil && renderState(rs, RenderState::ZEnable) != 0)
    {
        PixelStore& depth = const_cast<PixelStore&>(m_depthStencil->store());
        // A depth buffer smaller than the target cannot serve it; the test is then skipped.
        if (depth.width >= target.width && depth.height >= target.height)
        {
            setup.depth = depth.depth.data();
            setup.depthPitch = int(depth.width);
            setup.depthWrite = renderState(rs, RenderState::ZWriteEnable) != 0;
            setup.depthFunc = renderState(rs, RenderState::ZFunc);
        }
    }

    raster::TextureSetup& texture = state.texture;
    // The texture, sampler and stage settings of a draw come from stage 0 alone; what is bound to
    // higher stages is stored but not read here.
    if (const auto& bound = m_textures[0])
    {
        const PixelStore& store = bound->store();
        texture.pixels = store.pixels.data();
        texture.width = int(store.width);
        texture.height = int(store.height);
        texture.pitch = int(store.width);
        texture.alphaOr = store.opaque() ? 0xFF000000u : 0u;
    }
    const auto& ss = m_samplerStates[0];
    // Anisotropic filtering is drawn as linear, and other filter values as point sampling.
    const auto linear = [](uint32_t f) { return f == filter::Linear || f == filter::Anisotropic; };
    texture.addressU = ss[uint32_t(SamplerState::AddressU)];
    texture.addressV = ss[uint32_t(SamplerState::AddressV)];
    texture.magLinear = linear(ss[uint32_t(SamplerState::MagFilter)]);
    texture.minLinear = linear(ss[uint32_t(SamplerState::MinFilter)]);

    const auto& ts = m_stageStates[0];
    state.stage = raster::makeStage(
        ts[uint32_t(TextureStageState::ColorOp)], ts[uint32_t(TextureStageState::ColorArg1)],
        ts[uint32_t(TextureStageState::ColorArg2)], ts[uint32_t(TextureStageState::AlphaOp)],
        ts[uint32_t(TextureStageState::AlphaArg1)], ts[uint32_t(TextureStageState::AlphaArg2)],
        renderState(rs, RenderState::TextureFactor));

    state.blend = raster::makeBlend(
        renderState(rs, RenderState::AlphaBlendEnable) != 0, renderState(rs, RenderState::SrcBlend),
        renderState(rs, RenderState::DestBlend), renderState(rs, RenderState::BlendOp),
        renderState(rs, RenderState::SeparateAlphaBlendEnable) != 0,
        renderState(rs, RenderState::SrcBlendAlpha), renderState(rs, RenderState::DestBlendAlpha),
        renderState(rs, RenderState::BlendOpAlpha), renderState(rs, RenderState::BlendFactor),
        target.opaque());

    state.cullMode = renderState(rs, RenderState::CullMode);
    state.flat = renderState(rs, RenderState::ShadeMode) == shade::Flat;
    return state;
}

// Finishes recorded draws and does nothing when there is no queue. setRenderTarget calls it before
// it switches surfaces.
void SoftDevice::flushDraws()
{
    if (m_queue)
    {
        m_queue->flush();
    }
}

// Feeds the vertices left by transform to one of two sinks that take the same triangle, line and
// point calls: the rasteriser, or the queue when there is one. The at function turns a position in
// the draw's vertex sequence into a slot of m_transformed.
template <typename IndexAt> void SoftDevice::rasterise(PrimitiveType type, uint32_t count, IndexAt at)
{
    const DrawState state = drawState();
    if (!m_queue)
    {
        m_rasteriser.begin(state.target, state.texture, state.stage, state.blend, state.cullMode, state.flat);
        assemble(m_rasteriser, type, count, at);
        return;
    }
    std::shared_ptr<PixelStore> target = m_renderTarget->sharedStore();
    std::shared_ptr<PixelStore> texture = m_textures[0] ? m_textures[0]->sharedStore() : nullptr;
    // A draw that samples its own target, or touches pixels someone holds locked, is drawn at
    // once and in one pass, as it would be without recording.
    const bool now = target->locked || (texture && (texture == target || texture->locked));
    target->markPending(m_queue);
    if (texture)
    {
        texture->markPending(m_queue);
    }
    // Both pointers are moved from here, so the now decision and the pending marks have to come
    // earlier.
    m_queue->begin(state, std::move(target), std::move(texture));
    assemble(*m_queue, type, count, at);
    if (now)
    {
        m_queue->flush(true);
    }
}

// Walks the primitives in submission order, which blending and depth results depend on. Slots
// returned by at are not checked here; the draw calls have checked their ranges. Triangle 2 of a
// list reads positions 6, 7, 8, and triangle 3 of a strip reads 4, 3, 5.
template <typename Sink, typename IndexAt>
void SoftDevice::assemble(Sink& sink, PrimitiveType type, uint32_t count, IndexAt at)
{
    const auto& v = m_transformed;
    for (uint32_t p = 0; p < count; ++p)
    {
        switch (type)
        {
        case PrimitiveType::TriangleList:
            sink.triangle(v[at(3ull * p)], v[at(3ull * p + 1)], v[at(3ull * p + 2)]);
            break;
        case PrimitiveType::TriangleStrip:
            // Every second triangle of a strip runs the other way round; swapping keeps the winding.
            if (p % 2 == 0)
            {
                sink.triangle(v[at(p)], v[at(p + 1ull)], v[at(p + 2ull)]);
            }
            else
            {
                sink.triangle(v[at(p + 1ull)], v[at(p)], v[at(p + 2ull)]);
            }
            break;
        // Position 0 is shared by the whole fan: triangle 2 reads 0, 3, 4.
        case PrimitiveType::TriangleFan:
            sink.triangle(v[at(0)], v[at(p + 1ull)], v[at(p + 2ull)]);
            break;
        case PrimitiveType::LineList:
            sink.line(v[at(2ull * p)], v[at(2ull * p + 1)]);
            break;
        case PrimitiveType::LineStrip:
            sink.line(v[at(p)], v[at(p + 1ull)]);
            break;
        case PrimitiveType::PointList:
            sink.point(v[at(p)]);
            break;
        }
    }
}

// The checks shared by the three draw calls. On success vertexCount holds what the primitives
// consume, which is a number of indices for the indexed call; on failure it is 0. Zero primitives
// are an invalid call and not an empty draw.
Result SoftDevice::checkDraw(PrimitiveType type, uint32_t primitiveCount, uint64_t& vertexCount) const
{
    vertexCount = 0;
    if (!m_inScene || !knownType(type) || primitiveCount == 0 ||
        primitiveCount > m_adapter.caps.maxPrimitiveCount || !currentLayout() || !m_renderTarget)
    {
        return Result::InvalidCall;
    }
    vertexCount = verticesFor(type, primitiveCount);
    return Result::Ok;
}

Result SoftDevice::drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    uint64_t count = 0;
    const Result checked = checkDraw(type, primitiveCount, count);
    if (checked != Result::Ok)
    {
        return checked;
    }
    const VertexLayout& layout = *currentLayout();
    // The range is measured to the end of the last full stride, with the vertex sum taken in 64
    // bits. Offset 16, start 10, 3 vertices and stride 20 need 16 + 13 * 20 = 276 bytes.
    if (!m_stream || m_stream->isLocked() || m_streamStride < layout.size ||
        m_streamOffset + (uint64_t(startVertex) + count) * m_streamStride > m_stream->size())
    {
        return Result::InvalidCall;
    }
    // Reached only by valid calls: the draw is dropped with Ok and is not counted.
    if (m_cooperation != Cooperation::Ok)
    {
        return Result::Ok;
    }
    ++m_stats.drawCalls;
    m_stats.primitives += primitiveCount;
    if (!transform(m_stream->bytes() + m_streamOffset + uint64_t(startVertex) * m_streamStride, count,
                   m_streamStride, layout))
    {
        return Result::OutOfMemory;
    }
    // transform began at startVertex, so sequence positions and slots coincide.
    rasterise(type, primitiveCount, [](uint64_t i) { return size_t(i); });
    return Result::Ok;
}

Result SoftDevice::drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minVertex,
                                        uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount)
{
    uint64_t indexCount = 0;
    const Result checked = checkDraw(type, primitiveCount, indexCount);
    if (checked != Result::Ok)
    {
        return checked;
    }
    const VertexLayout& layout = *currentLayout();
    // Signed and 64 bits wide because baseVertex may be negative; the sum is tested below zero
    // before it is used as an unsigned offset.
    const int64_t first = int64_t(baseVertex) + minVertex;
    if (!m_stream || !m_indices || m_stream->isLocked() || m_indices->isLocked() ||
        m_streamStride < layout.size || vertexCount == 0 || first < 0 ||
        m_streamOffset + (uint64_t(first) + vertexCount) * m_streamStride > m_stream->size())
    {
        return Result::InvalidCall;
    }
    const uint32_t indexSize = m_indices->indexSize();
    if ((uint64_t(startIndex) + indexCount) * indexSize > m_indices->size())
    {
        return Result::InvalidCall;
    }
    const uint8_t* indices = m_indices->bytes() + uint64_t(startIndex) * indexSize;
    // The indices are checked before anything is drawn, so a bad one leaves the target untouched.
    // The lower bound is tested first because the unsigned subtraction would wrap below minVertex.
    for (uint64_t i = 0; i < indexCount; ++i)
    {
        const uint32_t index = readIndex(indices, indexSize, i);
        if (index < minVertex || index - minVertex >= vertexCount)
        {
            return Result::InvalidCall;
        }
    }
    if (m_cooperation != Cooperation::Ok)
    {
        return Result::Ok;
    }
    ++m_stats.drawCalls;
    m_stats.primitives += primitiveCount;
    if (!transform(m_stream->bytes() + m_streamOffset + uint64_t(first) * m_streamStride, vertexCount,
                   m_streamStride, layout))
    {
        return Result::OutOfMemory;
    }
    // Only the stated vertex range was transformed, so slots count from minVertex. With baseVertex
    // 100 and minVertex 4, index 6 uses slot 2, which holds buffer vertex 106.
    rasterise(type, primitiveCount,
              [&](uint64_t i) { return size_t(readIndex(indices, indexSize, i) - minVertex); });
    return Result::Ok;
}

Result SoftDevice::drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                   uint32_t stride)
{
    uint64_t count = 0;
    const Result checked = checkDraw(type, primitiveCount, count);
    if (checked != Result::Ok)
    {
        return checked;
    }
    const VertexLayout& layout = *currentLayout();
    if (!vertices || stride < layout.size)
    {
        return Result::InvalidCall;
    }
    // Drawing from caller memory unbinds the stream, even if the draw is then dropped for the
    // cooperation state. Calls refused above leave it bound. A later drawPrimitive needs a new
    // setStreamSource.
    m_stream.reset();
    m_streamOffset = m_streamStride = 0;
    if (m_cooperation != Cooperation::Ok)
    {
        return Result::Ok;
    }
    ++m_stats.drawCalls;
    m_stats.primitives += primitiveCount;
    if (!transform(static_cast<const uint8_t*>(vertices), count, stride, layout))
    {
        return Result::OutOfMemory;
    }
    rasterise(type, primitiveCount, [](uint64_t i) { return size_t(i); });
    return Result::Ok;
}

} // namespace platform::d3d9
