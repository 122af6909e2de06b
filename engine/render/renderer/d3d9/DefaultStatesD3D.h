#pragma once
// The states every device the engine draws with starts from: no lighting, alpha blending of the
// source over the target, linear filtering and the texture modulated by the vertex colour. The
// renderer and the start-up check's test device set the same ones, so the check tests what the
// game will draw with.
#include "platform/d3d9/Device.h"

namespace Tovan2
{

void setDefaultStatesD3D(platform::d3d9::iDevice& device);

} // namespace Tovan2
