/*
 * Changes the client's visibility in one step, from the first tick or from a direct finish,
 * whichever comes first.
 */
#include "engine/scene/modifiers/kinds/ModifierVisible.h"

#include "engine/core/node/GameNode.h"

namespace Tovan2
{

ModifierVisible::ModifierVisible(int mode) : m_mode(mode) {}

int ModifierVisible::tick(int ms)
{
    finish();
    return ms;
}

void ModifierVisible::finish()
{
    if (isDoneBitSet())
        return;
    Modifier::finish();
    SmartPtr<GameNode> client = getClient();
    if (!client)
        return;
    if (m_mode == Hide)
        client->setVisible(false);
    else if (m_mode == Show)
        client->setVisible(true);
    else
        client->setVisible(!client->isVisible());
}

std::string ModifierVisible::toString() const
{
    // Indexed by eMode, so the order must match the enum. A mode outside it, such as 7, prints
    // "flip", just as finish flips for it.
    static const char* const names[] = {"hide", "show", "flip"};
    return Modifier::toString() + (m_mode == Hide || m_mode == Show ? names[m_mode] : names[Flip]);
}

} // namespace Tovan2
