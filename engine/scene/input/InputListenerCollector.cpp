/*
 * Gathers one frame's listeners: begin, then visit for each in drawing order, then finish, once,
 * to reverse them.
 */
#include "engine/scene/input/InputListenerCollector.h"

namespace Tovan2
{

void InputListenerCollector::begin()
{
    m_listeners.clear();
}

bool InputListenerCollector::visit(iInputListener& listener)
{
    if (listener.isModal())
    {
        m_listeners.forEach([](iInputListener& behind) { behind.onInputLost(); });
        m_listeners.clear();
    }
    // Comes after the clearing, so a modal listener can itself be gathered.
    if (listener.isSelfInputActive())
        m_listeners.moveToEnd(&listener);
    return listener.isChildrenInputActive();
}

InputListenerList& InputListenerCollector::finish()
{
    m_listeners.reverse();
    return m_listeners;
}

} // namespace Tovan2
