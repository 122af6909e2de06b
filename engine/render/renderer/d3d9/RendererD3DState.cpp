// The Direct3D back end's device states: only changes reach the device.
#include "engine/render/renderer/d3d9/RendererD3D.h"

#include "engine/render/image/ImageData.h"
#include "engine/render/renderer/BlendTable.h"
#include "engine/render/renderer/d3d9/BufferD3D.h"
#include "engine/render/renderer/d3d9/DefaultStatesD3D.h"
#include "engine/render/renderer/d3d9/ImageDataBufferD3D.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

namespace
{

// Translates a table factor into the device's constant; a value outside the listed ones becomes
// One.
uint32_t deviceFactor(eBlendFactor factor)
{
    switch (factor)
    {
    case BLEND_FACTOR_ZERO:
        return d3d::blend::Zero;
    case BLEND_FACTOR_ONE:
        return d3d::blend::One;
    case BLEND_FACTOR_SOURCE_ALPHA:
        return d3d::blend::SrcAlpha;
    case BLEND_FACTOR_INVERSE_SOURCE_ALPHA:
        return d3d::blend::InvSrcAlpha;
    case BLEND_FACTOR_DESTINATION_COLOR:
        return d3d::blend::DestColor;
    }
    return d3d::blend::One;
}

// The stage-0 states of each mode; argument 1 is the texture, argument 2 the vertex colour.
void stageStates(Renderer::eTextureStage stage, uint32_t (&out)[6])
{
    using namespace d3d::textureop;
    const uint32_t texture = d3d::textureArg::Texture, diffuse = d3d::textureArg::Diffuse;
    // Modulate multiplies texture and vertex colour, while SelectArg2 takes the vertex colour
    // alone. A mode that is neither MODULATE nor DIFFUSE thus colours from the vertex but still
    // multiplies alpha, which uses the texture as a mask.
    const uint32_t colourOp = stage == Renderer::TEXTURE_STAGE_MODULATE ? Modulate : SelectArg2;
    const uint32_t alphaOp = stage == Renderer::TEXTURE_STAGE_DIFFUSE ? SelectArg2 : Modulate;
    const uint32_t states[6] = {colourOp, texture, diffuse, alphaOp, texture, diffuse};
    for (int i = 0; i < 6; ++i)
        out[i] = states[i];
}

// The order must match the array filled by stageStates() and the cached m_states.stage, because
// all three are walked with one index.
const d3d::TextureStageState STAGE_STATES[6] = {
    d3d::TextureStageState::ColorOp, d3d::TextureStageState::ColorArg1, d3d::TextureStageState::ColorArg2,
    d3d::TextureStageState::AlphaOp, d3d::TextureStageState::AlphaArg1, d3d::TextureStageState::AlphaArg2,
};

// The orthographic projection of an extent of game units onto the whole target, with game point
// (-offsetX, -offsetY) at its top-left corner.
d3d::Matrix orthographic(float extentX, float extentY, float offsetX, float offsetY)
{
    d3d::Matrix m;
    for (auto& row : m.m)
        for (float& value : row)
            value = 0.0f;
    // An empty or negative extent leaves both scales at 0 instead of dividing by it; every point
    // then falls on the top-left corner.
    if (extentX > 0.0f && extentY > 0.0f)
    {
        // For an extent of 800 by 600, x runs from 0 to 800 onto -1 to +1, and y from 0 to 600
        // onto +1 to -1. The minus sign is needed because game y grows downwards and clip space y
        // upwards.
        m.m[0][0] = 2.0f / extentX;
        m.m[1][1] = -2.0f / extentY;
    }
    m.m[2][2] = 1.0f;
    // The last row holds the translation, as Direct3D multiplies row vectors. With extent 1000 and
    // offset 100, game x = -100 gives -0.2 + 0.2 - 1 = -1, the left edge.
    m.m[3][0] = m.m[0][0] * offsetX - 1.0f;
    m.m[3][1] = m.m[1][1] * offsetY + 1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

} // namespace

// Brings the device and the cached states into agreement. The cache must mirror the device from
// here on, because the setters skip any value that equals the cached one.
void RendererD3D::setInitialStates()
{
    if (!m_device)
        return;
    d3d::iDevice& device = *m_device;
    setDefaultStatesD3D(device);
    forgetBindings();
    clear(Color(0.0f, 0.0f, 0.0f, 1.0f), CLEAR_COLOR | CLEAR_DEPTH);

    // These three are written to the cache without being sent or read back, so they must stay
    // equal to what setDefaultStatesD3D() leaves on the device. The states below are read from the
    // device instead.
    m_states.sourceBlend = d3d::blend::SrcAlpha;
    m_states.destinationBlend = d3d::blend::InvSrcAlpha;
    m_states.blendEnabled = true;
    uint32_t value = 0;
    device.getRenderState(d3d::RenderState::SeparateAlphaBlendEnable, value);
    m_states.separateAlpha = value != 0 && m_separateBlend;
    device.getRenderState(d3d::RenderState::BlendOpAlpha, m_states.alphaBlendOperation);
    device.getRenderState(d3d::RenderState::SrcBlendAlpha, m_states.sourceBlendAlpha);
    device.getRenderState(d3d::RenderState::DestBlendAlpha, m_states.destinationBlendAlpha);
    for (int i = 0; i < 6; ++i)
        device.getTextureStageState(0, STAGE_STATES[i], m_states.stage[i]);
    // Without a vertex shader the device uses its fixed pipeline, which is what makes the
    // transforms set further below take effect.
    device.setVertexShader(nullptr);
}

// Clears the record of what is bound without a device call: the qualified base calls bypass the
// overrides in this class.
void RendererD3D::forgetBindings()
{
    m_boundTexture.reset();
    m_boundTextureId = nullptr;
    // The device's own bindings went with the reset; the next target and texture are sent again.
    Renderer::setRenderTarget(nullptr);
    Renderer::setTexture(nullptr);
}

// Sends a state only when it differs from the cache, and updates the cache through the reference.
// Each call must pass the cache field that belongs to its state, or later changes would be skipped
// wrongly.
void RendererD3D::setRenderState(d3d::RenderState state, uint32_t value, uint32_t& cached)
{
    if (value == cached || !m_device)
        return;
    m_device->setRenderState(state, value);
    cached = value;
}

// The request is masked first, so where m_separateBlend is off the state can only be switched off.
void RendererD3D::setSeparateAlpha(bool on)
{
    on = on && m_separateBlend;
    if (on == m_states.separateAlpha || !m_device)
        return;
    m_device->setRenderState(d3d::RenderState::SeparateAlphaBlendEnable, on ? 1 : 0);
    m_states.separateAlpha = on;
}

void RendererD3D::setBlendEnabled(bool enabled)
{
    if (enabled == m_states.blendEnabled || !m_device)
        return;
    m_device->setRenderState(d3d::RenderState::AlphaBlendEnable, enabled ? 1 : 0);
    m_states.blendEnabled = enabled;
}

// Applies a row of the blend table. The colour factors come first; the alpha states matter to the
// device only while separate alpha is on, so they are left alone otherwise. Whether blending is
// enabled at all is up to setBlendEnabled().
void RendererD3D::setBlendMode(int index)
{
    const BlendTableRow* row = findBlendRow(index);
    if (!row)
    {
        // Unknown indices keep the factors as they are.
        setSeparateAlpha(false);
        return;
    }
    setRenderState(d3d::RenderState::SrcBlend, deviceFactor(row->source), m_states.sourceBlend);
    setRenderState(d3d::RenderState::DestBlend, deviceFactor(row->destination), m_states.destinationBlend);
    setSeparateAlpha(row->separateAlphaFactors || row->maximumAlpha);
    if (!m_states.separateAlpha)
        return;
    const uint32_t operation = alphaOperationOf(*row, m_separateBlend) == BLEND_OPERATION_MAXIMUM
                                   ? uint32_t(d3d::blendop::Max)
                                   : uint32_t(d3d::blendop::Add);
    setRenderState(d3d::RenderState::BlendOpAlpha, operation, m_states.alphaBlendOperation);
    // A row that asks only for the maximum keeps the old alpha factors, as taking the larger of
    // two values uses none.
    if (row->separateAlphaFactors)
    {
        setRenderState(d3d::RenderState::SrcBlendAlpha, deviceFactor(row->alphaSource),
                       m_states.sourceBlendAlpha);
        setRenderState(d3d::RenderState::DestBlendAlpha, deviceFactor(row->alphaDestination),
                       m_states.destinationBlendAlpha);
    }
}

void RendererD3D::setTextureStage(eTextureStage stage)
{
    uint32_t wanted[6];
    stageStates(stage, wanted);
    sendStage(wanted);
}

// Compares each state on its own. Going from MODULATE to DIFFUSE sends just the two operations,
// since the four arguments are equal in every mode.
void RendererD3D::sendStage(const uint32_t (&wanted)[6])
{
    if (!m_device)
        return;
    for (int i = 0; i < 6; ++i)
    {
        if (wanted[i] != m_states.stage[i])
        {
            m_device->setTextureStageState(0, STAGE_STATES[i], wanted[i]);
            m_states.stage[i] = wanted[i];
        }
    }
}

// A target is either the back buffer or an image with a surface. A null target changes only the
// base class's record and leaves the device's target in place.
void RendererD3D::setRenderTarget(const std::shared_ptr<iRenderTarget>& target)
{
    if (target != getCurrentRenderTarget() && target && m_device)
    {
        std::shared_ptr<d3d::Surface> surface;
        if (auto* back = dynamic_cast<BufferD3D*>(target.get()))
            surface = back->getSurface();
        else if (auto* image = dynamic_cast<ImageDataBufferD3D*>(target.get()))
            surface = image->getSurface();
        if (surface)
            m_device->setRenderTarget(0, surface);
    }
    // Comes last because the comparison above needs the previous target.
    Renderer::setRenderTarget(target);
}

void RendererD3D::setTexture(const std::shared_ptr<ImageData>& imageData)
{
    std::shared_ptr<d3d::Texture> texture;
    if (auto* d3dImage = dynamic_cast<ImageDataD3D*>(imageData.get()))
        texture = d3dImage->texture();
    // The address alone is not enough: a new texture may be allocated where a freed one lay. The
    // expired weak pointer reveals that case and forces the bind. A null texture needs no such
    // test.
    const bool same = texture.get() == m_boundTextureId && (!texture || !m_boundTexture.expired());
    if (!same && m_device)
    {
        m_device->setTexture(0, texture);
        m_boundTexture = texture;
        m_boundTextureId = texture.get();
    }
    Renderer::setTexture(imageData);
}

void RendererD3D::clear(const Color& color, int flags)
{
    uint32_t deviceFlags = 0;
    if (flags & CLEAR_COLOR)
        deviceFlags |= d3d::clear::Target;
    // Direct3D rejects a clear that names a depth buffer when none is attached, so the flag is
    // dropped, and the colour part still works.
    if ((flags & CLEAR_DEPTH) && hasZBuffer())
        deviceFlags |= d3d::clear::ZBuffer;
    if (deviceFlags == 0 || !m_device)
        return;
    // The packed value is refreshed on a copy, because the caller's colour is const and its packed
    // form may be out of date.
    Color packed = color;
    packed.updateColor32();
    m_device->clear(0, nullptr, deviceFlags, packed.packed, 1.0f, 0);
}

// Multiplies the back buffer's pixels by the letterbox scale to get the extent in game units: 1600
// pixels at scale 0.5 span 800 units. It must run again when the buffer size or letterbox changes,
// and it ends any fixed view.
void RendererD3D::updateProjection()
{
    const float width = float(m_presentParameters.backBufferWidth);
    const float height = float(m_presentParameters.backBufferHeight);
    m_projection = orthographic(m_letterbox.scaleX * width, m_letterbox.scaleY * height, m_letterbox.offsetX,
                                m_letterbox.offsetY);
    clearFixedViewSize();
}

// Sends the stored projection again, which undoes setFixedViewSize(), and resets world and view to
// identity.
void RendererD3D::clearFixedViewSize()
{
    if (!m_device)
        return;
    m_device->setTransform(d3d::TransformState::World, m_identity);
    m_device->setTransform(d3d::TransformState::View, m_identity);
    m_device->setTransform(d3d::TransformState::Projection, m_projection);
}

// Stretches a view of the given size over the whole target, without letterbox offsets.
// m_projection is left untouched so that clearFixedViewSize() can restore it.
void RendererD3D::setFixedViewSize(int width, int height)
{
    if (!m_device)
        return;
    m_device->setTransform(d3d::TransformState::Projection,
                           orthographic(float(width), float(height), 0.0f, 0.0f));
}

} // namespace Tovan2
