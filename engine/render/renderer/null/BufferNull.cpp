/*
 * Counts begin and end calls instead of drawing, and makes Graphics objects from the renderer and
 * the buffer's own shared pointer.
 */
#include "engine/render/renderer/null/BufferNull.h"

#include "engine/render/graphics/Graphics.h"

namespace Tovan2
{

BufferNull::BufferNull(Renderer* renderer, int width, int height) : iRenderTarget(renderer, width, height) {}

BufferNull::~BufferNull() = default;

void BufferNull::beginDraw()
{
    ++m_beginDraws;
}

void BufferNull::endDraw()
{
    ++m_endDraws;
}

std::shared_ptr<Graphics> BufferNull::createGraphics()
{
    return std::make_shared<Graphics>(getRenderer(), getSelf());
}

} // namespace Tovan2
