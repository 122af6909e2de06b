#pragma once
// The frame task that draws the node tree through the renderer's main drawing context: a frame is
// begun, the tree is drawn depth-first in child order, and the frame is ended and presented.
//
// Node drawing: a node that is hidden or obsolete is skipped with its subtree. A node's clip region
// clips the node and its whole subtree. The node draws itself with what its ancestors pushed; then,
// for its children only, it pushes its transform (a drawable's local matrix when it passes its
// transform on, a plain node's translation) and its colour or alpha as its settings say, and pops
// them again after the last child.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/tasks/iTask.h"
#include "engine/scene/tree/GameTree.h"

#include <functional>

namespace Tovan2
{

class Graphics;
class Renderer;

class TaskRender : public iTask, public BaseObject
{
public:
    // Whether a node is drawn (with its subtree), and how it draws itself.
    using NodeTest = std::function<bool(GameNode* node)>;
    using NodeDraw = std::function<void(GameNode* node, Graphics& graphics)>;

    // The renderer is not owned; either argument may be null.
    TaskRender(Renderer* renderer, const SmartPtr<GameTree>& gameTree);
    ~TaskRender() override;

    // One frame of the game tree on the renderer's main context. Nothing without a renderer; a lost
    // device is reset first.
    void update(int32_t ms) override;

    // Draws the node and its subtree into a context whose frame has begun. An empty test draws the
    // visible nodes that are not obsolete; an empty draw calls the node's own draw.
    static void drawNode(GameNode* node, Graphics& graphics, const NodeTest& test = NodeTest(),
                         const NodeDraw& draw = NodeDraw());

    const SmartPtr<GameTree>& getGameTree() const { return m_gameTree; }
    Renderer* getRenderer() const { return m_renderer; }

private:
    SmartPtr<GameTree> m_gameTree;
    Renderer* m_renderer;
};

} // namespace Tovan2
