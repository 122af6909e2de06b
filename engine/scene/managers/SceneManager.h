#pragma once
// The scenes and the transitions between them, as far as the application and the dialogs use it so
// far: a task each frame, a listener on the message bus, and the current scene.
#include "engine/core/message/MessageSender.h"
#include "engine/core/tasks/iTask.h"

namespace Tovan2
{

class iDialogHost;

class SceneManager : public iTask, public iMessageListener
{
public:
    SceneManager() = default;
    ~SceneManager() override;

    void onMessage(const Message& /*message*/) override {}

    // The scene that dialogs are shown in now (while a transition runs, the one it leads to); none
    // while there is no scene.
    virtual iDialogHost* getCurrentScene() { return nullptr; }
};

} // namespace Tovan2
