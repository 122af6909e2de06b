/*
 * Gives the fixed-size window's virtual destructor its one out-of-line definition.
 */
#include "engine/render/renderer/null/RenderWindowFixed.h"

namespace Tovan2
{

RenderWindowFixed::~RenderWindowFixed() = default;

} // namespace Tovan2
