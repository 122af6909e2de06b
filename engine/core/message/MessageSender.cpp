#include "engine/core/message/MessageSender.h"

#include <utility>

namespace Tovan2
{

iMessageListener::~iMessageListener()
{
    // Each removal calls back forgetSender, so work from a detached copy of the list.
    ROVodiru<MessageSender*> senders(std::move(m_senders));
    for (MessageSender* sender : senders)
        sender->removeListener(this);
}

void iMessageListener::noteSender(MessageSender* sender)
{
    if (m_senders.find(sender) == m_senders.end())
        m_senders.pushBack(sender);
}

void iMessageListener::forgetSender(MessageSender* sender)
{
    m_senders.remove(sender);
}

MessageSender::~MessageSender()
{
    if (m_destroyedDuringDelivery)
        *m_destroyedDuringDelivery = true;
    for (iMessageListener* listener : m_listeners)
        if (listener)
            listener->forgetSender(this);
    for (iMessageListener* listener : m_pendingAdditions)
        listener->forgetSender(this);
}

void MessageSender::send(const Message& message)
{
    m_queue.push_back(message);
    if (m_depth > 0)
        return;

    ++m_depth;
    bool destroyed = false;
    m_destroyedDuringDelivery = &destroyed;
    while (!m_queue.empty())
    {
        // Stays queued while it is delivered; later sends append behind it, which keeps this reference.
        const Message& current = m_queue.front();
        // The list cannot grow during the loop, and removals only clear entries.
        for (int32_t i = 0; i < m_listeners.size(); ++i)
        {
            iMessageListener* listener = m_listeners[i];
            if (!listener)
                continue;
            listener->onMessage(current);
            if (destroyed)
                return;
        }
        m_queue.pop_front();
    }
    m_destroyedDuringDelivery = nullptr;
    --m_depth;
    if (m_depth == 0)
        applyPendingAdditions();
}

void MessageSender::applyPendingAdditions()
{
    ROVodiru<iMessageListener*> kept;
    kept.reserve(m_listeners.size() + m_pendingAdditions.size());
    for (iMessageListener* listener : m_listeners)
        if (listener)
            kept.pushBack(listener);
    for (iMessageListener* listener : m_pendingAdditions)
        if (kept.find(listener) == kept.end())
            kept.pushBack(listener);
    m_listeners = std::move(kept);
    m_pendingAdditions = ROVodiru<iMessageListener*>();
}

void MessageSender::addListener(iMessageListener* listener)
{
    if (!listener)
        return;
    if (m_depth < 1)
    {
        if (m_listeners.find(listener) == m_listeners.end())
            m_listeners.pushBack(listener);
    }
    else if (m_pendingAdditions.find(listener) == m_pendingAdditions.end())
    {
        m_pendingAdditions.pushBack(listener);
    }
    listener->noteSender(this);
}

void MessageSender::removeListener(iMessageListener* listener)
{
    if (!listener)
        return;
    bool found = false;
    if (m_depth < 1)
    {
        if (m_listeners.find(listener) != m_listeners.end())
        {
            m_listeners.remove(listener);
            found = true;
        }
    }
    else
    {
        // Cleared, not erased: the running loop walks the list by index.
        for (iMessageListener*& entry : m_listeners)
        {
            if (entry == listener)
            {
                entry = nullptr;
                found = true;
            }
        }
        if (m_pendingAdditions.find(listener) != m_pendingAdditions.end())
        {
            m_pendingAdditions.remove(listener);
            found = true;
        }
    }
    if (found)
        listener->forgetSender(this);
}

bool MessageSender::hasListener(const iMessageListener* listener) const
{
    if (!listener)
        return false;
    for (const iMessageListener* entry : m_listeners)
        if (entry == listener)
            return true;
    return false;
}

int32_t MessageSender::getListenerCount() const
{
    int32_t count = 0;
    for (const iMessageListener* entry : m_listeners)
        if (entry)
            ++count;
    return count;
}

} // namespace Tovan2
