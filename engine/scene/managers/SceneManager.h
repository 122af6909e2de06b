#pragma once
// The scenes and the transitions between them, as far as the application uses it so far: a task
// each frame and a listener on the message bus.
#include "engine/core/message/MessageSender.h"
#include "engine/core/tasks/iTask.h"

namespace Tovan2
{

class SceneManager : public iTask, public iMessageListener
{
public:
    SceneManager() = default;
    ~SceneManager() override;

    void onMessage(const Message& /*message*/) override {}
};

} // namespace Tovan2
