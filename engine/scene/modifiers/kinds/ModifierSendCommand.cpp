/*
 * Delivers a stored command text to the client in a single step; a tick takes no time of its own
 * and goes straight to finish.
 */
#include "engine/scene/modifiers/kinds/ModifierSendCommand.h"

#include "engine/core/node/GameNode.h"

namespace Tovan2
{

ModifierSendCommand::ModifierSendCommand(const std::string& command, GameNode* sender)
    : m_sender(sender), m_command(command), m_hasCommand(!command.empty())
{
}

int ModifierSendCommand::tick(int ms)
{
    finish();
    return ms;
}

void ModifierSendCommand::finish()
{
    if (isDoneBitSet())
        return;
    Modifier::finish();
    if (SmartPtr<GameNode> client = getClient())
    {
        // The strong reference keeps the sender alive throughout onCommand.
        SmartPtr<GameNode> sender = m_sender.lock();
        client->onCommand(m_command, sender.get());
    }
    clearClient();
    m_sender = nullptr;
}

std::string ModifierSendCommand::toString() const
{
    return Modifier::toString() + "cmd=" + m_command + "; ";
}

} // namespace Tovan2
