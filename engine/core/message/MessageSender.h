#pragma once
// The message bus and its listeners.
//
// A listener knows every bus it is registered with, and its destructor leaves them all, so a bus never
// holds a destroyed listener. During a delivery a removed or destroyed listener is skipped at once (its
// entry is cleared and dropped after the loop); an added one waits until the loop ends.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/message/Message.h"

#include <cstdint>
#include <deque>

namespace Tovan2
{

class MessageSender;

class iMessageListener
{
public:
    iMessageListener() = default;
    // A copy is a new listener, registered nowhere.
    iMessageListener(const iMessageListener&) {}
    iMessageListener& operator=(const iMessageListener&) { return *this; }
    // Leaves every bus the listener is registered with. A class whose own destructor can cause a
    // message to be sent must remove itself first: by then onMessage can no longer reach it.
    virtual ~iMessageListener();

    // Called for every message delivered on a bus the listener is registered with.
    virtual void onMessage(const Message& message) = 0;

private:
    friend class MessageSender;

    void noteSender(MessageSender* sender);
    void forgetSender(MessageSender* sender);

    ROVodiru<MessageSender*> m_senders;
};

class MessageSender
{
public:
    MessageSender() = default;
    MessageSender(const MessageSender&) = delete;
    MessageSender& operator=(const MessageSender&) = delete;
    // Unregisters its listeners. Destroyed by one of its listeners during a delivery, it stops
    // delivering and the rest of its queue is dropped.
    virtual ~MessageSender();

    // Queues a copy of the message. Outside a delivery, delivers every queued message before returning,
    // so the sender can read back what receivers wrote into the payload; during one, the running loop
    // delivers it after the messages queued before it.
    virtual void send(const Message& message);

    // Adds the listener at the end of the list unless it is there already; during a delivery, once the
    // loop has ended. Null is ignored.
    void addListener(iMessageListener* listener);
    // Removes the listener; during a delivery it is called no more from that moment. An unknown
    // listener is ignored.
    void removeListener(iMessageListener* listener);

    // Listeners that deliveries reach now; additions waiting for the end of a loop do not count yet.
    bool hasListener(const iMessageListener* listener) const;
    int32_t getListenerCount() const;
    bool isDelivering() const { return m_depth > 0; }

private:
    void applyPendingAdditions();

    ROVodiru<iMessageListener*> m_listeners; // not owned; null where removed during a delivery
    ROVodiru<iMessageListener*> m_pendingAdditions;
    int32_t m_depth = 0;
    std::deque<Message> m_queue;
    bool* m_destroyedDuringDelivery = nullptr; // the running loop's flag
};

} // namespace Tovan2
