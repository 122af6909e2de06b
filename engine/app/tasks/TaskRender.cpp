#include "engine/app/tasks/TaskRender.h"

namespace Tovan2
{

TaskRender::TaskRender(Renderer* renderer, const SmartPtr<GameTree>& gameTree)
    : m_gameTree(gameTree), m_renderer(renderer)
{
}

TaskRender::~TaskRender() = default;

} // namespace Tovan2
