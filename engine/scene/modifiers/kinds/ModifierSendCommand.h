#pragma once
// Sends a command text to its client node when an animation sequence reaches it. Without a client
// of its own it uses its nearest enclosing group's client.
#include "engine/core/containers/WeakRef.h"
#include "engine/scene/modifiers/Modifier.h"

#include <string>

namespace Tovan2
{

class ModifierSendCommand : public Modifier
{
public:
    // The sender is handed to the client with the command; it is held weakly, so a sender that
    // dies first arrives as null.
    ModifierSendCommand(const std::string& command, GameNode* sender);

    // Acts once and hands all of ms on.
    int tick(int ms) override;
    // Once: the client's onCommand(command, sender); then the client and the sender are let go.
    void finish() override;
    std::string toString() const override;

    const std::string& getCommand() const { return m_command; }
    bool hasCommand() const { return m_hasCommand; }
    // Null once sent, or when the sender is gone.
    GameNode* getSender() const { return m_sender.lock().get(); }

private:
    WeakRef<GameNode> m_sender;
    std::string m_command;
    bool m_hasCommand;
};

} // namespace Tovan2
