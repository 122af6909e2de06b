#pragma once
// The client link of the modifiers that change a drawing property: the client node is kept only
// when it has drawing settings, and the settings part is remembered beside it. The settings are
// handed out only while the node lives, so a modifier held outside the animation tree (which
// would not hear of the node's death) never touches a dead node.
#include "engine/core/node/GameNode.h"
#include "engine/render/graphics/GraphicsSettings.h"

namespace Tovan2
{

template <class Base> class GraphicsClientModifier : public Base
{
public:
    using Base::Base;

    // A node without drawing settings leaves the modifier without a client.
    void setClient(GameNode* node) override
    {
        GraphicsSettings* graphics = dynamic_cast<GraphicsSettings*>(node);
        if (!graphics)
        {
            clearClient();
            return;
        }
        Base::setClient(node);
        m_graphics = graphics;
        m_graphicsNode = node;
    }

    void clearClient() override
    {
        Base::clearClient();
        m_graphics = nullptr;
        m_graphicsNode = nullptr;
    }

    // A dying node is compared by address only: its derived parts are already gone.
    void clientDestroyed(GameNode* node) override
    {
        if (node && node == m_graphicsNode)
        {
            m_graphics = nullptr;
            m_graphicsNode = nullptr;
        }
        Base::clientDestroyed(node);
    }

    // The live client's drawing settings; null without one.
    GraphicsSettings* getGraphics() const { return m_graphics && this->getClient() ? m_graphics : nullptr; }

private:
    GraphicsSettings* m_graphics = nullptr;
    const GameNode* m_graphicsNode = nullptr;
};

} // namespace Tovan2
