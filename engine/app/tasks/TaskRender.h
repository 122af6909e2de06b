#pragma once
// The frame task that draws the node tree through the renderer. So far it holds what it works on;
// the drawing builds on the node tree and the renderer.
#include "engine/app/tasks/iTask.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/object/BaseObject.h"
#include "engine/scene/tree/GameTree.h"

namespace Tovan2
{

class Renderer;

class TaskRender : public iTask, public BaseObject
{
public:
    // The renderer is not owned.
    TaskRender(Renderer* renderer, const SmartPtr<GameTree>& gameTree);
    ~TaskRender() override;

    const SmartPtr<GameTree>& getGameTree() const { return m_gameTree; }
    Renderer* getRenderer() const { return m_renderer; }

private:
    SmartPtr<GameTree> m_gameTree;
    Renderer* m_renderer;
};

} // namespace Tovan2
