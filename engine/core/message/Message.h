#pragma once
// A numbered message with an optional payload, as the message bus carries it. Copies share the payload,
// so a receiver that changes it (sets the cancel flag, say) is seen by the sender through its own copy.
#include <cstdint>
#include <memory>

namespace Tovan2
{

// Base of every message payload.
class MessageData
{
public:
    MessageData() = default;
    MessageData(const MessageData&) = default;
    MessageData& operator=(const MessageData&) = default;
    virtual ~MessageData();
};

class Message
{
public:
    Message() = default;
    explicit Message(int32_t id, std::shared_ptr<MessageData> data = nullptr);
    Message(const Message&) = default;
    Message(Message&&) noexcept = default;
    Message& operator=(const Message&) = default;
    Message& operator=(Message&&) noexcept = default;
    virtual ~Message();

    int32_t getId() const { return m_id; }
    const std::shared_ptr<MessageData>& getData() const { return m_data; }

    // The payload as the given type, or null when there is none or it is of another type.
    template <typename T> T* getDataAs() const { return dynamic_cast<T*>(m_data.get()); }

private:
    int32_t m_id = 0;
    std::shared_ptr<MessageData> m_data;
};

// The payload through which receivers veto what the sender asks (the close request).
class CancelMessage : public MessageData
{
public:
    ~CancelMessage() override;

    bool cancelled = false;
};

// A payload of one value: the new full-screen, minimised or active flag; the video that ended.
template <typename T> class TemplateMessageData : public MessageData
{
public:
    TemplateMessageData() = default;
    explicit TemplateMessageData(T v) : value(v) {}

    T value = T();
};

} // namespace Tovan2
