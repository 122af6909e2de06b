#pragma once
// Sound and music playback, as far as the application uses it: a task each frame and a listener on
// the message bus. The media library provides the real one.
#include "engine/core/message/MessageSender.h"
#include "engine/core/tasks/iTask.h"

namespace Tovan2
{

class SoundManager : public iTask, public iMessageListener
{
public:
    SoundManager() = default;
    ~SoundManager() override;

    void onMessage(const Message& /*message*/) override {}
};

} // namespace Tovan2
