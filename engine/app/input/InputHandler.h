#pragma once
// Delivers mouse and keyboard input to the scene graph. Only its place among the application's
// managers exists so far: it runs as a task each frame and listens on the message bus.
#include "engine/core/message/MessageSender.h"
#include "engine/core/tasks/iTask.h"

namespace Tovan2
{

class InputHandler : public iTask, public iMessageListener
{
public:
    InputHandler() = default;
    ~InputHandler() override;

    void onMessage(const Message& /*message*/) override {}
};

} // namespace Tovan2
