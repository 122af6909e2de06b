#include "engine/core/message/Message.h"

#include <utility>

namespace Tovan2
{

// Out of line so that the type information of the payloads has one home.
MessageData::~MessageData() = default;
CancelMessage::~CancelMessage() = default;

Message::Message(int32_t id, std::shared_ptr<MessageData> data) : m_id(id), m_data(std::move(data)) {}

Message::~Message() = default;

} // namespace Tovan2
