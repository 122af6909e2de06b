#pragma once
// The input handler's routing in small, for scene and widget tests: the listeners gathered from a
// tree in drawing order, then one synthetic message offered to them front-most first.
#include "engine/core/message/InputMessageData.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/input/InputListenerCollector.h"

namespace testsupport
{

// The input handler's walk: visible, live nodes in drawing order, listeners gathered by their flags.
inline void gatherListeners(Tovan2::GameNode* node, Tovan2::InputListenerCollector& collector)
{
    if (!node || !node->isVisible() || node->isObsolete())
        return;
    if (node->isInputListener())
    {
        auto* listener = dynamic_cast<Tovan2::iInputListener*>(node);
        if (listener && !collector.visit(*listener))
            return;
    }
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        gatherListeners(child, collector);
}

enum class Mouse
{
    Move,
    LeftDown,
    LeftUp,
};

// One frame of mouse input below the root; answers whether a listener consumed it.
inline bool sendMouse(Tovan2::GameNode* root, Mouse kind, float x, float y, bool doubleClick = false)
{
    Tovan2::InputListenerCollector collector;
    collector.begin();
    gatherListeners(root, collector);
    Tovan2::MouseMessageData data(
        Tovan2::PointF(x, y), kind == Mouse::Move ? 0 : Tovan2::MouseMessageData::ButtonLeft, doubleClick);
    return collector.finish().offer(
        [&](Tovan2::iInputListener& listener)
        {
            switch (kind)
            {
            case Mouse::Move:
                return listener.onMouseMove(&data);
            case Mouse::LeftDown:
                return listener.onMouseLeftDown(&data);
            case Mouse::LeftUp:
                return listener.onMouseLeftUp(&data);
            }
            return false;
        });
}

// One turn of the mouse wheel below the root, in notches; answers whether a listener consumed it.
inline bool sendWheel(Tovan2::GameNode* root, float notches)
{
    Tovan2::InputListenerCollector collector;
    collector.begin();
    gatherListeners(root, collector);
    Tovan2::ScrollMessageData data(notches);
    return collector.finish().offer([&](Tovan2::iInputListener& listener)
                                    { return listener.onMouseWheel(&data); });
}

} // namespace testsupport
