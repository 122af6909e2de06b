/*
 * Writes a fixed list of render, sampler and texture stage states to a device, touching sampler
 * and stage 0 only.
 */
#include "engine/render/renderer/d3d9/DefaultStatesD3D.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

void setDefaultStatesD3D(d3d::iDevice& device)
{
    device.setRenderState(d3d::RenderState::Lighting, 0);
    device.setRenderState(d3d::RenderState::AlphaBlendEnable, 1);
    // A source pixel with alpha 0.25 adds a quarter of its colour and keeps three quarters of the
    // target's.
    device.setRenderState(d3d::RenderState::SrcBlend, d3d::blend::SrcAlpha);
    device.setRenderState(d3d::RenderState::DestBlend, d3d::blend::InvSrcAlpha);
    device.setSamplerState(0, d3d::SamplerState::MagFilter, d3d::filter::Linear);
    device.setSamplerState(0, d3d::SamplerState::MinFilter, d3d::filter::Linear);
    device.setTextureStageState(0, d3d::TextureStageState::ColorArg2, d3d::textureArg::Diffuse);
    device.setTextureStageState(0, d3d::TextureStageState::AlphaArg2, d3d::textureArg::Diffuse);
    // Stage 0 modulates colour by default in Direct3D 9 but not alpha, so alpha needs this.
    device.setTextureStageState(0, d3d::TextureStageState::AlphaOp, d3d::textureop::Modulate);
}

} // namespace Tovan2
