// State tables of the software device: defaults, setters and getters.
#include "platform/d3d9/SoftDevice.h"

namespace platform::d3d9
{

namespace
{

uint32_t index(RenderState state)
{
    return static_cast<uint32_t>(state);
}

} // namespace

// Entry r, c is row r of this matrix times column c of the other. With the row vectors used by
// transform, a * b applies a first and b second. The result is built in a local, so assigning it
// back to an operand works.
Matrix Matrix::operator*(const Matrix& other) const
{
    Matrix out;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            out.m[r][c] = m[r][0] * other.m[0][c] + m[r][1] * other.m[1][c] + m[r][2] * other.m[2][c] +
                          m[r][3] * other.m[3][c];
        }
    }
    return out;
}

// Spans the whole target from the origin; the other fields keep their Viewport defaults. Without a
// target the size keeps its default too. setViewport also uses the result as its bounds.
Viewport SoftDevice::fullViewport() const
{
    Viewport viewport;
    if (m_renderTarget)
    {
        viewport.width = m_renderTarget->desc().width;
        viewport.height = m_renderTarget->desc().height;
    }
    return viewport;
}

// Restores the default tables and releases the bound textures, buffers and declaration.
// m_depthStencil must already be settled, because the depth test starts enabled only if there is
// one. Entries not named below start at 0, which leaves alpha blending off.
void SoftDevice::resetStates()
{
    m_renderStates.fill(0);
    auto& rs = m_renderStates;
    rs[index(RenderState::ZEnable)] = m_depthStencil ? 1 : 0;
    rs[index(RenderState::FillMode)] = fill::Solid;
    rs[index(RenderState::ShadeMode)] = shade::Gouraud;
    rs[index(RenderState::ZWriteEnable)] = 1;
    rs[index(RenderState::LastPixel)] = 1;
    rs[index(RenderState::SrcBlend)] = blend::One;
    rs[index(RenderState::DestBlend)] = blend::Zero;
    rs[index(RenderState::CullMode)] = cull::CounterClockwise;
    rs[index(RenderState::ZFunc)] = cmp::LessEqual;
    rs[index(RenderState::AlphaFunc)] = cmp::Always;
    rs[index(RenderState::TextureFactor)] = 0xFFFFFFFF;
    rs[index(RenderState::Clipping)] = 1;
    rs[index(RenderState::Lighting)] = 1;
    rs[index(RenderState::ColorVertex)] = 1;
    rs[index(RenderState::ColorWriteEnable)] = 0xF;
    rs[index(RenderState::BlendOp)] = blendop::Add;
    rs[index(RenderState::BlendFactor)] = 0xFFFFFFFF;
    rs[index(RenderState::SrcBlendAlpha)] = blend::One;
    rs[index(RenderState::DestBlendAlpha)] = blend::Zero;
    rs[index(RenderState::BlendOpAlpha)] = blendop::Add;

    // Stage 0 starts by multiplying the texture with the current colour and taking alpha from the
    // texture alone; later stages start disabled. The coordinate index of a stage starts as its
    // own number.
    for (uint32_t stage = 0; stage < TextureStageCount; ++stage)
    {
        auto& ts = m_stageStates[stage];
        ts.fill(0);
        ts[uint32_t(TextureStageState::ColorOp)] = stage == 0 ? textureop::Modulate : textureop::Disable;
        ts[uint32_t(TextureStageState::ColorArg1)] = textureArg::Texture;
        ts[uint32_t(TextureStageState::ColorArg2)] = textureArg::Current;
        ts[uint32_t(TextureStageState::AlphaOp)] = stage == 0 ? textureop::SelectArg1 : textureop::Disable;
        ts[uint32_t(TextureStageState::AlphaArg1)] = textureArg::Texture;
        ts[uint32_t(TextureStageState::AlphaArg2)] = textureArg::Current;
        ts[uint32_t(TextureStageState::TexCoordIndex)] = stage;
        ts[uint32_t(TextureStageState::ColorArg0)] = textureArg::Current;
        ts[uint32_t(TextureStageState::AlphaArg0)] = textureArg::Current;
        ts[uint32_t(TextureStageState::ResultArg)] = textureArg::Current;

        auto& ss = m_samplerStates[stage];
        ss.fill(0);
        ss[uint32_t(SamplerState::AddressU)] = address::Wrap;
        ss[uint32_t(SamplerState::AddressV)] = address::Wrap;
        ss[uint32_t(SamplerState::AddressW)] = address::Wrap;
        ss[uint32_t(SamplerState::MagFilter)] = filter::Point;
        ss[uint32_t(SamplerState::MinFilter)] = filter::Point;
        ss[uint32_t(SamplerState::MipFilter)] = filter::None;
        ss[uint32_t(SamplerState::MaxAnisotropy)] = 1;
    }

    m_world = m_view = m_projection = Matrix::identity();
    // Must precede the fullViewport call at the end, which takes its size from the current target.
    m_renderTarget = m_backBuffer;
    for (auto& texture : m_textures)
    {
        texture.reset();
    }
    m_stream.reset();
    m_streamOffset = m_streamStride = 0;
    m_indices.reset();
    m_declaration.reset();
    m_fvf = 0;
    m_fvfLayout = VertexLayout();
    m_viewport = fullViewport();
}

// Accepts only index 0 and a surface created for rendering; null is refused, so the target cannot
// be unset this way. A successful call also resets the viewport, so callers set their own viewport
// afterwards.
Result SoftDevice::setRenderTarget(uint32_t index, const std::shared_ptr<Surface>& surface)
{
    if (index != 0 || !surface || (surface->desc().usage & usage::RenderTarget) == 0)
    {
        return Result::InvalidCall;
    }
    // Draws recorded so far are finished while the old surface is still the current target.
    flushDraws();
    m_renderTarget = surface;
    m_viewport = fullViewport();
    return Result::Ok;
}

// Empties the output first, so a failed call does not leave the caller an old surface. A wrong
// index and a missing target give different errors.
Result SoftDevice::getRenderTarget(uint32_t index, std::shared_ptr<Surface>& surface)
{
    surface.reset();
    if (index != 0 || !m_renderTarget)
    {
        return index != 0 ? Result::InvalidCall : Result::NotAvailable;
    }
    surface = m_renderTarget;
    return Result::Ok;
}

// Stores the matrix alone: transform multiplies the three afresh for a draw, so no combined matrix
// has to be kept in step. Other states are refused and change nothing.
Result SoftDevice::setTransform(TransformState state, const Matrix& matrix)
{
    switch (state)
    {
    case TransformState::World:
        m_world = matrix;
        return Result::Ok;
    case TransformState::View:
        m_view = matrix;
        return Result::Ok;
    case TransformState::Projection:
        m_projection = matrix;
        return Result::Ok;
    }
    return Result::InvalidCall;
}

// On an unknown state the caller's matrix is left untouched.
Result SoftDevice::getTransform(TransformState state, Matrix& matrix)
{
    switch (state)
    {
    case TransformState::World:
        matrix = m_world;
        return Result::Ok;
    case TransformState::View:
        matrix = m_view;
        return Result::Ok;
    case TransformState::Projection:
        matrix = m_projection;
        return Result::Ok;
    }
    return Result::InvalidCall;
}

// The viewport must be non-empty and inside the target. clear depends on this, since it cuts its
// colour areas to the viewport and not to the target's size.
Result SoftDevice::setViewport(const Viewport& viewport)
{
    const Viewport full = fullViewport();
    // The sums are taken in 64 bits, since x = 0xFFFFFFFF with width 2 would wrap to 1 in 32. The
    // negated depth comparisons reject NaN as well as values out of range.
    if (viewport.width == 0 || viewport.height == 0 || uint64_t(viewport.x) + viewport.width > full.width ||
        uint64_t(viewport.y) + viewport.height > full.height || !(viewport.minZ >= 0.0f) ||
        !(viewport.maxZ <= 1.0f) || viewport.minZ > viewport.maxZ)
    {
        return Result::InvalidCall;
    }
    m_viewport = viewport;
    return Result::Ok;
}

Result SoftDevice::getViewport(Viewport& viewport)
{
    viewport = m_viewport;
    return Result::Ok;
}

// Checks the state number but not the value, which is interpreted when a draw or a transform reads
// the table. Refused calls are not counted.
Result SoftDevice::setRenderState(RenderState state, uint32_t value)
{
    const uint32_t i = index(state);
    if (i >= RenderStateCount)
    {
        return Result::InvalidCall;
    }
    ++m_stats.renderStateCalls;
    m_renderStates[i] = value;
    return Result::Ok;
}

// Returns the stored value unchanged; a refused call leaves the output as it was.
Result SoftDevice::getRenderState(RenderState state, uint32_t& value)
{
    const uint32_t i = index(state);
    if (i >= RenderStateCount)
    {
        return Result::InvalidCall;
    }
    value = m_renderStates[i];
    return Result::Ok;
}

// Null unbinds the stage. Textures from pools other than Managed and Default are refused. No flush
// is needed, because rasterise passes the queue a shared store for the draw it records.
Result SoftDevice::setTexture(uint32_t stage, const std::shared_ptr<Texture>& texture)
{
    if (stage >= TextureStageCount ||
        (texture && texture->desc().pool != Pool::Managed && texture->desc().pool != Pool::Default))
    {
        return Result::InvalidCall;
    }
    ++m_stats.setTextureCalls;
    m_textures[stage] = texture;
    return Result::Ok;
}

// Both numbers are checked because they index the table directly. The value takes effect at the
// next draw, when drawState reads it.
Result SoftDevice::setTextureStageState(uint32_t stage, TextureStageState type, uint32_t value)
{
    const uint32_t i = uint32_t(type);
    if (stage >= TextureStageCount || i >= TextureStageStateCount)
    {
        return Result::InvalidCall;
    }
    ++m_stats.textureStageStateCalls;
    m_stageStates[stage][i] = value;
    return Result::Ok;
}

Result SoftDevice::getTextureStageState(uint32_t stage, TextureStageState type, uint32_t& value)
{
    const uint32_t i = uint32_t(type);
    if (stage >= TextureStageCount || i >= TextureStageStateCount)
    {
        return Result::InvalidCall;
    }
    value = m_stageStates[stage][i];
    return Result::Ok;
}

// Samplers share the stage count as their limit. As with the other tables, the value itself is not
// checked.
Result SoftDevice::setSamplerState(uint32_t sampler, SamplerState type, uint32_t value)
{
    const uint32_t i = uint32_t(type);
    if (sampler >= TextureStageCount || i >= SamplerStateCount)
    {
        return Result::InvalidCall;
    }
    ++m_stats.samplerStateCalls;
    m_samplerStates[sampler][i] = value;
    return Result::Ok;
}

Result SoftDevice::getSamplerState(uint32_t sampler, SamplerState type, uint32_t& value)
{
    const uint32_t i = uint32_t(type);
    if (sampler >= TextureStageCount || i >= SamplerStateCount)
    {
        return Result::InvalidCall;
    }
    value = m_samplerStates[sampler][i];
    return Result::Ok;
}

// Clears the FVF even when the declaration is null, so passing null leaves no layout and draws are
// refused until one is set.
Result SoftDevice::setVertexDeclaration(const std::shared_ptr<VertexDeclaration>& declaration)
{
    m_declaration = declaration;
    m_fvf = 0;
    return Result::Ok;
}

Result SoftDevice::setFVF(uint32_t fvf)
{
    // Decoded into a local first, so an FVF that cannot be decoded leaves the current layout in
    // force.
    VertexLayout layout;
    if (fvf != 0 && !VertexDeclaration::layoutFromFvf(fvf, layout))
    {
        return Result::InvalidCall;
    }
    m_fvf = fvf;
    m_fvfLayout = layout;
    // A non-zero FVF replaces the declaration, which would otherwise win in currentLayout. Setting
    // 0 keeps the declaration bound.
    if (fvf != 0)
    {
        m_declaration.reset();
    }
    return Result::Ok;
}

// Vertices go through the fixed matrices in transform, so only null, meaning no shader, is
// accepted.
Result SoftDevice::setVertexShader(const void* shader)
{
    return shader ? Result::InvalidCall : Result::Ok;
}

// Takes stream 0 alone, with an offset inside the buffer; an offset equal to its size is refused.
// Null unbinds and zeroes offset and stride. The stride is compared with the layout at draw time,
// since the layout may be set later.
Result SoftDevice::setStreamSource(uint32_t stream, const std::shared_ptr<VertexBuffer>& buffer,
                                   uint32_t offset, uint32_t stride)
{
    if (stream != 0 || (buffer && offset >= buffer->size()))
    {
        return Result::InvalidCall;
    }
    m_stream = buffer;
    m_streamOffset = buffer ? offset : 0;
    m_streamStride = buffer ? stride : 0;
    return Result::Ok;
}

// Null unbinds the buffer, after which drawIndexedPrimitive refuses its calls.
Result SoftDevice::setIndices(const std::shared_ptr<IndexBuffer>& buffer)
{
    m_indices = buffer;
    return Result::Ok;
}

} // namespace platform::d3d9
